// Stage 5 rules 'B' to 'F' and the "Pairs.txt" headers and searches of rule 'F'.
#include "stage5a_fixture.h"

namespace kelvorn::stage5a_test {
namespace {

// ---- rules 'B' to 'F' ----

TEST_F(Stage5a, RuleB)
{
    check({
              // strand 1..3 touches the helix at 4: no loop, K..K contact
              {"empty loop", "GKAAKAAA", " EEEHHHH", " HHHHHHH", " BBBB   "},
              {"helix at 3", "KAAKAA", "EEEHHH", "EEEHHH", "      "},
              {"loop G", "GKAAGKAAA", " EEE HHHH", " EEE HHHH", "         "},
              {"loop SS", "GKAASSKAAA", " EEE  HHHH", " EEE  HHHH", "          "},
              {"strand V.V", "GVAVKAAA", " EEEHHHH", " EEEHHHH", "        "},
              // DN between F and C: marked without a contact motif
              {"DN between F and C", "GSSFDNCAAA", " EEE  HHHH", " HHHHHHHHH", " BBBBBB   "},
              {"DN without F and C", "GSSFDNAAAA", " EEE  HHHH", " EEE  HHHH", "          "},
              // the strand after the helix: mark he..se
              {"after", "SSSSAAKAAKAA", "    HHHH EEE", "    HHHHHHHH", "       BBBBB"},
              // both sides hold a strand: only the one before is judged, and it has no contact
              {"before preferred", "SSSSAAKAAKAA", " EEEHHHH EEE", " EEEHHHH EEE", "            "},
              // a one-residue helix at the end: the contact test reads past the sequence
              {"helix at n-1", "SSSKSSK", "  EEE H", "  HHHHH", "  BBBBB"},
              {"contact past the end", "SSSSKSS", "  EEE H", "  EEE H", "       "},
          },
          &PredictionModel::Stage5RulesBtoF);
}

TEST_F(Stage5a, RulesCtoE)
{
    check({
              // rule 'C'
              {"C first scan", "AKEAEKA", "EEEEEEE", "HHHHHHH", "CCCCCCC"},
              {"C no hydrophobic flank", "SKEAEKS", "EEEEEEE", "EEEEEEE", "       "},
              {"C second scan forward", "EKRKA", "EEEEE", "HHHHH", "CCCCC"},
              {"C second scan backward", "AKRKE", "EEEEE", "HHHHH", "CCCCC"},
              // rule 'D'
              {"D CxC cleared", "SCACSS", "EEEEEE", "E   EE", " DDD  "},
              {"D CxC kept by class", "ACACAA", "EEEEEE", "EEEEEE", "      "},
              {"D CxC kept by S", "SCSCSS", "EEEEEE", "EEEEEE", "      "},
              // the pair at 1 is judged, the scan resumes at 4: the pair at 3 is not judged
              {"D overlapping", "SCNCNCSS", "EEEEEEEE", "E   EEEE", " DDD    "},
              {"D CxxC cleared", "SCAACSS", "EEEEEEE", "E    EE", " DDDD  "},
              {"D CxxC kept", "ACAACAA", "EEEEEEE", "EEEEEEE", "       "},
              // rule 'E'
              {"E AGA", "SLAGALS", "EEEEEEE", "HHHHHHH", "EEEEEEE"},
              {"E AGA after P", "PLAGALS", "EEEEEEE", "EEEEEEE", "       "},
              {"E IxxIK", "IKEIK", "EEEEE", "HHHHH", "EEEEE"},
              {"E KIxxI", "KIEKI", "EEEEE", "HHHHH", "EEEEE"},
          },
          &PredictionModel::Stage5RulesBtoF);
}

TEST_F(Stage5a, RuleF)
{
    check({
              // block 1: eight residues, many A-A pairs
              {"1 pairs", "AAAAAAAA", "EEEEEEEE", "HHHHHHHH", "FFFFFFFF"},
              {"1 seven residues", "AAAAAAA", "EEEEEEE", "EEEEEEE", "       "},
              {"1 word ILL", "AAAAAILL", "EEEEEEEE", "EEEEEEEE", "        "},
              {"1 V.V", "AAVAVAAA", "EEEEEEEE", "EEEEEEEE", "        "},
              // block 2: six residues; three pairs after the repeats are dropped
              {"2 three pairs", "KLLLLLLK", " EEEEEE ", " HHHHHH ", " FFFFFF "},
              {"2 two pairs", "KLLALLAK", " EEEEEE ", " HHHHHH ", " FFFFFF "},
              {"2 two pairs, strand motif", "KLLSLLAK", " EEEEEE ", " EEEEEE ", "        "},
              // (0,3) and (0,4) share their low position, (1,5) and (2,5) their high one
              {"2 shared low", "LAALLA", "EEEEEE", "EEEEEE", "      "},
              {"2 shared high", "KLLAALAK", " EEEEEE ", " EEEEEE ", "        "},
          },
          &PredictionModel::Stage5RulesBtoF);
    EXPECT_EQ(m.PairMode, 0);
}

TEST_F(Stage5a, RuleFWritesItsHeadersAndSearches)
{
    load({"", "AAAAAAAASKLLLLLLK", "EEEEEEEE  EEEEEE ", "", ""});
    m.Stage5RulesBtoF(5);
    EXPECT_EQ(log(), kHF1 + test_support::SearchLine(0, 7) + kHF2 + test_support::SearchLine(10, 15));
    EXPECT_EQ(m.StagePrediction(5), "HHHHHHHH  HHHHHH ");
    EXPECT_EQ(m.StageRuleIds(5), "FFFFFFFF  FFFFFF ");
    EXPECT_EQ(m.PairMode, 0);
}

}  // namespace
}  // namespace kelvorn::stage5a_test
