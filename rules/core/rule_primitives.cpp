// The primitives every rule stage is written with: the residue-group matcher, the helix and strand
// segment finders, the lookup of the strand segment holding a position, and the word marker.
#include "rules/core/prediction_model.h"

#include <algorithm>

namespace kelvorn {

namespace {

bool isHelixChar(char c) { return c == 'H' || c == 'h'; }
bool isStrandChar(char c) { return c == 'E' || c == 'e'; }

// The stage strings of stage k exist for k = 1..14 (index 2k inside the 30 result strings).
bool validStage(int k) { return k >= 1 && 2 * k < 30; }

}  // namespace

// Tests the letter of s at pos + off against group. A position outside s gives 0, so a caller that
// negates the result gets a match there.
int PredictionModel::MatchResidueGroup(std::string_view s, int pos, int off, std::string_view group,
                                       int checkUsed, std::string_view between) const
{
    const int t = pos + off;
    if (t < 0 || t >= static_cast<int>(s.size())) return 0;
    if (checkUsed == 1 && ListContains(UsedPositions, static_cast<std::uint32_t>(t))) return 0;
    if (group.find(s[static_cast<std::size_t>(t)]) == std::string_view::npos) return 0;
    if (!between.empty()) {
        // The residues strictly between the anchor and the tested position, in the sequence itself.
        const int lo = off > 0 ? pos + 1 : t + 1;
        // Only the open interval counts: pos 10 with off 4 checks 11..13, with off -4 it checks
        // 7..9, and an offset of 0, 1 or -1 leaves nothing to check.
        const int hi = off > 0 ? t - 1 : pos - 1;
        for (int q = lo; q <= hi; ++q)
            if (q >= 0 && q < length() && between.find(ProteinSequence[static_cast<std::size_t>(q)]) != std::string_view::npos)
                return 0;
    }
    return 1;
}

int PredictionModel::ListContains(const IntList& list, std::uint32_t value)
{
    for (std::uint32_t v : list)
        if (v == value) return 1;
    return 0;
}

void PredictionModel::FindHelixSegments(const std::string& s)
{
    HelixSegments.clear();
    const int n = static_cast<int>(s.size());
    // Reads outside the string give a blank, so a run touching either end is opened and closed
    // like one in the middle.
    auto at = [&](int p) { return (p >= 0 && p < n) ? s[static_cast<std::size_t>(p)] : ' '; };
    for (int i = 0; i < n; ++i) {
        if (isHelixChar(at(i - 1)) || !isHelixChar(at(i))) continue;
        int j = i;
        while (isHelixChar(at(j + 1))) ++j;
        HelixSegments.add(i, j);
        i = j;
    }
}

// Collects runs of 'E' and 'e' from stage k's prediction, bridging single 'X' marks. With minLen
// 1, "EEXE" gives one segment 0..3 when the 'X' is not on a glycine, and "EXXE" gives 0..0 and
// 3..3.
void PredictionModel::FindStrandSegments(int k, int /*mode*/, int minLen)
{
    StrandSegments.clear();
    if (!validStage(k)) return;
    const std::string& p = StagePrediction(k);
    const int n = std::min(length(), static_cast<int>(p.size()));
    int start = -1;
    int end = -1;
    int gaps = 0;
    auto flush = [&] {
        // The end is the last strand letter seen, so a trailing 'X' is not part of the segment,
        // but a bridged one counts towards minLen.
        if (start >= 0 && end - start >= minLen - 1) StrandSegments.add(start, end);
        start = end = -1;
        gaps = 0;
    };
    for (int i = 0; i < n; ++i) {
        const char c = p[static_cast<std::size_t>(i)];
        if (isStrandChar(c)) {
            if (start < 0) start = i;
            end = i;
            gaps = 0;
        } else if (c == 'X') {
            // One break mark on a residue other than glycine is bridged; a glycine ends the run.
            ++gaps;
            if (ProteinSequence[static_cast<std::size_t>(i)] == 'G') gaps = 2;
            if (gaps >= 2) flush();
        } else {
            flush();
        }
    }
    // A run that reaches the end of the string meets no closing character, so it is added here.
    if (start >= 0 && end - start >= minLen - 1) StrandSegments.add(start, end);
}

std::size_t SegmentLists::find(int pos) const
{
    // Without the ordering, segments may overlap or be inverted, so the list is walked and the
    // first match in list order wins.
    if (!ordered_) {
        for (std::size_t i = 0; i < size(); ++i)
            if (start(i) <= pos && pos <= end(i)) return i;
        return size();
    }
    // Ordered: the only candidate is the last segment starting at or before pos.
    std::size_t lo = 0, hi = size();
    // Afterwards lo is the number of segments starting at or before pos. For 2..5 and 9..12 with
    // pos 7, lo is 1; segment 0 ends at 5, so the result is size().
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (start(mid) <= pos) lo = mid + 1;
        else hi = mid;
    }
    return (lo > 0 && pos <= end(lo - 1)) ? lo - 1 : size();
}

int PredictionModel::FindStrandSegmentAt(int pos, int* start, int* end) const
{
    *start = -1;
    *end = -1;
    const std::size_t i = StrandSegments.find(pos);
    if (i == StrandSegments.size()) return 0;
    *start = StrandSegments.start(i);
    *end = StrandSegments.end(i);
    return 1;
}

// Marks each occurrence of word in the sequence. An off of -1 stands for the whole word; any other
// value marks the single position that far from the word's first letter.
void PredictionModel::MarkMotifOccurrences(std::string_view word, char predChar, char ruleChar, int k, int off)
{
    if (word.empty() || !validStage(k)) return;
    std::string& pred = StagePrediction(k);
    std::string& ids = StageRuleIds(k);
    auto put = [&](std::size_t q) {
        if (q < pred.size()) pred[q] = predChar;
        if (q < ids.size()) ids[q] = ruleChar;
    };
    const std::string_view seq = ProteinSequence;
    // The search resumes one letter on, so overlapping occurrences count: "AA" is found in "AAA"
    // at 0 and 1.
    for (std::size_t c = seq.find(word); c != std::string_view::npos; c = seq.find(word, c + 1)) {
        if (off == -1) {
            for (std::size_t q = c; q < c + word.size(); ++q) put(q);
        } else {
            const long long q = static_cast<long long>(c) + off;
            if (q >= 0) put(static_cast<std::size_t>(q));
        }
    }
}

// On failure lo and hi keep their old values, so the caller must set them beforehand to tell the
// outcomes apart. Only a capital 'E' in stage 1 rules the partner out; 'e' does not.
void PredictionModel::FindPartnerOffStrand(const std::string& s, int pos, int off, char ch, int* lo, int* hi) const
{
    const int t = pos + off;
    if (t < 0 || t >= static_cast<int>(s.size()) || s[static_cast<std::size_t>(t)] != ch) return;
    const std::string& p1 = StagePrediction(1);
    if (t < static_cast<int>(p1.size()) && p1[static_cast<std::size_t>(t)] == 'E') return;
    *lo = std::min(pos, t);
    *hi = std::max(pos, t);
}

// Here k indexes ResultStrings directly and is not a stage number: the prediction of stage 2 is k
// = 3.
void PredictionModel::MarkSerThrAndBreakers(int k)
{
    if (k < 0 || k >= static_cast<int>(ResultStrings.size())) return;
    std::string& r = ResultStrings[static_cast<std::size_t>(k)];
    const std::size_t n = std::min(ProteinSequence.size(), r.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char a = ProteinSequence[i];
        if ((a == 'S' || a == 'T') && r[i] == ' ') r[i] = a;
    }
    // Runs after the S/T fill because a break mark overrides any letter already in place. An 'X'
    // at this position in any string from 0 to k is enough.
    for (std::size_t i = 0; i < r.size(); ++i) {
        for (int j = 0; j <= k; ++j) {
            const std::string& o = ResultStrings[static_cast<std::size_t>(j)];
            if (i < o.size() && o[i] == 'X') {
                r[i] = 'X';
                break;
            }
        }
    }
}

}  // namespace kelvorn
