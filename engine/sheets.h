// Bridge patterns between two chains (or within one) and the sheet assignment: strands 'E' from
// ladders, isolated bridges 'B' and 'b'.
#pragma once

#include <string>

#include "engine/ladders.h"
#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

// Writes 'E', 'B' and 'b' into the assigned letters of chains i and j.
void assign_sheets(ChainList& chains, int i, int j, const HBondTable& table, const EngineOptions& options,
                   const PhiPsiMap& sheet_map);

// 1 when the energy bonds r1 -> r2 and r3 -> r4 exist and, weighted by the sheet map at the map
// residues m1, m2 (nullptr: absent), both lie below threshold; r1 and r4 are residues of chain c1,
// r2 and r3 of chain c2. A holding pattern is appended to the list unless test_only is set.
int test_bridge_pattern(const HBondTable& table, const ChainList& chains, int c1, int c2, int r1, int r2, int r3,
                        int r4, const Residue* m1, const Residue* m2, const PhiPsiMap& map, PatternList& patterns,
                        int& count, const char* name, float threshold, const EngineOptions& options, int test_only);

// Isolated bridges: the patterns without neighbours, marked 'B' or 'b' where the buffers hold 'C'.
void mark_bridges(std::string& buffer_i, std::string& buffer_j, const ChainList& chains, int i, int j,
                  const PatternList& patterns, int count);

// The -i listing of the existing patterns of one list.
void list_bridge_patterns(MessageSink& messages, const PatternList& patterns, int count, const ChainList& chains, int i,
                          int j);

}  // namespace kelvorn::engine
