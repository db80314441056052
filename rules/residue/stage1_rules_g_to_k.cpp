// Stage 1 rules 'G' to 'K': [IV]-[DE]-x-[IV]-x-K, the hydrophobic window whose end residue packs
// against a partner outside it, [IV]-[DN]-[IV], the glycines of A-A-G-h-[RK] and h-L-G-L-h, and
// [IVL]-G-[EQRKH]-[IVL]-[IVL].
#include <algorithm>
#include <array>

#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

// Rule 'H' partner search from the anchor of a five-residue window running in direction dir
// (+1: window 0..+4, -1: window -4..0). A candidate lies at dir*w + p from the anchor, for the
// window's hydrophobic places w and the helix-face distances p, outside the window and inside the
// sequence. It is accepted when it pairs with the anchor's residue, no proline or serine lies
// from the anchor to it (both included), and an I, V or L anchor has none of the six vetoes.
bool hasPartnerOutsideWindow(const AnchorView& a, int n, int dir)
{
    constexpr std::array<int, 4> kPartnerOffsets = {-3, -4, 3, 4};
    constexpr std::array<int, 3> kWindowOffsets = {0, 3, 4};
    const int i = a.pos();
    const int winLo = dir > 0 ? 0 : -4;
    const int winHi = winLo + 4;
    for (int w : kWindowOffsets) {
        for (int p : kPartnerOffsets) {
            const int o = dir * w + p;
            if (i + o < 0 || i + o >= n || (winLo <= o && o <= winHi)) continue;
            if (PredictionModel::IsHydrophobicPair(a.s(0), a.s(o)) == 0) continue;
            bool breaker = false;
            for (int t = std::min(0, o); t <= std::max(0, o) && !breaker; ++t) breaker = a.S(t, "PS");
            if (breaker) continue;
            if (a.S(0, "IVL") &&
                ((a.S(+2, "IVL") && a.C(+1, "R")) || (a.S(0, "L") && a.S(+2, "V")) || (a.S(+2, "L") && a.S(0, "V")) ||
                 (a.S(-2, "IVL") && a.C(-1, "R")) || (a.S(0, "L") && a.S(-2, "V")) || (a.S(-2, "L") && a.S(0, "V"))))
                continue;
            return true;
        }
    }
    return false;
}

}  // namespace

void PredictionModel::Stage1RulesGtoK(int k)
{
    const int n = length();
    // 'G' right, i in [0, n-5): S[0] in "IV"; S[+1] in "DE"; S[+3] in "IV"; S[+5] in "K"; mark +1 and +2 'E'
    for (int i = 0; i < n - 5; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "IV") && a.S(+1, "DE") && a.S(+3, "IV") && a.S(+5, "K")) a.markAt({+1, +2}, 'E', 'G');
    }
    // 'G' mirror, i in [5, n): S[0] in "IV"; S[-1] in "DE"; S[-3] in "IV"; S[-5] in "K"; mark -1 and -2 'E'
    for (int i = 5; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "IV") && a.S(-1, "DE") && a.S(-3, "IV") && a.S(-5, "K")) a.markAt({-1, -2}, 'E', 'G');
    }
    // 'H' right, i in [0, n-4): C[0] in "G"; C[+1], C[+2] in "R"; C[+3], C[+4] in "G"; S[+1], S[+2]
    //   not in "DN"; a partner of S[0] outside the window; mark 0..+4 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.C(0, "G") && a.C(+1, "R") && a.C(+2, "R") && a.C(+3, "G") && a.C(+4, "G") && a.notS(+1, "DN") &&
            a.notS(+2, "DN") && hasPartnerOutsideWindow(a, n, +1))
            a.mark(0, +4, 'E', 'H');
    }
    // 'H' mirror, i in [4, n): C[0] in "G"; C[-1], C[-2] in "R"; C[-3], C[-4] in "G"; S[-1], S[-2]
    //   not in "DN"; a partner of S[0] outside the window; mark -4..0 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.C(0, "G") && a.C(-1, "R") && a.C(-2, "R") && a.C(-3, "G") && a.C(-4, "G") && a.notS(-1, "DN") &&
            a.notS(-2, "DN") && hasPartnerOutsideWindow(a, n, -1))
            a.mark(-4, 0, 'E', 'H');
    }
    // 'I', i in [0, n-2): S[-1] not in "DN"; S[0] in "IV"; S[+1] in "DN"; S[+2] in "IV"; S[+3] not in "DN";
    //   mark +1 'E'
    for (int i = 0; i < n - 2; ++i) {
        const AnchorView a = at(k, i);
        if (a.notS(-1, "DN") && a.S(0, "IV") && a.S(+1, "DN") && a.S(+2, "IV") && a.notS(+3, "DN"))
            a.mark(+1, 'E', 'I');
    }
    // 'J' first motif, i in [0, n-4): S[0] in "A"; S[+1] in "A"; S[+2] in "G"; C[+3] in "G"; S[+4] in "RK";
    //   mark +2 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "A") && a.S(+1, "A") && a.S(+2, "G") && a.C(+3, "G") && a.S(+4, "RK")) a.mark(+2, 'E', 'J');
    }
    // 'J' first motif, mirror, i in [4, n): S[0] in "A"; S[-1] in "A"; S[-2] in "G"; C[-3] in "G";
    //   S[-4] in "RK"; mark -2 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "A") && a.S(-1, "A") && a.S(-2, "G") && a.C(-3, "G") && a.S(-4, "RK")) a.mark(-2, 'E', 'J');
    }
    // 'J' second motif, i in [0, n-4): C[0] in "G"; S[+1] in "L"; S[+2] in "G"; S[+3] in "L"; C[+4] in "G";
    //   mark +2 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.C(0, "G") && a.S(+1, "L") && a.S(+2, "G") && a.S(+3, "L") && a.C(+4, "G")) a.mark(+2, 'E', 'J');
    }
    // 'K' right, i in [0, n-4): S[0] in "IVL"; S[+1] in "G"; S[+2] in "EQRKH"; S[+3], S[+4] in "IVL";
    //   mark +1 and +2 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "IVL") && a.S(+1, "G") && a.S(+2, "EQRKH") && a.S(+3, "IVL") && a.S(+4, "IVL"))
            a.markAt({+1, +2}, 'E', 'K');
    }
    // 'K' mirror, i in [4, n): S[0] in "IVL"; S[-1] in "G"; S[-2] in "EQRKH"; S[-3], S[-4] in "IVL";
    //   mark -1 and -2 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "IVL") && a.S(-1, "G") && a.S(-2, "EQRKH") && a.S(-3, "IVL") && a.S(-4, "IVL"))
            a.markAt({-1, -2}, 'E', 'K');
    }
}

}  // namespace kelvorn
