// The hydrophobic pair test, both search modes with their "Pairs.txt" lines, and the window screen.
#include "rule_test_support.h"
#include "rules/core/prediction_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace kelvorn {
namespace {

// A model whose PairsLog goes to a file of its own, read back byte for byte.
class PairSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = test_support::OpenScratchPairsLog(m, "kelvorn_pairs_");
        ASSERT_TRUE(m.PairsLog.is_open());
    }
    void TearDown() override { test_support::CloseScratchPairsLog(m, path_); }
    std::string log() { return test_support::ReadScratchPairsLog(m, path_); }
    int search(const std::string& seq, int mode, int from, int to, int inside)
    {
        m.ProteinSequence = seq;
        low.clear();
        high.clear();
        third.clear();
        return m.SearchResiduePairs(from, to, low, high, third, mode, inside);
    }

    PredictionModel m;
    IntList low, high, third;
    std::filesystem::path path_;
};

TEST(IsHydrophobicPair, Table)
{
    const struct {
        char a, b;
        int expected;
    } cases[] = {
        {'A', 'A', 1}, {'K', 'K', 1}, {'Y', 'Y', 0}, {'L', 'I', 1}, {'I', 'L', 1}, {'C', 'M', 1},
        {'M', 'C', 1}, {'V', 'I', 1}, {'L', 'V', 1}, {'L', 'M', 0}, {'F', 'Y', 0}, {'l', 'l', 0},
        {'F', 'F', 1}, {'W', 'W', 1}, {'G', 'G', 0}, {'R', 'R', 0}, {'A', 'V', 0}, {'\0', '\0', 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PredictionModel::IsHydrophobicPair(c.a, c.b), c.expected) << c.a << c.b;
        EXPECT_EQ(PredictionModel::IsHydrophobicPair(c.b, c.a), c.expected) << c.b << c.a;
    }
}

TEST_F(PairSearch, WindowModeRecordsTheTriadAndTracesIt)
{
    for (int pairMode : {1, 0}) {
        m.PairMode = pairMode;
        EXPECT_EQ(search("LKKLA", 1, 0, 4, 0), 1) << pairMode;
        EXPECT_EQ(low, IntList{0});
        EXPECT_EQ(high, IntList{4});
        EXPECT_EQ(third, IntList{0});
        EXPECT_EQ(m.PairWindowTriples, (IntList{0, 3, 4}));
        EXPECT_EQ(m.PairWindowGroupMode, 1);
    }
    EXPECT_EQ(log(), test_support::SearchLine(0, 4) + "LKKLA\n" + test_support::SearchLine(0, 4) + "LKKLA\n");
}

TEST_F(PairSearch, InsideGivesTheSameWindows)
{
    m.PairMode = 0;
    for (int inside : {0, 1}) {
        EXPECT_EQ(search("LKKLA", 1, 0, 4, inside), 1);
        EXPECT_EQ(low, IntList{0});
        EXPECT_EQ(m.PairWindowTriples, (IntList{0, 3, 4}));
    }
    // A range shorter than the window records nothing, inside or not.
    for (int inside : {0, 1}) EXPECT_EQ(search("LKKLA", 1, 0, 3, inside), 0);
    EXPECT_EQ(log(), test_support::SearchLine(0, 4) + "LKKLA\n" + test_support::SearchLine(0, 4) + "LKKLA\n" + test_support::SearchLine(0, 3) + test_support::SearchLine(0, 3));
}

TEST_F(PairSearch, BackwardWindowEndsAtTheAnchor)
{
    // Anchor V at 4 pairs with L at 0 (i-4): window [0, 4], direction 1, triad (0, 4, 1).
    m.PairMode = 1;
    EXPECT_EQ(search("AIGGV", 1, 4, 4, 0), 0);   // the window starts before the range
    EXPECT_EQ(search("LGGGV", 1, 0, 4, 0), 0);   // every candidate is a glycine, in no partner group
    EXPECT_EQ(search("GGGGL", 1, 0, 4, 0), 0);
    // V at 4 with I at 1 (i-3) gives candidate 0 (i-4), which must be in V's partner group.
    EXPECT_EQ(search("AIGGV", 1, 0, 4, 0), 1);
    EXPECT_EQ(low, IntList{0});
    EXPECT_EQ(high, IntList{4});
    EXPECT_EQ(third, IntList{1});
    EXPECT_EQ(m.PairWindowTriples, (IntList{1, 4, 0}));
    EXPECT_EQ(log(), test_support::SearchLine(4, 4) + test_support::SearchLine(0, 4) + test_support::SearchLine(0, 4) + test_support::SearchLine(0, 4) + "AIGGV\n");
}

TEST_F(PairSearch, ForwardModeRecordsPartnersOnly)
{
    m.PairMode = 2;
    EXPECT_EQ(search("LKKLA", 2, 0, 4, 0), 1);
    EXPECT_EQ(low, IntList{0});
    EXPECT_EQ(high, IntList{3});
    EXPECT_EQ(third, IntList{0});
    EXPECT_TRUE(m.PairWindowTriples.empty());
    // The partner at i+3 would be the last residue: not taken.
    EXPECT_EQ(search("LKKL", 2, 0, 3, 0), 0);
    // Both partners, and no backward ones; the partner must lie inside the range.
    EXPECT_EQ(search("LGGLLGGL", 2, 0, 7, 0), 1);
    // (4, 7) is not taken: a partner at i+3 needs i+4 inside the sequence.
    EXPECT_EQ(low, (IntList{0, 0, 3}));
    EXPECT_EQ(high, (IntList{3, 4, 7}));
    EXPECT_EQ(third, (IntList{0, 0, 3}));
    EXPECT_EQ(search("LGGLLGGL", 2, 0, 3, 0), 1);
    EXPECT_EQ(low, (IntList{0}));
    EXPECT_EQ(high, (IntList{3}));
    EXPECT_EQ(log(), test_support::SearchLine(0, 4) + test_support::SearchLine(0, 3) + test_support::SearchLine(0, 7) + test_support::SearchLine(0, 3));
}

TEST_F(PairSearch, RepeatedAndOverlappingWindowsAreDropped)
{
    m.PairMode = 0;
    // LKKLA recurs at 5: only the first occurrence becomes a window.
    EXPECT_EQ(search("LKKLAGGGGLKKLA", 1, 0, 13, 0), 1);
    EXPECT_EQ(low, IntList{0});
    EXPECT_EQ(m.PairWindowTriples, (IntList{0, 3, 4}));
    // Anchors one apart (L at 0 and V at 1) give overlapping windows; only the first is kept.
    EXPECT_EQ(search("LVGLVIGGG", 1, 0, 8, 0), 1);
    EXPECT_EQ(low, IntList{0});
    EXPECT_EQ(m.PairWindowTriples, (IntList{0, 3, 4}));
    // Anchors two apart: both windows are recorded.
    EXPECT_EQ(search("LGVLAVAGGG", 1, 0, 9, 0), 1);
    EXPECT_EQ(low, (IntList{0, 2}));
    EXPECT_EQ(high, (IntList{4, 6}));
    EXPECT_EQ(m.PairWindowTriples, (IntList{0, 3, 4, 2, 5, 6}));
    EXPECT_EQ(log(), test_support::SearchLine(0, 13) + "LKKLA\n" + test_support::SearchLine(0, 8) + "LVGLV\n" + test_support::SearchLine(0, 9) + "LGVLA\nVLAVA\n");
}

TEST_F(PairSearch, NoAnchorWritesOnlyTheSearchLineAndEmptiesTheTriples)
{
    m.PairMode = 0;
    ASSERT_EQ(search("LKKLA", 1, 0, 4, 0), 1);
    ASSERT_FALSE(m.PairWindowTriples.empty());
    EXPECT_EQ(search("LKKLA", 1, 1, 2, 0), 0);   // K anchors with no pair inside
    EXPECT_TRUE(m.PairWindowTriples.empty());
    EXPECT_EQ(search("GGGGGG", 1, 0, 5, 0), 0);
    m.PairMode = 7;   // no anchor set
    EXPECT_EQ(search("LKKLA", 1, 0, 4, 0), 0);
    EXPECT_EQ(search("LKKLA", 2, 2, 1, 0), 0);   // from > to: no position
    EXPECT_EQ(log(), test_support::SearchLine(0, 4) + "LKKLA\n" + test_support::SearchLine(1, 2) + test_support::SearchLine(0, 5) + test_support::SearchLine(0, 4) + test_support::SearchLine(2, 1));
}

TEST_F(PairSearch, FilterPairsRemovesScreenedWindowsInPlace)
{
    const struct {
        const char* seq;
        bool kept;
    } cases[] = {
        {"LKKLAP", false},   // proline after the window
        {"LKKLAG", true},
        {"KAALV", false},    // K with no V or I beside the window's ends
        {"KVALA", true},
        {"KAAVA", true},
        {"FYGGF", false},    // aromatic ends with an aromatic inside
        {"FGGGY", true},
        {"AYGGA", false},
        {"AGGYA", false},
        {"AGGGA", true},
    };
    for (const auto& c : cases) {
        m.ProteinSequence = c.seq;
        IntList lo{0}, hi{4}, th{0};
        m.FilterPairs(lo, hi, th);
        EXPECT_EQ(lo.size(), c.kept ? 1u : 0u) << c.seq;
        EXPECT_EQ(th.size(), lo.size()) << c.seq;
    }
    // A proline before the window, and removal keeping the order of the others.
    m.ProteinSequence = "GLLLLLPLLLLLGG";
    IntList lo{1, 7, 8}, hi{5, 11, 12}, th{0, 1, 0};
    m.PairWindowTriples = {1, 2, 3};
    m.FilterPairs(lo, hi, th);
    EXPECT_EQ(lo, (IntList{8}));
    EXPECT_EQ(hi, (IntList{12}));
    EXPECT_EQ(th, (IntList{0}));
    EXPECT_EQ(m.PairWindowTriples, (IntList{1, 2, 3}));
}

}  // namespace
}  // namespace kelvorn
