// Stage 5, rules '6' to 'A': helix signs in strand segments (spaced hydrophobics, charged motifs,
// helix words, hydrophobic faces and pairs) and strand signs in helix segments.
#include <algorithm>

#include "rules/core/prediction_model.h"
#include "rules/segment/stage5a_segment_view.h"

namespace kelvorn {

namespace {

// ---- rule '6' ----

// Test D: 42 word groups (a word and its reverse, or one word).
constexpr std::string_view kRule6Words[] = {
    "RAKAEEML", "LMEEAKAR", "VAGMA", "AMGAV", "LPSKL", "LKSPL", "RYYR", "CISAY", "YASIC",
    "WVAW", "WAVW", "AQAAG", "GAAQA", "LKELV", "VLEKL", "FIELIE", "EILEIF", "QRAAR", "RAARQ",
    "IIRLLE", "ELLRII", "LMISL", "LSIML", "ITASV", "VSATI", "FIELVDV", "VDVLEIF", "VGVLV",
    "VLVGV", "LVEAL", "LAEVL", "WIKIL", "LIKIW", "LDLLK", "KLLDL", "RAKAEE", "EEAKAR", "EEAVKI",
    "IKVAEE", "LEAVK", "KVAEL", "RGWEE", "EEWGR", "VCAAK", "KAACV", "MCRKY", "YKRCM", "LEAFK",
    "KFAEL", "MIKCKI", "IKCKIM", "KRQLAQ", "QALQRK", "KKGATL", "LTAGKK", "VEDLIR", "RILDEV",
    "IDDVDK", "KDVDDI", "LISIL", "LIHLIK", "KILHIL", "EELLRL", "LRLLEE", "MGARV", "VRAGM",
    "KGATL", "LTAGK", "CAKKIV", "VIKKAC", "RRVREL", "LERVRR", "VEMALR", "RLAMEV", "RILDIY",
    "YIDLIR", "MFSNC", "CNSFM", "LATRR", "RRTAL", "WWDFA", "AFDWW"};
static_assert(std::size(kRule6Words) == 82);

// Test E: context words; only the first occurrence in the segment is judged, with the tests
// relative to its first residue (they may reach outside the segment).
struct ContextWord {
    std::string_view word;
    bool (*holds)(const AnchorView&, int n);
};
constexpr ContextWord kRule6ContextWords[] = {
    {"LELLK", [](const AnchorView& a, int n) { return a.pos() + 6 < n && a.s(+6) == 'I'; }},           // 1
    {"KLLEL", [](const AnchorView& a, int) { return a.pos() - 2 >= 0 && a.s(-2) == 'I'; }},            // 2
    {"EAA", [](const AnchorView& a, int) { return a.S(+3, "RK") && a.C(-1, "G"); }},                   // 3
    {"AAE", [](const AnchorView& a, int) { return a.S(-1, "RK") && a.C(+3, "G"); }},                   // 4
    {"QQEE", [](const AnchorView& a, int) { return a.S(+4, "RK"); }},                                  // 5
    {"EEQQ", [](const AnchorView& a, int) { return a.S(-1, "RK"); }},                                  // 6
    {"AA", [](const AnchorView& a, int) {                                                              // 7
         return (a.S(-1, "ED") && a.S(+2, "KR")) || (a.S(+2, "ED") && a.S(-1, "KR"));
     }},
    {"EE", [](const AnchorView& a, int) { return a.S(-1, "RK") && a.S(+3, "RK"); }},                   // 8
    {"EE", [](const AnchorView& a, int) { return a.S(-2, "RK") && a.S(+2, "RK"); }},                   // 9
    {"KK", [](const AnchorView& a, int) { return a.S(+4, "E") && a.C(+2, "G") && a.C(+3, "G"); }},     // 10
    {"KK", [](const AnchorView& a, int) { return a.S(-3, "E") && a.C(-2, "G") && a.C(-1, "G"); }},     // 11
    {"SAT", [](const AnchorView& a, int) { return a.S(-1, "IVL") && a.S(+3, "IVL"); }},                // 12
    {"TAS", [](const AnchorView& a, int) { return a.S(-1, "IVL") && a.S(+3, "IVL"); }},                // 13
    {"AQ", [](const AnchorView& a, int) {                                                              // 14
         return a.S(-1, "IVL") && a.S(+2, "IVL") && a.S(+3, "IVL") && a.S(+4, "R");
     }},
    {"QA", [](const AnchorView& a, int) {                                                              // 15
         return a.S(-1, "IVL") && a.S(-2, "IVL") && a.S(-3, "R") && a.S(+2, "IVL");
     }},
    {"VE", [](const AnchorView& a, int) { return a.S(+3, "A") && a.S(+4, "L") && a.S(+5, "R"); }},     // 16
    {"EV", [](const AnchorView& a, int) { return a.S(-2, "A") && a.S(-3, "L") && a.S(-4, "R"); }},     // 17
    {"NEL", [](const AnchorView& a, int) { return a.S(-1, "KR") && a.S(-2, "L"); }},                   // 18
    {"LEN", [](const AnchorView& a, int) { return a.S(+3, "RK") && a.S(+4, "L"); }},                   // 19
    {"AAA", [](const AnchorView& a, int) {                                                             // 20
         return (a.S(-1, "IVL") && a.S(+3, "KFM")) || (a.S(-1, "KFM") && a.S(+3, "IVL"));
     }},
    {"AAK", [](const AnchorView& a, int) { return a.S(-2, "E"); }},                                    // 21
    {"KAA", [](const AnchorView& a, int) { return a.S(+4, "E"); }},                                    // 22
    {"EVAK", [](const AnchorView& a, int) { return a.S(+4, "RK"); }},                                  // 23
    {"KAVE", [](const AnchorView& a, int) { return a.S(-1, "RK"); }},                                  // 24
    {"KA", [](const AnchorView& a, int) { return a.S(+3, "L") && a.S(+4, "K"); }},                     // 25
    {"KL", [](const AnchorView& a, int) { return a.S(+3, "A") && a.S(+4, "K"); }},                     // 26
    {"IK", [](const AnchorView& a, int) { return a.S(+3, "V") && a.S(+4, "K"); }},                     // 27
    {"KV", [](const AnchorView& a, int) { return a.S(+3, "K") && a.S(+4, "I"); }},                     // 28
};
static_assert(std::size(kRule6ContextWords) == 28);

// Test B: seven right-anchored motifs at j.
bool rule6MotifB(const AnchorView& a)
{
    return (a.s(0) == 'K' && a.S(+1, "TSA") && a.S(+2, "TSA") && a.s(+3) == 'K' && a.s(+4) == 'D') ||   // 1
           (a.s(0) == 'D' && a.s(+1) == 'K' && a.S(+2, "TSA") && a.S(+3, "TSA") && a.s(+4) == 'K') ||   // 2
           (a.c(0) == 'G' && a.S(+1, "NDEQ") && a.S(+2, "NDEQ") && a.s(+3) == 'L' && a.s(+4) == 'I') || // 3
           (a.s(0) == 'I' && a.s(+1) == 'L' && a.S(+2, "NDEQ") && a.S(+3, "NDEQ") && a.c(+4) == 'G') || // 4
           (a.S(0, "IVL") && a.S(+1, "RK") && a.S(+2, "RK") && a.S(+3, "RK") && a.S(+4, "IVL")) ||      // 5
           (a.S(0, "E") && a.C(+1, "G") && a.C(+2, "G") && a.S(+3, "E") && a.S(+4, "K") &&             // 6
            (a.S(+1, "A") || a.S(+2, "A"))) ||
           (a.S(0, "E") && a.S(+1, "A") && a.S(+2, "IVL") && a.S(+3, "K") && a.S(+4, "IVL") &&         // 7
            a.S(+5, "IVL"));
}

// Rule '6': a strand segment with any helix sign becomes helix: mark s..e 'H' with '6'.
// Works on the strand list that the third motif of rule '5' left.
void Rule6(PredictionModel& m, int k)
{
    const int n = m.length();
    const SegmentLists strands = m.StrandSegments;
    forEachSegment(m, k, strands, [&](const SegmentView& g) {
        // A: scan j = s..e-8: S[0] = 'Y', S[+4] = 'L', S[+8] = 'Y', or S[0], S[+4], S[+8] = 'L'
        const bool a = g.any(g.s, g.e - 8, [](const AnchorView& x) {
            return (x.s(0) == 'Y' && x.s(+4) == 'L' && x.s(+8) == 'Y') ||
                   (x.s(0) == 'L' && x.s(+4) == 'L' && x.s(+8) == 'L');
        });
        // B: scan j = s..e-4 for the seven motifs
        const bool b = !a && g.any(g.s, g.e - 4, rule6MotifB);
        // C: scan j = s+4..e: S[0] in "E", S[-1] in "A", S[-2] in "IVL", S[-3] in "K",
        //    S[-4] in "IVL", S[-5] in "IVL" (motif 7 reversed)
        const bool c = !a && !b && g.any(g.s + 4, g.e, [](const AnchorView& x) {
            return x.S(0, "E") && x.S(-1, "A") && x.S(-2, "IVL") && x.S(-3, "K") && x.S(-4, "IVL") &&
                   x.S(-5, "IVL");
        });
        // D: the window s..e contains one of the word groups
        const bool d = g.hasAny(kRule6Words);
        // E: the first occurrence of a context word has the right neighbours
        bool e = false;
        for (const ContextWord& w : kRule6ContextWords) {
            const int p = g.first(g.s, g.e, w.word);
            if (p >= 0 && w.holds(g.at(p), n)) e = true;
        }
        if (a || b || c || d || e) g.mark('H', '6');
    });
}

}  // namespace

void PredictionModel::Stage5Rules6toA(int k)
{
    Rule6(*this, k);
}

int PredictionModel::HasSupportingMotif(const IntList&) const { return 0; }

}  // namespace kelvorn
