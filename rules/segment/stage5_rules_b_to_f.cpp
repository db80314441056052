// Stage 5, rules 'B' to 'F': a short strand joins the helix beside it, charged and Ala-Gly-Ala
// motifs turn strands into helix, Cys pairs are cleared, and strands rich in hydrophobic pairs of
// the pair search become helix.
#include <utility>

#include "rules/core/prediction_model.h"
#include "rules/segment/segment_view.h"

namespace kelvorn {

namespace {

// "Pairs.txt" headers of rule 'F', GBK bytes: 五   F 一 启动 and, with a leading blank,
// 五   F 二 启动.
constexpr std::string_view kHeaderRuleF1 = "\xCE\xE5   F \xD2\xBB \xC6\xF4\xB6\xAF";
constexpr std::string_view kHeaderRuleF2 = " \xCE\xE5   F \xB6\xFE \xC6\xF4\xB6\xAF";

constexpr std::string_view kLoopVetoWords[] = {"SN", "NS", "SS", "DS", "SD", "NN", "DD"};
constexpr std::string_view kAspAsnWords[] = {"DN", "ND"};
constexpr std::string_view kRuleF1Words[] = {"WSF", "FSW", "IWI", "LVV", "VVL", "ILL", "LLI",
                                             "LII", "IIL", "VLL", "LLV", "KIRKL", "LKRIK"};
constexpr std::string_view kRuleF2Words[] = {"WSF", "FSW", "IWI", "LVV", "VVL", "IML", "LMI"};

// Rule 'B': a strand three residues before the helix start (or, failing that, three after its
// end) joins the helix across a loop of at most two residues.
void RuleB(PredictionModel& m, int k)
{
    rebuildHelices(m, k);
    rebuildStrands(m, k, 1);
    const SegmentLists helices = m.HelixSegments;
    forEachSegment(m, k, helices, [&](const SegmentView& h) {
        const int hs = h.s, he = h.e;
        if (!(hs > 3)) return;
        int ss = -1, se = -1;
        bool before = true;
        if (m.FindStrandSegmentAt(hs - 3, &ss, &se) == 1) before = true;
        else if (m.FindStrandSegmentAt(he + 3, &ss, &se) == 1) before = false;
        else return;
        const int loopFrom = before ? se + 1 : he + 1;
        const int loopTo = before ? hs - 1 : ss - 1;
        const SegmentView st(m, k, ss, se);

        // strand veto, j = ss..se-2: V.V; [IVL]-(F or class R)-[IVL]; [IVL][IVL][IVL]
        if (st.any(ss, se - 2, [](const AnchorView& a) {
                return (a.s(0) == 'V' && a.s(+2) == 'V') ||
                       (a.S(0, "IVL") && a.S(+2, "IVL") && (a.S(+1, "F") || a.c(+1) == 'R')) ||
                       (a.S(0, "IVL") && a.S(+1, "IVL") && a.S(+2, "IVL"));
            }))
            return;
        // loop veto: a loop residue in "PG", or a polar doublet in the loop
        if (st.any(loopFrom, loopTo, [](const AnchorView& a) { return a.S(0, "PG"); })) return;
        if (st.hasAny(loopFrom, loopTo, kLoopVetoWords)) return;
        // Asp-Asn loop: only between F and C (either order), and then without the contact test
        bool contactNeeded = true;
        if (st.hasAny(loopFrom, loopTo, kAspAsnWords)) {
            const char x = before ? st.S(se) : st.S(he);
            const char y = before ? st.S(hs) : st.S(ss);
            if (!((x == 'F' && y == 'C') || (x == 'C' && y == 'F'))) return;
            contactNeeded = false;
        }
        // contact test, j = hs-3..se (before) or ss-3..he (after): the first of six i/i+3 motifs
        if (contactNeeded &&
            !st.any(before ? hs - 3 : ss - 3, before ? se : he, [](const AnchorView& a) {
                return (a.c(0) == 'G' && a.c(+3) == 'G' && a.s(0) != 'A' && a.s(+3) != 'A') ||
                       (a.S(0, "RK") && a.S(+3, "RK")) || (a.S(0, "RK") && a.S(+3, "IVLA")) ||
                       (a.S(0, "IVLA") && a.S(+3, "RK")) || (a.S(0, "K") && a.S(+3, "F")) ||
                       (a.S(0, "F") && a.S(+3, "K"));
            }))
            return;
        // mark ss..hs (before) or he..se (after) 'H' with 'B'
        if (before) st.mark(ss, hs, 'H', 'B');
        else st.mark(he, se, 'H', 'B');
    });
}

// Rule 'C': charged helix motifs in strands.
void RuleC(PredictionModel& m, int k)
{
    rebuildStrands(m, k, 3);
    const SegmentLists strands = m.StrandSegments;
    // first scan, j = s..e with C[0] = 'G': S[-1], S[+1] in "ENQD", S[-2], S[+2] in "KR", and
    // one of C[+3], C[+4], C[-3], C[-4] in "G"; mark s..e 'H' with 'C'
    forEachSegment(m, k, strands, [](const SegmentView& g) {
        if (g.any(g.s, g.e, [](const AnchorView& a) {
                return a.c(0) == 'G' && a.S(-1, "ENQD") && a.S(+1, "ENQD") && a.S(-2, "KR") && a.S(+2, "KR") &&
                       (a.C(+3, "G") || a.C(+4, "G") || a.C(-3, "G") || a.C(-4, "G"));
            }))
            g.mark('H', 'C');
    });
    // second scan, same list, j = s..e with S[0] = 'E': S[+1..+3] in "RK" and S[+4] in "EAKR",
    // or S[-1..-3] in "RK" and S[-4] in "EAKR"; mark s..e 'H' with 'C'
    forEachSegment(m, k, strands, [](const SegmentView& g) {
        if (g.any(g.s, g.e, [](const AnchorView& a) {
                return a.s(0) == 'E' &&
                       ((a.S(+1, "RK") && a.S(+2, "RK") && a.S(+3, "RK") && a.S(+4, "EAKR")) ||
                        (a.S(-1, "RK") && a.S(-2, "RK") && a.S(-3, "RK") && a.S(-4, "EAKR")));
            }))
            g.mark('H', 'C');
    });
}

// Rule 'D': Cys-x-Cys and Cys-x-x-Cys stretches of strands are cleared unless their neighbours
// are alike on both sides.
void RuleD(PredictionModel& m, int k)
{
    rebuildStrands(m, k, 3);
    const SegmentLists strands = m.StrandSegments;
    // Cys-x-Cys, j = s+1 while j <= e-3: S[0] in "C", S[+2] in "C"; kept when C[+1] = 'G' and
    // (C[-1] = 'G' or C[+3] = 'G'), or S[+1] in "RK" and (S[-1] or S[+3] in "RK"), or S[+1] = 'S';
    // else clear j..j+2 with 'D'; step 3 after a pair, else 1
    forEachSegment(m, k, strands, [](const SegmentView& g) {
        for (int j = g.s + 1; j <= g.e - 3;) {
            const AnchorView a = g.at(j);
            if (!(a.S(0, "C") && a.S(+2, "C"))) { ++j; continue; }
            const bool kept = (a.c(+1) == 'G' && (a.c(-1) == 'G' || a.c(+3) == 'G')) ||
                              (a.S(+1, "RK") && (a.S(-1, "RK") || a.S(+3, "RK"))) || a.s(+1) == 'S';
            if (!kept) a.clear(0, +2, 'D');
            j += 3;
        }
    });
    // Cys-x-x-Cys, j = s+1 while j <= e-4: S[0] in "C", S[+3] in "C"; kept only when the left
    // side (C[+1], C[-1] = 'G', or S[+1], S[-1] in "RK") and the right side (C[+2], C[+4] = 'G',
    // or S[+2], S[+4] in "RK") both hold; else clear j..j+3 with 'D'; step 4 after a pair
    forEachSegment(m, k, strands, [](const SegmentView& g) {
        for (int j = g.s + 1; j <= g.e - 4;) {
            const AnchorView a = g.at(j);
            if (!(a.S(0, "C") && a.S(+3, "C"))) { ++j; continue; }
            const bool left = (a.c(+1) == 'G' && a.c(-1) == 'G') || (a.S(+1, "RK") && a.S(-1, "RK"));
            const bool right = (a.c(+2) == 'G' && a.c(+4) == 'G') || (a.S(+2, "RK") && a.S(+4, "RK"));
            if (!(left && right)) a.clear(0, +3, 'D');
            j += 4;
        }
    });
}

// Rule 'E': Ala-Gly-Ala between hydrophobics, or Ile-x-x-Ile-Lys with polar-class x, turns a
// strand into helix: mark s..e 'H' with 'E'. All three scans run.
void RuleE(PredictionModel& m, int k)
{
    rebuildStrands(m, k, 3);
    const SegmentLists strands = m.StrandSegments;
    forEachSegment(m, k, strands, [](const SegmentView& g) {
        bool found = false;
        // j = s+3..e-3: S[0] = 'G', S[-1] = S[+1] = 'A', S[-2], S[+2] in "LIVMFY",
        // S[-3], S[+3] not in "PG"
        found |= g.any(g.s + 3, g.e - 3, [](const AnchorView& a) {
            return a.s(0) == 'G' && a.s(-1) == 'A' && a.s(+1) == 'A' && a.S(-2, "LIVMFY") && a.S(+2, "LIVMFY") &&
                   a.notS(-3, "PG") && a.notS(+3, "PG");
        });
        // j = s..e-4: S[0] = 'I', S[+3] = 'I', S[+4] = 'K', C[+1] = C[+2] = 'R'
        found |= g.any(g.s, g.e - 4, [](const AnchorView& a) {
            return a.s(0) == 'I' && a.s(+3) == 'I' && a.s(+4) == 'K' && a.c(+1) == 'R' && a.c(+2) == 'R';
        });
        // j = s+4..e: S[0] = 'I', S[-3] = 'I', S[-4] = 'K', C[-1] = C[-2] = 'R'
        found |= g.any(g.s + 4, g.e, [](const AnchorView& a) {
            return a.s(0) == 'I' && a.s(-3) == 'I' && a.s(-4) == 'K' && a.c(-1) == 'R' && a.c(-2) == 'R';
        });
        if (found) g.mark('H', 'E');
    });
}

// Strand motif veto of rule 'F', j = s..e-2: [IVL]-(class R or S)-[IVL], [IVL]-[TY]-[IVL],
// V.V or Y.Y.
bool strandMotif(const SegmentView& g)
{
    return g.any(g.s, g.e - 2, [](const AnchorView& a) {
        return (a.S(0, "IVL") && (a.C(+1, "R") || a.s(+1) == 'S') && a.S(+2, "IVL")) ||
               (a.S(0, "IVL") && a.S(+1, "TY") && a.S(+2, "IVL")) ||
               ((a.s(0) == 'V' || a.s(0) == 'Y') && a.s(+2) == a.s(0));
    });
}

// Removes, from the low and the high list, every entry whose key repeats an earlier entry's key.
void dropRepeats(IntList& key, IntList& low, IntList& high)
{
    for (std::size_t i = 1; i < key.size();) {
        bool repeat = false;
        for (std::size_t x = 0; x < i; ++x)
            if (key[x] == key[i]) repeat = true;
        if (!repeat) { ++i; continue; }
        low.erase(low.begin() + static_cast<std::ptrdiff_t>(i));
        high.erase(high.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Rule 'F': strands with enough hydrophobic pairs (pair search, mode 2) and no strand motif.
void RuleF(PredictionModel& m, int k)
{
    // block 1: e-s >= 7, at least three pairs (anchor set of PairMode 0)
    writePairsHeader(m, kHeaderRuleF1);
    rebuildStrands(m, k, 3);
    const SegmentLists strands = m.StrandSegments;
    forEachSegment(m, k, strands, [&](const SegmentView& g) {
        if (g.e - g.s < 7) return;
        IntList low, high, third;
        m.SearchResiduePairs(g.s, g.e, low, high, third, 2, 0);
        if (low.size() < 3) return;
        if (g.hasAny(kRuleF1Words) || strandMotif(g)) return;
        g.mark('H', 'F');
    });

    // block 2: exactly six residues, on the list of block 1, anchor set of PairMode 2
    writePairsHeader(m, kHeaderRuleF2);
    m.PairMode = 2;
    forEachSegment(m, k, strands, [&](const SegmentView& g) {
        if (g.e - g.s != 5) return;
        IntList low, high, third;
        m.SearchResiduePairs(g.s, g.e, low, high, third, 2, 0);
        dropRepeats(low, low, high);    // pairs sharing their low position count once
        dropRepeats(high, low, high);   // and so do pairs sharing their high position
        const std::size_t pairs = low.size();
        if (pairs < 2) return;
        if (pairs == 2) {
            if (g.hasAny(kRuleF2Words) || strandMotif(g)) return;
            // j = s..e-4: R-K-[IVL]-K-R
            if (g.any(g.s, g.e - 4, [](const AnchorView& a) {
                    return a.s(0) == 'R' && a.s(+1) == 'K' && a.S(+2, "IVL") && a.s(+3) == 'K' && a.s(+4) == 'R';
                }))
                return;
        }
        g.mark('H', 'F');
    });
    m.PairMode = 0;
}

}  // namespace

void PredictionModel::Stage5RulesBtoF(int k)
{
    RuleB(*this, k);
    RuleC(*this, k);
    RuleD(*this, k);
    RuleE(*this, k);
    RuleF(*this, k);
}

}  // namespace kelvorn
