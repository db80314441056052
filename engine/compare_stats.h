// Comparison of the engine's assignment with the file's own (HELIX/SHEET/TURN records) and with
// DSSP's, chain by chain: agreement fractions and Matthews correlations of helix and strand
// letters, strand-segment coverage, segment-level better/worse counts and identity fractions, on
// one statistics line per chain.
#pragma once

#include <cstdio>

#include "engine/records.h"

namespace kelvorn::engine {

// One compared string against the reference for one letter L.
struct LetterAgreement {
    int both = 0;            // both strings have L
    int neither = 0;
    int compared_only = 0;   // the compared string has L, the reference not
    int reference_only = 0;
    float correlation = 0.0f;
    float agreement = 0.0f;
};

// Writes the statistics line of every valid chain ("DIFF_EL " with the segment counts when
// segments is set, else "DIFF ").
void report_assignment_differences(const ChainList& chains, int chain_count, int segments, std::FILE* file);

// Counts the positions whose reference character is not 'X'; 1 when any was counted.
int count_letter_agreement(const char* compared, const char* reference, int length, char letter,
                           LetterAgreement& result);
// Matthews correlation of the counts; 0 (and nothing stored) when it is undefined.
int correlation_coefficient(LetterAgreement& result);
int agreement_from_counts(LetterAgreement& result);
float identity_fraction(const char* a, const char* b, int length);
void segment_overlap_scores(const char* reference, int reference_length, const char* other, int other_length,
                            char letter, float threshold, float& covered, float& uncovered);
void segment_overlap_one_side(const char* reference, int reference_length, const char* other, int other_length,
                              char letter, float threshold, float& covered);
int segment_better_worse(const char* engine, const char* file, const char* dssp, int length, char letter,
                         int& better, int& worse);
void segment_agreement_counts(char* a, char* b, char* c, int length, char letter, int min_length, char mark,
                              int& yyn, int& nyy, int& ynn, int& nny);
void remove_short_runs(char* text, int length, char letter, char replacement, int max_length);
void remove_isolated_letters(char* a, char* b, const char* reference, int length, char letter, char replacement);
void mask_equal_positions(char* a, char* b, char* c, int length);

}  // namespace kelvorn::engine
