// Stage 1 rules 'B' to 'F': hydrophobic five-residue windows ('B' with a residue pair inside,
// 'C' with a fixed pair of hydrophobic letters), cysteine motifs cleared ('D', 'E') and I-x-x-I-K.
#include <array>
#include <ostream>

#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

// The rule-'D' words: the four residues from the anchor on spell one of them.
constexpr std::array<std::string_view, 8> kCysteineWords = {"CFFC", "CYYC", "CWLC", "CLWC",
                                                            "CQIC", "CIQC", "CMVC", "CVMC"};

bool spellsCysteineWord(const std::string& seq, int i)
{
    const std::string_view window = std::string_view(seq).substr(static_cast<std::size_t>(i), 4);
    for (std::string_view w : kCysteineWords)
        if (window == w) return true;
    return false;
}

}  // namespace

void PredictionModel::Stage1RulesBtoF(int k)
{
    const int n = length();
    IntList low, high, third;
    // Runs the pair search of a rule-'B' window on freshly emptied lists.
    auto pairFound = [&](int from, int to) {
        low.clear(); high.clear(); third.clear();
        return SearchResiduePairs(from, to, low, high, third, 1, 0) != 0;
    };

    PairsLog << "\xD2\xBB   B \xC6\xF4\xB6\xAF" << std::endl;
    PairMode = 1;
    for (int i = 0; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.c(0) != 'G') continue;
        // 'B' right, 1 <= i < n-5: S[+1], S[+2] not in "PG"; C[+3], C[+4] in "G"; vetoes S[+5] = 'P',
        //   S[-1] = 'P'; pair search i..i+4; veto S[0] in "W", C[+1], C[+2] in "R", S[+3] in "W";
        //   mark 0..+4 'E'
        if (i >= 1 && i < n - 5 && a.notS(+1, "PG") && a.notS(+2, "PG") && a.C(+3, "G") && a.C(+4, "G") &&
            a.s(+5) != 'P' && a.s(-1) != 'P' && pairFound(i, i + 4) &&
            !(a.S(0, "W") && a.C(+1, "R") && a.C(+2, "R") && a.S(+3, "W")))
            a.mark(0, +4, 'E', 'B');
        // 'B' left, 5 <= i < n-1: S[-1], S[-2] not in "PG"; C[-3], C[-4] in "G"; vetoes S[-5] = 'P',
        //   S[+1] = 'P'; pair search i-4..i; veto S[0] in "W", C[-1], C[-2] in "R", S[-3] in "W";
        //   mark -4..0 'E'
        if (i >= 5 && i < n - 1 && a.notS(-1, "PG") && a.notS(-2, "PG") && a.C(-3, "G") && a.C(-4, "G") &&
            a.s(-5) != 'P' && a.s(+1) != 'P' && pairFound(i - 4, i) &&
            !(a.S(0, "W") && a.C(-1, "R") && a.C(-2, "R") && a.S(-3, "W")))
            a.mark(-4, 0, 'E', 'B');
    }
    PairMode = 0;

    for (int i = 1; i < n - 5; ++i) {
        const AnchorView a = at(k, i);
        if (a.c(0) != 'G' || a.S(0, "WA")) continue;
        // 'C' right: veto S[+4] in "IVL", S[+6] in "IVL", C[+5] in "R"; S[+1], S[+2] not in "PG";
        //   C[+3], C[+4] in "G"; S[+3], S[+4] in "CLIVM"; vetoes S[+5] = 'P', S[-1] = 'P';
        //   S[+3] = S[+4], or else S[+3], S[+4] in "LVI"; mark 0..+4 'E'
        if (!(a.S(+4, "IVL") && a.S(+6, "IVL") && a.C(+5, "R")) && a.notS(+1, "PG") && a.notS(+2, "PG") &&
            a.C(+3, "G") && a.C(+4, "G") && a.S(+3, "CLIVM") && a.S(+4, "CLIVM") && a.s(+5) != 'P' &&
            a.s(-1) != 'P' && (a.s(+3) == a.s(+4) || (a.S(+3, "LVI") && a.S(+4, "LVI"))))
            a.mark(0, +4, 'E', 'C');
    }
    for (int i = 5; i < n - 1; ++i) {
        const AnchorView a = at(k, i);
        if (a.c(0) != 'G' || a.S(0, "WA")) continue;
        // 'C' left: veto S[-4] in "IVL", S[-6] in "IVL", C[-5] in "R"; S[-1], S[-2] not in "PG";
        //   C[-3], C[-4] in "G"; S[-3], S[-4] in "CLIVM"; vetoes S[-5] = 'P', S[+1] = 'P';
        //   S[-3] = S[-4], or else S[-3], S[-4] in "LVI"; mark -4..0 'E'
        if (!(a.S(-4, "IVL") && a.S(-6, "IVL") && a.C(-5, "R")) && a.notS(-1, "PG") && a.notS(-2, "PG") &&
            a.C(-3, "G") && a.C(-4, "G") && a.S(-3, "CLIVM") && a.S(-4, "CLIVM") && a.s(-5) != 'P' &&
            a.s(+1) != 'P' && (a.s(-3) == a.s(-4) || (a.S(-3, "LVI") && a.S(-4, "LVI"))))
            a.mark(-4, 0, 'E', 'C');
    }

    for (int i = 0; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.c(0) != 'G') continue;
        // 'D', i < n-3: S[0] in "C"; S[+3] in "C" and (S[+1] or S[+2] in "GSKDNTP"), or S[+3] in "C"
        //   and S[+1], S[+2] in "EDNQ", or S[0..+3] is one of the eight words; clear 0..+3
        if (i < n - 3 && a.S(0, "C") &&
            ((a.S(+3, "C") && (a.S(+1, "GSKDNTP") || a.S(+2, "GSKDNTP"))) ||
             (a.S(+3, "C") && a.S(+1, "EDNQ") && a.S(+2, "EDNQ")) || spellsCysteineWord(ProteinSequence, i)))
            a.clear(0, +3, 'D');
    }

    for (int i = 0; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.c(0) != 'G') continue;
        // 'E' block 1, i < n-4: S[0], S[+4] in "C"; one of S[+1], S[+2], S[+3] in "SND"; clear +1..+3
        if (i < n - 4 && a.S(0, "C") && a.S(+4, "C") && (a.S(+1, "SND") || a.S(+2, "SND") || a.S(+3, "SND")))
            a.clear(+1, +3, 'E');
        // 'E' block 2, i < n-5: S[0], S[+1], S[+5] in "C"; S[+2] = 'S' or S[+3] = 'S' or S[+4] = 'S';
        //   clear +1..+3
        if (i < n - 5 && a.S(0, "C") && a.S(+1, "C") && a.S(+5, "C") &&
            (a.s(+2) == 'S' || a.s(+3) == 'S' || a.s(+4) == 'S'))
            a.clear(+1, +3, 'E');
        // 'E' block 3, i >= 5: S[0], S[-1], S[-5] in "C"; S[-2] = 'S' or S[-3] = 'S' or S[-4] = 'S';
        //   clear -3..-1
        if (i >= 5 && a.S(0, "C") && a.S(-1, "C") && a.S(-5, "C") &&
            (a.s(-2) == 'S' || a.s(-3) == 'S' || a.s(-4) == 'S'))
            a.clear(-3, -1, 'E');
    }

    for (int i = 0; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.c(0) != 'G') continue;
        // 'F' right: S[0] = 'I'; i < n-4: C[+1], C[+2] in "R"; S[+3] = 'I'; S[+4] = 'K'; mark 0..+4 'E'
        if (a.s(0) == 'I' && i < n - 4 && a.C(+1, "R") && a.C(+2, "R") && a.s(+3) == 'I' && a.s(+4) == 'K')
            a.mark(0, +4, 'E', 'F');
        // 'F' left: S[0] = 'I'; i >= 4: C[-1], C[-2] in "R"; S[-3] = 'I'; S[-4] = 'K'; mark -4..0 'E'
        if (a.s(0) == 'I' && i >= 4 && a.C(-1, "R") && a.C(-2, "R") && a.s(-3) == 'I' && a.s(-4) == 'K')
            a.mark(-4, 0, 'E', 'F');
    }
}

}  // namespace kelvorn
