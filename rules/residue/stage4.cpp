// Stage 4: removes short strand segments that look more like loops than strands (three- and
// four-residue strands capped by loop residues, four-residue strands with a buried polar residue,
// five-residue strands of small polar residues). It writes only blanks, and ends by listing the
// strand segments of its own prediction, the list that stage 5 starts from.
#include <string_view>

#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

// Absolute reads and writes for the segment rules of one stage: a residue in a group is a group
// test at position p (never true outside the sequence); a class is a plain read.
class SegmentView {
public:
    SegmentView(PredictionModel& m, int k) : m_(m), k_(k) {}

    bool S(int p, std::string_view group) const { return m_.MatchResidueGroup(m_.ProteinSequence, p, 0, group) == 1; }
    char c(int p) const { return m_.ResidueClassString()[static_cast<std::size_t>(p)]; }
    int count(int from, int to, std::string_view group) const
    {
        int total = 0;
        for (int p = from; p <= to; ++p)
            if (S(p, group)) ++total;
        return total;
    }
    // clear from..to: a blank into the prediction and the rule's identifier, both inclusive
    void clear(int from, int to, char ruleId) const { m_.at(k_, from).clear(0, to - from, ruleId); }

private:
    PredictionModel& m_;
    int k_;
};

}  // namespace

void PredictionModel::ApplyRuleStage4()
{
    const int k = 4;
    const int n = length();
    StagePrediction(k) = StagePrediction(k - 1);
    StageRuleIds(k).clear();
    StageRuleIds(k).append(static_cast<std::size_t>(n), ' ');
    const SegmentView v(*this, k);

    // Rule '1': strands of three or four residues capped at both ends. The list is that of stage
    // 3's prediction, which stage 4's still equals; the clears go into stage 4.
    FindStrandSegments(k - 1, 1, 3);
    for (std::size_t j = 0; j < StrandSegments.size(); ++j) {
        const int s = StrandSegments.start(j);
        const int e = StrandSegments.end(j);
        // four or three residues, not four hydrophobic-class ones
        if (e - s != 3 && e - s != 2) continue;
        if (e - s == 3 && v.c(s) == 'G' && v.c(s + 1) == 'G' && v.c(s + 2) == 'G' && v.c(s + 3) == 'G') continue;
        // left cap: s-1 in "GP"; or s-2 in "G" with class 'R' at s-1; or s-1 and s-2 in "DNS"
        const bool leftCap = s > 0 && (v.S(s - 1, "GP") || (s > 1 && v.S(s - 2, "G") && v.c(s - 1) == 'R') ||
                                       (v.S(s - 1, "DNS") && v.S(s - 2, "DNS")));
        // right cap: e+1 in "GP"; or e+2 in "G" with class 'R' at e+1; or e+1 and e+2 in "DNS"
        const bool rightCap = e < n - 1 && (v.S(e + 1, "GP") || (e < n - 2 && v.S(e + 2, "G") && v.c(e + 1) == 'R') ||
                                            (v.S(e + 1, "DNS") && v.S(e + 2, "DNS")));
        if (!(leftCap && rightCap)) continue;
        // vetoes: three or more of s..e in "VIL"; three residues with s and s+2 in "VIL"
        if (v.count(s, e, "VIL") >= 3) continue;
        if (e - s == 2 && v.S(s, "VIL") && v.S(s + 2, "VIL")) continue;
        v.clear(s, e, '1');
    }

    // Rule '2': four-residue strands with a polar residue between hydrophobic ones.
    FindStrandSegments(k, 0, 3);
    for (std::size_t j = 0; j < StrandSegments.size(); ++j) {
        const int s = StrandSegments.start(j);
        const int e = StrandSegments.end(j);
        if (e - s != 3) continue;
        // h-h-polar-h or h-polar-h-h, h in "IVL", polar in "DNQ"
        if ((v.S(s, "IVL") && v.S(s + 1, "IVL") && v.S(s + 2, "DNQ") && v.S(s + 3, "IVL")) ||
            (v.S(s + 3, "IVL") && v.S(s + 2, "IVL") && v.S(s + 1, "DNQ") && v.S(s, "IVL")))
            v.clear(s, e, '2');
    }

    // Rule '3': five-residue strands made of small polar residues.
    FindStrandSegments(k, 0, 3);
    for (std::size_t j = 0; j < StrandSegments.size(); ++j) {
        const int s = StrandSegments.start(j);
        const int e = StrandSegments.end(j);
        if (e - s != 4) continue;
        // at least three of "ASNDT", at most one 'T', at most one 'A'
        if (!(v.count(s, e, "ASNDT") >= 3 && v.count(s, e, "T") <= 1 && v.count(s, e, "A") <= 1)) continue;
        // veto: both ends in "IVL"
        if (v.S(s, "IVL") && v.S(e, "IVL")) continue;
        v.clear(s, e, '3');
    }

    // The list that stage 5 inherits: every strand run of at least three residues of this prediction.
    FindStrandSegments(k, 0, 3);
}

}  // namespace kelvorn
