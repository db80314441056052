// Stage 5 rules 'Q' to 'U' and the three-role placement, each row on the rule method alone with
// the prediction preset.
#include "stage5b_fixture.h"

namespace kelvorn::stage5b {
namespace {

// Tests the placement question on its own: can each of three roles take a position from its
// candidate list without two roles sharing one? A role with an empty list makes the answer 0,
// whatever the other two offer.
TEST(CanAssignThreeRoles, Table)
{
    // The lists a, b and c hold the candidates of the roles that the row names call 1, 2 and 4.
    // Positions are absolute, not offsets from the start of the range: the row for 40..45 lists
    // 40, 44 and 45.
    struct Case {
        const char* name;
        int from, to;
        IntList a, b, c;
        int want;
    };
    // The 3, 5 and 7 in the row names are sums of the roles that share a position. In "role 1 from
    // a 5" position 1 is open to roles 1 and 4, and the only solution is role 2 at 0, role 1 at 1
    // and role 4 at 2. In "role 2 with no place left" role 1 needs 1 and role 4 needs 2, which
    // uses up both candidates of role 2. Taking the first free candidate is therefore not enough:
    // role 1 would take 0 in the former row and block role 2.
    const Case cases[] = {
        {"all single, distinct", 0, 5, {0}, {1}, {2}, 1},
        {"role 1 overwritten by role 2", 0, 5, {2}, {2}, {4}, 0},
        {"role 1 overwritten by role 4", 0, 5, {2}, {4}, {2}, 0},
        {"two shared candidates", 0, 5, {1, 3}, {1, 3}, {5}, 1},
        {"role 1 from a 5", 0, 5, {0, 1}, {0}, {1, 2}, 1},
        {"roles 1 and 2 from a 3 and a 7", 0, 5, {0, 2}, {0, 2}, {0, 1}, 1},
        {"one position for all three", 0, 5, {3}, {3}, {3}, 0},
        {"role 2 with no place left", 0, 5, {1}, {1, 2}, {2}, 0},
        {"empty role 1", 0, 5, {}, {1}, {2}, 0},
        {"empty role 4", 0, 5, {0}, {1}, {}, 0},
        {"range not starting at 0", 40, 45, {40}, {44}, {45}, 1},
        // Ranges longer than 100 positions are judged like shorter ones.
        {"100 positions", 0, 99, {97}, {98}, {99}, 1},
        {"150 positions", 10, 159, {120, 130}, {130}, {159}, 1},
        {"150 positions, clash", 10, 159, {150}, {150}, {159}, 0},
    };
    // The model gets no sequence and serves all rows, so each result has to follow from the
    // arguments alone, with nothing carried over from the row before.
    PredictionModel m;
    for (const Case& c : cases) EXPECT_EQ(m.CanAssignThreeRoles(c.from, c.to, c.a, c.b, c.c), c.want) << c.name;
}

// The five rules run in one call, so a row named for one rule also requires that the other four
// leave it alone: a letter or identifier from another rule would break the comparison.
class QtoU : public ::testing::TestWithParam<Row> {};
TEST_P(QtoU, Row) { ExpectRow(&PredictionModel::Stage5RulesQtoU, GetParam()); }

// A hit turns the whole strand into helix, not just the triplet. In "LGIGLIVGVGG" the triplet is
// 4..6, and the only residues outside it that are not Gly are at 0, 2 and 8, one for each role.
// Starting the strand at 1 takes position 0 away, two positions cannot serve three roles, and the
// row stays. The rows with skipped or untested triplets fail because of the triplet itself, not
// for want of partners. The two ten-residue rows differ only in the last residue: VLV blocks the
// rule, VLI does not.
INSTANTIATE_TEST_SUITE_P(RuleQ, QtoU, ::testing::Values(
    Row{"Ala triplet, partners after it", "AAAGAAA", "EEEEEEE", "HHHHHHH", "QQQQQQQ"},
    Row{"LIV with partners on both sides", "LGIGLIVGVGG", "EEEEEEEEEEE", "HHHHHHHHHHH", "QQQQQQQQQQQ"},
    Row{"VLL never tested", "LGIGVLLGVGG", "EEEEEEEEEEE", "=", ""},
    // LLV would find the same partners as LIV; the others hold a Tyr, which pairs with nothing
    Row{"LLV never tested", "LGIGLLVGVGG", "EEEEEEEEEEE", "=", ""},
    Row{"LVY never tested", "LGIGLVYGVGG", "EEEEEEEEEEE", "=", ""},
    Row{"VYL never tested", "LGIGVYLGVGG", "EEEEEEEEEEE", "=", ""},
    Row{"YLV never tested", "LGIGYLVGVGG", "EEEEEEEEEEE", "=", ""},
    Row{"VLY never tested", "LGIGVLYGVGG", "EEEEEEEEEEE", "=", ""},
    Row{"LYV never tested", "LGIGLYVGVGG", "EEEEEEEEEEE", "=", ""},
    Row{"YVL never tested", "LGIGYVLGVGG", "EEEEEEEEEEE", "=", ""},
    Row{"partner outside the strand", "LGIGLIVGVGG", " EEEEEEEEEE", "=", ""},
    Row{"ALV skipped", "AGIGALVGVGG", "EEEEEEEEEEE", "=", ""},
    // each role of LAI and of VIA would have its own partner
    Row{"LAI skipped", "GAIGLAIGVGG", "EEEEEEEEEEE", "=", ""},
    Row{"VIA skipped", "VGIGVIAGGGA", "EEEEEEEEEEE", "=", ""},
    Row{"AFL tested", "AGIGAFLGFGG", "EEEEEEEEEEE", "HHHHHHHHHHH", "QQQQQQQQQQQ"},
    Row{"VLV in the window", "AAAGAAAVLV", "EEEEEEEEEE", "=", ""},
    Row{"VLI in the window", "AAAGAAAVLI", "EEEEEEEEEE", "HHHHHHHHHH", "QQQQQQQQQQ"},
    Row{"five-residue strand", "AAAGAAA", "EEEEE  ", "=", ""}));

// This rule clears a segment to blank, strand and helix alike, and writes its identifier over the
// blanks. Length and residues must both fit: SDKAA is cleared at exactly five residues but stays
// when the strand has four or six, and SEQKA stays even at five.
INSTANTIATE_TEST_SUITE_P(RuleR, QtoU, ::testing::Values(
    Row{"strand SDKAA", "GSDKAAG", " EEEEE ", "       ", " RRRRR "},
    Row{"strand SEQKA", "GSEQKAG", " EEEEE ", "=", ""},
    Row{"helix SDKAA", "GSDKAAG", " HHHHH ", "       ", " RRRRR "},
    Row{"helix SEQKA", "GSEQKAG", " HHHHH ", "=", ""},
    Row{"four residues", "GSDKAG", " EEEE ", "=", ""},
    Row{"six residues", "GSDKAAG", " EEEEEE", "=", ""}));

// The pattern has Leu at 0, 4, 6 and 10 and must lie wholly inside the strand: with ten strand
// residues the Leu at 10 falls outside and nothing is marked. Gly instead of Lys at 5 is enough to
// stop the rule, although all four Leu are still there.
INSTANTIATE_TEST_SUITE_P(RuleS, QtoU, ::testing::Values(
    Row{"leucine pattern", "LAAALKLAAAL", "EEEEEEEEEEE", "HHHHHHHHHHH", "SSSSSSSSSSS"},
    Row{"Gly at +5", "LAAALGLAAAL", "EEEEEEEEEEE", "=", ""},
    Row{"ten strand residues", "LAAALKLAAAL", "EEEEEEEEEE ", "=", ""}));

// Rule 'T', strand before the helix: residues 5..10 are helix unless the row says otherwise.
INSTANTIATE_TEST_SUITE_P(RuleTBefore, QtoU, ::testing::Values(
    Row{"adjacent strand, contact 1", "GGLAALAAAAAGGG", "  EEEHHHHHH   ", "  HHHHHHHHH   ", "  TTTTTTTTT   "},
    Row{"strand V-x-V", "GGVAVLAAAAAGGG", "  EEEHHHHHH   ", "=", ""},
    Row{"strand h-h-h", "GGLIVLAAAAAGGG", "  EEEHHHHHH   ", "=", ""},
    Row{"strand h-F-h", "GGLFILAAAAAGGG", "  EEEHHHHHH   ", "=", ""},
    Row{"strand h-K-h", "GGLKILAAAAAGGG", "  EEEHHHHHH   ", "=", ""},
    Row{"loop GA", "LLAGALAAAAAGGG", "EEE  HHHHHH   ", "HHHHHHHHHHH   ", "TTTTTTTTTTT   "},
    Row{"loop GG", "LLAGGLAAAAAGGG", "EEE  HHHHHH   ", "=", ""},
    Row{"loop PG", "LLAPGLAAAAAGGG", "EEE  HHHHHH   ", "=", ""},
    Row{"loop PRT", "LLPRTLAAAAAGGG", "EE   HHHHHH   ", "=", ""},
    Row{"loop PRA", "LLPRALAAAAAGGG", "EE   HHHHHH   ", "HHHHHHHHHHH   ", "TTTTTTTTTTT   "},
    Row{"junction Cys-Cys", "ACQAQCAAAAAGGG", "EE   HHHHHH   ", "HHHHHHHHHHH   ", "TTTTTTTTTTT   "},
    Row{"no junction", "ACQAQAAAAAAGGG", "EE   HHHHHH   ", "=", ""},
    Row{"Lys-Gly-x-x-Leu ends the scan", "GKGALLAALAAGGG", " EEEEHHHHHH   ", "=", ""},
    Row{"Lys-Ala-x-x-Leu", "GKAALLAALAAGGG", " EEEEHHHHHH   ", " HHHHHHHHHH   ", " TTTTTTTTTT   "},
    Row{"lone residue at hs-2, strand at hs-4", "LLAAALAAAAAGGG", "EE E HHHHHH   ", "HHHHHHHHHHH   ",
        "TTTTTTTTTTT   "},
    Row{"lone residue at hs-2, none at hs-4", "LLAAALAAAAAGGG", "   E HHHHHH   ", "=", ""},
    Row{"helix at 3", "LLALAAAAAGGG", "EE HHHHHH   ", "=", ""},
    Row{"helix at 4", "GLLALAAAAAGGG", " EE HHHHHH   ", " HHHHHHHHH   ", " TTTTTTTTT   "},
    Row{"two strands joined in two passes", "GLAALAALAAAAAGGG", " EE EE HHHHHH   ", " HHHHHHHHHHHH   ",
        " TTTTTTTTTTTT   "}));

// Rule 'T', strand after the helix.
INSTANTIATE_TEST_SUITE_P(RuleTAfter, QtoU, ::testing::Values(
    Row{"adjacent strand", "GGGAAAAALAALGG", "   HHHHHHEEE  ", "   HHHHHHHHH  ", "   TTTTTTTTT  "},
    Row{"loop PRT", "GGGAAAAALPRTLAGG", "   HHHHHH   EE  ", "   HHHHHHHHHHH  ", "   TTTTTTTTTTT  "},
    Row{"loop PRS", "GGGAAAAALPRSLAGG", "   HHHHHH   EE  ", "=", ""},
    Row{"loop TRP", "GGGAAAAALTRPLAGG", "   HHHHHH   EE  ", "   HHHHHHHHHHH  ", "   TTTTTTTTTTT  "},
    Row{"loop SRP", "GGGAAAAALSRPLAGG", "   HHHHHH   EE  ", "=", ""},
    Row{"loop PG", "GGGAAAAALPGLAGGG", "   HHHHHH  EE   ", "   HHHHHHHHHH   ", "   TTTTTTTTTT   "},
    Row{"loop GG", "GGGAAAAALGGLAGGG", "   HHHHHH  EE   ", "=", ""},
    Row{"Lys-Gly-x-x-Leu is a contact", "GGGAAKGAALAAAGG", "   HHHHHHEEEE  ", "   HHHHHHHHHH  ",
        "   TTTTTTTTTT  "},
    Row{"strand V-x-V", "GGGAAAAALVAVGG", "   HHHHHHEEE  ", "=", ""}));

// Rule 'U': helix 5..10; hs-3..hs-1 are positions 2..4.
INSTANTIATE_TEST_SUITE_P(RuleU, QtoU, ::testing::Values(
    Row{"start E K Q by three", "GGEKQAAAAAAGGG", "     HHHHHH   ", "  HHHHHHHHH   ", "  UUU         "},
    Row{"start K E S by three", "GGKESAAAAAAGGG", "     HHHHHH   ", "  HHHHHHHHH   ", "  UUU         "},
    Row{"start D N E not at all", "GGDNEAAAAAAGGG", "     HHHHHH   ", "=", ""},
    Row{"start G E K by two", "GGGEKAAAAAAGGG", "     HHHHHH   ", "   HHHHHHHH   ", "   UU         "},
    Row{"start by two next to a strand", "GGEKQAAAAAAGGG", "  E  HHHHHH   ", "  EHHHHHHHH   ", "   UU         "},
    Row{"start by two over a strand: nothing", "GGEKQAAAAAAGGG", "   E HHHHHH   ", "=", ""},
    Row{"end by three skips start by two", "GGGEKAAAAAAEKQGG", "     HHHHHH     ", "     HHHHHHHHH  ",
        "           UUU  "},
    Row{"end by two", "GGGGGAAAAAAKQGGG", "     HHHHHH     ", "     HHHHHHHH   ", "           UU   "},
    Row{"start by three, end by two", "GGEKQAAAAAAKKGG", "     HHHHHH    ", "  HHHHHHHHHHH  ",
        "  UUU      UU  "},
    Row{"end by three up to the last residue", "GGGGGAAAAAAEKQ", "     HHHHHH   ", "     HHHHHHHHH",
        "           UUU"},
    Row{"end by three needs three positions", "GGGGGAAAAAAAEK", "     HHHHHHH  ", "     HHHHHHHHH",
        "            UU"}));

}  // namespace
}  // namespace kelvorn::stage5b
