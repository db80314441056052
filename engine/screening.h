// Chain screening: decides which chains take part in the assignment.
#pragma once

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

inline constexpr int kMaxAssignmentRanges = 300;  // file-given helix and strand ranges per chain

// 1 when the chain is accepted, 0 when it is rejected (valid = 0).
int check_chain(Chain& chain, const EngineOptions& options);
// True when -c names the chain's displayed id, or is not given: the chain is screened.
bool chain_processed(const Chain& chain, const EngineOptions& options);
// True when some chain of the file is processed.
bool any_chain_processed(const ChainList& chains, const EngineOptions& options);
// Writes "IGNORED <file> <id> (<reason>)" to the error stream, clears valid and returns 0.
int ignore_chain(Chain& chain, const char* reason, MessageSink& messages);
// Fraction of residues whose file-given letter is H, I, G, E or T; the five counts come back too.
float pdb_assignment_fraction(const Chain& chain, int& helix, int& pi_helix, int& helix_3_10,
                              int& strand, int& turn);

}  // namespace kelvorn::engine
