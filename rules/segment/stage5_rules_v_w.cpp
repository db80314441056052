// Stage 5, rules 'V' and 'W', the last step of the prediction: strands too short to stand are
// removed ('V') and helices are trimmed at a polar break ('W'). Both rules only clear.
#include <algorithm>
#include <string>

#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage5RulesVW(int k)
{
    // Rule 'V': every strand run [s, e]:
    //   e-s < 2: clear s..e;
    //   e-s = 2: kept when one residue is in "IVL", or two are in "FY", or C(s), C(s+2) in "G";
    //            never kept with S(s+1) in "DN"; not kept: clear s..e.
    FindStrandSegments(k, 0, 1);
    for (std::size_t g = 0; g < StrandSegments.size(); ++g) {
        const int s = StrandSegments.start(g), e = StrandSegments.end(g);
        auto a = at(k, s);
        if (e - s < 2) {
            a.clear(0, e - s, 'V');
        } else if (e - s == 2) {
            const int aromatic = a.S(0, "FY") + a.S(+1, "FY") + a.S(+2, "FY");
            bool keep = a.S(0, "IVL") || a.S(+1, "IVL") || a.S(+2, "IVL") || aromatic >= 2 ||
                        (a.C(0, "G") && a.C(+2, "G"));
            if (a.S(+1, "DN")) keep = false;
            if (!keep) a.clear(0, 2, 'V');
        }
    }

    // Rule 'W': in each helix [hs, he], j = hs..he-3:
    //   break: S[-1] in "IVL", S[+4] in "IVL", C[+1] in "R", C[+2] in "R", and C[0], C[+3] in "R",
    //          or C[0] in "R" and S[+3] = 'A', or C[+3] in "R" and S[0] = 'A';
    //   partners: left S[-4] or S[-5] in "IVLF", right S[+7] or S[+8] in "IVLF";
    //   left only: clear j+2..he; right only: clear hs..j+1; both: the shorter side, hs..j+1 when
    //   (j+1)-hs < he-(j+2), else j+1..he.
    // The tests read only the sequence and the classes, and every clear is a head hs..x or a tail
    // y..he of the helix: the clears of one helix come to its longest head and its longest tail,
    // written once each.
    FindHelixSegments(std::string(StagePrediction(k)));
    for (std::size_t h = 0; h < HelixSegments.size(); ++h) {
        const int hs = HelixSegments.start(h), he = HelixSegments.end(h);
        int headEnd = hs - 1;     // clear hs..headEnd
        int tailStart = he + 1;   // clear tailStart..he
        for (int j = hs; j <= he - 3; ++j) {
            auto a = at(k, j);
            const bool brk = a.S(-1, "IVL") && a.S(+4, "IVL") && a.C(+1, "R") && a.C(+2, "R") &&
                             ((a.C(0, "R") && a.C(+3, "R")) || (a.C(0, "R") && a.s(+3) == 'A') ||
                              (a.C(+3, "R") && a.s(0) == 'A'));
            if (!brk) continue;
            const bool left = a.S(-4, "IVLF") || a.S(-5, "IVLF");
            const bool right = a.S(+7, "IVLF") || a.S(+8, "IVLF");
            if (left && !right) tailStart = std::min(tailStart, j + 2);
            else if (right && !left) headEnd = std::max(headEnd, j + 1);
            else if (left && right) {
                if ((j + 1) - hs < he - (j + 2)) headEnd = std::max(headEnd, j + 1);
                else tailStart = std::min(tailStart, j + 1);
            }
        }
        if (headEnd >= hs) MarkSpan(k, hs, headEnd, ' ', 'W');
        if (tailStart <= he) MarkSpan(k, tailStart, he, ' ', 'W');
    }
}

}  // namespace kelvorn
