// Stage 5 rules 'G' to 'K', each row on the rule method alone with the prediction preset.
#include "stage5b_fixture.h"

namespace kelvorn::stage5b {
namespace {

// Rules 'G' to 'K' run on every row, whichever suite the row stands in, so a row with "=" requires
// that none of the five fires.
class GtoK : public ::testing::TestWithParam<Row> {};
TEST_P(GtoK, Row) { ExpectRow(&PredictionModel::Stage5RulesGtoK, GetParam()); }

// The two flanks are treated differently. In "SKKLQEA" the core fills 1..5 and the Ala at 6 counts
// only when the strand reaches 6, while the Ala at 0 of "AKKLQES" counts although the strand
// starts at 1.
INSTANTIATE_TEST_SUITE_P(RuleG, GtoK, ::testing::Values(
    Row{"motif a, left flank", "AKKLQEA", "EEEEEEE", "HHHHHHH", "GGGGGGG"},
    Row{"motif b, right flank", "SEQLKKA", "EEEEEEE", "HHHHHHH", "GGGGGGG"},
    Row{"no hydrophobic flank", "SKKLQES", "EEEEEEE", "=", ""},
    Row{"right flank past the strand end", "SKKLQEA", "EEEEEE ", "=", ""},
    Row{"right flank at the strand end", "SKKLQEA", "EEEEEEE", "HHHHHHH", "GGGGGGG"},
    Row{"left flank before the strand", "AKKLQES", " EEEEEE", " HHHHHH", " GGGGGG"},
    Row{"strand at 0: only the right flank", "KKLQEA", "EEEEEE", "HHHHHH", "GGGGGG"},
    Row{"strand at 0 without right flank", "KKLQES", "EEEEEE", "=", ""}));

// This rule clears strand instead of writing helix, so the 'H' in the last column is its
// identifier, not a prediction. In the first row the triplets 4..6 and 5..7 both qualify, which
// clears 4..7.
INSTANTIATE_TEST_SUITE_P(RuleH, GtoK, ::testing::Values(
    Row{"four Asp in 13: two overlapping triplets", "AAAADDDDAAAAA", "EEEEEEEEEEEEE", "EEEE    EEEEE",
        "    HHHH     "},
    Row{"twelve residues: nothing", "AAAADDDDAAAA", "EEEEEEEEEEEE", "=", ""},
    Row{"one hydroxyl residue", "AAAADSDAAAAAA", "EEEEEEEEEEEEE", "EEEE   EEEEEE", "    HHH      "},
    Row{"two hydroxyl residues stay", "AAAASTDAAAAAA", "EEEEEEEEEEEEE", "=", ""}));

// The partner has to lie outside the strand: Val 3 of "GGGVIKKAAGG" turns strand 4..8 into helix,
// but with the strand starting at 3 the same sequence stays. The mirror form needs its partner
// after the strand end.
INSTANTIATE_TEST_SUITE_P(RuleI, GtoK, ::testing::Values(
    Row{"forward, partner at j-1", "GGGVIKKAAGG", "    EEEEE  ", "    HHHHH  ", "    IIIII  "},
    Row{"forward, partner at j-3", "GIGAIKKAAGG", "    EEEEE  ", "    HHHHH  ", "    IIIII  "},
    Row{"forward, Pro between", "GIGPIKKAAGG", "    EEEEE  ", "=", ""},
    Row{"partner inside the strand", "GGGVIKKAAGG", "   EEEEEE  ", "=", ""},
    Row{"IILL near the anchor", "IILLIKKAAGG", "    EEEEE  ", "=", ""},
    Row{"Leu at -2 and Val at 0", "GGLVVKKAAGG", "    EEEEE  ", "=", ""},
    Row{"Ala at -2 and Val at 0", "GGAVVKKAAGG", "    EEEEE  ", "    HHHHH  ", "    IIIII  "},
    Row{"mirror, partner after the strand", "GGAAKKIVGGG", "  EEEEE    ", "  HHHHH    ", "  IIIII    "},
    Row{"mirror, partner only before the strand", "IGGAAKKIGGG", "   EEEEE   ", "=", ""}));

INSTANTIATE_TEST_SUITE_P(RuleJ, GtoK, ::testing::Values(
    Row{"six, over strands", "GEKAKRKG", "EEEEEEEE", "EHHHHHHE", " JJJJJJ "},
    Row{"six, over blanks", "GEKAKRKG", "        ", " HHHHHH ", " JJJJJJ "},
    Row{"six, two Ala", "GEKAARKG", "        ", "=", ""},
    Row{"six, two Tyr", "GEKYYRKG", "        ", "=", ""},
    Row{"six, Glu partner outside", "GEYEEKKK", "        ", "=", ""},
    Row{"six, Glu partner inside", "GEYEKKKK", "        ", " HHHHHH ", " JJJJJJ "},
    Row{"six, never the first residue", "EKAKRKG", "       ", "=", ""},
    Row{"six, never the last residue", "GEKAKRK", "       ", "=", ""},
    Row{"five, charges paired outside", "KKLEKELDG", "         ", "  HHHHH  ", "  JJJJJ  "},
    Row{"five, third charge unpaired", "KGLEKELDG", "         ", "=", ""},
    Row{"five, window too near the end", "KKLEKELD", "        ", "=", ""}));

// A flanking residue can veto from outside the strand: Pro before the forward form, Gly after the
// mirror form. A flank beyond the sequence vetoes nothing.
INSTANTIATE_TEST_SUITE_P(RuleK, GtoK, ::testing::Values(
    Row{"forward, flanks outside the sequence", "KEAAK", "EEEEE", "HHHHH", "KKKKK"},
    Row{"forward, Pro before", "PKEAAKA", " EEEEE ", "=", ""},
    Row{"forward, Ala before", "AKEAAKA", " EEEEE ", " HHHHH ", " KKKKK "},
    Row{"four residues are not examined", "KEAAK", "EEEE ", "=", ""},
    Row{"mirror", "KAAEK", "EEEEE", "HHHHH", "KKKKK"},
    Row{"mirror, Gly after", "KAAEKG", "EEEEE ", "=", ""}));

}  // namespace
}  // namespace kelvorn::stage5b
