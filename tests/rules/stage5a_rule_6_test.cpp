// Stage 5 rule '6': helix signs in strand segments.
#include "stage5a_fixture.h"

namespace kelvorn::stage5a_test {
namespace {

// ---- rule '6' ----

TEST_F(Stage5a, Rule6)
{
    check({
              {"A YxxxLxxxY", "YSSSLSSSY", "EEEEEEEEE", "HHHHHHHHH", "666666666"},
              {"A LxxxLxxxL", "LSSSLSSSL", "EEEEEEEEE", "HHHHHHHHH", "666666666"},
              {"A needs nine", "LSSSLSSL", "EEEEEEEE", "EEEEEEEE", "        "},
              {"B motif 1", "KTSKD", "EEEEE", "HHHHH", "66666"},
              {"B motif 2", "DKTAK", "EEEEE", "HHHHH", "66666"},
              {"B motif 3", "ANDLI", "EEEEE", "HHHHH", "66666"},
              {"B motif 4", "ILNEA", "EEEEE", "HHHHH", "66666"},
              {"B motif 5", "LKRKV", "EEEEE", "HHHHH", "66666"},
              {"B motif 6", "EAMEK", "EEEEE", "HHHHH", "66666"},
              {"B motif 6 needs an A", "EMMEK", "EEEEE", "EEEEE", "     "},
              // motif 7 may end one residue after the segment, its reverse start one before it
              {"B motif 7 past the end", "EAIKLV", "EEEEE ", "HHHHH ", "66666 "},
              {"C before the start", "LVKIAE", " EEEEE", " HHHHH", " 66666"},
              {"D word", "LISIL", "EEEEE", "HHHHH", "66666"},
              {"D four letters", "RYYR", "EEEE", "HHHH", "6666"},
              {"D four letters WVAW", "WVAW", "EEEE", "HHHH", "6666"},
              {"D four letters WAVW", "WAVW", "EEEE", "HHHH", "6666"},
              // test E: neighbours outside a three-residue segment
              {"E EE with K at -1 and +3", "KEEAK", " EEE ", " HHH ", " 666 "},
              {"E EE without", "KEEAG", " EEE ", " EEE ", "     "},
              {"E AA first occurrence", "EAAK", "EEEE", "HHHH", "6666"},
              // only the first AA is judged; the second has the charged neighbours
              {"E AA later occurrence", "GAAGEAAK", "EEEEEEEE", "EEEEEEEE", "        "},
              // the list is inherited: a helix that rule '5' left is marked again, now with '6'
              {"inherited helix", "LISIL", "HHHHH", "HHHHH", "66666", Segments{{0, 4}}, "55555"},
          },
          &PredictionModel::Stage5Rules6toA);
}

}  // namespace
}  // namespace kelvorn::stage5a_test
