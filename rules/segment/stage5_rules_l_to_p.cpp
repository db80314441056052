// Stage 5, rules 'L', 'N', 'O' and 'P': a whole strand segment becomes helix when its letters carry
// a helix signal: a word of a fixed list, an anchored residue motif, a charged motif with a
// hydrophobic flank, or a run of six charged or amide residues. These rules write only 'H'.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

bool windowHasAny(const PredictionModel& m, int a, int b, std::initializer_list<std::string_view> words)
{
    for (std::string_view w : words)
        if (m.WindowContains(a, b, w)) return true;
    return false;
}

// One cell of a motif row: a group test on the sequence or the class string at that offset.
struct Cell {
    enum Kind { Any, In, NotIn, ClassIn } kind = Any;
    std::string_view group{};
};
constexpr Cell in(std::string_view g) { return {Cell::In, g}; }
constexpr Cell notIn(std::string_view g) { return {Cell::NotIn, g}; }
constexpr Cell cls(std::string_view g) { return {Cell::ClassIn, g}; }
constexpr Cell any{};

template <std::size_t W>
using Motif = std::array<Cell, W>;

template <std::size_t W>
bool matches(const AnchorView& a, const Motif<W>& motif)
{
    for (std::size_t o = 0; o < W; ++o) {
        const Cell& c = motif[o];
        const int off = static_cast<int>(o);
        const bool ok = c.kind == Cell::Any ? true
                        : c.kind == Cell::In ? a.S(off, c.group)
                        : c.kind == Cell::NotIn ? a.notS(off, c.group)
                                                : a.C(off, c.group);
        if (!ok) return false;
    }
    return true;
}

// Rule 'L' words: sixteen groups of a word and its reverse.
constexpr std::array<std::string_view, 32> kLWords{
    "YVDDVW", "WVDDVY",      //  1
    "ERLLR", "RLLRE",        //  2
    "CKLDK", "KDLKC",        //  3
    "LGELLE", "ELLEGL",      //  4
    "MIECTV", "VTCEIM",      //  5
    "KLWVDRYL", "LYRDVWLK",  //  6
    "VRRLRE", "ERLRRV",      //  7
    "LYQL", "LQYL",          //  8
    "EFGKMI", "IMKGFE",      //  9
    "EKGKK", "KKGKE",        // 10
    "KGEKE", "EKEGK",        // 11
    "VQLIKL", "LKILQV",      // 12
    "FKNMI", "IMNKF",        // 13
    "FKNMV", "VMNKF",        // 14
    "FKNML", "LMNKF",        // 15
    "VAAHF", "FHAAV",        // 16
};

// Rule 'L' motifs, offsets 0..+6, tried in this order at each anchor.
constexpr std::array<Motif<7>, 27> kLMotifs{{
    {in("IVL"), in("A"), in("A"), in("FY"), in("FY"), any, any},                    //  1a
    {in("FY"), in("FY"), in("A"), in("A"), in("LIV"), any, any},                    //  1b
    {in("L"), any, in("L"), in("P"), in("L"), in("L"), any},                        //  2a
    {in("L"), in("L"), in("P"), in("L"), any, in("L"), any},                        //  2b
    {cls("G"), in("VIL"), in("RK"), notIn("VIL"), in("VIL"), in("ED"), in("VIL")},  //  3a
    {in("VIL"), in("ED"), in("VIL"), notIn("VIL"), in("RK"), in("VIL"), cls("G")},  //  3b
    {in("L"), in("L"), in("RKH"), in("RKH"), in("L"), any, any},                    //  4a
    {in("L"), in("RKH"), in("RKH"), in("L"), in("L"), any, any},                    //  4b
    {in("LIV"), in("KR"), in("KR"), cls("R"), in("LIV"), in("E"), any},             //  5a
    {in("E"), in("LIV"), cls("R"), in("KR"), in("KR"), in("LIV"), any},             //  5b
    {in("LIV"), in("LIV"), in("A"), in("LIV"), in("LIV"), any, any},                //  6
    {in("LIV"), in("LIV"), in("E"), in("LIV"), cls("G"), in("E"), in("K")},         //  7a
    {in("K"), in("E"), cls("G"), in("LIV"), in("E"), in("LIV"), in("LIV")},         //  7b
    {in("K"), in("K"), in("LIV"), any, in("E"), in("LIV"), any},                    //  8a
    {in("LIV"), in("E"), any, in("LIV"), in("K"), in("K"), any},                    //  8b
    {in("LIV"), in("K"), in("A"), in("K"), in("LIV"), any, any},                    //  9
    {in("LIV"), in("K"), in("LIV"), in("G"), in("E"), cls("G"), in("LIV")},         // 10a
    {in("LIV"), cls("G"), in("E"), in("G"), in("LIV"), in("K"), in("LIV")},         // 10b
    {in("LIV"), in("A"), in("A"), cls("R"), in("Y"), any, any},                     // 11a
    {in("Y"), cls("R"), in("A"), in("A"), in("LIV"), any, any},                     // 11b
    {cls("G"), in("D"), in("D"), cls("G"), cls("G"), in("K"), any},                 // 12a
    {in("K"), cls("G"), cls("G"), in("D"), in("D"), cls("G"), any},                 // 12b
    {in("E"), cls("G"), in("G"), in("K"), cls("G"), cls("G"), any},                 // 13a
    {cls("G"), cls("G"), in("K"), in("G"), cls("G"), in("E"), any},                 // 13b
    {in("RK"), in("E"), in("L"), in("E"), in("RK"), any, any},                      // 14
    {in("E"), in("E"), in("L"), in("RK"), in("RK"), any, any},                      // 15a
    {in("RK"), in("RK"), in("L"), in("E"), in("E"), any, any},                      // 15b
}};

// Rule 'L' long motifs, offsets 0..+7, a motif and its mirror.
constexpr std::array<Motif<8>, 2> kLLongMotifs{{
    {in("IVL"), in("ILV"), in("E"), in("K"), in("LIV"), any, any, in("EK")},        // a
    {in("EK"), any, any, in("LIV"), in("K"), in("E"), in("LIV"), in("LIV")},        // b
}};

template <std::size_t W, std::size_t N>
bool anyMotifFrom(PredictionModel& m, int k, int from, int to, const std::array<Motif<W>, N>& motifs)
{
    for (int i = from; i < to; ++i) {
        const AnchorView a = m.at(k, i);
        for (const Motif<W>& motif : motifs)
            if (matches(a, motif)) return true;
    }
    return false;
}

}  // namespace

void PredictionModel::Stage5RulesLtoP(int k)
{
    const int n = length();

    // Rule 'L': a word of the list in the window, else a motif at i in [s, e-3), else a long
    // motif at i in [s, e-6): mark s..e 'H'.
    FindStrandSegments(k, 0, 3);
    for (std::size_t g = 0; g < StrandSegments.size(); ++g) {
        const int s = StrandSegments.start(g), e = StrandSegments.end(g);
        bool flag = false;
        for (std::string_view w : kLWords)
            if (WindowContains(s, e, w)) flag = true;
        if (!flag) flag = anyMotifFrom(*this, k, s, e - 3, kLMotifs);
        if (!flag) flag = anyMotifFrom(*this, k, s, e - 6, kLLongMotifs);
        if (flag) MarkSpan(k, s, e, 'H', 'L');
    }

    // Rule 'N': basic-basic-hydrophobic-acidic-acidic with a hydrophobic flank.
    //   forward, i in [s, e-3): S[0] in "RK", S[+1] in "RK", S[+2] in "IVLAM", S[+3] in "ED",
    //     S[+4] in "ED"; flank i >= 1 and C[-1] = 'G', or i >= 2 and C[-2] = 'G', or i < n-5 and
    //     C[+5] = 'G', or i < n-6 and C[+6] = 'G' and S[+5] != 'G': mark s..e 'H';
    //   mirror, only when the forward scan marked nothing, i in [s+4, e+1): the same negated.
    FindStrandSegments(k, 0, 3);
    for (std::size_t g = 0; g < StrandSegments.size(); ++g) {
        const int s = StrandSegments.start(g), e = StrandSegments.end(g);
        bool marked = false;
        for (int i = s; i < e - 3 && !marked; ++i) {
            auto a = at(k, i);
            if (!(a.S(0, "RK") && a.S(+1, "RK") && a.S(+2, "IVLAM") && a.S(+3, "ED") && a.S(+4, "ED"))) continue;
            if ((i >= 1 && a.c(-1) == 'G') || (i >= 2 && a.c(-2) == 'G') || (i < n - 5 && a.c(+5) == 'G') ||
                (i < n - 6 && a.c(+6) == 'G' && a.s(+5) != 'G')) {
                MarkSpan(k, s, e, 'H', 'N');
                marked = true;
            }
        }
        for (int i = s + 4; i < e + 1 && !marked; ++i) {
            auto a = at(k, i);
            if (!(a.S(0, "RK") && a.S(-1, "RK") && a.S(-2, "IVLAM") && a.S(-3, "ED") && a.S(-4, "ED"))) continue;
            if ((i + 1 < n && a.c(+1) == 'G') || (i + 2 < n && a.c(+2) == 'G') || (i >= 5 && a.c(-5) == 'G') ||
                (i >= 6 && a.c(-6) == 'G' && a.s(-5) != 'G')) {
                MarkSpan(k, s, e, 'H', 'N');
                marked = true;
            }
        }
    }

    // Rule 'O': i in [s, e-4), S[0..+5] in "ERKQ": mark s..e 'H'.
    FindStrandSegments(k, 0, 3);
    for (std::size_t g = 0; g < StrandSegments.size(); ++g) {
        const int s = StrandSegments.start(g), e = StrandSegments.end(g);
        for (int i = s; i < e - 4; ++i) {
            auto a = at(k, i);
            if (a.S(0, "ERKQ") && a.S(+1, "ERKQ") && a.S(+2, "ERKQ") && a.S(+3, "ERKQ") && a.S(+4, "ERKQ") &&
                a.S(+5, "ERKQ")) {
                MarkSpan(k, s, e, 'H', 'O');
                break;
            }
        }
    }

    // Rule 'P': one of the words in the window, else i in [s, e-3) with S[0] in "LIVFMY",
    // S[+1] in "A", S[+2] in "AGS", S[+3] in "A", S[+4] in "LIVFMY": mark s..e 'H'.
    FindStrandSegments(k, 0, 3);
    for (std::size_t g = 0; g < StrandSegments.size(); ++g) {
        const int s = StrandSegments.start(g), e = StrandSegments.end(g);
        bool flag = windowHasAny(*this, s, e, {"RELLEL", "LELLER", "KIINLV", "VLNIIK", "YYARL", "LRAYY"});
        for (int i = s; i < e - 3 && !flag; ++i) {
            auto a = at(k, i);
            flag = a.S(0, "LIVFMY") && a.S(+1, "A") && a.S(+2, "AGS") && a.S(+3, "A") && a.S(+4, "LIVFMY");
        }
        if (flag) MarkSpan(k, s, e, 'H', 'P');
    }
}

}  // namespace kelvorn
