// Stage 5, the segment stage: its driver, rules '1' to '5' and the pair-group screen of rule '3'.
#include <algorithm>
#include <unordered_set>

#include "rules/core/prediction_model.h"
#include "rules/segment/segment_view.h"
#include "rules/segment/stage5_screen_words.h"

namespace kelvorn {

namespace {

// "Pairs.txt" headers of rules '1', '2' and '3', GBK bytes: 五   1 启动 and so on.
constexpr std::string_view kHeaderRule1 = "\xCE\xE5   1 \xC6\xF4\xB6\xAF";
constexpr std::string_view kHeaderRule2 = "\xCE\xE5   2 \xC6\xF4\xB6\xAF";
constexpr std::string_view kHeaderRule3 = "\xCE\xE5   3 \xC6\xF4\xB6\xAF";

// Rule '1': a strand holding one of these words keeps its strand mark.
constexpr std::string_view kRule1StrandWords[] = {"LEEVI", "IVEEL", "YY"};


// A set of positions; a position below 0 is never in it.
class PositionSet {
public:
    bool has(int p) const { return p >= 0 && set_.count(static_cast<std::uint32_t>(p)) > 0; }
    bool insert(int p) { return set_.insert(static_cast<std::uint32_t>(p)).second; }

private:
    std::unordered_set<std::uint32_t> set_;
};

void appendUnique(IntList& positions, PositionSet& listed, IntList& groups, int p, int group)
{
    if (listed.has(p)) return;
    listed.insert(p);
    positions.push_back(static_cast<std::uint32_t>(p));
    groups.push_back(static_cast<std::uint32_t>(group));
}

// The group numbers of a list with groups set to 0 as the screen explains them: a group is
// zeroed once in a set and the list written at the end, instead of walking the list each time.
class GroupZeroing {
public:
    explicit GroupZeroing(IntList& groups) : groups_(groups) {}
    std::uint32_t at(std::size_t v) const
    {
        const std::uint32_t g = groups_[v];
        return zeroed_.count(g) > 0 ? 0 : g;
    }
    void zero(std::uint32_t g) { zeroed_.insert(g); }
    // Writes the zeros into the list; true when some group is still open.
    bool apply()
    {
        bool open = false;
        for (std::uint32_t& x : groups_) {
            if (zeroed_.count(x) > 0) x = 0;
            if (x > 0) open = true;
        }
        return open;
    }

private:
    IntList& groups_;
    std::unordered_set<std::uint32_t> zeroed_;
};

// Rule '1': a strand segment with a pair window that survives the filter becomes helix, unless it
// holds one of the strand words. Runs on the strand list that stage 4 left.
void Rule1(PredictionModel& m, int k)
{
    writePairsHeader(m, kHeaderRule1);
    const SegmentLists strands = m.StrandSegments;
    forEachSegment(m, k, strands, [&](const SegmentView& g) {
        IntList low, high, third;
        m.SearchResiduePairs(g.s, g.e, low, high, third, 1, 0);
        m.FilterPairs(low, high, third);
        // What a window does depends only on the segment s'..e' that holds it, and nothing it
        // marks is read here again: the windows of the segment judged last are passed over.
        int lastS = -1, lastE = -1;
        for (std::uint32_t lo : low) {
            int s2 = -1, e2 = -1;
            if (m.FindStrandSegmentAt(static_cast<int>(lo), &s2, &e2) == 0 || e2 >= m.length()) continue;
            if (s2 == lastS && e2 == lastE) continue;
            lastS = s2;
            lastE = e2;
            // window s'..e' contains none of "LEEVI", "IVEEL", "YY": mark s'..e' 'H' with '1'
            if (!g.hasAny(s2, e2, kRule1StrandWords)) g.mark(s2, e2, 'H', '1');
        }
    });
}

// Rule '2': two strands with at most two residues between them; the junction e1-1..s2+2 is
// searched and traced, and nothing is marked.
void Rule2(PredictionModel& m, int k)
{
    rebuildStrands(m, k, 3);
    writePairsHeader(m, kHeaderRule2);
    const SegmentLists& st = m.StrandSegments;
    for (std::size_t x = 0; x + 1 < st.size(); ++x) {
        const int e1 = st.end(x), s2 = st.start(x + 1);
        if (s2 - e1 > 3) continue;
        IntList low, high, third;
        m.SearchResiduePairs(e1 - 1, s2 + 2, low, high, third, 1, 0);
    }
}

// Rule '3': a helix segment whose pair windows are all explained by strand-like residues becomes
// strand: mark s..e 'E' with '3'.
void Rule3(PredictionModel& m, int k)
{
    rebuildHelices(m, k);
    writePairsHeader(m, kHeaderRule3);
    const int n = m.length();
    const SegmentLists helices = m.HelixSegments;
    forEachSegment(m, k, helices, [&](const SegmentView& g) {
        IntList low, high, third;
        if (m.SearchResiduePairs(g.s, g.e, low, high, third, 1, 1) == 0) return;
        IntList covered, groups;
        PositionSet listed;
        const IntList& tr = m.PairWindowTriples;
        for (std::size_t t = 0; t + 3 <= tr.size(); t += 3) {
            const int group = static_cast<int>(t / 3) + 1;
            const int t1 = static_cast<int>(tr[t]);
            const int last = std::max(static_cast<int>(tr[t + 1]), static_cast<int>(tr[t + 2]));
            for (int p = t1; p <= last; ++p) {
                appendUnique(covered, listed, groups, p, group);
                if (p > 0 && g.C(p - 1) == 'G') appendUnique(covered, listed, groups, p - 1, group);
                if (p < n - 1 && g.C(p + 1) == 'G') appendUnique(covered, listed, groups, p + 1, group);
            }
        }
        if (m.ScreenPairGroups(covered, groups) == 0) g.mark('E', '3');
    });
}

// Rule '4': the motif [CFWMYA]-[NDEQ]-[NDEQ]-L-I, read forward or backward, inside a strand.
void Rule4(PredictionModel& m, int k)
{
    rebuildStrands(m, k, 3);
    const SegmentLists strands = m.StrandSegments;
    // forward: e-s >= 4; scan j = s..e-4: S[0] in "CFWMYA", S[+1] in "NDEQ", S[+2] in "NDEQ",
    // S[+3] in "L", S[+4] in "I"; mark s..e 'H' with '4'
    forEachSegment(m, k, strands, [](const SegmentView& g) {
        if (g.e - g.s < 4) return;
        if (g.any(g.s, g.e - 4, [](const AnchorView& a) {
                return a.S(0, "CFWMYA") && a.S(+1, "NDEQ") && a.S(+2, "NDEQ") && a.S(+3, "L") && a.S(+4, "I");
            }))
            g.mark('H', '4');
    });
    // backward, same list: scan j = s+4..e: S[0] in "CFWMYA", S[-1] in "NDEQ", S[-2] in "NDEQ",
    // S[-3] in "L", S[-4] in "I"; mark s..e 'H' with '4'
    forEachSegment(m, k, strands, [](const SegmentView& g) {
        if (g.e - g.s < 4) return;
        if (g.any(g.s + 4, g.e, [](const AnchorView& a) {
                return a.S(0, "CFWMYA") && a.S(-1, "NDEQ") && a.S(-2, "NDEQ") && a.S(-3, "L") && a.S(-4, "I");
            }))
            g.mark('H', '4');
    });
}

// Rule '5': three helix motifs in strands of six residues or more; each part runs over all
// segments before the next, and marks s..e 'H' with '5'.
void Rule5(PredictionModel& m, int k)
{
    auto part = [&](auto motif) {
        const SegmentLists strands = m.StrandSegments;
        forEachSegment(m, k, strands, [&](const SegmentView& g) {
            if (g.e - g.s >= 5 && g.any(g.s, g.e - 5, motif)) g.mark('H', '5');
        });
    };
    // first motif, on the list of rule '4': S[0] = 'S', S[+3..+5] = 'L' (S..LLL) or
    // S[0..+2] = 'L', S[+5] = 'S' (LLL..S)
    part([](const AnchorView& a) {
        return (a.s(0) == 'S' && a.s(+3) == 'L' && a.s(+4) == 'L' && a.s(+5) == 'L') ||
               (a.s(0) == 'L' && a.s(+1) == 'L' && a.s(+2) == 'L' && a.s(+5) == 'S');
    });
    // second motif: S[0] in "LV", S[+1] in "E", S[+3] in "LV", S[+4] in "K", S[+5] in "LV"
    rebuildStrands(m, k, 3);
    part([](const AnchorView& a) {
        return a.S(0, "LV") && a.S(+1, "E") && a.S(+3, "LV") && a.S(+4, "K") && a.S(+5, "LV");
    });
    // third motif: S[0] in "LV", S[+1] in "K", S[+2] in "LV", S[+4] in "E", S[+5] in "LV"
    rebuildStrands(m, k, 3);
    part([](const AnchorView& a) {
        return a.S(0, "LV") && a.S(+1, "K") && a.S(+2, "LV") && a.S(+4, "E") && a.S(+5, "LV");
    });
}

}  // namespace

void PredictionModel::ApplyRuleStage5(int prev)
{
    const int k = prev + 1;
    StagePrediction(k) = StagePrediction(prev);
    StageRuleIds(k).assign(ResidueClassString().size(), ' ');
    Stage5Rules1to5(k);
    Stage5Rules6toA(k);
    Stage5RulesBtoF(k);
    Stage5RulesGtoK(k);
    Stage5RulesLtoP(k);
    Stage5RulesQtoU(k);
    Stage5RulesVW(k);
}

void PredictionModel::Stage5Rules1to5(int k)
{
    Rule1(*this, k);
    Rule2(*this, k);
    Rule3(*this, k);
    Rule4(*this, k);
    Rule5(*this, k);
}

// Returns 0 when every pair window of a helix is explained by strand-like residue patterns
// (phase 1 at the covered positions, phase 2 at the positions still unexplained), 1 when some
// window stays unexplained or a listed word lies near an unexplained position.
int PredictionModel::ScreenPairGroups(const IntList& positions, IntList& groups)
{
    if (positions.empty()) return 0;
    const int n = length();
    const std::size_t count = std::min(positions.size(), groups.size());
    PositionSet explained;
    GroupZeroing open(groups);
    auto isFree = [&](int p) { return !explained.has(p); };
    auto explain = [&](std::size_t v, int p0, int p1, int p2) {
        explained.insert(p0);
        explained.insert(p1);
        explained.insert(p2);
        open.zero(open.at(v));
    };

    // Phase 1: hydrophobic-polar-hydrophobic and hydrophobic-(T/Y/F)-hydrophobic triplets.
    for (std::size_t v = 0; v < count; ++v) {
        const int p = static_cast<int>(positions[v]);
        const AnchorView a = at(5, p);
        // A: S[0] in "IVL", C[+1] in "R", S[+2] in "IVL", p free;
        //    when S[+1] in "RK": fails if S[-2] in "RK" or S[+4] in "RK"
        if (a.S(0, "IVL") && a.C(+1, "R") && a.S(+2, "IVL") && isFree(p) &&
            !(a.S(+1, "RK") && (a.S(-2, "RK") || a.S(+4, "RK"))))
            explain(v, p, p + 1, p + 2);
        // B (mirror of A)
        if (a.S(0, "IVL") && a.C(-1, "R") && a.S(-2, "IVL") && isFree(p) &&
            !(a.S(-1, "RK") && (a.S(+2, "RK") || a.S(-4, "RK"))))
            explain(v, p, p - 1, p - 2);
        // C: S[0] in "IVL", S[+1] in "TYF", S[+2] in "IVL", p free
        if (a.S(0, "IVL") && a.S(+1, "TYF") && a.S(+2, "IVL") && isFree(p)) explain(v, p, p + 1, p + 2);
        // D: S[0] in "IVL", S[-1] in "TYF", S[-2] in "IVL", p free
        if (a.S(0, "IVL") && a.S(-1, "TYF") && a.S(-2, "IVL") && isFree(p)) explain(v, p, p - 1, p - 2);
    }

    // Phase 2: the positions whose group is still open.
    for (std::size_t v = 0; v < count; ++v) {
        if (open.at(v) == 0) continue;
        const int p = static_cast<int>(positions[v]);
        const SegmentView w(*this, 5, p, p);
        if (w.hasAny(std::max(p - 2, 0), std::min(p + 2, n - 1), kScreenWords)) break;
        const AnchorView a = at(5, p);
        const bool hit =
            (p < n - 2 && a.s(0) == 'I' && a.s(+2) == 'I') ||                                        // 1
            (p >= 2 && a.s(0) == 'I' && a.s(-2) == 'I') ||                                           // 2
            (p < n - 2 && a.s(0) == 'V' && a.s(+2) == 'V') ||                                        // 3
            (p >= 2 && a.s(0) == 'V' && a.s(-2) == 'V') ||                                           // 4
            (p < n - 4 && a.s(0) == 'I' && a.s(+2) == 'L' && a.s(+4) == 'V' && isFree(p + 4)) ||     // 5
            (p < n - 4 && a.s(0) == 'V' && a.s(+2) == 'L' && a.s(+4) == 'I' && isFree(p + 4)) ||     // 6
            (p >= 4 && a.s(0) == 'I' && a.s(-2) == 'L' && a.s(-4) == 'V' && isFree(p - 4)) ||        // 7
            (p >= 4 && a.s(0) == 'V' && a.s(-2) == 'L' && a.s(-4) == 'I' && isFree(p - 4)) ||        // 8
            (p < n - 2 && a.s(0) == 'C' && a.s(+2) == 'C') ||                                        // 9
            (p >= 2 && a.s(0) == 'C' && a.s(-2) == 'C') ||                                           // 10
            (a.S(0, "F") && p < n - 2 && a.c(+1) == 'R' && a.S(+2, "F")) ||                          // 11
            (a.S(0, "F") && p >= 2 && a.c(-1) == 'R' && a.S(-2, "F")) ||                             // 12
            (a.S(0, "ILV") && p < n - 4 && a.S(+2, "M") && a.S(+4, "ILV") && isFree(p + 4)) ||      // 13
            (a.S(0, "ILV") && p >= 4 && a.S(-2, "M") && a.S(-4, "ILV") && isFree(p - 4)) ||         // 14
            (a.S(0, "V") && p < n - 4 && a.S(+1, "IVL") && a.S(+3, "IVL") && a.S(+4, "V")) ||       // 15
            (a.S(0, "V") && p >= 4 && a.S(-1, "IVL") && a.S(-3, "IVL") && a.S(-4, "V") &&           // 16
             isFree(p - 3) && isFree(p - 4)) ||
            (a.S(0, "VIL") && p < n - 2 && a.S(+1, "S") && a.S(+2, "VIL")) ||                        // 17
            (a.S(0, "VL") && p < n - 2 && a.S(+1, "G") && a.S(+2, "VL"));                            // 18
        if (hit) open.zero(open.at(v));
    }

    return open.apply() ? 1 : 0;
}

}  // namespace kelvorn
