// Stage 3, rules 'V' to 'Z': the flanks of unmarked turn residues are cleared, glycine pairs between
// hydrophobic residues are marked, h-C-x-G-h-h is cleared, and fixed words and the E-h-G-K-h-h motif
// are marked. What this method leaves is the final prediction of stage 3.
#include <string_view>

#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

bool InGroup(char c, std::string_view group) { return c != '\0' && group.find(c) != std::string_view::npos; }

}  // namespace

void PredictionModel::Stage3RulesVtoZ(int k)
{
    const int n = length();

    // Rule 'V' (flanks of an unmarked turn).
    for (int i = 0; i < n; ++i) {
        auto a = at(k, i);
        // S[0] in "PDG" and P[0] = ' '
        if (!(a.S(0, "PDG") && a.p(0) == ' ')) continue;
        // the turn end e: P/G alone or with a blank N/D after it; D only with a blank P/G/S after it
        int e = i;
        if (a.s(0) == 'D') {
            if (!(i < n - 1 && InGroup(a.s(+1), "PGS") && a.p(+1) == ' ')) continue;
            e = i + 1;
        } else if (i < n - 1 && InGroup(a.s(+1), "ND") && a.p(+1) == ' ') {
            e = i + 1;
        }
        // left flank, i > 0: S[-1] in "ADN", unless an alanine that stage-1 rule 'B', 'C' or 'H' marked last
        if (i > 0 && a.S(-1, "ADN") && !(a.s(-1) == 'A' && InGroup(a.id(1, -1), "BCH"))) a.clear(-1, -1, 'V');
        // right flank, e < n-1: S[+1] in "ADN", unless such an alanine (tested at +1 for both turn lengths)
        if (e < n - 1 && a.S(+1, "ADN") && !(a.s(+1) == 'A' && InGroup(a.id(1, +1), "BCH"))) a.clear(+1, +1, 'V');
    }

    // Rule 'J', first scan (h-h-G-G-h): S[0] = S[+1] = 'G', S[-1], S[-2], S[+2] in "IVL";
    // vetoes S[-3] in "GP", S[+3] in "GP"; mark 0..+1 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.s(+1) == 'G' && a.S(-1, "IVL") && a.S(-2, "IVL") && a.S(+2, "IVL"))) continue;
        if (a.S(-3, "GP") || a.S(+3, "GP")) continue;
        a.mark(0, +1, 'E', 'J');
    }

    // Rule 'J', mirror (h-G-G-h-h): S[0] = S[-1] = 'G', S[+1], S[+2], S[-2] in "IVL";
    // vetoes S[+3] in "GP", S[-3] in "GP"; mark -1..0 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.s(-1) == 'G' && a.S(+1, "IVL") && a.S(+2, "IVL") && a.S(-2, "IVL"))) continue;
        if (a.S(+3, "GP") || a.S(-3, "GP")) continue;
        a.mark(-1, 0, 'E', 'J');
    }

    // Rule 'X' (h-C-x-G-h-h): S[0] in "IVL", S[+1] in "C", S[+3] in "G", S[+4], S[+5] in "IVL"; clear +2..+5.
    for (int i = 0; i < n - 5; ++i) {
        auto a = at(k, i);
        if (a.S(0, "IVL") && a.S(+1, "C") && a.S(+3, "G") && a.S(+4, "IVL") && a.S(+5, "IVL"))
            a.clear(+2, +5, 'X');
    }

    // Rule 'X', mirror (h-h-G-x-C-h): S[0] in "IVL", S[-1] in "C", S[-3] in "G", S[-4], S[-5] in "IVL";
    // clear -5..-2.
    for (int i = 5; i < n; ++i) {
        auto a = at(k, i);
        if (a.S(0, "IVL") && a.S(-1, "C") && a.S(-3, "G") && a.S(-4, "IVL") && a.S(-5, "IVL"))
            a.clear(-5, -2, 'X');
    }

    // Rule 'Y' (four words), marked whole.
    for (std::string_view word : {"LKGMR", "RMGKL", "KEGYL", "LYGEK"})
        MarkMotifOccurrences(word, 'E', 'Y', k, -1);

    // Rule 'Z', words, marked whole.
    for (std::string_view word : {"KKGATL", "LTAGKK", "MGARV", "VRAGM", "KGATL", "LTAGK", "EFGKMI", "IMKGFE"})
        MarkMotifOccurrences(word, 'E', 'Z', k, -1);

    // Rule 'Z', motif E-h-G-K-h-h: S[0] in "E", C[+1] in "G", S[+2] in "G", S[+3] in "K",
    // C[+4], C[+5] in "G"; mark 0..+5 'E'.
    for (int i = 0; i < n - 5; ++i) {
        auto a = at(k, i);
        if (a.S(0, "E") && a.C(+1, "G") && a.S(+2, "G") && a.S(+3, "K") && a.C(+4, "G") && a.C(+5, "G"))
            a.mark(0, +5, 'E', 'Z');
    }

    // Rule 'Z', mirror (h-h-K-G-h-E): S[0] in "E", C[-1] in "G", S[-2] in "G", S[-3] in "K",
    // C[-4], C[-5] in "G"; mark -5..0 'E'.
    for (int i = 5; i < n; ++i) {
        auto a = at(k, i);
        if (a.S(0, "E") && a.C(-1, "G") && a.S(-2, "G") && a.S(-3, "K") && a.C(-4, "G") && a.C(-5, "G"))
            a.mark(-5, 0, 'E', 'Z');
    }
}

}  // namespace kelvorn
