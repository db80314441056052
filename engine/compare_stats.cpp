/*
 * Scores two secondary-structure strings, the engine's and DSSP's, against the letters given in
 * the structure file, and prints one row of figures per valid chain. The report works on local
 * copies of the three strings: it reduces them to H, E and C, drops isolated strand letters,
 * optionally counts and marks whole segments, and only then computes the figures. These steps edit
 * the copies in place, so their order affects the results. The counting functions fill a
 * LetterAgreement that the correlation then reads, so counting comes first. Position i must mean
 * the same residue in all three strings.
 */
#include "engine/compare_stats.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/dssp_compare.h"
#include "engine/outputs.h"
#include "engine/screening.h"

namespace kelvorn::engine {

namespace {

bool has(const char* s, int i, char letter) { return s[i] == letter; }

// Largest overlap of run [first, last] with any of runs, over the run's own length.
float best_cover(const LetterRun& run, const std::vector<LetterRun>& runs)
{
    // Starting at 0 makes disjoint runs count as no cover, since their overlap comes out zero or
    // negative. Only the best single partner counts; overlaps with several runs are not added up.
    // Run 5..8 against 7..12 gives 8 - 7 + 1 = 2 positions, so a cover of 2 / 4 = 0.5.
    int best = 0;
    for (const LetterRun& other : runs) {
        const int overlap = std::min(run.last, other.last) - std::max(run.first, other.first) + 1;
        if (overlap > best) best = overlap;
    }
    return static_cast<float>(best) / static_cast<float>(run.last - run.first + 1);
}

// An undefined coefficient prints as None, padded to the seven characters a non-negative value
// takes, so the columns stay lined up.
void write_correlation(std::FILE* file, const LetterAgreement& value, int defined)
{
    if (defined) std::fprintf(file, "%6.4f ", static_cast<double>(value.correlation));
    else std::fputs("  None ", file);
}

// The six values of one letter: engine correlation and agreement, DSSP's, and their differences.
void write_letter_block(std::FILE* file, const LetterAgreement& engine, int engine_defined,
                        const LetterAgreement& dssp, int dssp_defined)
{
    write_correlation(file, engine, engine_defined);
    std::fprintf(file, "%6.4f ", static_cast<double>(engine.agreement));
    write_correlation(file, dssp, dssp_defined);
    std::fprintf(file, "%6.4f ", static_cast<double>(dssp.agreement));
    // A difference needs both coefficients. An undefined one still holds its initial 0, which
    // would pass for a real value.
    if (engine_defined && dssp_defined)
        std::fprintf(file, "%7.4f ", static_cast<double>(engine.correlation - dssp.correlation));
    else
        std::fputs("   None ", file);
    std::fprintf(file, "%7.4f | ", static_cast<double>(engine.agreement - dssp.agreement));
}

// Keeps only `letter`, everything else becomes 'C'.
std::string only_letter(const std::string& text, char letter)
{
    std::string copy = text;
    for (char& c : copy)
        if (c != letter) c = 'C';
    return copy;
}

// Residue counts where the engine and DSSP differ, engine against the file, for one letter.
void write_residue_counts(std::FILE* file, const char* label, const std::string& engine, const std::string& dssp,
                          const std::string& given, char letter)
{
    // After this reduction each string has two values, so wherever engine and DSSP still differ,
    // exactly one of them has the letter.
    std::string e = only_letter(engine, letter);
    std::string d = only_letter(dssp, letter);
    std::string f = only_letter(given, letter);
    const int n = static_cast<int>(e.size());
    // Positions where engine and DSSP agree become X and are skipped by the count. In the rest
    // DSSP is the opposite of the engine, so four counts describe all three strings, in the order
    // engine, file, DSSP: engine H, file H, DSSP C lands in both, printed as YYN; engine C, file
    // H, DSSP H lands in reference_only, printed as NYY.
    mask_equal_positions(e.data(), d.data(), f.data(), n);
    LetterAgreement counts;
    count_letter_agreement(e.data(), f.data(), n, letter, counts);
    std::fprintf(file, " | %s: YYN %3d NNY %3d YNN %3d NYY %3d", label, counts.both, counts.neither,
                 counts.compared_only, counts.reference_only);
}

}  // namespace

// Letters other than the given one are all treated alike. Only an X in the reference skips a
// position; an X in the compared string is just another letter. The correlation field is left
// alone and has to be computed separately.
int count_letter_agreement(const char* compared, const char* reference, int length, char letter,
                           LetterAgreement& result)
{
    result.both = result.neither = result.compared_only = result.reference_only = 0;
    for (int i = 0; i < length; ++i) {
        if (reference[i] == 'X') continue;
        const bool c = compared[i] == letter;
        const bool r = reference[i] == letter;
        if (c && r) ++result.both;
        else if (!c && !r) ++result.neither;
        else if (c) ++result.compared_only;
        else ++result.reference_only;
    }
    // The return value tells an empty count apart from a real agreement of 0.
    if (result.both + result.neither + result.compared_only + result.reference_only == 0) {
        result.agreement = 0.0f;
        return 0;
    }
    agreement_from_counts(result);
    return 1;
}

// Agreement is the share of positions where both strings have the letter or both lack it: both 40,
// neither 50 and 5 of each mismatch give 90 / 100 = 0.9. The return value is 1 even for an empty
// count.
int agreement_from_counts(LetterAgreement& result)
{
    const int total = result.both + result.neither + result.compared_only + result.reference_only;
    result.agreement = total == 0 ? 0.0f
                                  : static_cast<float>(result.both + result.neither) / static_cast<float>(total);
    return 1;
}

int correlation_coefficient(LetterAgreement& result)
{
    // With no shared letter and one kind of mismatch absent, a factor under the root below is
    // zero, so there is no coefficient.
    if (!(result.both > 0 || (result.compared_only > 0 && result.reference_only > 0))) return 0;
    const float b = static_cast<float>(result.both);
    const float n = static_cast<float>(result.neither);
    const float c = static_cast<float>(result.compared_only);
    const float r = static_cast<float>(result.reference_only);
    // The counts are floats by now because the product of four sums could overflow an int for a
    // chain of some hundred residues. For both 40, neither 50 and 5 of each mismatch it is 55 * 55
    // * 45 * 45 with root 2475, and the coefficient is (2000 - 25) / 2475, about 0.80.
    const float denominator = std::sqrt((n + r) * (n + c) * (b + r) * (b + c));
    // One margin empty (every position L in both strings, say): the coefficient has no value and
    // is reported like an undefined one.
    if (!(denominator > 0.0f)) return 0;
    result.correlation = (b * n - r * c) / denominator;
    return 1;
}

// Characters are compared as they stand, so a segment mark counts as identical when both strings
// hold it. A length of 0 gives 0 instead of a division by zero.
float identity_fraction(const char* a, const char* b, int length)
{
    if (length <= 0) return 0.0f;
    int same = 0;
    for (int i = 0; i < length; ++i)
        if (a[i] == b[i]) ++same;
    return static_cast<float>(same) / static_cast<float>(length);
}

// Judges runs rather than residues. A reference run is covered when a single run of the other
// string overlaps at least threshold of its length; a run of the other string is uncovered when no
// reference run overlaps that share of its own length. With threshold 0.5, reference run 5..8 and
// other run 7..12, the first is covered (2 / 4) and the second uncovered (2 / 6), so one pair can
// raise both figures.
void segment_overlap_scores(const char* reference, int reference_length, const char* other, int other_length,
                            char letter, float threshold, float& covered, float& uncovered)
{
    std::vector<LetterRun> ref_runs;
    std::vector<LetterRun> other_runs;
    find_runs(reference, reference_length, letter, ref_runs);
    find_runs(other, other_length, letter, other_runs);
    if (ref_runs.empty()) {
        // Without reference runs there is nothing to divide by. A real result cannot be negative,
        // so -1 marks this case, even when the other string has runs.
        covered = -1.0f;
        uncovered = -1.0f;
        return;
    }
    int covered_count = 0;
    for (const LetterRun& run : ref_runs)
        if (best_cover(run, other_runs) >= threshold) ++covered_count;
    int uncovered_count = 0;
    for (const LetterRun& run : other_runs)
        if (best_cover(run, ref_runs) < threshold) ++uncovered_count;
    // Both counts are divided by the number of reference runs, so uncovered can exceed 1: three
    // uncovered runs against two reference runs give 1.5.
    const float count = static_cast<float>(ref_runs.size());
    covered = static_cast<float>(covered_count) / count;
    uncovered = static_cast<float>(uncovered_count) / count;
}

void segment_overlap_one_side(const char* reference, int reference_length, const char* other, int other_length,
                              char letter, float threshold, float& covered)
{
    float uncovered = 0.0f;
    segment_overlap_scores(reference, reference_length, other, other_length, letter, threshold, covered, uncovered);
}

// Splits the chain into segments where at least one of the three strings has the letter, and
// compares engine and DSSP within each by their mismatches with the file. Better means the engine
// has fewer. Ties enter the returned total but neither better nor worse, so the total can exceed
// their sum.
int segment_better_worse(const char* engine, const char* file, const char* dssp, int length, char letter,
                         int& better, int& worse)
{
    better = worse = 0;
    int segments = 0;
    auto any = [&](int i) { return has(engine, i, letter) || has(file, i, letter) || has(dssp, i, letter); };
    for (int start = 0; start < length; ++start) {
        if (!any(start) || (start > 0 && any(start - 1))) continue;
        ++segments;
        int judged = start + 1;
        while (judged < length - 1 && any(judged)) ++judged;
        // Only a segment that starts on the last position arrives here with judged past the end.
        // Otherwise judged is the first position without the letter, where neither test below can
        // hold, or the last position of the chain.
        if (judged > length - 1) judged = length - 1;
        int k = 0;
        int j = 0;
        // For H, engine CHHHC, file CHHHH and DSSP CCHHC form one segment from 1 to 4. The engine
        // differs from the file at 4, so k is 1; DSSP differs at 1 and 4, so j is 2, and the
        // segment counts as better.
        for (int p = start; p <= judged; ++p) {
            if ((has(engine, p, letter) || has(file, p, letter)) && engine[p] != file[p]) ++k;
            if ((has(dssp, p, letter) || has(file, p, letter)) && dssp[p] != file[p]) ++j;
        }
        if (k > j) ++worse;
        else if (j > k) ++better;
    }
    return segments;
}

// Walks the stretches over which none of the three strings changes and counts those where only
// some strings hold the letter, named in the order a, b, c. Such stretches are overwritten with
// mark in the strings that hold the letter, so callers must expect edited strings. A min_length of
// length or more leaves strings and counts untouched.
void segment_agreement_counts(char* a, char* b, char* c, int length, char letter, int min_length, char mark,
                              int& yyn, int& nyy, int& ynn, int& nny)
{
    if (min_length >= length) return;
    // Counting starts at the second position of a stretch, the first that equals its predecessor,
    // so min_length positions reach a count of min_length - 1.
    const int n = min_length - 1;
    char* strings[3] = {a, b, c};
    int counts[3] = {0, 0, 0};
    int start = -1;
    for (int p = 1; p < length; ++p) {
        bool some = false;
        bool unchanged = true;
        for (char* s : strings) {
            some = some || s[p] == letter;
            unchanged = unchanged && s[p] == s[p - 1];
        }
        // The last position never extends a stretch, so one still open there is closed and
        // evaluated inside the loop.
        if (some && unchanged && p != length - 1) {
            for (int s = 0; s < 3; ++s)
                if (strings[s][p] == letter) ++counts[s];
            if (start < 0) start = p;
            continue;
        }
        // Close the segment (also when none is open: then every count is 0 and nothing changes).
        bool yes[3];
        // With H, min_length 4, and HHHH on 2..5 in a and b against C in c, positions 3 to 5 are
        // counted. At p = 6 a and b have 3 >= 3, c has 0, and yyn goes up.
        for (int s = 0; s < 3; ++s) yes[s] = counts[s] >= n;
        if (yes[0] && yes[1] && !yes[2]) ++yyn;
        if (!yes[0] && yes[1] && yes[2]) ++nyy;
        if (yes[0] && !yes[1] && !yes[2]) ++ynn;
        if (!yes[0] && !yes[1] && yes[2]) ++nny;
        const bool mixed = (yes[0] || yes[1] || yes[2]) && !(yes[0] && yes[1] && yes[2]);
        // Since start is the second position of the stretch, marking begins one earlier. It stops
        // before p, which the next step still compares with p + 1.
        if (mixed && start > 0) {
            for (int s = 0; s < 3; ++s)
                if (yes[s])
                    for (int q = start - 1; q <= p - 1; ++q) strings[s][q] = mark;
        }
        counts[0] = counts[1] = counts[2] = 0;
        start = -1;
    }
    for (char* s : strings) remove_short_runs(s, length, letter, mark, n);
}

void remove_short_runs(char* text, int length, char letter, char replacement, int max_length)
{
    std::vector<LetterRun> runs;
    find_runs(text, length, letter, runs);
    for (const LetterRun& run : runs) {
        if (run.last >= length - 1) continue;  // a run that reaches the end stays
        // The limit is inclusive: with max_length 3 a run of three is replaced and a run of four
        // stays.
        if (run.last - run.first + 1 > max_length) continue;
        for (int i = run.first; i <= run.last; ++i) text[i] = replacement;
    }
}

void remove_isolated_letters(char* a, char* b, const char* reference, int length, char letter, char replacement)
{
    for (int i = 0; i < length; ++i) {
        // A candidate is a letter in a or b that the reference lacks. Neighbours are looked up in
        // both strings, so an E in a at 7 and an E in b at 8 keep each other.
        if (!((a[i] == letter || b[i] == letter) && reference[i] != letter)) continue;
        const bool before = i > 0 && (a[i - 1] == letter || b[i - 1] == letter);
        const bool after = i < length - 1 && (a[i + 1] == letter || b[i + 1] == letter);
        // Both strings are overwritten, even if only one had the letter. Writing during the scan
        // does not sway later decisions: a replaced position had no letter beside it, so the next
        // position is no candidate.
        if (!before && !after) a[i] = b[i] = replacement;
    }
}

// The third string is masked too because count_letter_agreement looks for X in its reference only.
void mask_equal_positions(char* a, char* b, char* c, int length)
{
    for (int i = 0; i < length; ++i)
        if (a[i] == b[i]) a[i] = b[i] = c[i] = 'X';
}

void report_assignment_differences(const ChainList& chains, int chain_count, int segments, std::FILE* file)
{
    for (int ci = 0; ci < chain_count && ci < static_cast<int>(chains.size()); ++ci) {
        const Chain& chain = *chains[static_cast<std::size_t>(ci)];
        if (!chain.valid) continue;
        const int n = chain.residue_count();
        std::string engine = copy_assigned_letters(chains, ci);
        std::string given = copy_file_letters(chains, ci);
        std::string dssp = copy_dssp_letters(chains, ci);
        for (std::string* s : {&engine, &dssp})
            for (char& c : *s) {
                // A bridge, B, counts as strand; what is neither helix H nor strand, such as G or
                // T, becomes C.
                if (c != 'H' && c != 'E' && c != 'B') c = 'C';
                if (c == 'B') c = 'E';
            }
        for (char& c : given)
            if (c != 'H' && c != 'E') c = 'C';

        // Done before any counting, so a lone strand letter that the file does not have enters
        // none of the comparisons below.
        remove_isolated_letters(engine.data(), dssp.data(), given.data(), n, 'E', 'C');

        int full_h[4] = {0, 0, 0, 0};  // YYN NYY YNN NNY
        int full_e[4] = {0, 0, 0, 0};
        if (segments) {
            // The file's string goes in the middle, so the Y and N letters read engine, file,
            // DSSP. The mark z is not H, so a helix marked here no longer counts as helix in the
            // comparisons that follow.
            segment_agreement_counts(engine.data(), given.data(), dssp.data(), n, 'H', 4, 'z', full_h[0],
                                     full_h[1], full_h[2], full_h[3]);
            segment_agreement_counts(engine.data(), given.data(), dssp.data(), n, 'E', 1, 'y', full_e[0],
                                     full_e[1], full_e[2], full_e[3]);
            std::fputs("DIFF_EL ", file);
        } else {
            std::fputs("DIFF ", file);
        }

        int h = 0, pi = 0, g = 0, e = 0, t = 0;
        // These fractions come from the chain, not from the edited strings, so the clean-up and
        // the marks do not change them.
        const float given_all = pdb_assignment_fraction(chain, h, pi, g, e, t);
        const float count = static_cast<float>(n);
        const float given_h = n > 0 ? static_cast<float>(h) / count : 0.0f;
        const float given_e = n > 0 ? static_cast<float>(e) / count : 0.0f;

        float dssp_covered = 0, dssp_uncovered = 0, engine_covered = 0, engine_uncovered = 0;
        segment_overlap_scores(given.data(), n, dssp.data(), n, 'E', 0.5f, dssp_covered, dssp_uncovered);
        segment_overlap_scores(given.data(), n, engine.data(), n, 'E', 0.5f, engine_covered, engine_uncovered);

        // Fresh objects for each chain matter: an undefined correlation is not stored, so a reused
        // object would carry over the previous chain's value.
        LetterAgreement engine_h, dssp_h, engine_e, dssp_e;
        count_letter_agreement(engine.data(), given.data(), n, 'H', engine_h);
        count_letter_agreement(dssp.data(), given.data(), n, 'H', dssp_h);
        count_letter_agreement(engine.data(), given.data(), n, 'E', engine_e);
        count_letter_agreement(dssp.data(), given.data(), n, 'E', dssp_e);
        const int engine_h_defined = correlation_coefficient(engine_h);
        const int dssp_h_defined = correlation_coefficient(dssp_h);
        const int engine_e_defined = correlation_coefficient(engine_e);
        const int dssp_e_defined = correlation_coefficient(dssp_e);
        const float engine_identity = identity_fraction(engine.data(), given.data(), n);
        const float dssp_identity = identity_fraction(dssp.data(), given.data(), n);
        int better_h = 0, worse_h = 0, better_e = 0, worse_e = 0;
        const int segments_h = segment_better_worse(engine.data(), given.data(), dssp.data(), n, 'H', better_h, worse_h);
        const int segments_e = segment_better_worse(engine.data(), given.data(), dssp.data(), n, 'E', better_e, worse_e);

        write_letter_block(file, engine_h, engine_h_defined, dssp_h, dssp_h_defined);
        write_letter_block(file, engine_e, engine_e_defined, dssp_e, dssp_e_defined);
        // Each pair has the engine first and DSSP second; all four values are -1 when the file's
        // string has no strand.
        std::fprintf(file, "%6.4f %6.4f | %6.4f %6.4f | ", static_cast<double>(engine_covered),
                     static_cast<double>(dssp_covered), static_cast<double>(engine_uncovered),
                     static_cast<double>(dssp_uncovered));
        std::fprintf(file,
                     "%4d %4d %4d %4d | %4d %4d %4d %4d |%4d %4d %4d %4d |%4d %4d %4d %4d | %s%s %4d %4.2f | "
                     "%5.3f %5.3f %5.3f",
                     engine_h.both, engine_h.neither, engine_h.compared_only, engine_h.reference_only, dssp_h.both,
                     dssp_h.neither, dssp_h.compared_only, dssp_h.reference_only, engine_e.both, engine_e.neither,
                     engine_e.compared_only, engine_e.reference_only, dssp_e.both, dssp_e.neither,
                     dssp_e.compared_only, dssp_e.reference_only, printable(chain.file_name).c_str(), printable(chain.id).c_str(), n,
                     static_cast<double>(chain.resolution), static_cast<double>(given_all),
                     static_cast<double>(given_h), static_cast<double>(given_e));
        if (segments) {
            std::fprintf(file, " FullH: YYN %2d NYY %2d YNN %2d NNY %2d ", full_h[0], full_h[1], full_h[2], full_h[3]);
            std::fprintf(file, " FullE: YYN %2d NYY %2d YNN %2d NNY %2d ", full_e[0], full_e[1], full_e[2], full_e[3]);
        }
        write_residue_counts(file, "ResH", engine, dssp, given, 'H');
        write_residue_counts(file, "ResE", engine, dssp, given, 'E');
        std::fprintf(file, " | ToH: %2d BtH: %2d WsH: %2d ", segments_h, better_h, worse_h);
        std::fprintf(file, " | ToE: %2d BtE: %2d WsE: %2d ", segments_e, better_e, worse_e);
        std::fprintf(file, "PerCor %7.4f PerCorDssp %7.4f\n", static_cast<double>(engine_identity),
                     static_cast<double>(dssp_identity));
        // The row has already ended with a newline, so this adds an empty line after each chain.
        std::fputs("\n", file);
    }
}

}  // namespace kelvorn::engine
