// The indexed searches of the rule stages against the plain walks they replace: the strand segment
// holding a position (bisection on an ordered list, a walk otherwise) and the pair search's tests
// for a listed pair and for a window that a listed one drops. The walks are written out here as
// the rules had them; each table runs both and compares every result.
#include "real_sequences.h"
#include "rule_test_support.h"
#include "rules/core/prediction_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kelvorn {
namespace {

using Segments = std::vector<std::pair<int, int>>;

// Segments go in through add, one by one and in the order given, so the ordered() state of the
// result reflects that order and not a sorted one.
SegmentLists listOf(const Segments& segments)
{
    SegmentLists list;
    for (auto [s, e] : segments) list.add(s, e);
    return list;
}

// The walk: the first segment in list order that holds pos.
int walkFind(const SegmentLists& list, int pos, int* start, int* end)
{
    *start = -1;
    *end = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Both ends are inclusive. A segment whose end comes before its start, such as {5, 2}, can
        // satisfy neither this test nor any position, and where segments overlap the earlier one
        // in the list wins: with {1, 5} and {3, 8}, position 4 gives 1..5.
        if (list.start(i) <= pos && pos <= list.end(i)) {
            *start = list.start(i);
            *end = list.end(i);
            return 1;
        }
    }
    return 0;
}

// Every position from two before the smallest value of the list to two past the largest (kept
// within -50..100), and the extremes of int.
std::vector<int> probePositions(const SegmentLists& list)
{
    // Starting from 0 means an empty list is still probed, at -2 to 2 and at the int extremes.
    int lo = 0, hi = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        lo = std::min({lo, list.start(i), list.end(i)});
        hi = std::max({hi, list.start(i), list.end(i)});
    }
    std::vector<int> out{INT_MIN, INT_MAX};
    // The bounds are clamped before the margin of two is applied, so a start of INT_MIN becomes
    // -48 - 2 = -50 instead of overflowing.
    for (int p = std::max(lo, -48) - 2; p <= std::min(hi, 98) + 2; ++p) out.push_back(p);
    return out;
}

// Replaces the model's strand segments with list, then checks the return value and both outputs of
// the lookup at each probe. The label what and the position go into the failure message.
void expectSameAsWalk(PredictionModel& m, const SegmentLists& list, const std::string& what)
{
    m.StrandSegments = list;
    for (int pos : probePositions(list)) {
        // The outputs start at 7, which differs from the -1 the walk writes on a miss, so a lookup
        // that returns 0 but leaves its outputs untouched is caught.
        int s1 = 7, e1 = 7, s2 = 7, e2 = 7;
        const int walked = walkFind(list, pos, &s1, &e1);
        EXPECT_EQ(m.FindStrandSegmentAt(pos, &s2, &e2), walked) << what << " at " << pos;
        EXPECT_EQ(s2, s1) << what << " at " << pos;
        EXPECT_EQ(e2, e1) << what << " at " << pos;
    }
}

TEST(StrandSegmentAt, BisectionAndWalkAgreeOnEdgeCases)
{
    // A list counts as ordered when no segment ends before it starts and each one starts after the
    // previous one ends. Touching segments (0..2, then 3..5) qualify; sharing a single position
    // (1..5, then 5..8) does not. The flag matters because overlapping or unsorted lists need the
    // first match in list order, which bisection cannot promise.
    const struct {
        const char* what;
        Segments segments;
        bool ordered;
    } cases[] = {
        {"empty", {}, true},
        {"one residue", {{5, 5}}, true},
        {"one segment", {{3, 9}}, true},
        {"gaps", {{1, 3}, {6, 6}, {8, 10}}, true},
        {"touching", {{0, 2}, {3, 5}, {6, 6}, {7, 9}}, true},
        {"from position 0", {{0, 0}, {2, 4}}, true},
        {"negative start", {{-3, -1}, {2, 4}}, true},
        {"descending", {{8, 10}, {1, 3}}, false},
        {"overlapping", {{1, 5}, {3, 8}}, false},
        {"shared end", {{1, 5}, {5, 8}}, false},
        {"nested", {{1, 9}, {3, 4}}, false},
        {"repeated", {{2, 4}, {2, 4}}, false},
        {"end before start", {{5, 2}, {7, 9}}, false},
        {"ordered then not", {{1, 2}, {4, 6}, {5, 7}, {9, 9}}, false},
        {"past int range", {{0, 2}, {static_cast<int>(0x80000000u), -1}}, false},
    };
    PredictionModel m;
    for (const auto& c : cases) {
        const SegmentLists list = listOf(c.segments);
        EXPECT_EQ(list.ordered(), c.ordered) << c.what;
        expectSameAsWalk(m, list, c.what);
    }
}

TEST(StrandSegmentAt, ClearMakesAnyListOrderedAgain)
{
    SegmentLists list = listOf({{8, 10}, {1, 3}});
    ASSERT_FALSE(list.ordered());
    // Clearing must reset the ordered state as well as the contents; otherwise the list, once out
    // of order, would stay marked so when it is filled again properly.
    list.clear();
    EXPECT_TRUE(list.ordered());
    // A miss is reported as an index equal to the list's size: 0 for this empty list, and 2 below
    // for position 5, which lies in the gap between 1..3 and 8..10.
    EXPECT_EQ(list.find(9), 0u);
    list.add(1, 3);
    list.add(8, 10);
    EXPECT_TRUE(list.ordered());
    EXPECT_EQ(list.find(9), 1u);
    EXPECT_EQ(list.find(5), 2u);
}

TEST(StrandSegmentAt, BisectionAndWalkAgreeOnRandomLists)
{
    // The fixed seed gives the same lists on each run, so the round number in a failure message is
    // enough to reproduce it.
    std::mt19937 rng(20240611);
    PredictionModel m;
    for (int round = 0; round < 400; ++round) {
        Segments segments;
        const int count = static_cast<int>(rng() % 9);
        if (round % 2 == 0) {
            // Ordered: gaps of 0 to 3 residues (0 gives touching segments), lengths 1 to 4.
            int at = static_cast<int>(rng() % 3);
            for (int i = 0; i < count; ++i) {
                const int len = 1 + static_cast<int>(rng() % 4);
                segments.emplace_back(at, at + len - 1);
                // Since the end is inclusive, adding len alone lands just after the segment. With
                // at = 2 and len = 3 the segment is 2..4, and a gap of 0 starts the next one at 5.
                at += len + static_cast<int>(rng() % 4);
            }
        } else {
            for (int i = 0; i < count; ++i) {
                // The end falls between s - 2 and s + 5, so these lists mix inverted, overlapping
                // and unsorted segments.
                const int s = static_cast<int>(rng() % 30), e = s - 2 + static_cast<int>(rng() % 8);
                segments.emplace_back(s, e);
            }
        }
        const SegmentLists list = listOf(segments);
        // Only the even rounds promise an ordered list. An odd round may turn out ordered by
        // chance, for instance with no segments or one, so nothing is asserted about it.
        if (round % 2 == 0) {
            EXPECT_TRUE(list.ordered()) << round;
        }
        expectSameAsWalk(m, list, "round " + std::to_string(round));
    }
}

// Both finders build ordered lists, so every lookup of the stages takes the bisection (every third
// real sequence, to keep the test short).
TEST(StrandSegmentAt, FindersBuildOrderedListsOnRealSequences)
{
    PredictionModel m;
    const auto sequences = test_data::RealSequences();
    for (std::size_t i = 0; i < sequences.size(); i += 3) {
        const auto& [name, sequence] = sequences[i];
        m.ProteinSequence = sequence;
        // The analysis has to run before the finders below, because the helix finder is handed the
        // stage predictions it leaves in the model.
        ASSERT_EQ(m.AnalyzeProtein(), 1);
        for (int k = 1; k <= 5; ++k) {
            for (int minLen : {1, 3}) {
                m.FindStrandSegments(k, 0, minLen);
                ASSERT_TRUE(m.StrandSegments.ordered()) << name << " stage " << k << " min " << minLen;
            }
            m.FindHelixSegments(m.StagePrediction(k));
            ASSERT_TRUE(m.HelixSegments.ordered()) << name << " stage " << k;
        }
    }
}

// ---- the pair search ----

// The search with the walks over the lists, writing its trace to out.
struct WalkSearch {
    // The sequence, PairMode and the two residue tests are read from the model under test, while
    // trace and triples go to members of this struct. The walk therefore leaves the model's own
    // PairWindowTriples and log as the real search wrote them.
    PredictionModel& m;
    std::ostringstream out;
    IntList triples;

    static std::string_view anchors(int pairMode)
    {
        switch (pairMode) {
        case 0: return "LVIWMCAFKY";
        case 1: return "LVIWMCFKY";
        case 2: return "LVIKRMC";
        default: return {};
        }
    }
    // Gives the letters a candidate must have to form a window with this anchor. R is an anchor
    // letter in pair mode 2 but has no case here, so in window mode it records nothing.
    static std::string_view partners(char anchor)
    {
        switch (anchor) {
        case 'A': case 'C': case 'F': case 'I': case 'L': case 'M': case 'V': case 'W': return "LMFYICWVA";
        case 'K': return "VI";
        case 'Y': return "LMFICWVAG";
        default: return {};
        }
    }
    char at(int p) const
    {
        const std::string& s = m.ProteinSequence;
        return (p >= 0 && p < static_cast<int>(s.size())) ? s[static_cast<std::size_t>(p)] : '\0';
    }
    // Both bounds are inclusive, so stretch(0, 4) is five letters. A reversed range or one that
    // leaves the sequence gives an empty view, which can never equal the five letters of a new
    // window. The view points into the model's sequence and is valid only while that string is
    // unchanged.
    std::string_view stretch(int lo, int hi) const
    {
        const std::string& s = m.ProteinSequence;
        if (lo < 0 || hi < lo || hi >= static_cast<int>(s.size())) return {};
        return std::string_view(s).substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo + 1));
    }

    // Turns candidates of one anchor into five-residue windows, appending to three lists that run
    // in parallel. A window recorded for one candidate is already in the lists when the next is
    // tested, so candidate order decides which of two equal windows survives.
    void windows(int anchor, const IntList& candidates, IntList& low, IntList& high, IntList& third, int minLo,
                 int maxHi)
    {
        const std::string_view group = partners(at(anchor));
        if (group.empty()) return;
        for (std::uint32_t cq : candidates) {
            const int q = static_cast<int>(cq);
            if (m.MatchResidueGroup(m.ProteinSequence, q, 0, group) == 0) continue;
            const bool forward = q > anchor;
            // The anchor is one end of the window, whether the candidate lies three or four
            // residues away: anchor 4 with candidate 0 or 1 gives 0..4 in both cases.
            const int lo = forward ? anchor : anchor - 4;
            const int hi = forward ? anchor + 4 : anchor;
            if (lo < 0 || hi >= m.length()) continue;
            const std::string_view letters = stretch(lo, hi);
            bool dropped = false;
            // Stopping at the shorter list keeps the walk within bounds when the caller's lists
            // differ in length; surplus entries are ignored.
            for (std::size_t k = 0; k < low.size() && k < high.size() && !dropped; ++k) {
                const int l = static_cast<int>(low[k]);
                const int h = static_cast<int>(high[k]);
                // A new window is dropped if a listed one has the same letters or starts one
                // residue away. Against 0..4, a window at 1..5 gives 5 - 0 = 5 and is dropped,
                // while 2..6 gives 6 and is kept. The casts to int above matter here, since these
                // differences may be negative.
                dropped = letters == stretch(l, h) || (lo < l && h - lo < 6) || (lo > l && hi - l < 6);
            }
            if (dropped || lo < minLo || hi > maxHi) continue;
            low.push_back(static_cast<std::uint32_t>(lo));
            high.push_back(static_cast<std::uint32_t>(hi));
            third.push_back(forward ? 0u : 1u);
            out << letters << '\n';
            // A triple holds the anchor, the candidate and the remaining one of the two places
            // three and four residues from the anchor. LKKLA with anchor 0 and candidate 4 gives
            // 0, 3, 4; AIGGV with anchor 4 and candidate 0 gives 1, 4, 0.
            if (forward) {
                triples.push_back(static_cast<std::uint32_t>(lo));
                triples.push_back(static_cast<std::uint32_t>(q - lo == 3 ? lo + 4 : lo + 3));
            } else {
                triples.push_back(static_cast<std::uint32_t>(hi - q == 3 ? hi - 4 : hi - 3));
                triples.push_back(static_cast<std::uint32_t>(hi));
            }
            triples.push_back(cq);
        }
    }

    // Triples start empty on each search, but the three lists keep what the caller passed in. The
    // trace line shows from and to as given, before the loop clamps them to the sequence.
    int search(int from, int to, IntList& low, IntList& high, IntList& third, int mode, int inside)
    {
        const std::string_view anchorSet = anchors(m.PairMode);
        const int n = m.length();
        triples.clear();
        out << test_support::SearchLine(from, to);
        for (int i = std::max(from, 0); i <= std::min(to, n - 1); ++i) {
            if (m.MatchResidueGroup(m.ProteinSequence, i, 0, anchorSet) == 0) continue;
            const char c = at(i);
            IntList cand;
            auto add = [&](int q) { cand.push_back(static_cast<std::uint32_t>(q)); };
            // In window mode the offsets cross over: a pair match at i - 3 proposes i - 4, and a
            // match at i - 4 proposes i - 3. The matched residue is settled here, and windows()
            // then checks the proposed one against the anchor's partner group.
            if (i >= 3 && PredictionModel::IsHydrophobicPair(c, at(i - 3)) && mode == 1 && i >= 4 &&
                (inside == 0 || i - 4 >= from))
                add(i - 4);
            if (i >= 4 && PredictionModel::IsHydrophobicPair(c, at(i - 4)) && mode == 1 && (inside == 0 || i - 3 >= from))
                add(i - 3);
            // Partner mode takes the matched residue itself, window mode the one beside it. The i
            // + 4 < n condition applies to both, so in LKKL the L at 3 is not taken as a partner
            // of the L at 0.
            if (i < n - 3 && PredictionModel::IsHydrophobicPair(c, at(i + 3)) && i + 4 < n) {
                if (mode == 2) {
                    if (i + 3 <= to) add(i + 3);
                } else if (mode == 1 && (inside == 0 || i + 4 <= to)) {
                    add(i + 4);
                }
            }
            // When both forward offsets match, as in LGGLL, candidate 4 is added before candidate
            // 3. Both describe window 0..4, so the first is recorded with triple 0, 3, 4 and the
            // second is dropped for equal letters.
            if (i < n - 4 && PredictionModel::IsHydrophobicPair(c, at(i + 4))) {
                if (mode == 2) {
                    if (i + 4 <= to) add(i + 4);
                } else if (mode == 1 && (inside == 0 || i + 3 <= to)) {
                    add(i + 3);
                }
            }
            if (mode == 1) {
                if (!cand.empty()) windows(i, cand, low, high, third, from, to);
            } else if (mode == 2) {
                for (std::uint32_t q : cand) {
                    bool known = false;
                    // A pair is known only if both its start and its end match one entry; the same
                    // start with another end is a new pair.
                    for (std::size_t k = 0; k < low.size() && k < high.size(); ++k)
                        if (static_cast<int>(low[k]) == i && high[k] == q) known = true;
                    if (known) continue;
                    low.push_back(static_cast<std::uint32_t>(i));
                    high.push_back(q);
                    // In partner mode the third list repeats the anchor position, unlike window
                    // mode, where it holds 0 for forward and 1 for backward.
                    third.push_back(static_cast<std::uint32_t>(i));
                }
            }
        }
        // Entries present before the search count too, so a search that adds nothing still returns
        // 1 when low was passed in filled.
        return low.empty() ? 0 : 1;
    }
};

class PairSearchIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = test_support::OpenScratchPairsLog(m, "kelvorn_pair_index_");
        ASSERT_TRUE(m.PairsLog.is_open());
    }
    void TearDown() override { test_support::CloseScratchPairsLog(m, path_); }

    // Runs the search and the walk from the same lists and compares lists, triples, result and trace.
    void compare(const std::string& what, int from, int to, int mode, int inside, const IntList& low0 = {},
                 const IntList& high0 = {}, const IntList& third0 = {})
    {
        // Each side works on its own copies, so windows added by one run cannot cause drops in the
        // other.
        IntList low = low0, high = high0, third = third0;
        IntList wlow = low0, whigh = high0, wthird = third0;
        WalkSearch walk{m, {}, {}};
        // The stream is closed first because opening one that is already open fails. Truncating
        // leaves only this comparison's trace in the file, to match the walk's fresh output.
        m.PairsLog.close();
        m.PairsLog.open(path_, std::ios::out | std::ios::binary | std::ios::trunc);
        const int got = m.SearchResiduePairs(from, to, low, high, third, mode, inside);
        const int expected = walk.search(from, to, wlow, whigh, wthird, mode, inside);
        EXPECT_EQ(got, expected) << what;
        EXPECT_EQ(low, wlow) << what;
        EXPECT_EQ(high, whigh) << what;
        EXPECT_EQ(third, wthird) << what;
        EXPECT_EQ(m.PairWindowTriples, walk.triples) << what;
        EXPECT_EQ(test_support::ReadScratchPairsLog(m, path_), walk.out.str()) << what;
    }

    PredictionModel m;
    std::filesystem::path path_;
};

// Every third real sequence, to keep the test short.
TEST_F(PairSearchIndex, SameListsAndTraceOnRealSequences)
{
    const auto sequences = test_data::RealSequences();
    for (std::size_t i = 0; i < sequences.size(); i += 3) {
        const auto& [name, sequence] = sequences[i];
        m.ProteinSequence = sequence;
        const int n = m.length();
        for (int pairMode : {0, 2}) {
            m.PairMode = pairMode;
            compare(name + " window search", 0, n - 1, 1, 0);
            // A range well inside the sequence makes the range limits, rather than the sequence
            // ends, decide which windows and pairs are refused.
            compare(name + " window search inside", n / 4, n / 2, 1, 1);
            compare(name + " partner search", 0, n - 1, 2, 0);
        }
    }
}

// Long runs of one letter and of short repeats list many equal windows and many pairs.
TEST_F(PairSearchIndex, SameListsAndTraceOnRepeats)
{
    for (const std::string unit : {"V", "LV", "LKKLA", "AIGGV", "LLIVMKF", "VKVLIAKYW"}) {
        std::string seq;
        while (seq.size() < 300) seq += unit;
        m.ProteinSequence = seq;
        for (int pairMode : {0, 1, 2}) {
            m.PairMode = pairMode;
            // The range 3..290 lies within the 300 or more residues, so windows reaching past
            // either limit are met. With unit V, window mode keeps only 3..7, because all later
            // windows have the same five letters.
            for (int mode : {1, 2})
                for (int inside : {0, 1}) compare(unit + " mode " + std::to_string(mode), 3, 290, mode, inside);
        }
    }
}

// Lists that already hold entries when the search starts, of any shape the rules never pass: windows
// that drop new ones by their letters or their place, pairs the partner search already knows,
// entries that end before they start, positions past the sequence, and lists of unequal length.
TEST_F(PairSearchIndex, SameListsAndTraceFromFilledLists)
{
    m.ProteinSequence = "LKKLAVVIILLGGLVIMCLLKKVIAYLLMFVVLAKKIL";
    const int n = m.length();
    m.PairMode = 0;
    // Some entries act far beyond their place. One that starts at 12 and ends at 3 drops every
    // window starting before 12, since 3 - lo is always below 6. A low of 0xFFFFFFF0 becomes -16
    // as an int, so that entry has no letters to compare and lies too far away to drop anything.
    const struct {
        const char* what;
        IntList low, high, third;
    } cases[] = {
        {"empty", {}, {}, {}},
        {"same letters elsewhere", {0}, {4}, {0}},
        {"starts one after", {6}, {10}, {0}},
        {"starts one before", {4}, {8}, {0}},
        {"long entry", {5}, {9000}, {0}},
        {"ends before it starts", {12, 30}, {3, 2}, {0, 0}},
        {"past the sequence", {500, 40}, {504, 44}, {0, 0}},
        {"known pairs", {0, 5, 9, 14}, {3, 9, 13, 18}, {0, 0, 0, 0}},
        {"longer low list", {0, 5, 9}, {3}, {0}},
        {"longer high list", {7}, {11, 15, 19}, {0, 0, 0}},
        {"values past int", {0xFFFFFFF0u, 0x7FFFFFF0u}, {0xFFFFFFF4u, 3}, {0, 0}},
    };
    for (const auto& c : cases)
        for (int mode : {1, 2})
            for (int inside : {0, 1})
                compare(std::string(c.what) + " mode " + std::to_string(mode), 0, n - 1, mode, inside, c.low, c.high,
                        c.third);
}

// Random filled lists against random short sequences.
TEST_F(PairSearchIndex, SameListsAndTraceFromRandomFilledLists)
{
    std::mt19937 rng(7);
    const std::string letters = "LVIWMCAFKYGRKAL";
    for (int round = 0; round < 300; ++round) {
        std::string seq;
        const int n = 8 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) seq.push_back(letters[rng() % letters.size()]);
        m.ProteinSequence = seq;
        m.PairMode = static_cast<int>(rng() % 3);
        IntList low, high, third;
        const int entries = static_cast<int>(rng() % 6);
        for (int e = 0; e < entries; ++e) {
            // Starts run from -2 to n + 1. The negative ones wrap to large unsigned values when
            // stored, so both searches must convert them back to int in the same way.
            const int l = static_cast<int>(rng() % static_cast<unsigned>(n + 4)) - 2;
            low.push_back(static_cast<std::uint32_t>(l));
            // The end falls between l - 2 and l + 6, which covers inverted entries, the usual
            // width of five and longer ones.
            high.push_back(static_cast<std::uint32_t>(l - 2 + static_cast<int>(rng() % 9)));
            third.push_back(0);
        }
        const int from = static_cast<int>(rng() % static_cast<unsigned>(n));
        // The range may run past the end of the sequence, by up to n - 1 residues, which exercises
        // the clamping of to.
        const int to = from + static_cast<int>(rng() % static_cast<unsigned>(n));
        // Any four consecutive rounds cover the four combinations of mode and inside: rounds 0 to
        // 3 give (1, 0), (2, 0), (1, 1) and (2, 1).
        compare("round " + std::to_string(round), from, to, 1 + round % 2, (round / 2) % 2, low, high, third);
    }
}

}  // namespace
}  // namespace kelvorn
