// Stage 5, rules '6' to 'A': helix signs in strand segments (spaced hydrophobics, charged motifs,
// helix words, hydrophobic faces and pairs) and strand signs in helix segments.
#include <algorithm>

#include "rules/core/prediction_model.h"
#include "rules/segment/segment_view.h"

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

// ---- rule '7' and its supporting-motif test ----

constexpr std::string_view kFaceResidues = "LIVFM";

// Words that show strand-like residues around a face (71 entries; "LIL" stands twice).
constexpr std::string_view kSupportWords[] = {
    "VAV", "LIL", "VII", "IIV", "LFL", "VAI", "IAV", "IFV", "VFI", "IVV", "VVI", "VLI", "ILV",
    "LWV", "VWL", "FSF", "YIY", "IML", "LMI", "VYT", "TYV", "VFL", "LFV", "LVL", "IAL", "LAI",
    "IFL", "LFI", "IGV", "VGI", "IAT", "TAI", "MVW", "WVM", "LVV", "VVL", "IILL", "LLII", "TLI",
    "ILT", "VIT", "TIV", "IWI", "KAK", "LVF", "FVL", "VLV", "LII", "IIL", "LLLV", "VLLL", "LIL",
    "LLI", "ILL", "FNL", "LNF", "FVV", "VVF", "IVL", "LVI", "VCL", "LCV", "VYC", "CYV", "MVV",
    "VVM", "YVY", "ILI", "LLV", "VLL", "LSL"};
static_assert(std::size(kSupportWords) == 71);

bool supportPattern(const AnchorView& a)
{
    return (a.S(0, "I") && a.S(+2, "I")) ||                                  // 1
           (a.S(0, "IVL") && a.C(+1, "R") && a.S(+2, "IVL")) ||              // 2
           (a.S(0, "IVL") && a.S(+1, "TY") && a.S(+2, "IVL")) ||             // 3
           (a.S(0, "V") && a.S(+2, "V")) ||                                  // 4
           (a.S(0, "I") && a.S(+2, "L") && a.S(+4, "V")) ||                  // 5
           (a.S(0, "V") && a.S(+2, "L") && a.S(+4, "I")) ||                  // 6
           (a.S(0, "C") && a.S(+2, "C")) ||                                  // 7
           (a.S(0, "F") && a.C(+1, "R") && a.S(+2, "F")) ||                  // 8
           (a.S(0, "ILV") && a.S(+2, "M") && a.S(+4, "ILV"));                // 9
}

// Rule '7': a hydrophobic face (j, j+3, j+4) or (j-4, j-3, j) that no strand-like motif explains
// turns the strand into helix: mark s..e 'H' with '7'.
void Rule7(PredictionModel& m, int k)
{
    rebuildStrands(m, k, 3);
    const SegmentLists strands = m.StrandSegments;
    forEachSegment(m, k, strands, [&](const SegmentView& g) {
        if (g.e - g.s < 4) return;
        IntList faces;
        auto add = [&faces](int t1, int t2, int t3) {
            faces.push_back(static_cast<std::uint32_t>(t1));
            faces.push_back(static_cast<std::uint32_t>(t2));
            faces.push_back(static_cast<std::uint32_t>(t3));
        };
        auto isFace = [](char near, char far) {
            return (kFaceResidues.find(near) != std::string_view::npos && far == near) ||
                   (near == 'L' && far == 'V') || (near == 'V' && far == 'L');
        };
        // forward j = s..e-4: candidate C[0], C[+3], C[+4] in "G", S[0] != 'Y' (the list keeps only
        // the last candidate's face); face: S[+3] in "LIVFM" and S[+4] = S[+3], or L-V, or V-L;
        // dropped: M-R-R-[VL]-[VL] (classes at +1, +2), A..MM, A..FF
        for (int j = g.s; j <= g.e - 4; ++j) {
            const AnchorView a = g.at(j);
            if (!(a.C(0, "G") && a.C(+3, "G") && a.C(+4, "G") && a.s(0) != 'Y')) continue;
            faces.clear();
            if (!isFace(a.s(+3), a.s(+4))) continue;
            if (a.s(0) == 'M' && a.c(+1) == 'R' && a.c(+2) == 'R' && a.S(+3, "VL") && a.S(+4, "VL")) continue;
            if (a.S(0, "A") && a.S(+3, "M") && a.S(+4, "M")) continue;
            if (a.S(0, "A") && a.S(+3, "F") && a.S(+4, "F")) continue;
            add(j, j + 3, j + 4);
        }
        // backward j = s+4..e: the mirror, all faces kept; dropped only by M-R-R-[VL]-[VL]
        for (int j = g.s + 4; j <= g.e; ++j) {
            const AnchorView a = g.at(j);
            if (!(a.C(0, "G") && a.C(-3, "G") && a.C(-4, "G") && a.s(0) != 'Y')) continue;
            if (!isFace(a.s(-3), a.s(-4))) continue;
            if (a.s(0) == 'M' && a.c(-1) == 'R' && a.c(-2) == 'R' && a.S(-3, "VL") && a.S(-4, "VL")) continue;
            add(j - 4, j - 3, j);
        }
        if (!faces.empty() && m.HasSupportingMotif(faces) == 0) g.mark('H', '7');
    });
}

// ---- rule '8' ----

constexpr std::string_view kRule8Words[] = {
    "WSF", "FSW", "YTY", "ICL", "LCI", "LVV", "VVL", "IVI", "LWV", "VWL", "LVL", "VLL", "LLV",
    "IML", "LMI", "IIV", "VII", "YVL", "LVY", "YVY", "YLY", "YIY", "WVM", "MVW", "VLV", "VFV",
    "CLCI", "ICLC", "VVV", "MIM", "ILL", "LLI", "LYY", "YYL", "CDI", "IDC", "VAL", "LAV", "ILI",
    "VLI", "ILV", "LGL", "IFV", "VFI"};
static_assert(std::size(kRule8Words) == 44);

// Rule '8': dense i/i+3 and i/i+4 hydrophobic-class pairs in a strand of eight or more residues
// without strand signals: mark s..e 'H' with '8'.
void Rule8(PredictionModel& m, int k)
{
    rebuildStrands(m, k, 3);
    const SegmentLists strands = m.StrandSegments;
    forEachSegment(m, k, strands, [&](const SegmentView& g) {
        const int s = g.s, e = g.e;
        if (e - s < 7) return;
        if (g.Id(s) == '4') return;                  // starts where rule '4' wrote
        if (g.hasAny(kRule8Words)) return;
        // some j in s..e-3: S[0] in "IV", S[+1] in "S", S[+2] in "IV"
        if (g.any(s, e - 3, [](const AnchorView& a) { return a.S(0, "IV") && a.S(+1, "S") && a.S(+2, "IV"); }))
            return;
        std::vector<std::pair<int, int>> pairs;
        for (int j = s; j <= e - 3; ++j) {
            const AnchorView a = g.at(j);
            // strand signals: [IVL]-(class R)-[IVL], [IVL]-[TY]-[IVL], Y.Y.Y (inside the segment)
            if ((a.C(+1, "R") && a.S(0, "IVL") && a.S(+2, "IVL")) ||
                (a.S(+1, "TY") && a.S(0, "IVL") && a.S(+2, "IVL")) ||
                (j + 4 <= e && a.s(0) == 'Y' && a.s(+2) == 'Y' && a.s(+4) == 'Y'))
                return;
            // S[0] = 'A' and C[+3] = 'R', or S[+3] = 'A' and C[0] = 'R': no pair here
            if ((a.s(0) == 'A' && a.c(+3) == 'R') || (a.s(+3) == 'A' && a.c(0) == 'R')) continue;
            if (a.c(0) == 'G' && a.C(+3, "G") && j + 3 <= e) pairs.emplace_back(j, j + 3);
            if (a.c(0) == 'G' && a.C(+4, "G") && j + 4 <= e) pairs.emplace_back(j, j + 4);
        }
        if (pairs.size() < 4) return;
        bool dense = false;
        for (std::size_t x = 0; x + 3 < pairs.size(); ++x)
            if (pairs[x + 3].second - pairs[x].first <= 7) dense = true;   // four pairs span < 8
        for (std::size_t x = 0; x + 4 < pairs.size(); ++x)
            if (pairs[x + 4].second - pairs[x].first <= 8) dense = true;   // five pairs span < 9
        if (dense) g.mark('H', '8');
    });
}

// Rule '9': h-p-h-h-p-h with a hydrophobic-class flank in a strand of eight or more residues.
void Rule9(PredictionModel& m, int k)
{
    rebuildStrands(m, k, 3);
    const SegmentLists strands = m.StrandSegments;
    forEachSegment(m, k, strands, [&](const SegmentView& g) {
        if (g.e - g.s < 7) return;
        // scan j = s+1..e-6 (every position): S[0] in "ILV", C[+1] = 'R', S[+1] not in "D",
        // S[+2], S[+3] in "ILV", C[+4] = 'R', S[+4] not in "D", S[+5] in "ILV",
        // C[-1] = 'G' or C[+6] = 'G'; mark s..e 'H' with '9'
        for (int j = g.s + 1; j <= g.e - 6; ++j) {
            const AnchorView a = g.at(j);
            if (a.S(0, "ILV") && a.c(+1) == 'R' && a.notS(+1, "D") && a.S(+2, "ILV") && a.S(+3, "ILV") &&
                a.c(+4) == 'R' && a.notS(+4, "D") && a.S(+5, "ILV") && (a.c(-1) == 'G' || a.c(+6) == 'G')) {
                g.mark('H', '9');
                break;   // the test reads no prediction: a further anchor would mark the same span
            }
        }
    });
}

// ---- rule 'A' ----

constexpr std::string_view kRuleAWords[] = {
    "LKEALL", "LLAEKL", "FSSAF", "FASSF", "KKYAK", "KAYKK", "CWC", "CKC",
    "WW", "ILFGL", "LGFLI", "VYTTL", "LTTYV", "CMLLC", "CLLMC"};
static_assert(std::size(kRuleAWords) == 15);

// Rule 'A': a helix segment with strand words or strand motifs becomes strand: mark s..e 'E'
// with 'A'.
void RuleA(PredictionModel& m, int k)
{
    rebuildHelices(m, k);
    const SegmentLists helices = m.HelixSegments;
    forEachSegment(m, k, helices, [&](const SegmentView& g) {
        const bool strand =
            g.hasAny(kRuleAWords) ||
            // j in s..e-2: S[0] = 'F', S[+2] = 'F', C[+1] = 'R'
            g.any(g.s, g.e - 2, [](const AnchorView& a) { return a.s(0) == 'F' && a.s(+2) == 'F' && a.c(+1) == 'R'; }) ||
            // j in s..e-4: [IV]-N-T-F-[IV] or [IV]-F-T-N-[IV]
            g.any(g.s, g.e - 4, [](const AnchorView& a) {
                return (a.S(0, "IV") && a.s(+1) == 'N' && a.s(+2) == 'T' && a.s(+3) == 'F' && a.S(+4, "IV")) ||
                       (a.S(0, "IV") && a.s(+1) == 'F' && a.s(+2) == 'T' && a.s(+3) == 'N' && a.S(+4, "IV"));
            }) ||
            // j in s..e-4: [LV]-F-F-[ILV]-[ILV] or [ILV]-[ILV]-F-F-[LV]
            g.any(g.s, g.e - 4, [](const AnchorView& a) {
                return (a.S(0, "LV") && a.s(+1) == 'F' && a.s(+2) == 'F' && a.S(+3, "ILV") && a.S(+4, "ILV")) ||
                       (a.S(0, "ILV") && a.S(+1, "ILV") && a.s(+2) == 'F' && a.s(+3) == 'F' && a.S(+4, "LV"));
            });
        if (strand) g.mark('E', 'A');
    });
}

}  // namespace

void PredictionModel::Stage5Rules6toA(int k)
{
    Rule6(*this, k);
    Rule7(*this, k);
    Rule8(*this, k);
    Rule9(*this, k);
    RuleA(*this, k);
}

// 1 when the window of some face triple (one residue before it through its last residue) holds a
// strand-like word or pattern; 0 otherwise, and for an empty list.
int PredictionModel::HasSupportingMotif(const IntList& triples) const
{
    if (triples.empty()) return 0;
    auto& self = const_cast<PredictionModel&>(*this);   // the views below only read
    for (std::size_t t = 0; t + 3 <= triples.size(); t += 3) {
        const int a = std::max(static_cast<int>(triples[t]) - 1, 0), b = static_cast<int>(triples[t + 2]);
        if (SegmentView(self, 5, a, b).hasAny(kSupportWords)) return 1;
    }
    for (std::size_t t = 0; t + 3 <= triples.size(); t += 3) {
        const int a = std::max(static_cast<int>(triples[t]) - 1, 0), b = static_cast<int>(triples[t + 2]);
        if (SegmentView(self, 5, a, b).any(a, b, supportPattern)) return 1;
    }
    return 0;
}

}  // namespace kelvorn
