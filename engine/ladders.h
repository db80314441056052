// Ladders of bridge patterns within one sheet-assignment call: nested patterns are dropped,
// neighbouring patterns linked across small gaps (the bulge rule), and every chain of linked
// patterns is walked end to end and written into the letter buffers as 'N' (antiparallel) or 'P'
// (parallel).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/options.h"
#include "engine/records.h"

namespace kelvorn::engine {

// One kind of accepted bridge patterns, in the order of acceptance; at most kMaxBridgePatterns.
using PatternList = std::vector<std::unique_ptr<BridgePattern>>;

// The residue indices of a pattern's bonds (first donor, first acceptor, second donor, second
// acceptor) and the chain ids of those residues.
struct PatternResidues {
    int d1, a1, d2, a2;
    char cd1, ca1, cd2, ca2;
};
PatternResidues pattern_residues(const BridgePattern& pattern);

// How the pattern rules below find the other patterns a pattern can meet. Both give the same
// flags, links and letters: the index visits only the patterns with a residue near the pattern's
// own (in list order), the plain loop every pattern.
enum class PatternSearch { kIndexed, kAllPairs };

void drop_nested_antiparallel(PatternList& patterns, int count, PatternSearch search = PatternSearch::kIndexed);
void drop_nested_parallel(PatternList& patterns, int count, PatternSearch search = PatternSearch::kIndexed);
void link_antiparallel_patterns(PatternList& patterns, int count, PatternSearch search = PatternSearch::kIndexed);
void link_parallel_patterns(PatternList& patterns, int count, PatternSearch search = PatternSearch::kIndexed);
void fill_antiparallel_ladders(std::string& buffer_i, std::string& buffer_j, const ChainList& chains, int i, int j,
                               PatternList& patterns, int count, const EngineOptions& options,
                               PatternSearch search = PatternSearch::kIndexed);
void fill_parallel_ladders(std::string& buffer_i, std::string& buffer_j, const ChainList& chains, int i, int j,
                           PatternList& patterns, int count, const EngineOptions& options,
                           PatternSearch search = PatternSearch::kIndexed);

// The bulge rule: 1 when the two patterns' gaps on both strands allow a link, with the smaller and
// the larger gap in min_gap and max_gap.
int antiparallel_bulge_gaps(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, char c1, char c2,
                            char c3, char c4, int& min_gap, int& max_gap);
int parallel_bulge_gaps(int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8, char c1, char c2, char c3,
                        char c4, int& min_gap, int& max_gap);
int antiparallel_link_allowed(int q1, int q2, int q3, int q4, int q5, int q6);
int parallel_link_allowed(int q1, int q2, int q3, int q4, int q5, int q6);
int second_neighbour_compatible(int s1, int s2, int s3, int s4, int s5, int s6, int s7, int s8);

void store_first_neighbour(int& link1, int value1, int& link2, int value2, BridgePattern*& neighbour,
                           BridgePattern* pattern, int& best_min, int min_gap, int& best_max, int max_gap,
                           int& best_index, int index);
void store_second_neighbour(BridgePattern*& neighbour, BridgePattern* pattern, int& best_min, int min_gap,
                            int& best_max, int max_gap);

// The two strand ranges of a ladder whose end patterns give x1..x4 (strand 1, chains cx, cy) and
// y1..y4 (strand 2, chains cz, cw); an end that no two-residue pattern closes is pulled in by one.
int ladder_ends(int& start1, int x1, int x2, char& chain1, char cx, int& end1, int x3, int x4, char cy, int& start2,
                int y1, int y2, char& chain2, char cz, int& end2, int y3, int y4, char cw,
                const PatternList& patterns, int count, PatternSearch search = PatternSearch::kIndexed);

}  // namespace kelvorn::engine
