// Stage 2 rules 'L' to 'S', the stage's last writes: fixed words and short motifs marked 'E' ('L',
// 'N', 'O', 'Q') or cleared ('M', 'R', 'S'); rule 'O' marks a charge triplet between hydrophobic
// residues whose charges each find an opposite charge three or four away.
#include <array>

#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

// Rule 'O': the opposite charges that pair with a charged residue.
std::string_view oppositeCharges(char residue)
{
    return (residue == 'D' || residue == 'E') ? "KR" : "DE";
}

}  // namespace

void PredictionModel::Stage2RulesLtoO(int k)
{
    const int n = length();
    // 'L': eight words, each followed by its reverse, marked whole 'E'
    constexpr std::array<std::string_view, 8> kWordsL = {"EFGKMI", "IMKGFE", "EKGKK",  "KKGKE",
                                                         "VEDLIR", "RILDEV", "KGEKE", "EKEGK"};
    for (std::string_view w : kWordsL) MarkMotifOccurrences(w, 'E', 'L', k, -1);
    // 'M', i in [0, n-3): S[0] in "T"; C[+1] in "G"; S[+2] in "MC"; S[+3] in "T"; clear 0..+3
    for (int i = 0; i < n - 3; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "T") && a.C(+1, "G") && a.S(+2, "MC") && a.S(+3, "T")) a.clear(0, +3, 'M');
    }
    // 'M', i in [0, n-3): S[0] in "N"; S[+1] in "D"; S[+2] in "V"; S[+3] in "D"; clear 0..+3
    for (int i = 0; i < n - 3; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "N") && a.S(+1, "D") && a.S(+2, "V") && a.S(+3, "D")) a.clear(0, +3, 'M');
    }
    // 'M' mirror of the first scan, i in [3, n): S[0] in "T"; C[-1] in "G"; S[-2] in "MC"; S[-3] in "T";
    //   clear -3..0
    for (int i = 3; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "T") && a.C(-1, "G") && a.S(-2, "MC") && a.S(-3, "T")) a.clear(-3, 0, 'M');
    }
    // 'M' mirror of the second scan, i in [3, n): S[0] in "N"; S[-1] in "D"; S[-2] in "V"; S[-3] in "D";
    //   clear -3..0
    for (int i = 3; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "N") && a.S(-1, "D") && a.S(-2, "V") && a.S(-3, "D")) a.clear(-3, 0, 'M');
    }
    // 'N': the words "EWPIL" and "LIPWE" marked 'E' at +2 (the proline) only
    MarkMotifOccurrences("EWPIL", 'E', 'N', k, 2);
    MarkMotifOccurrences("LIPWE", 'E', 'N', k, 2);
    // 'O', i in [2, n-6): S[0] in "LVI"; S[+1], S[+2], S[+3] in "ERKD"; S[+4] in "LVI";
    //   partners of opposite charge: for +1 at -2 or +5; for +2 at -1, -2, +5 or +6; for +3 at -1 or +6;
    //   mark 0..+4 'E'
    for (int i = 2; i < n - 6; ++i) {
        const AnchorView a = at(k, i);
        if (!(a.S(0, "LVI") && a.S(+1, "ERKD") && a.S(+2, "ERKD") && a.S(+3, "ERKD") && a.S(+4, "LVI"))) continue;
        const std::string_view g1 = oppositeCharges(a.s(+1));
        const std::string_view g2 = oppositeCharges(a.s(+2));
        const std::string_view g3 = oppositeCharges(a.s(+3));
        if ((a.S(-2, g1) || a.S(+5, g1)) && (a.S(-1, g2) || a.S(-2, g2) || a.S(+5, g2) || a.S(+6, g2)) &&
            (a.S(-1, g3) || a.S(+6, g3)))
            a.mark(0, +4, 'E', 'O');
    }
}

void PredictionModel::Stage2RulesQtoS(int k)
{
    const int n = length();
    // 'Q': sixteen words marked whole 'E'
    constexpr std::array<std::string_view, 16> kWordsQ = {"FKNMI", "FKNMV", "FKNML", "IMNKF", "VMNKF", "LMNKF",
                                                          "MQGVV", "VVGQM", "VMGKC", "CKGMV", "LIDKA", "AKDIL",
                                                          "LKNEL", "LENKL", "LRNEL", "LENRL"};
    for (std::string_view w : kWordsQ) MarkMotifOccurrences(w, 'E', 'Q', k, -1);
    // 'Q', i in [0, n-4): S[0] in "E"; C[+1] in "G"; C[+2] in "G"; S[+3] in "E"; S[+4] in "K"; mark 0..+4 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "E") && a.C(+1, "G") && a.C(+2, "G") && a.S(+3, "E") && a.S(+4, "K")) a.mark(0, +4, 'E', 'Q');
    }
    // 'Q' mirror, i in [4, n): S[0] in "E"; C[-1] in "G"; C[-2] in "G"; S[-3] in "E"; S[-4] in "K"; mark -4..0 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "E") && a.C(-1, "G") && a.C(-2, "G") && a.S(-3, "E") && a.S(-4, "K")) a.mark(-4, 0, 'E', 'Q');
    }
    // 'R', i in [0, n-4): S[0] in "V"; S[+1] in "N"; S[+2] in "N"; S[+3] in "IV"; S[+4] in "IV"; clear +1..+2
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "V") && a.S(+1, "N") && a.S(+2, "N") && a.S(+3, "IV") && a.S(+4, "IV")) a.clear(+1, +2, 'R');
    }
    // 'R' mirror, i in [4, n): S[0] in "V"; S[-1] in "N"; S[-2] in "N"; S[-3] in "IV"; S[-4] in "IV"; clear -2..-1
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "V") && a.S(-1, "N") && a.S(-2, "N") && a.S(-3, "IV") && a.S(-4, "IV")) a.clear(-2, -1, 'R');
    }
    // 'S', i in [0, n-4): S[0] in "DN"; C[+1] in "G"; S[+2] in "DN"; C[+3] in "G"; S[+4] in "DN"; clear +2
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "DN") && a.C(+1, "G") && a.S(+2, "DN") && a.C(+3, "G") && a.S(+4, "DN")) a.clear(+2, +2, 'S');
    }
    // 'S', i in [0, n-4): S[0] in "IVL"; S[+1] in "A"; S[+2] in "D"; S[+3] in "T"; S[+4] in "IVL"; clear +1..+3
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "IVL") && a.S(+1, "A") && a.S(+2, "D") && a.S(+3, "T") && a.S(+4, "IVL")) a.clear(+1, +3, 'S');
    }
    // 'S' mirror, i in [4, n): S[0] in "IVL"; S[-1] in "A"; S[-2] in "D"; S[-3] in "T"; S[-4] in "IVL";
    //   clear -3..-1
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "IVL") && a.S(-1, "A") && a.S(-2, "D") && a.S(-3, "T") && a.S(-4, "IVL")) a.clear(-3, -1, 'S');
    }
}

}  // namespace kelvorn
