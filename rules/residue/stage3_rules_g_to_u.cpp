// Stage 3, rules 'G' to 'U': strand marks where a glycine sits inside a hydrophobic or charged
// strand-like pattern, clears around glycine and asparagine/aspartate turns, and fixed words.
#include <string>
#include <string_view>

#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage3RulesGtoK(int k)
{
    const int n = length();

    // Rule 'G' (A-G-x-A): S[0] = 'G', S[-1] in "A", S[+2] in "A";
    // vetoes S[-2] in "DN", C[-2] in "K", S[+1] in "DN", C[+1] in "K"; mark 0 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(-1, "A") && a.S(+2, "A"))) continue;
        if (a.S(-2, "DN") || a.C(-2, "K") || a.S(+1, "DN") || a.C(+1, "K")) continue;
        a.mark(0, 'E', 'G');
    }

    // Rule 'G', mirror (A-x-G-A): S[0] = 'G', S[+1] in "A", S[-2] in "A";
    // vetoes S[+2] in "DN", C[+2] in "K", S[-1] in "DN", C[-1] in "K"; mark 0 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(+1, "A") && a.S(-2, "A"))) continue;
        if (a.S(+2, "DN") || a.C(+2, "K") || a.S(-1, "DN") || a.C(-1, "K")) continue;
        a.mark(0, 'E', 'G');
    }

    // Rule 'H' (E-h-G-K-h-h): S[0] = 'G', S[-1] in "ILVM", S[-2] in "E", S[+1] in "K",
    // S[+2], S[+3] in "ILVM"; mark 0 'E'.
    for (int i = 2; i < n - 3; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'G' && a.S(-1, "ILVM") && a.S(-2, "E") && a.S(+1, "K") && a.S(+2, "ILVM") &&
            a.S(+3, "ILVM"))
            a.mark(0, 'E', 'H');
    }

    // Rule 'H', mirror (h-h-K-G-h-E): S[0] = 'G', S[+1] in "ILVM", S[+2] in "E", S[-1] in "K",
    // S[-2], S[-3] in "ILVM"; mark 0 'E'.
    for (int i = 3; i < n - 2; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'G' && a.S(+1, "ILVM") && a.S(+2, "E") && a.S(-1, "K") && a.S(-2, "ILVM") &&
            a.S(-3, "ILVM"))
            a.mark(0, 'E', 'H');
    }

    // Rule 'I' (G-x-G between unmarked glycines): S[0] = S[+2] = 'G', P[0] = P[+2] = ' ';
    // a blank into the prediction at +1, 'I' into the identifiers at 0.
    for (int i = 0; i < n - 2; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'G' && a.s(+2) == 'G' && a.p(0) == ' ' && a.p(+2) == ' ') {
            a.markPredOnly(+1, +1, ' ');
            a.markIdOnly(0, 0, 'I');
        }
    }

    // Rule 'J' (h-charged-G-charged-h): S[0] = 'G', S[-2], S[+2] in "IVL", S[-1], S[+1] in "EQRK";
    // vetoes S[-3] in "SPGDN", S[+3] in "SPGDN"; mark -2..+2 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(-2, "IVL") && a.S(-1, "EQRK") && a.S(+1, "EQRK") && a.S(+2, "IVL"))) continue;
        if (a.S(-3, "SPGDN") || a.S(+3, "SPGDN")) continue;
        a.mark(-2, +2, 'E', 'J');
    }

    // Rule 'K' (N/D-h-D/N-G): S[0] = 'G', S[-1] in "DN", C[-2] in "G", S[-3] in "ND"; clear -3..0.
    for (int i = 3; i < n; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'G' && a.S(-1, "DN") && a.C(-2, "G") && a.S(-3, "ND")) a.clear(-3, 0, 'K');
    }

    // Rule 'K', mirror (G-D/N-h-N/D): S[0] = 'G', S[+1] in "DN", C[+2] in "G", S[+3] in "ND"; clear 0..+3.
    for (int i = 0; i < n - 3; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'G' && a.S(+1, "DN") && a.C(+2, "G") && a.S(+3, "ND")) a.clear(0, +3, 'K');
    }
}

void PredictionModel::Stage3RulesLtoP(int k)
{
    const int n = length();

    // Rule 'L' (h-polar-G-h-h): S[0] = 'G', C[-1] in "R", S[-2], S[+1], S[+2] in "IVL";
    // vetoes S[-3] in "SPG", S[+3] in "SPG"; mark 0 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.C(-1, "R") && a.S(-2, "IVL") && a.S(+1, "IVL") && a.S(+2, "IVL"))) continue;
        if (a.S(-3, "SPG") || a.S(+3, "SPG")) continue;
        a.mark(0, 'E', 'L');
    }

    // Rule 'L', mirror (h-h-G-polar-h): S[0] = 'G', C[+1] in "R", S[+2], S[-1], S[-2] in "IVL";
    // vetoes S[-3] in "SPG", S[+3] in "SPG"; mark 0 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.C(+1, "R") && a.S(+2, "IVL") && a.S(-1, "IVL") && a.S(-2, "IVL"))) continue;
        if (a.S(-3, "SPG") || a.S(+3, "SPG")) continue;
        a.mark(0, 'E', 'L');
    }

    // Rule 'M' (h-G-T-h-h): S[0] = 'G', S[-1] in "IVL", S[+1] in "T", C[+2] in "G", S[+3] in "IVL";
    // vetoes S[-2] in "PG", S[+4] in "P"; mark 0 'E'.
    for (int i = 1; i < n - 3; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(-1, "IVL") && a.S(+1, "T") && a.C(+2, "G") && a.S(+3, "IVL"))) continue;
        if (a.S(-2, "PG") || a.S(+4, "P")) continue;
        a.mark(0, 'E', 'M');
    }

    // Rule 'M', mirror (h-h-T-G-h): S[0] = 'G', S[+1] in "IVL", S[-1] in "T", C[-2] in "G", S[-3] in "IVL";
    // vetoes S[+2] in "PG", S[-4] in "P"; mark 0 'E'.
    for (int i = 3; i < n - 1; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(+1, "IVL") && a.S(-1, "T") && a.C(-2, "G") && a.S(-3, "IVL"))) continue;
        if (a.S(+2, "PG") || a.S(-4, "P")) continue;
        a.mark(0, 'E', 'M');
    }

    // Rule 'N' (G-x-x-D/N-x-x-G): S[0] = 'G', S[+3] in "DN", S[+6] in "G"; clear +3.
    for (int i = 0; i < n - 6; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'G' && a.S(+3, "DN") && a.S(+6, "G")) a.clear(+3, +3, 'N');
    }

    // Rule 'O' (word "LGEGL"): mark both glycines of every occurrence, overlapping ones included.
    for (std::size_t h = ProteinSequence.find("LGEGL"); h != std::string::npos;
         h = ProteinSequence.find("LGEGL", h + 1)) {
        auto a = at(k, static_cast<int>(h));
        a.mark(+1, 'E', 'O');
        a.mark(+3, 'E', 'O');
    }

    // Rule 'P' (R-x-Q inside a marked stretch): S[0] = 'R', S[+2] = 'Q', P[-1] = P[+1] = P[+3] = 'E';
    // vetoes S[-1], S[+1], S[+3] in "DNS"; mark 0 and +2 'E'.
    for (int i = 1; i < n - 3; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'R' && a.s(+2) == 'Q' && a.p(-1) == 'E' && a.p(+1) == 'E' && a.p(+3) == 'E')) continue;
        if (a.S(-1, "DNS") || a.S(+1, "DNS") || a.S(+3, "DNS")) continue;
        a.mark(0, 'E', 'P');
        a.mark(+2, 'E', 'P');
    }

    // Rule 'P', mirror (Q-x-R): S[0] = 'R', S[-2] = 'Q', P[+1] = P[-1] = P[-3] = 'E';
    // vetoes S[+1], S[-1], S[-3] in "DNS"; mark 0 and -2 'E'.
    for (int i = 3; i < n - 1; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'R' && a.s(-2) == 'Q' && a.p(+1) == 'E' && a.p(-1) == 'E' && a.p(-3) == 'E')) continue;
        if (a.S(+1, "DNS") || a.S(-1, "DNS") || a.S(-3, "DNS")) continue;
        a.mark(0, 'E', 'P');
        a.mark(-2, 'E', 'P');
    }
}

void PredictionModel::Stage3RulesQtoU(int k)
{
    const int n = length();

    // Rule 'Q' (L-G-D-V/L): S[-1] = 'L', S[0] = 'G', S[+1] = 'D', S[+2] in "VL", C[+3] = 'G';
    // vetoes S[+3] in "IVL", S[-2] in "IVL"; mark 0..+1 'E'.
    for (int i = 1; i < n - 3; ++i) {
        auto a = at(k, i);
        if (!(a.s(-1) == 'L' && a.s(0) == 'G' && a.s(+1) == 'D' && a.S(+2, "VL") && a.c(+3) == 'G')) continue;
        if (a.S(+3, "IVL") || a.S(-2, "IVL")) continue;
        a.mark(0, +1, 'E', 'Q');
    }

    // Rule 'Q', mirror (V/L-D-G-L): S[+1] = 'L', S[0] = 'G', S[-1] = 'D', S[-2] in "VL", C[-3] = 'G';
    // vetoes S[-3] in "IVL", S[+2] in "IVL"; mark -1..0 'E'.
    for (int i = 3; i < n - 1; ++i) {
        auto a = at(k, i);
        if (!(a.s(+1) == 'L' && a.s(0) == 'G' && a.s(-1) == 'D' && a.S(-2, "VL") && a.c(-3) == 'G')) continue;
        if (a.S(-3, "IVL") || a.S(+2, "IVL")) continue;
        a.mark(-1, 0, 'E', 'Q');
    }

    // Rule 'R' (L-V-G-P-L): mark +2..+3 'E'.
    for (int i = 0; i < n - 4; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'L' && a.s(+1) == 'V' && a.s(+2) == 'G' && a.s(+3) == 'P' && a.s(+4) == 'L')
            a.mark(+2, +3, 'E', 'R');
    }

    // Rule 'R', mirror (L-P-G-V-L): mark -3..-2 'E'.
    for (int i = 4; i < n; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'L' && a.s(-1) == 'V' && a.s(-2) == 'G' && a.s(-3) == 'P' && a.s(-4) == 'L')
            a.mark(-3, -2, 'E', 'R');
    }

    // Rule 'S' (S-x-N-x-T): S[0] = 'S', S[+2] = 'N', S[+4] = 'T'; clear +2.
    for (int i = 0; i < n - 4; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'S' && a.s(+2) == 'N' && a.s(+4) == 'T') a.clear(+2, +2, 'S');
    }

    // Rule 'S', mirror (T-x-N-x-S): S[0] = 'S', S[-2] = 'N', S[-4] = 'T'; clear -2.
    for (int i = 4; i < n; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'S' && a.s(-2) == 'N' && a.s(-4) == 'T') a.clear(-2, -2, 'S');
    }

    // Rule 'T' (six words), marked whole.
    for (std::string_view word : {"KRGMI", "IMGRK", "IYGQV", "VQGYI", "IRGWL", "LWGRI"})
        MarkMotifOccurrences(word, 'E', 'T', k, -1);

    // Rule 'U' (G-G-V/L-V/L): S[0] = S[+1] = 'G', S[+2], S[+3] in "VL"; clear 0..+3.
    for (int i = 0; i < n - 3; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'G' && a.s(+1) == 'G' && a.S(+2, "VL") && a.S(+3, "VL")) a.clear(0, +3, 'U');
    }

    // Rule 'U', mirror (V/L-V/L-G-G): S[0] = S[-1] = 'G', S[-2], S[-3] in "VL"; clear -3..0.
    for (int i = 3; i < n; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'G' && a.s(-1) == 'G' && a.S(-2, "VL") && a.S(-3, "VL")) a.clear(-3, 0, 'U');
    }
}

}  // namespace kelvorn
