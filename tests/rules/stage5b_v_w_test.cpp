// Stage 5 rules 'V' and 'W', each row on the rule method alone with the prediction preset.
#include "stage5b_fixture.h"

namespace kelvorn::stage5b {
namespace {

class VW : public ::testing::TestWithParam<Row> {};
TEST_P(VW, Row) { ExpectRow(&PredictionModel::Stage5RulesVW, GetParam()); }

INSTANTIATE_TEST_SUITE_P(RuleV, VW, ::testing::Values(
    Row{"one residue", "AIA", " E ", "   ", " V "},
    Row{"two weak residues", "AIIA", " ee ", "    ", " VV "},
    Row{"two residues, mixed", "IIVV", "eE E", "    ", "VV V"},
    Row{"three with Ile", "GIGG", "EEE ", "=", ""},
    Row{"three, Asp in the middle", "IDV", "EEE", "   ", "VVV"},
    Row{"three, Asn in the middle", "ANA", "EEE", "   ", "VVV"},
    Row{"three, Phe and Tyr", "FGY", "EEE", "=", ""},
    Row{"three, one Phe", "FGG", "EEE", "   ", "VVV"},
    Row{"three, hydrophobic class at both ends", "AGA", "EEE", "=", ""},
    Row{"three, polar", "KGA", "EEE", "   ", "VVV"},
    Row{"four stay", "GGGG", "EEEE", "=", ""}));

// Break L-[EKKE]-L at j = 5 with the partners at j-4 and j+7 set or not.
INSTANTIATE_TEST_SUITE_P(RuleW, VW, ::testing::Values(
    Row{"left partner only", "ALAALEKKELAAAA", "HHHHHHHHHHHHHH", "HHHHHHH       ", "       WWWWWWW"},
    Row{"right partner only", "AAAALEKKELAALA", "HHHHHHHHHHHHHH", "       HHHHHHH", "WWWWWWW       "},
    Row{"both, equal sides", "ALAALEKKELAALA", "HHHHHHHHHHHHHH", "HHHHHH        ", "      WWWWWWWW"},
    Row{"both, shorter left side", "ALAALEKKELAALAAA", "HHHHHHHHHHHHHHHH", "       HHHHHHHHH",
        "WWWWWWW         "},
    Row{"neither", "AAAALEKKELAAAA", "HHHHHHHHHHHHHH", "=", ""},
    Row{"break with Ala at +3", "ALAALEKKALAAAA", "HHHHHHHHHHHHHH", "HHHHHHH       ", "       WWWWWWW"},
    Row{"break with Ala at 0", "ALAALAKKELAAAA", "HHHHHHHHHHHHHH", "HHHHHHH       ", "       WWWWWWW"},
    Row{"Ala at 0 and +3: no break", "ALAALAKKALAAAA", "HHHHHHHHHHHHHH", "=", ""},
    Row{"left partner at j-5, before the helix", "LAAALEKKELAAAA", " HHHHHHHHHHHHH", " HHHHHH       ", "       WWWWWWW"},
    // the same break on a helix of four residues EKKE, then of three: too short to be scanned
    Row{"four-residue helix", "ALAALEKKELAAAA", "     HHHH     ", "     HH       ", "       WW     "},
    Row{"three-residue helix", "ALAALEKKELAAAA", "     HHH      ", "=", ""},
    Row{"two breaks in one helix", "AAAALEKKELAAALEKKELAAAAA", "HHHHHHHHHHHHHHHHHHHHHHHH",
        "       HHHHHHHHH        ", "WWWWWWW         WWWWWWWW"}));

TEST(RulesVW, StrandsAreClearedBeforeHelicesAreTrimmed)
{
    // The lone strand residue goes first; the helix trim then runs on the helix list alone.
    Model m("EALAALEKKELAAAA", "E HHHHHHHHHHHHH");
    m.Stage5RulesVW(5);
    EXPECT_EQ(m.StagePrediction(5), "  HHHHHH       ");
    EXPECT_EQ(m.StageRuleIds(5), "V       WWWWWWW");
}

}  // namespace
}  // namespace kelvorn::stage5b
