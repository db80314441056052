// Stage 2 rules 'B' to 'K': charged windows whose acidic and amide residues all find a basic
// partner three or four away ('B'), leucine chains with a glycine ('C'), and fixed motifs marked
// or cleared ('D' to 'K').
#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

// Rule-'B' acceptance of the window lo..lo+len-1, walked from its first residue: at most one 'A',
// at most one 'Y', and every residue of `needsPartner` with an 'R' or 'K' three or four positions
// away inside the window.
bool chargesPaired(const std::string& seq, int lo, int len, std::string_view needsPartner)
{
    const int hi = lo + len - 1;
    auto basicAt = [&](int q) {
        return q >= lo && q <= hi && std::string_view("RK").find(seq[static_cast<std::size_t>(q)]) != std::string_view::npos;
    };
    int alanines = 0;
    int tyrosines = 0;
    for (int j = lo; j <= hi; ++j) {
        const char r = seq[static_cast<std::size_t>(j)];
        if (r == 'A' && ++alanines > 1) return false;
        if (r == 'Y' && ++tyrosines > 1) return false;
        if (needsPartner.find(r) != std::string_view::npos &&
            !(basicAt(j + 3) || basicAt(j + 4) || basicAt(j - 3) || basicAt(j - 4)))
            return false;
    }
    return true;
}

}  // namespace

void PredictionModel::Stage2RulesBtoF(int k)
{
    const int n = length();
    // 'B' windows of six, i in [1, n-6): S[0..+5] in "RKEDAY"; at most one 'A' and one 'Y', every
    //   D or E with an R or K at +-3 or +-4 inside the window; mark 0..+5 'E'
    for (int i = 1; i < n - 6; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "RKEDAY") && a.S(+1, "RKEDAY") && a.S(+2, "RKEDAY") && a.S(+3, "RKEDAY") && a.S(+4, "RKEDAY") &&
            a.S(+5, "RKEDAY") && chargesPaired(ProteinSequence, i, 6, "DE"))
            a.mark(0, +5, 'E', 'B');
    }
    // 'B' windows of eight, i in [0, n-8): S[0..+7] in "RKEDNQAY"; at most one 'A' and one 'Y', every
    //   D, E, N or Q with an R or K at +-3 or +-4 inside the window; mark 0..+7 'E'
    for (int i = 0; i < n - 8; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "RKEDNQAY") && a.S(+1, "RKEDNQAY") && a.S(+2, "RKEDNQAY") && a.S(+3, "RKEDNQAY") &&
            a.S(+4, "RKEDNQAY") && a.S(+5, "RKEDNQAY") && a.S(+6, "RKEDNQAY") && a.S(+7, "RKEDNQAY") &&
            chargesPaired(ProteinSequence, i, 8, "DENQ"))
            a.mark(0, +7, 'E', 'B');
    }
    // 'C' leucine chains: from an anchor S[0] = 'L', step to the next leucine 3 on, or else 4 on;
    //   four leucines or more and a 'G' from the anchor to the last leucine: mark that span 'E';
    //   the scan goes on after the chain's last leucine
    for (int i = 0; i < n;) {
        const AnchorView a = at(k, i);
        if (a.s(0) != 'L') {
            ++i;
            continue;
        }
        int last = 0;   // offset of the chain's last leucine
        int leucines = 1;
        for (;;) {
            if (i + last + 3 < n && a.s(last + 3) == 'L')
                last += 3;
            else if (i + last + 4 < n && a.s(last + 4) == 'L')
                last += 4;
            else
                break;
            ++leucines;
        }
        bool glycine = false;
        for (int o = 0; o <= last; ++o) glycine = glycine || a.s(o) == 'G';
        if (leucines >= 4 && glycine) a.mark(0, last, 'E', 'C');
        i += last + 1;
    }
    // 'D', i in [0, n-4): S[0] in "D"; S[+1] in "K"; S[+2] in "E"; S[+3] in "Q"; S[+4] in "D"; clear 0..+4
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "D") && a.S(+1, "K") && a.S(+2, "E") && a.S(+3, "Q") && a.S(+4, "D")) a.clear(0, +4, 'D');
    }
    // 'D' mirror, i in [4, n): S[0] in "D"; S[-1] in "K"; S[-2] in "E"; S[-3] in "Q"; S[-4] in "D"; clear -4..0
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "D") && a.S(-1, "K") && a.S(-2, "E") && a.S(-3, "Q") && a.S(-4, "D")) a.clear(-4, 0, 'D');
    }
    // 'E', i in [0, n-6): S[0] in "K"; S[+1] in "E"; S[+3] in "LIV"; S[+4] in "K"; S[+6] in "ILV"; mark 0..+6 'E'
    for (int i = 0; i < n - 6; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "K") && a.S(+1, "E") && a.S(+3, "LIV") && a.S(+4, "K") && a.S(+6, "ILV")) a.mark(0, +6, 'E', 'E');
    }
    // 'E' mirror, i in [6, n): S[0] in "K"; S[-1] in "E"; S[-3] in "LIV"; S[-4] in "K"; S[-6] in "ILV";
    //   mark -6..0 'E'
    for (int i = 6; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "K") && a.S(-1, "E") && a.S(-3, "LIV") && a.S(-4, "K") && a.S(-6, "ILV")) a.mark(-6, 0, 'E', 'E');
    }
    // 'F', i in [0, n-4): S[0] in "E"; S[+1] in "R"; S[+2] in "L"; S[+3] in "L"; S[+4] in "R"; mark 0..+4 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "E") && a.S(+1, "R") && a.S(+2, "L") && a.S(+3, "L") && a.S(+4, "R")) a.mark(0, +4, 'E', 'F');
    }
    // 'F' mirror, i in [4, n): S[0] in "E"; S[-1] in "R"; S[-2] in "L"; S[-3] in "L"; S[-4] in "R"; mark -4..0 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "E") && a.S(-1, "R") && a.S(-2, "L") && a.S(-3, "L") && a.S(-4, "R")) a.mark(-4, 0, 'E', 'F');
    }
}

void PredictionModel::Stage2RulesGtoK(int k)
{
    const int n = length();
    // 'G', i in [0, n-4): S[0] in "L"; S[+1] in "C"; S[+2] in "T"; C[+3] in "R"; S[+4] in "L"; clear 0..+4
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "L") && a.S(+1, "C") && a.S(+2, "T") && a.C(+3, "R") && a.S(+4, "L")) a.clear(0, +4, 'G');
    }
    // 'G' mirror, i in [4, n): S[0] in "L"; S[-1] in "C"; S[-2] in "T"; C[-3] in "R"; S[-4] in "L"; clear -4..0
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "L") && a.S(-1, "C") && a.S(-2, "T") && a.C(-3, "R") && a.S(-4, "L")) a.clear(-4, 0, 'G');
    }
    // 'H', i in [0, n-4): S[0] in "RK"; S[+1] in "E"; S[+2] in "E"; S[+4] in "RK"; mark 0..+4 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "RK") && a.S(+1, "E") && a.S(+2, "E") && a.S(+4, "RK")) a.mark(0, +4, 'E', 'H');
    }
    // 'H' mirror, i in [4, n): S[0] in "RK"; S[-1] in "E"; S[-2] in "E"; S[-4] in "RK"; mark -4..0 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "RK") && a.S(-1, "E") && a.S(-2, "E") && a.S(-4, "RK")) a.mark(-4, 0, 'E', 'H');
    }
    // 'I', i in [0, n-4): S[0] in "K"; S[+1] in "K"; C[+2] in "G"; C[+3] in "G"; S[+4] in "E"; mark 0..+4 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "K") && a.S(+1, "K") && a.C(+2, "G") && a.C(+3, "G") && a.S(+4, "E")) a.mark(0, +4, 'E', 'I');
    }
    // 'I' mirror, i in [4, n): S[0] in "K"; S[-1] in "K"; C[-2] in "G"; C[-3] in "G"; S[-4] in "E"; mark -4..0 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "K") && a.S(-1, "K") && a.C(-2, "G") && a.C(-3, "G") && a.S(-4, "E")) a.mark(-4, 0, 'E', 'I');
    }
    // 'J': the words "GKQEVI" and "IVEQKG" cleared whole
    MarkMotifOccurrences("GKQEVI", ' ', 'J', k, -1);
    MarkMotifOccurrences("IVEQKG", ' ', 'J', k, -1);
    // 'K', i in [0, n-7): C[0] in "G"; S[+1] in "D"; S[+2] in "D"; C[+3] in "G"; C[+4] in "G"; S[+5] in "K";
    //   C[+7] in "G"; mark 0..+7 'E'
    for (int i = 0; i < n - 7; ++i) {
        const AnchorView a = at(k, i);
        if (a.C(0, "G") && a.S(+1, "D") && a.S(+2, "D") && a.C(+3, "G") && a.C(+4, "G") && a.S(+5, "K") && a.C(+7, "G"))
            a.mark(0, +7, 'E', 'K');
    }
    // 'K' mirror, i in [7, n): C[0] in "G"; S[-1] in "D"; S[-2] in "D"; C[-3] in "G"; C[-4] in "G";
    //   S[-5] in "K"; C[-7] in "G"; mark -7..0 'E'
    for (int i = 7; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.C(0, "G") && a.S(-1, "D") && a.S(-2, "D") && a.C(-3, "G") && a.C(-4, "G") && a.S(-5, "K") && a.C(-7, "G"))
            a.mark(-7, 0, 'E', 'K');
    }
}

}  // namespace kelvorn
