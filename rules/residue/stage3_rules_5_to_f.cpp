// Stage 3, rules '5' to 'F': strand marks around a glycine or proline between hydrophobic residues,
// the extension of a strand mark to a like residue two positions away, and the clearing of
// residues between loop-forming residues.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

bool InGroup(char c, std::string_view group) { return group.find(c) != std::string_view::npos; }

// Window test of rule 'B' over the positions strictly between a and b: it fails when exactly four
// of them are hydrophobic-class or lysine, when three are and one is basic, or when they spell
// "YEY" somewhere.
bool PgWindowPasses(const PredictionModel& m, int a, int b)
{
    const std::string& seq = m.ProteinSequence;
    const std::string& cls = m.ResidueClassString();
    int h = 0;
    int c = 0;
    std::string text;
    for (int p = a + 1; p < b; ++p) {
        const char r = seq[static_cast<std::size_t>(p)];
        if (cls[static_cast<std::size_t>(p)] == 'G' || r == 'K') ++h;
        if (InGroup(r, "RKH")) ++c;
        text.push_back(r);
    }
    if (h == 4) return false;
    if (h == 3 && c == 1) return false;
    if (text.find("YEY") != std::string::npos) return false;
    return true;
}

}  // namespace

void PredictionModel::Stage3Rules5toA(int k)
{
    const int n = length();

    // Rule '5' (V-G-V): S[0] = 'G'; S[-1], S[+1] in "V"; S[-2], S[+2] not in "GP"; mark 0 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (a.s(0) == 'G' && a.S(-1, "V") && a.S(+1, "V") && a.notS(-2, "GP") && a.notS(+2, "GP"))
            a.mark(0, 'E', '5');
    }

    // Rule '6', first scan (I/M-G-T and T-G-I): mark -1..+3 'E'.
    for (int i = 2; i < n - 4; ++i) {
        auto a = at(k, i);
        // S[0] in "IM", S[+1] = 'G', S[+2] = 'T', C[-1], C[+3] in "G", S[-2], S[+4] not in "PG"
        const bool imgt = a.S(0, "IM") && a.s(+1) == 'G' && a.s(+2) == 'T' && a.C(-1, "G") &&
                          a.C(+3, "G") && a.notS(-2, "PG") && a.notS(+4, "PG");
        // S[0] = 'T', S[+1] = 'G', S[+2] = 'I', C[-1], C[+3] in "G", S[-2], S[+4] not in "PG"
        const bool tgi = a.s(0) == 'T' && a.s(+1) == 'G' && a.s(+2) == 'I' && a.C(-1, "G") &&
                         a.C(+3, "G") && a.notS(-2, "PG") && a.notS(+4, "PG");
        if (imgt || tgi) a.mark(-1, +3, 'E', '6');
    }

    // Rule '6', second scan (G-V-K and K-V-G): mark -2..+2 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        // S[0] in "G", S[+1] = 'V', S[+2] = 'K', C[-1] in "G", S[-2] in "V"
        const bool gvk = a.S(0, "G") && a.s(+1) == 'V' && a.s(+2) == 'K' && a.C(-1, "G") && a.S(-2, "V");
        // S[0] in "G", S[-1] = 'V', S[-2] = 'K', C[+1] in "G", S[+2] in "V"
        const bool kvg = a.S(0, "G") && a.s(-1) == 'V' && a.s(-2) == 'K' && a.C(+1, "G") && a.S(+2, "V");
        if (gvk || kvg) a.mark(-2, +2, 'E', '6');
    }

    // Rule '7' (K-P-K): S[-1] = 'K', S[0] = 'P', S[+1] = 'K', C[-2], C[+2] in "G"; mark -2..+2 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (a.s(-1) == 'K' && a.s(0) == 'P' && a.s(+1) == 'K' && a.C(-2, "G") && a.C(+2, "G"))
            a.mark(-2, +2, 'E', '7');
    }

    // Rule '8' (like residues two apart extend a strand).
    for (int i = 0; i < n - 2; ++i) {
        auto a = at(k, i);
        // S[0] in "STRD"; S[+2] = S[0], or S-x-T, or T-x-S
        if (!a.S(0, "STRD")) continue;
        const char x = a.s(0);
        const char y = a.s(+2);
        if (!(y == x || (x == 'S' && y == 'T') || (x == 'T' && y == 'S'))) continue;
        // vetoes: a 'D' or 'S' end with a neighbour in "DSNA"
        if ((x == 'D' || x == 'S') && NeighbourInGroup(i, "DSNA") == 1) continue;
        if ((y == 'D' || y == 'S') && NeighbourInGroup(i + 2, "DSNA") == 1) continue;
        // P[0] = 'E': mark +2 'E'; otherwise P[+2] = 'E': mark 0 'E'
        if (a.p(0) == 'E')
            a.mark(+2, 'E', '8');
        else if (a.p(+2) == 'E')
            a.mark(0, 'E', '8');
    }

    // Rule '9' (S/N/D-A-A-S/N/D): S[0] in "SND", S[+1] = S[+2] = 'A', S[+3] in "SND";
    // vetoes C[-2] = 'G', C[+5] = 'G'; clear 0..+3.
    for (int i = 2; i < n - 5; ++i) {
        auto a = at(k, i);
        if (!(a.S(0, "SND") && a.s(+1) == 'A' && a.s(+2) == 'A' && a.S(+3, "SND"))) continue;
        if (a.c(-2) == 'G' || a.c(+5) == 'G') continue;
        a.clear(0, +3, '9');
    }

    // Rule 'A', first scan (h-G-x-h): S[0] = 'G', S[-1] in "ILV", S[+1] not in "PGDNEQSAH",
    // S[+2] in "ILV"; vetoes S[-2] in "GPS", S[+3] in "GP"; mark 0..+1 'E'.
    for (int i = 1; i < n - 2; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(-1, "ILV") && a.notS(+1, "PGDNEQSAH") && a.S(+2, "ILV"))) continue;
        if (a.S(-2, "GPS") || a.S(+3, "GP")) continue;
        a.mark(0, +1, 'E', 'A');
    }

    // Rule 'A', mirror (h-x-G-h): S[0] = 'G', S[+1] in "ILV", S[-1] not in "PGDNEQSAH",
    // S[-2] in "ILV"; vetoes S[+2] in "GPS", S[-3] in "GP"; mark -1..0 'E'.
    for (int i = 2; i < n - 1; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(+1, "ILV") && a.notS(-1, "PGDNEQSAH") && a.S(-2, "ILV"))) continue;
        if (a.S(+2, "GPS") || a.S(-3, "GP")) continue;
        a.mark(-1, 0, 'E', 'A');
    }
}

void PredictionModel::Stage3RulesBtoF(int k)
{
    const int n = length();
    const std::string& seq = ProteinSequence;
    const std::string& cls = ResidueClassString();
    auto S = [&](int p) { return seq[static_cast<std::size_t>(p)]; };
    auto C = [&](int p) { return cls[static_cast<std::size_t>(p)]; };
    auto P = [&](int p) { return StagePrediction(k)[static_cast<std::size_t>(p)]; };

    // Rule 'B': short stretches between consecutive prolines and glycines are cleared.
    std::vector<int> pgPositions;
    for (int i = 0; i < n; ++i)
        if (at(k, i).S(0, "PG")) pgPositions.push_back(i);
    const int count = static_cast<int>(pgPositions.size());
    for (int j = 0; j <= count - 2; ++j) {
        int a = pgPositions[static_cast<std::size_t>(j)];
        int b = pgPositions[static_cast<std::size_t>(j + 1)];
        if (S(a) == 'P' && S(b) == 'P') {
            // P..P: trim a polar residue at either end; b - a <= 6; clear every inner position
            if (C(a + 1) == 'R') a = a + 1;
            if (C(b - 1) == 'R') b = b - 1;
            if (b - a > 6 || !PgWindowPasses(*this, a, b)) continue;
            for (int p = a + 1; p < b; ++p) at(k, p).clear(0, 0, 'B');
        } else if (S(a) == 'G' && S(b) == 'P' && P(a) == ' ' && P(b) == ' ') {
            // G..P, both ends blank: trim before the 'P'; b - a <= 6; clear the inner residues not in "IVL"
            if (C(b - 1) == 'R') b = b - 1;
            if (b - a > 6 || !PgWindowPasses(*this, a, b)) continue;
            for (int p = a + 1; p < b; ++p)
                if (!InGroup(S(p), "IVL")) at(k, p).clear(0, 0, 'B');
        } else if (S(a) == 'P' && S(b) == 'G' && P(a) == ' ' && P(b) == ' ') {
            // P..G, both ends blank: trim after the 'P'; b - a <= 5; clear the inner residues not in "IVL"
            if (C(a + 1) == 'R') a = a + 1;
            if (b - a > 5 || !PgWindowPasses(*this, a, b)) continue;
            for (int p = a + 1; p < b; ++p)
                if (!InGroup(S(p), "IVL")) at(k, p).clear(0, 0, 'B');
        }
    }

    // Rule 'C', first scan: S[0] = 'G', S[-1] in "IVLMT", S[+1] in "IVLT", C[-2] = C[+2] = 'G';
    // vetoes S[-3] = 'P' or P[-3] = ' ', S[+3] = 'P' or P[+3] = ' '; mark -2..+2 'E'.
    for (int i = 3; i < n - 3; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(-1, "IVLMT") && a.S(+1, "IVLT") && a.c(-2) == 'G' && a.c(+2) == 'G')) continue;
        if (a.s(-3) == 'P' || a.p(-3) == ' ' || a.s(+3) == 'P' || a.p(+3) == ' ') continue;
        a.mark(-2, +2, 'E', 'C');
    }

    // Rule 'C', mirror: the same with S[+1] in "IVLMT" and S[-1] in "IVLT".
    for (int i = 3; i < n - 3; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(+1, "IVLMT") && a.S(-1, "IVLT") && a.c(-2) == 'G' && a.c(+2) == 'G')) continue;
        if (a.s(-3) == 'P' || a.p(-3) == ' ' || a.s(+3) == 'P' || a.p(+3) == ' ') continue;
        a.mark(-2, +2, 'E', 'C');
    }

    // Rule 'D': a proline with two disjoint hydrophobic contacts across it; mark 0 'E'.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (a.s(0) != 'P') continue;
        // skip V-L-P-L-T-V and V-T-L-P-L-V
        if (a.S(-2, "V") && a.S(-1, "L") && a.S(+1, "L") && a.S(+2, "T") && a.S(+3, "V")) continue;
        if (a.S(+2, "V") && a.S(+1, "L") && a.S(-1, "L") && a.S(-2, "T") && a.S(-3, "V")) continue;
        // candidates (-2, +1), (-2, +2), (-1, +2); (-3, +1) when i > 2; (-1, +3) when i+3 < n
        std::vector<std::pair<int, int>> candidates{{-2, +1}, {-2, +2}, {-1, +2}};
        if (i > 2) candidates.emplace_back(-3, +1);
        if (i + 3 < n) candidates.emplace_back(-1, +3);
        std::vector<int> used;
        auto isUsed = [&](int p) {
            for (int u : used)
                if (u == p) return true;
            return false;
        };
        for (const auto& [p, q] : candidates) {
            if (IsHydrophobicPair(a.s(p), a.s(q)) == 1 && !isUsed(i + p) && !isUsed(i + q)) {
                used.push_back(i + p);
                used.push_back(i + q);
            }
        }
        if (used.size() >= 4) a.mark(0, 'E', 'D');
    }

    // Rule 'E': one scan over the glycines, two blocks at each anchor.
    for (int i = 2; i < n - 2; ++i) {
        auto a = at(k, i);
        if (a.s(0) != 'G') continue;
        // S[-2], S[+2] in "IVL" and W-G-S or S-G-W: mark -2..+2 'E'
        if (a.S(-2, "IVL") && a.S(+2, "IVL") &&
            ((a.s(-1) == 'W' && a.s(+1) == 'S') || (a.s(+1) == 'W' && a.s(-1) == 'S')))
            a.mark(-2, +2, 'E', 'E');
        // E-L-G-A-R or R-A-G-L-E: mark 0 'E'
        if ((a.s(-2) == 'E' && a.s(-1) == 'L' && a.s(+1) == 'A' && a.s(+2) == 'R') ||
            (a.s(+2) == 'E' && a.s(+1) == 'L' && a.s(-1) == 'A' && a.s(-2) == 'R'))
            a.mark(0, 'E', 'E');
    }

    // Rule 'F', first scan (F-h-G-h): S[0] = 'G', S[-1], S[+1] in "IVL", S[-2] = 'F';
    // vetoes when i >= 3: S[-3] = 'P' or P[-3] = ' '; when i < n-2: S[+2] = 'P' or P[+2] = ' '.
    for (int i = 2; i < n - 1; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(-1, "IVL") && a.S(+1, "IVL") && a.s(-2) == 'F')) continue;
        if (i >= 3 && (a.s(-3) == 'P' || a.p(-3) == ' ')) continue;
        if (i < n - 2 && (a.s(+2) == 'P' || a.p(+2) == ' ')) continue;
        a.mark(0, 'E', 'F');
    }

    // Rule 'F', mirror (h-G-h-F): S[0] = 'G', S[+1], S[-1] in "IVL", S[+2] = 'F';
    // vetoes when i < n-3: S[+3] = 'P' or P[+3] = ' '; when i >= 2: S[-2] = 'P' or P[-2] = ' '.
    for (int i = 1; i < n - 2; ++i) {
        auto a = at(k, i);
        if (!(a.s(0) == 'G' && a.S(+1, "IVL") && a.S(-1, "IVL") && a.s(+2) == 'F')) continue;
        if (i < n - 3 && (a.s(+3) == 'P' || a.p(+3) == ' ')) continue;
        if (i >= 2 && (a.s(-2) == 'P' || a.p(-2) == ' ')) continue;
        a.mark(0, 'E', 'F');
    }
}

}  // namespace kelvorn
