// Stage 5 rules '7' to 'A' and the supporting-motif test of rule '7'.
#include "stage5a_fixture.h"

namespace kelvorn::stage5a_test {
namespace {

// ---- rules '7' to 'A' (rule '6' gets an empty list) ----

TEST_F(Stage5a, Rules7toA)
{
    const Segments none;
    check({
              // rule '7': face (0,3,4) A..LL with nothing strand-like around it
              {"7 face", "AAALL", "EEEEE", "HHHHH", "77777", none},
              // the word VAV, reaching one residue before the face (1,4,5), explains it
              {"7 explained before the face", "VAVALL", " EEEEE", " EEEEE", "      ", none},
              {"7 not explained", "GAVALL", " EEEEE", " HHHHH", " 77777", none},
              // the later candidate at 1 is no face and empties the forward list
              {"7 last candidate wins", "AAALLA", "EEEEEE", "EEEEEE", "      ", none},
              {"7 no later candidate", "AAALLK", "EEEEEE", "HHHHHH", "777777", none},
              // the Ala vetoes have no backward form
              {"7 A..MM forward", "AAAMM", "EEEEE", "EEEEE", "     ", none},
              {"7 MM..A backward", "MMAAA", "EEEEE", "HHHHH", "77777", none},
              {"7 Y start", "YAALL", "EEEEE", "EEEEE", "     ", none},
              // rule '8': pairs (0,3) (0,4) (1,4) (3,6) span 6
              {"8 dense pairs", "CCSCCSCCS", "EEEEEEEEE", "HHHHHHHHH", "888888888", none},
              {"8 rule 4 start", "CCSCCSCCS", "EEEEEEEEE", "EEEEEEEEE", "4        ", none, "4        "},
              {"8 word", "CCSCCSCCSLVV", "EEEEEEEEEEEE", "EEEEEEEEEEEE", "            ", none},
              {"8 strand signal", "LKLCCSCCSCC", "EEEEEEEEEEE", "EEEEEEEEEEE", "           ", none},
              {"8 eight residues", "CCSCCSCC", "EEEEEEEE", "HHHHHHHH", "88888888", none},
              {"8 seven residues", "CCSCCSC", "EEEEEEE", "EEEEEEE", "       ", none},
              // rule '9': L-K-L-L-K-L with A before it
              {"9 doublets", "ALKLLKLS", "EEEEEEEE", "HHHHHHHH", "99999999", none},
              {"9 no flank", "SLKLLKLS", "EEEEEEEE", "EEEEEEEE", "        ", none},
              {"9 Asp", "ALDLLKLS", "EEEEEEEE", "EEEEEEEE", "        ", none},
              // rule 'A'
              {"A WW", "GWWG", " HH ", " EE ", " AA ", none},
              {"A one residue", "GWG", " H ", " H ", "   ", none},
              {"A F(R)F", "FKF", "HHH", "EEE", "AAA", none},
              {"A F(K)F", "FGF", "HHH", "HHH", "   ", none},
              {"A NTF", "INTFV", "HHHHH", "EEEEE", "AAAAA", none},
              {"A FF", "LFFIL", "HHHHH", "EEEEE", "AAAAA", none},
          },
          &PredictionModel::Stage5Rules6toA);
}

TEST_F(Stage5a, HasSupportingMotif)
{
    auto use = [&](const std::string& seq) {
        m.ProteinSequence = seq;
        m.ResidueClassString().clear();
        for (char c : seq) m.ResidueClassString().push_back(PredictionModel::ResidueClass(c));
    };
    use("VAVALL");
    EXPECT_EQ(m.HasSupportingMotif({}), 0);
    EXPECT_EQ(m.HasSupportingMotif({1, 4, 5}), 1);   // window 0..5 holds the word VAV
    EXPECT_EQ(m.HasSupportingMotif({2, 4, 5}), 0);   // window 1..5 holds nothing
    EXPECT_EQ(m.HasSupportingMotif({0, 3, 4}), 1);   // window 0..4, from the start
    use("IAIAAAAAA");                                // backward triples (j-4, j-3, j): window j-5..j
    EXPECT_EQ(m.HasSupportingMotif({1, 2, 5}), 1);   // pattern I.I at 0
    EXPECT_EQ(m.HasSupportingMotif({2, 3, 6}), 0);
    EXPECT_EQ(m.HasSupportingMotif({2, 3, 6, 1, 2, 5}), 1);   // any triple
}

}  // namespace
}  // namespace kelvorn::stage5a_test
