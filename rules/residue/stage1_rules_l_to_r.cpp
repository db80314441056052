// Stage 1 rules 'L' to 'R': H-x-H, K-x-L and L-x-K; hydrophobic windows around a serine-glycine
// turn pair; the glycine of [IV]-G-[IV]; alanines among D, N and S cleared; the aspartates of
// [IVL]-D-[IVL]-D-polar-[IVL] cleared; and, last of the stage, every glutamate.
#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage1RulesLtoP(int k)
{
    const int n = length();
    // 'L', i in [0, n-2): S[0] = 'H' and S[+2] = 'H', or S[0] = 'K' and S[+2] = 'L', or S[0] = 'L' and
    //   S[+2] = 'K'; mark 0 and +2 'E'
    for (int i = 0; i < n - 2; ++i) {
        const AnchorView a = at(k, i);
        if ((a.s(0) == 'H' && a.s(+2) == 'H') || (a.s(0) == 'K' && a.s(+2) == 'L') || (a.s(0) == 'L' && a.s(+2) == 'K'))
            a.markAt({0, +2}, 'E', 'L');
    }
    // 'M' right, i in [0, n-4): C[0], C[+3], C[+4] in "G"; veto S[+4] = 'A'; S[+1] in "S" and S[+2] in "G",
    //   or else S[+1] in "G" and S[+2] in "S"; vetoes S[0] = 'A', S[+3] = 'A', L and L at 0 and +3,
    //   C and C at 0 and +3; when 1 <= i < n-5, vetoes S[-1] or S[+5] in "PG", S[-1] and S[+5] in "A";
    //   mark 0..+4 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        const bool flanked = i >= 1 && i < n - 5;
        if (a.C(0, "G") && a.C(+3, "G") && a.C(+4, "G") && a.s(+4) != 'A' &&
            ((a.S(+1, "S") && a.S(+2, "G")) || (a.S(+1, "G") && a.S(+2, "S"))) && a.s(0) != 'A' && a.s(+3) != 'A' &&
            !(a.s(0) == 'L' && a.s(+3) == 'L') && !(a.s(0) == 'C' && a.s(+3) == 'C') &&
            !(flanked && (a.S(-1, "PG") || a.S(+5, "PG"))) && !(flanked && a.S(-1, "A") && a.S(+5, "A")))
            a.mark(0, +4, 'E', 'M');
    }
    // 'M' mirror, i in [4, n): C[0], C[-3], C[-4] in "G"; veto S[-4] = 'A'; S[-1] in "S" and S[-2] in "G",
    //   or else S[-1] in "G" and S[-2] in "S"; vetoes S[0] = 'A', S[-3] = 'A', L and L at 0 and -3,
    //   C and C at 0 and -3; when 5 <= i < n-1, vetoes S[+1] or S[-5] in "PG", S[+1] and S[-5] in "A";
    //   mark -4..0 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        const bool flanked = i >= 5 && i < n - 1;
        if (a.C(0, "G") && a.C(-3, "G") && a.C(-4, "G") && a.s(-4) != 'A' &&
            ((a.S(-1, "S") && a.S(-2, "G")) || (a.S(-1, "G") && a.S(-2, "S"))) && a.s(0) != 'A' && a.s(-3) != 'A' &&
            !(a.s(0) == 'L' && a.s(-3) == 'L') && !(a.s(0) == 'C' && a.s(-3) == 'C') &&
            !(flanked && (a.S(+1, "PG") || a.S(-5, "PG"))) && !(flanked && a.S(+1, "A") && a.S(-5, "A")))
            a.mark(-4, 0, 'E', 'M');
    }
    // 'N', i in [3, n-3): S[0] in "G"; S[-1] in "IV"; S[+1] in "IV"; vetoes S[-3] in "GP", S[+3] in "GP";
    //   mark 0 'E'
    for (int i = 3; i < n - 3; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "G") && a.S(-1, "IV") && a.S(+1, "IV") && !a.S(-3, "GP") && !a.S(+3, "GP")) a.mark(0, 'E', 'N');
    }
    // 'O', i in [2, n-2): S[0] in "A"; S[-1], S[+1], S[-2], S[+2] in "DNS"; clear 0
    for (int i = 2; i < n - 2; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "A") && a.S(-1, "DNS") && a.S(+1, "DNS") && a.S(-2, "DNS") && a.S(+2, "DNS")) a.clear(0, 0, 'O');
    }
    // 'P' right, i in [1, n-4): S[-1] in "IVL"; S[0] in "D"; S[+1] in "IVL"; S[+2] in "D"; C[+3] in "R";
    //   S[+4] in "IVL"; clear 0..+3
    for (int i = 1; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(-1, "IVL") && a.S(0, "D") && a.S(+1, "IVL") && a.S(+2, "D") && a.C(+3, "R") && a.S(+4, "IVL"))
            a.clear(0, +3, 'P');
    }
    // 'P' mirror, i in [4, n-1): S[+1] in "IVL"; S[0] in "D"; S[-1] in "IVL"; S[-2] in "D"; C[-3] in "R";
    //   S[-4] in "IVL"; clear -3..0
    for (int i = 4; i < n - 1; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(+1, "IVL") && a.S(0, "D") && a.S(-1, "IVL") && a.S(-2, "D") && a.C(-3, "R") && a.S(-4, "IVL"))
            a.clear(-3, 0, 'P');
    }
}

void PredictionModel::Stage1RulesPR(int k)
{
    const int n = length();
    // 'R', i in [0, n): S[0] in "E"; mark 0 'E'
    for (int i = 0; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "E")) a.mark(0, 'E', 'R');
    }
}

}  // namespace kelvorn
