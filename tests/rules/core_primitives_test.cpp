// The matcher's bounds, both segment finders, the segment lookup and the word marker.
#include "rule_test_support.h"
#include "rules/core/prediction_model.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvorn {
namespace {

using Segments = std::vector<std::pair<int, int>>;

Segments toPairs(const SegmentLists& lists)
{
    Segments out;
    for (std::size_t i = 0; i < lists.size(); ++i) out.emplace_back(lists.start(i), lists.end(i));
    return out;
}

// A model with one protein set up the way AnalyzeProtein leaves it, without running the stages.
struct Model : PredictionModel {
    explicit Model(const std::string& seq)
    {
        test_support::PrepareProtein(*this, seq);
    }
};

TEST(MatchResidueGroup, BoundsGroupsUsedPositionsAndBetween)
{
    Model m("ACDEFG");
    struct Case {
        int pos, off;
        const char* group;
        int checkUsed;
        const char* between;
        int expected;
    };
    const Case cases[] = {
        {0, -1, "ACDEFGHIKLMNPQRSTVWY", 0, "", 0},   // before the sequence
        {5, 1, "ACDEFGHIKLMNPQRSTVWY", 0, "", 0},    // past the last residue
        {0, 0, "A", 0, "", 1},
        {5, 0, "G", 0, "", 1},
        {2, 3, "GP", 0, "", 1},                      // t = 5, last residue
        {2, -2, "XA", 0, "", 1},
        {2, 0, "", 0, "", 0},                        // empty group matches nothing
        {1, 1, "d", 0, "", 0},                       // case-sensitive
        {0, 3, "E", 0, "C", 0},                      // C lies between 0 and 3
        {0, 3, "E", 0, "W", 1},
        {4, -3, "C", 0, "DE", 0},                    // D, E between 1 and 4
        {4, -3, "C", 0, "F", 1},                     // the tested position itself is not 'between'
        {0, 1, "C", 0, "AC", 1},                     // no residue between neighbours
        {3, 0, "E", 1, "", 1},                       // no used position yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.MatchResidueGroup(m.ProteinSequence, c.pos, c.off, c.group, c.checkUsed, c.between), c.expected)
            << "pos " << c.pos << " off " << c.off << " group " << c.group << " between " << c.between;

    EXPECT_EQ(m.MatchResidueGroup("", 0, 0, "A"), 0);
    m.UsedPositions.push_back(3);
    EXPECT_EQ(m.MatchResidueGroup(m.ProteinSequence, 3, 0, "E", 1), 0);
    EXPECT_EQ(m.MatchResidueGroup(m.ProteinSequence, 3, 0, "E", 0), 1);
    // A class test runs on the class string with a one-letter group.
    EXPECT_EQ(m.MatchResidueGroup(m.ResidueClassString(), 2, 0, "R"), 1);
    EXPECT_EQ(m.MatchResidueGroup(m.ResidueClassString(), 5, 0, "G"), 0);
}

TEST(ListContains, LinearScan)
{
    EXPECT_EQ(PredictionModel::ListContains({}, 0), 0);
    EXPECT_EQ(PredictionModel::ListContains({4, 7, 7}, 7), 1);
    EXPECT_EQ(PredictionModel::ListContains({4, 7}, 5), 0);
    EXPECT_EQ(PredictionModel::ListContains({0xFFFFFFFFu}, static_cast<std::uint32_t>(-1)), 1);
}

TEST(FindHelixSegments, MaximalRunsOfUpperAndLowerH)
{
    const std::pair<std::string, Segments> cases[] = {
        {"HH hH  H", {{0, 1}, {3, 4}, {7, 7}}},
        {"", {}},
        {"   EE", {}},
        {"H", {{0, 0}}},
        {"hhhh", {{0, 3}}},
        {" HEH h", {{1, 1}, {3, 3}, {5, 5}}},
        {"HHHHHHHHHH", {{0, 9}}},
    };
    Model m("AAAA");
    for (const auto& [s, expected] : cases) {
        m.HelixSegments.add(99, 100);   // a previous rebuild must not survive
        m.FindHelixSegments(s);
        EXPECT_EQ(toPairs(m.HelixSegments), expected) << '"' << s << '"';
    }
}

TEST(FindStrandSegments, RunsOfStrandLettersWithMinimumLength)
{
    struct Case {
        std::string seq, pred;
        int minLen;
        Segments expected;
    };
    const Case cases[] = {
        {"AAAAAAAAAAA", "EE EEE eE e", 3, {{3, 5}}},
        {"AAAAAAAAAAA", "EE EEE eE e", 1, {{0, 1}, {3, 5}, {7, 8}, {10, 10}}},
        {"AAAAAAAAAAA", "EE EEE eE e", 0, {{0, 1}, {3, 5}, {7, 8}, {10, 10}}},
        {"AAAAAAAAAAA", "EE EEE eE e", 4, {}},
        {"", "", 1, {}},
        {"AAAAA", "EEEEE", 5, {{0, 4}}},
        {"AAAAA", "EEEEE", 6, {}},
        {"AAAAA", "HHEHH", 1, {{2, 2}}},
        // One 'X' on a residue other than glycine is bridged; the end stays at the last strand letter.
        {"AAAAA", "EEXEE", 1, {{0, 4}}},
        {"AAAAA", "EEX  ", 1, {{0, 1}}},
        // Two in a row, or one on a glycine, end the run.
        {"AAAAAA", "EEXXEE", 1, {{0, 1}, {4, 5}}},
        {"AAGAA", "EEXEE", 1, {{0, 1}, {3, 4}}},
        {"AAAAA", "EEXEE", 5, {{0, 4}}},
    };
    for (const Case& c : cases) {
        Model m(c.seq);
        m.StagePrediction(3) = c.pred;
        m.StrandSegments.add(50, 60);
        m.FindStrandSegments(3, 7, c.minLen);
        EXPECT_EQ(toPairs(m.StrandSegments), c.expected) << '"' << c.pred << "\" min " << c.minLen;
    }
}

TEST(FindStrandSegments, ReadsOnlyTheGivenStage)
{
    Model m("AAAAAA");
    m.StagePrediction(1) = "EEEEEE";
    m.StagePrediction(2) = "  EE  ";
    m.FindStrandSegments(2, 0, 1);
    EXPECT_EQ(toPairs(m.StrandSegments), (Segments{{2, 3}}));
}

TEST(FindStrandSegmentAt, FirstSegmentHoldingThePosition)
{
    Model m("AAAAAAAAAAAA");
    int s = 7, e = 7;
    EXPECT_EQ(m.FindStrandSegmentAt(0, &s, &e), 0);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(e, -1);

    m.StrandSegments.add(1, 3);
    m.StrandSegments.add(6, 6);
    m.StrandSegments.add(8, 10);
    const struct {
        int pos, result, start, end;
    } cases[] = {{0, 0, -1, -1}, {1, 1, 1, 3}, {3, 1, 1, 3}, {4, 0, -1, -1}, {6, 1, 6, 6},
                 {10, 1, 8, 10}, {11, 0, -1, -1}, {-1, 0, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(m.FindStrandSegmentAt(c.pos, &s, &e), c.result) << c.pos;
        EXPECT_EQ(s, c.start) << c.pos;
        EXPECT_EQ(e, c.end) << c.pos;
    }
}

TEST(MarkMotifOccurrences, WholeWordsAndSinglePositionsWithOverlaps)
{
    struct Case {
        std::string seq, word;
        int off;
        std::string pred, ids;
    };
    const Case cases[] = {
        {"KKK", "KK", -1, "EEE", "AAA"},
        {"KKK", "KK", 1, " EE", " AA"},
        {"KKK", "KK", 0, "EE ", "AA "},
        {"GAKKAGAKK", "AKK", -1, " EEE  EEE", " AAA  AAA"},
        {"GAKKAGAKK", "AKK", 2, "   E    E", "   A    A"},
        {"GAKKAGAKK", "AKK", 5, "      E  ", "      A  "},   // +5 of the last one lies past the end
        {"GAKKAGAKK", "W", -1, "         ", "         "},
        {"GAKKAGAKK", "", -1, "         ", "         "},
        {"", "A", -1, "", ""},
    };
    for (const Case& c : cases) {
        Model m(c.seq);
        m.MarkMotifOccurrences(c.word, 'E', 'A', 2, c.off);
        EXPECT_EQ(m.StagePrediction(2), c.pred) << c.seq << " / " << c.word << " / " << c.off;
        EXPECT_EQ(m.StageRuleIds(2), c.ids) << c.seq << " / " << c.word << " / " << c.off;
        EXPECT_EQ(m.StagePrediction(1), std::string(c.seq.size(), ' '));
    }
    // A blank mark clears what an earlier rule wrote and leaves its own identifier.
    Model m("PGSPG");
    m.StagePrediction(4) = "EEEEE";
    m.MarkMotifOccurrences("PG", ' ', 'Q', 4, -1);
    EXPECT_EQ(m.StagePrediction(4), "  E  ");
    EXPECT_EQ(m.StageRuleIds(4), "QQ QQ");
}

TEST(FindPartnerOffStrand, OrderedPairWhenPartnerIsNotStrand)
{
    Model m("ACDCA");
    m.StagePrediction(1) = "   E ";
    int lo = -5, hi = -5;
    m.FindPartnerOffStrand(m.ProteinSequence, 3, -2, 'C', &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    lo = hi = -5;
    m.FindPartnerOffStrand(m.ProteinSequence, 1, 2, 'C', &lo, &hi);   // partner at 3 is 'E'
    EXPECT_EQ(lo, -5);
    m.FindPartnerOffStrand(m.ProteinSequence, 1, 3, 'C', &lo, &hi);   // letter differs
    EXPECT_EQ(lo, -5);
    m.FindPartnerOffStrand(m.ProteinSequence, 4, 1, 'A', &lo, &hi);   // outside
    EXPECT_EQ(lo, -5);
}

TEST(MarkSerThrAndBreakers, FillsBlanksWithSerThrThenCopiesBreakers)
{
    Model m("STASTA");
    m.ResultStrings[3] = "E     ";
    m.ResultStrings[1] = "  X   ";
    m.ResultStrings[0][5] = 'X';
    m.ResultStrings[4] = "   X  ";   // a later string is not consulted
    m.MarkSerThrAndBreakers(3);
    EXPECT_EQ(m.ResultStrings[3], "ETXSTX");
}

}  // namespace
}  // namespace kelvorn
