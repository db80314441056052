// Reference letters beside the engine's own assignment: the letters and accessibilities of a DSSP
// file for the same structure (option -d), and the letters that the PDB file's own HELIX, SHEET and
// TURN records give (option -b). Option -z switches both on.
#pragma once

#include <string>
#include <vector>

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

inline constexpr int kMaxDsspChains = 100;      // chains kept of one DSSP file
inline constexpr int kMaxDsspResidues = 20000;  // residue lines kept of one DSSP chain
inline constexpr int kDsspLineSize = 1024;      // a longer line is read in pieces of this size
inline constexpr int kDsspTextSize = 6;         // residue name and number texts, 5 characters

// One chain of a DSSP file. The four per-residue lists are parallel and always equally long.
struct DsspChain {
    std::string file_name;  // the DSSP file
    char id = '-';          // chain id, a blank shown as '-'
    int count = 0;
    std::vector<std::string> names;    // three-letter names
    std::vector<char> letters;         // DSSP letters, a blank read as 'C'
    std::vector<std::string> numbers;  // residue numbers with insertion code, as text
    std::vector<float> accessibility;
};

// Reads the DSSP file of options.dssp_file ("/data/dssp/<name>.dssp" after the first chain's file
// when it is empty, written back) into list; returns the number of chains made (0 when the file
// cannot be opened or has no residue section).
int read_dssp_file(const ChainList& chains, std::vector<DsspChain>& list, EngineOptions& options);
// 1 when the DSSP chain matches the chain residue by residue, after inserting the chain's end
// residues that lack a CA atom (DSSP leaves such residues out); else 0.
int align_dssp_chain(const Chain& chain, DsspChain& dssp);
void prepend_dssp_residue(DsspChain& dssp, const Chain& chain);
void append_dssp_residue(DsspChain& dssp, const Chain& chain);
// Option -d: copies the DSSP letters and accessibilities into the residues of every valid chain.
// A missing DSSP file or a chain that differs from its DSSP chain stops the run (status 1).
void compare_with_dssp(ChainList& chains, int chain_count, EngineOptions& options);
// Option -b: the file-given letters from the chains' HELIX, SHEET and TURN records.
void apply_pdb_assignment(ChainList& chains, int chain_count);
// The file-given, or the DSSP, letter of every residue of chains[chain_index], in residue order.
std::string copy_file_letters(const ChainList& chains, int chain_index);
std::string copy_dssp_letters(const ChainList& chains, int chain_index);

}  // namespace kelvorn::engine
