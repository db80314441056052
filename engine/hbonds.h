// Amide hydrogens, hydrogen-bond donors and acceptors, the run's hydrogen-bond list with its
// per-residue slots, and the bond lookups of the assignment stages.
#pragma once

#include <memory>
#include <vector>

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

using DonorList = std::vector<std::unique_ptr<HBondDonor>>;
using AcceptorList = std::vector<std::unique_ptr<HBondAcceptor>>;

// Places the missing amide hydrogen "H" of every residue but the first (prolines excepted; a
// deuterium "D" is renamed "H"). Returns the number of hydrogens placed.
int add_amide_hydrogens(Chain& chain);

// Append the chain's donor or acceptor groups residue by residue (backbone group first, side-chain
// groups only with the side-chain switch).
void collect_donors(Chain& chain, DonorList& donors, const EngineOptions& options);
void collect_acceptors(Chain& chain, AcceptorList& acceptors, const EngineOptions& options);

// How find_hbonds finds its candidate pairs. Both give the same bonds in the same order; the grid
// visits only acceptors near each donor, the plain loop every acceptor.
enum class HBondSearch { kGrid, kAllPairs };

// Tests every donor against every acceptor and keeps the bonds in `table` (donor list outer,
// acceptor list inner). Returns the number of bonds. More than kMaxHBonds bonds stop the run
// through fatal_error().
int find_hbonds(ChainList& chains, int chain_count, HBondTable& table, const EngineOptions& options,
                HBondSearch search = HBondSearch::kGrid);

// DSSP electrostatic energy in cal/mol, written into bond.energy; the donor-acceptor distance must
// already be in the bond.
void dssp_energy(const float* acceptor_antecedent2, const float* acceptor_antecedent1, const float* acceptor,
                 const float* hydrogen, const float* donor, const EngineOptions& options, HBond& bond);

// Clears the energy flag of the weaker of two energy bonds of one donor residue when the other is
// more than five times as strong. Returns the number of flags cleared.
int drop_weak_duplicate_hbonds(HBondTable& table, int bond_count);

// Index of a bond from donor residue to acceptor residue, among their slots, with the energy flag
// (or the angular flag); -1 when none.
int find_energy_hbond(const HBondTable& table, const Residue& donor, const Residue& acceptor);
int find_geometric_hbond(const HBondTable& table, const Residue& donor, const Residue& acceptor);

// One "HB" line on standard output.
void print_hbond(MessageSink& messages, const char* prefix, const HBond& bond);

}  // namespace kelvorn::engine
