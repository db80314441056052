// Stage 3: starts from stage 2's whole prediction and adds or removes strand marks by local motifs,
// most of them centred on a glycine, a proline or a short polar residue between hydrophobic ones.
// This file holds the driver, the neighbour tests and rules '1' to '3'.
#include <string>
#include <string_view>

#include "rules/core/prediction_model.h"

namespace kelvorn {

namespace {

// Position of the nearest cysteine before i, searching i-1 down to i-reach (not below 0); -1 when
// there is none so near.
int NearestCysBefore(const std::string& seq, int i, int reach)
{
    for (int j = i - 1; j >= 0 && j >= i - reach; --j)
        if (seq[static_cast<std::size_t>(j)] == 'C') return j;
    return -1;
}

// Position of the nearest cysteine after i, searching i+1 up to i+reach (not past n-1); -1 when
// there is none so near.
int NearestCysAfter(const std::string& seq, int i, int reach)
{
    const int n = static_cast<int>(seq.size());
    for (int j = i + 1; j < n && j <= i + reach; ++j)
        if (seq[static_cast<std::size_t>(j)] == 'C') return j;
    return -1;
}

// The state of the one-residue gap between two strand segments (rule '3').
enum class Gap { None, Mark, Block };

}  // namespace

void PredictionModel::ApplyRuleStage3()
{
    const int k = 3;
    const std::size_t n = ProteinSequence.size();
    StagePrediction(k) = StagePrediction(k - 1);
    StageRuleIds(k).clear();
    StageRuleIds(k).append(n, ' ');
    Stage3Rules1to3(k);
    Stage3Rules5toA(k);
    Stage3RulesBtoF(k);
    Stage3RulesGtoK(k);
    Stage3RulesLtoP(k);
    Stage3RulesQtoU(k);
    Stage3RulesVtoZ(k);
}

int PredictionModel::NeighbourInGroup(int pos, std::string_view group) const
{
    const int n = length();
    int result = 0;
    if (pos > 0 && MatchResidueGroup(ProteinSequence, pos, -1, group) == 1) result = 1;
    if (pos < n - 1 && MatchResidueGroup(ProteinSequence, pos, +1, group) == 1) result = 1;
    return result;
}

int PredictionModel::NeighbourIsResidue(int pos, char residue) const
{
    return NeighbourInGroup(pos, std::string_view(&residue, 1));
}

void PredictionModel::Stage3Rules1to3(int k)
{
    const int n = length();

    // Rule '1': a glycine inside a hydrophobic run, next to marked residues.
    for (int i = 0; i < n; ++i) {
        auto a = at(k, i);
        // S[0] = 'G', 2 <= i < n-2; C[-1], C[+1], C[-2], C[+2] in "G"
        if (a.s(0) != 'G' || i < 2 || i >= n - 2) continue;
        if (!(a.C(-1, "G") && a.C(+1, "G") && a.C(-2, "G") && a.C(+2, "G"))) continue;
        // veto when i >= 3: S[-3] in "P" or P[-3] = ' '; when i < n-3: S[+3] in "P" or P[+3] = ' '
        if (i >= 3 && (a.S(-3, "P") || a.p(-3) == ' ')) continue;
        if (i < n - 3 && (a.S(+3, "P") || a.p(+3) == ' ')) continue;
        // veto: M-G-M
        if (a.s(-1) == 'M' && a.s(+1) == 'M') continue;
        // veto: the nearest cysteines on both sides lie less than six apart. Two such cysteines
        // each lie within four of i (left <= i-1, right >= i+1, right-left <= 5), so a nearest
        // cysteine further away never vetoes and the searches stop four residues out.
        const int left = NearestCysBefore(ProteinSequence, i, 4);
        const int right = NearestCysAfter(ProteinSequence, i, 4);
        if (left >= 0 && right >= 0 && right - left < 6) continue;
        // mark -2..+2 'E' with '1'
        a.mark(-2, +2, 'E', '1');
    }

    // Rule '2': Asp, Asn or Ser in a hydrophobic window.
    for (int i = 0; i < n; ++i) {
        auto a = at(k, i);
        // S[0] in "DNS", 3 <= i < n-3; C[-1], C[+1], C[-2], C[+2] in "G"; S[-3], S[+3] not in "PGN"
        if (!a.S(0, "DNS") || i < 3 || i >= n - 3) continue;
        if (!(a.C(-1, "G") && a.C(+1, "G") && a.C(-2, "G") && a.C(+2, "G"))) continue;
        if (!(a.notS(-3, "PGN") && a.notS(+3, "PGN"))) continue;
        // veto: S[-1], S[+1], S[-2], S[+2] all 'A'
        if (a.s(-1) == 'A' && a.s(+1) == 'A' && a.s(-2) == 'A' && a.s(+2) == 'A') continue;
        // mark 0 'E' with '2'
        a.mark(0, 'E', '2');
    }

    // Rule '3': a one-residue gap between two strand segments. The list is built once, before any
    // gap is marked.
    FindStrandSegments(k, 0, 1);
    const SegmentLists& segs = StrandSegments;
    const int count = static_cast<int>(segs.size());
    for (int j = 0; j <= count - 2; ++j) {
        const int s1 = segs.start(static_cast<std::size_t>(j));
        const int e1 = segs.end(static_cast<std::size_t>(j));
        const int s2 = segs.start(static_cast<std::size_t>(j + 1));
        // s2 = e1 + 2, s2 <= n-2, 0 < e1 <= n-2
        if (!(s2 == e1 + 2 && s2 <= n - 2 && e1 > 0 && e1 <= n - 2)) continue;
        const int i = e1 + 1;
        auto a = at(k, i);
        // the gap residue: S[0] in "ST" or C[0] in "R"
        if (!(a.S(0, "ST") || a.C(0, "R"))) continue;
        // S[o-1] or S[o+1] in the group
        auto nb = [&](int off, std::string_view group) { return NeighbourInGroup(i + off, group) == 1; };

        Gap flag = Gap::None;
        const std::string firstText = ProteinSequence.substr(static_cast<std::size_t>(s1),
                                                             static_cast<std::size_t>(e1 - s1 + 1));

        // Q, K, R and H share one shape: flank group F, special group X.
        auto charged = [&](std::string_view F, std::string_view X) {
            // left: S[-2] in F marks; S[-2] in X with S[-3] or S[-1] in "SNDEQ" blocks
            if (a.S(-2, F)) {
                flag = Gap::Mark;
                if (a.S(-2, X) && nb(-2, "SNDEQ")) flag = Gap::Block;
            }
            if (flag == Gap::Block) return;
            // right: S[+2] in F marks; S[+2] in X with S[+1] or S[+3] in "SNDEQ" blocks
            if (a.S(+2, F)) {
                flag = Gap::Mark;
                if (a.S(+2, X) && nb(+2, "SNDEQ")) flag = Gap::Block;
            }
        };

        switch (a.s(0)) {
        case 'Q': charged("QTNAKHR", "N"); break;
        case 'K': charged("KNDAQER", "ND"); break;
        case 'R': charged("DAEQK", "D"); break;
        case 'H': charged("NAFQE", "N"); break;
        case 'D':
            // left, F = "TEKRNH"
            if (a.S(-2, "TEKRNH")) {
                flag = Gap::Mark;
                if (a.S(-2, "N") && nb(-2, "SNDEQ")) flag = Gap::Block;                       // (a)
                if (flag != Gap::Block && a.S(-2, "E") && a.S(-3, "SND")) flag = Gap::Block;  // (b)
                if (a.S(-2, "N")) {                                                           // (c)
                    if (a.S(-1, "A")) flag = Gap::None;
                    if (a.S(+1, "T")) flag = Gap::None;
                    if (a.S(-3, "T")) flag = Gap::None;
                }
            }
            // right
            if (flag != Gap::Block && a.S(+2, "TEKRNH")) {
                flag = Gap::Mark;
                if (a.S(+2, "N") && nb(+2, "SNDEQ")) flag = Gap::Block;                       // (a)
                if (flag != Gap::Block && a.S(+2, "E") && a.S(+3, "SND")) flag = Gap::Block;  // (b)
                if (a.S(+2, "N")) {                                                           // (c)
                    if (a.S(+1, "A")) flag = Gap::None;
                    if (a.S(+3, "T")) flag = Gap::None;
                    if (a.S(-1, "T")) flag = Gap::None;
                }
            }
            // centre: S[-1] or S[+1] in "SNDEQA" blocks
            if (flag != Gap::Block && nb(0, "SNDEQA")) flag = Gap::Block;
            break;
        case 'E':
            // left, F = "EDNTARHKW"
            if (a.S(-2, "EDNTARHKW")) {
                flag = Gap::Mark;
                if (a.S(-2, "ND") && nb(-2, "SND")) flag = Gap::Block;                        // (a)
                if (flag != Gap::Block && a.S(-2, "D") && a.S(+1, "SND")) flag = Gap::Block;  // (b)
            }
            // right: an Asp at +2 always blocks
            if (flag != Gap::Block && a.S(+2, "EDNTARHKW")) {
                flag = Gap::Mark;
                if (a.S(+2, "ND") && nb(+2, "SND")) flag = Gap::Block;                        // (a)
                if (flag != Gap::Block && a.S(+2, "D")) flag = Gap::Block;                    // (b)
            }
            break;
        case 'N':
            // left: S[-2] in "NKHEQD"
            if (a.S(-2, "NKHEQD")) {
                flag = Gap::Mark;
                if (a.S(-2, "N") && nb(-2, "SNDEQ")) flag = Gap::Block;                       // (a)
                if (a.S(-2, "D") && a.S(-1, "A")) flag = Gap::None;                           // (b)
            }
            // right: S[+2] in "NKHEQ" (no 'D')
            if (flag != Gap::Block && a.S(+2, "NKHEQ")) {
                flag = Gap::Mark;
                if (a.S(+2, "N") && nb(+2, "SNDEQ")) flag = Gap::Block;
            }
            // centre: S[-1] or S[+1] in "SNDEQA" blocks
            if (flag != Gap::Block && nb(0, "SNDEQA")) flag = Gap::Block;
            break;
        case 'T':
            // left: S[-2] in "DQEHTA" and S[-1] not in "DSEQ"; right: S[+1] not in "DSEQ" and S[+2] in "DQEHTA"
            if (a.S(-2, "DQEHTA") && a.notS(-1, "DSEQ")) flag = Gap::Mark;
            if (a.notS(+1, "DSEQ") && a.S(+2, "DQEHTA")) flag = Gap::Mark;
            break;
        default:  // 'S': marked only by the word override
            break;
        }

        // word override: the first segment contains "SVSDFD" or "DFDSVS"
        if (firstText.find("SVSDFD") != std::string::npos || firstText.find("DFDSVS") != std::string::npos)
            flag = Gap::Mark;
        // mark 0 'E' with '3'
        if (flag == Gap::Mark) a.mark(0, 'E', '3');
    }
}

}  // namespace kelvorn
