// Residue classes, the per-protein driver's result strings, and the anchor view the rules read through.
#include "rules/core/prediction_model.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvorn {
namespace {

// The three letter sets are disjoint and together hold the 20 standard amino acids, so the order
// of the checks does not matter; every other byte must give a blank. Class letters are not residue
// letters: residue 'G' has class 'K', while class 'G' covers residues such as 'A' and 'C'.
TEST(ResidueClass, EveryCharacter)
{
    for (int c = 0; c < 256; ++c) {
        // Where char is signed, values from 128 up turn negative here, so the classifier is also
        // tried with negative arguments.
        const char ch = static_cast<char>(c);
        const std::string_view l(&ch, 1);
        char expected = ' ';
        if (std::string_view("ACFILMVWY").find(ch) != std::string_view::npos && c != 0) expected = 'G';
        if (std::string_view("DEHKNQR").find(ch) != std::string_view::npos && c != 0) expected = 'R';
        if (std::string_view("GPST").find(ch) != std::string_view::npos && c != 0) expected = 'K';
        EXPECT_EQ(PredictionModel::ResidueClass(ch), expected) << "character " << c << " " << l;
    }
}

TEST(AnalyzeProtein, StringsAreWellFormedForEverySequence)
{
    // The inputs cover an empty protein, letters without a class, a single residue, a chain
    // holding all 20 residues, and a chain of 502 with long uniform runs.
    const std::string sequences[] = {"", "ABXZ", "A", "MKVLAAGIVGLLLAAPSTRKDEHWYFNQCG",
                                     std::string(300, 'L') + "PG" + std::string(200, 'E')};
    for (const std::string& seq : sequences) {
        PredictionModel m;
        m.ProteinSequence = seq;
        // Stale state is planted before the run; the checks on the strings from 11 up and on both
        // lists fail if AnalyzeProtein does not reset it.
        m.ResultStrings[17] = "left over from an earlier protein";
        m.UsedPositions = {1, 2};
        m.SpareIntList = {3};
        EXPECT_EQ(m.AnalyzeProtein(), 1);
        std::string classes;
        for (char c : seq) classes.push_back(PredictionModel::ResidueClass(c));
        EXPECT_EQ(m.ResidueClassString(), classes);
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(m.StagePrediction(k).size(), seq.size()) << k;
            EXPECT_EQ(m.StageRuleIds(k).size(), seq.size()) << k;
            // An empty sequence passes too, since find_first_not_of finds nothing in an empty
            // string.
            EXPECT_EQ(m.StagePrediction(k).find_first_not_of(" EeH"), std::string::npos) << k;
        }
        // The class string plus a prediction and an identifier string for each of five stages make
        // 1 + 5 * 2 = 11, so the strings from index 11 on must stay blank, yet as long as the
        // sequence.
        for (std::size_t i = 11; i < m.ResultStrings.size(); ++i)
            EXPECT_EQ(m.ResultStrings[i], std::string(seq.size(), ' ')) << i;
        EXPECT_EQ(m.ZeroFillString, std::string(seq.size(), '0'));
        EXPECT_TRUE(m.UsedPositions.empty());
        EXPECT_TRUE(m.SpareIntList.empty());
        EXPECT_EQ(m.PairMode, 0);   // every rule that switches it sets it back
    }
}

TEST(AnalyzeProtein, ClassStringOfUnusualLetters)
{
    PredictionModel m;
    m.ProteinSequence = "ABXZ";
    m.AnalyzeProtein();
    EXPECT_EQ(m.ResidueClassString(), "G   ");
}

// One model goes from a long protein to a short one and back, and must match a fresh model on the
// short one and its own first result on the long one.
TEST(AnalyzeProtein, SecondProteinStartsFromFreshStrings)
{
    PredictionModel a, b;
    a.ProteinSequence = "MKVLAAGIVGLLLAAPSTRKDEHWYFNQCGKKLVV";
    a.AnalyzeProtein();
    b.ProteinSequence = "GGGG";
    b.AnalyzeProtein();
    // Copied now because the next run on this model overwrites its strings.
    const std::string first = a.StagePrediction(5);
    a.ProteinSequence = "GGGG";
    a.AnalyzeProtein();
    for (int i = 0; i < 11; ++i) EXPECT_EQ(a.ResultStrings[i], b.ResultStrings[i]) << i;
    a.ProteinSequence = "MKVLAAGIVGLLLAAPSTRKDEHWYFNQCGKKLVV";
    a.AnalyzeProtein();
    EXPECT_EQ(a.StagePrediction(5), first);
}

// The view from anchor 1 of stage 2 over the sequence ACDE (classes G G R R).
class Anchor : public ::testing::Test {
protected:
    // The strings are filled by hand instead of by AnalyzeProtein, so the expected values depend
    // on no prediction rule.
    void SetUp() override
    {
        m.ProteinSequence = "ACDE";
        m.ResultStrings[0] = "GGRR";
        for (std::size_t i = 1; i < m.ResultStrings.size(); ++i) m.ResultStrings[i].assign(4, ' ');
        m.StagePrediction(1) = "E  H";
        m.StageRuleIds(1) = "B  C";
        m.StagePrediction(2) = " E  ";
    }
    PredictionModel m;
};

// From anchor 1, offset -2 is position -1 and offset 3 is position 4, both outside the four
// residues. There S and C are false and their negations true, so a negated test alone does not
// prove that a residue exists.
TEST_F(Anchor, GroupTestsNeverMatchOutsideTheSequence)
{
    const AnchorView a = m.at(2, 1);
    EXPECT_EQ(a.pos(), 1);
    EXPECT_EQ(a.stage(), 2);
    const struct {
        int off;
        const char* group;
        bool s, c;
    } cases[] = {{-1, "A", true, false}, {-1, "G", false, true}, {0, "CP", true, false}, {2, "E", true, false},
                 {2, "R", false, true},  {-2, "ACDEG", false, false}, {3, "ACDEGR", false, false}};
    for (const auto& t : cases) {
        EXPECT_EQ(a.S(t.off, t.group), t.s) << t.off << t.group;
        EXPECT_EQ(a.notS(t.off, t.group), !t.s) << t.off << t.group;
        EXPECT_EQ(a.C(t.off, t.group), t.c) << t.off << t.group;
        EXPECT_EQ(a.notC(t.off, t.group), !t.c) << t.off << t.group;
    }
    EXPECT_TRUE(a.P(0, "E"));
    // Stage 2 is blank at position 0 although stage 1 has 'E' there: P reads the view's own stage,
    // Pj the stage it is given.
    EXPECT_TRUE(a.notP(-1, "E"));
    EXPECT_TRUE(a.Pj(1, -1, "E"));
    EXPECT_TRUE(a.Pj(1, 2, "H"));
    EXPECT_TRUE(a.notPj(1, 3, "H"));
    EXPECT_TRUE(a.notP(0, "e"));   // a weak strand is not matched by a test for 'E' and vice versa
}

TEST_F(Anchor, PlainReads)
{
    const AnchorView a = m.at(2, 1);
    EXPECT_EQ(a.s(-1), 'A');
    EXPECT_EQ(a.s(2), 'E');
    EXPECT_EQ(a.c(1), 'R');
    EXPECT_EQ(a.p(0), 'E');
    EXPECT_EQ(a.pj(1, 2), 'H');
    EXPECT_EQ(a.id(1, -1), 'B');
    EXPECT_EQ(a.id(1, 2), 'C');
    // Outside the sequence a read gives '\0', which stays distinct from the blank that is an
    // ordinary value in the class and prediction strings.
    EXPECT_EQ(a.s(-2), '\0');
    EXPECT_EQ(a.s(3), '\0');
}

TEST_F(Anchor, MarksAndClearsAtOffsetsStayInsideTheStageStrings)
{
    // The view is const, yet its marks write through to the model's strings.
    const AnchorView a = m.at(2, 1);
    a.mark(-2, 1, 'E', '1');   // position -1 is skipped
    EXPECT_EQ(m.StagePrediction(2), "EEE ");
    EXPECT_EQ(m.StageRuleIds(2), "111 ");
    a.mark(2, 'H', '2');
    a.mark(3, 'H', '2');       // past the end
    EXPECT_EQ(m.StagePrediction(2), "EEEH");
    // Clearing blanks the prediction at position 1 but records '3' as the identifier, so the rule
    // that cleared it stays traceable.
    a.clear(0, 0, '3');
    EXPECT_EQ(m.StagePrediction(2), "E EH");
    EXPECT_EQ(m.StageRuleIds(2), "1312");
    a.markPredOnly(-1, -1, 'e');
    a.markIdOnly(2, 2, 'Z');
    EXPECT_EQ(m.StagePrediction(2), "e EH");
    EXPECT_EQ(m.StageRuleIds(2), "131Z");
    a.mark(1, 0, 'E', '9');    // an empty range writes nothing
    EXPECT_EQ(m.StagePrediction(2), "e EH");
    EXPECT_EQ(m.StagePrediction(1), "E  H");   // other stages untouched
    EXPECT_EQ(m.StageRuleIds(1), "B  C");
}

}  // namespace
}  // namespace kelvorn
