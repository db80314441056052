// Stage 5 rules '1' to '5', their "Pairs.txt" headers and searches, and the pair-group screen.
#include "stage5a_fixture.h"

namespace kelvorn::stage5a_test {
namespace {

// ---- rules '1' to '5' ----

TEST_F(Stage5a, Rules1to5)
{
    check({
              // rule '1': the window LKKLA survives the filter; no strand word
              {"1 window", "GLKKLAG", " EEEEE ", " HHHHH ", " 11111 "},
              {"1 YY keeps the strand", "GLKKLAGYY", " EEEEEEEE", " EEEEEEEE", "         "},
              {"1 LEEVI keeps the strand", "GLKKLAGLEEVI", " EEEEEEEEEEE", " EEEEEEEEEEE", "            "},
              {"1 IVEEL keeps the strand", "GLKKLAGIVEEL", " EEEEEEEEEEE", " EEEEEEEEEEE", "            "},
              // rule '1' only looks at the list it inherits
              {"1 not listed", "GLKKLAG", " EEEEE ", " EEEEE ", "       ", Segments{}},
              // rule '3': VKV explains the window VKVLV (phase 1)
              {"3 phase 1", "VKVLV", "HHHHH", "EEEEE", "33333"},
              // rule '3': V.V explains VGVLV (phase 2); the word VAV near it keeps VAVLV a helix
              {"3 phase 2 pattern", "VGVLV", "HHHHH", "EEEEE", "33333"},
              {"3 phase 2 word", "VAVLV", "HHHHH", "HHHHH", "     "},
              {"3 unexplained", "LKKLA", "HHHHH", "HHHHH", "     "},
              // two windows: VKV explains VLEVA (group 1); in LILIL the pattern I.I would explain
              // group 2, but the word LIL within two residues of its first position comes first
              {"3 LIL keeps the helix", "VKVLEVAGGGLILIL", "HHHHHHHHHHHHHHH", "HHHHHHHHHHHHHHH",
               "               "},
              // rule '4'
              {"4 forward", "KCNDLIK", " EEEEE ", " HHHHH ", " 44444 "},
              {"4 backward", "KILDNCK", " EEEEE ", " HHHHH ", " 44444 "},
              {"4 motif leaves the strand", "CNDLIK", " EEEEE", " EEEEE", "      "},
              // rule '5'
              {"5 S..LLL", "SAALLL", "EEEEEE", "HHHHHH", "555555"},
              {"5 five residues", "SALLL", "EEEEE", "EEEEE", "     "},
              {"5 LxxLKL", "LEALKV", "EEEEEE", "HHHHHH", "555555"},
              {"5 LKLxEL", "LKLAEV", "EEEEEE", "HHHHHH", "555555"},
              // rule '4' marks, then the first motif of rule '5' marks the same segment again
              {"4 then 5", "CNDLISKKLLL", "EEEEEEEEEEE", "HHHHHHHHHHH", "55555555555"},
              // rule '3' turns the helix into strand (VKV explains VLEVA), and the third motif of
              // rule '5' (VKV.EV) turns it back
              {"3 then 5", "VKVLEVA", "HHHHHHH", "HHHHHHH", "5555555"},
          },
          &PredictionModel::Stage5Rules1to5);
}

TEST_F(Stage5a, Rules1to3WriteTheirHeadersAndSearches)
{
    load({"", "GLKKLAG", " EEEEE ", "", ""});
    m.Stage5Rules1to5(5);
    // rule '1' searches the strand, rule '3' the helix that rule '1' made
    EXPECT_EQ(log(), kH1 + test_support::SearchLine(1, 5) + "LKKLA\n" + kH2 + kH3 + test_support::SearchLine(1, 5) + "LKKLA\n");
}

TEST_F(Stage5a, Rule2SearchesTheJunctionOfCloseStrands)
{
    // two residues between the strands: the junction e1-1..s2+2 is searched, nothing is marked
    load({"", "GGGSSGGG", "EEE  EEE", "", ""});
    m.Stage5Rules1to5(5);
    EXPECT_EQ(log(), kH1 + test_support::SearchLine(0, 2) + test_support::SearchLine(5, 7) + kH2 + test_support::SearchLine(1, 7) + kH3);
    EXPECT_EQ(m.StagePrediction(5), "EEE  EEE");
    EXPECT_EQ(m.StageRuleIds(5), "        ");
}

TEST_F(Stage5a, Rule2IgnoresStrandsThreeApart)
{
    load({"", "GGGSSSGGG", "EEE   EEE", "", ""});
    m.Stage5Rules1to5(5);
    EXPECT_EQ(log(), kH1 + test_support::SearchLine(0, 2) + test_support::SearchLine(6, 8) + kH2 + kH3);
}

TEST_F(Stage5a, ScreenPairGroups)
{
    IntList groups;
    EXPECT_EQ(m.ScreenPairGroups({}, groups), 0);

    // I at 4 is explained by the phase-1 pattern ITL although its group is already 0; so the
    // phase-2 pattern V.L.I at 8 finds 4 taken and group 2 stays open
    m.ProteinSequence = "VKVAITLGVAA";
    m.ResidueClassString().clear();
    for (char c : m.ProteinSequence) m.ResidueClassString().push_back(PredictionModel::ResidueClass(c));
    groups = {1, 1, 2};
    EXPECT_EQ(m.ScreenPairGroups({0, 4, 8}, groups), 1);
    EXPECT_EQ(groups, (IntList{0, 0, 2}));
    // without position 4 in the list, 4 stays free and the pattern explains group 2
    groups = {1, 2};
    EXPECT_EQ(m.ScreenPairGroups({0, 8}, groups), 0);
    EXPECT_EQ(groups, (IntList{0, 0}));
}

TEST_F(Stage5a, StrandListOfALongerProteinIsPassedOver)
{
    // a list left by another protein may name positions past the end of this one
    load({"", "AAAA", "EEEE", "", "", Segments{{0, 3}, {40, 60}, {250, 299}}});
    m.Stage5Rules1to5(5);
    EXPECT_EQ(log(), kH1 + test_support::SearchLine(0, 3) + kH2 + kH3);
    m.StrandSegments.add(40, 60);   // and rule '6', which inherits the list as well
    m.Stage5Rules6toA(5);
    EXPECT_EQ(m.StagePrediction(5), "EEEE");
    EXPECT_EQ(m.StageRuleIds(5), "    ");
}

}  // namespace
}  // namespace kelvorn::stage5a_test
