// Stage 2: starts from stage 1's prediction and writes its own motifs over it; the first helix
// marks enter here (rule '4'). No rule of this stage reads a prediction or identifier string.
#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::ApplyRuleStage2()
{
    const int k = 2;
    StagePrediction(k) = StagePrediction(1);
    StageRuleIds(k).assign(ProteinSequence.size(), ' ');
    Stage2Rules1to5(k);
    Stage2Rules6toA(k);
    Stage2RulesBtoF(k);
    Stage2RulesGtoK(k);
    Stage2RulesLtoO(k);
    Stage2RulesQtoS(k);
}

void PredictionModel::Stage2Rules1to5(int k)
{
    const int n = length();
    // Rules '1' and '2' share one scan over the polar-class positions.
    for (int i = 0; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.c(0) != 'R') continue;
        if (i < 2 || i >= n - 4) continue;
        // '1': S[0] in "RK"; S[+2] in "RK"; C[+1] in "G", or else S[+1] in "ST"; vetoes S[-1], S[-2],
        //   S[+3], S[+4] = 'P'; C[-1] = 'G', or else C[+3] = 'G'; mark 0 and +2 'E'
        if (a.S(0, "RK") && a.S(+2, "RK") && (a.C(+1, "G") || a.S(+1, "ST")) && a.s(-1) != 'P' && a.s(-2) != 'P' &&
            a.s(+3) != 'P' && a.s(+4) != 'P' && (a.c(-1) == 'G' || a.c(+3) == 'G'))
            a.markAt({0, +2}, 'E', '1');
        // '2': S[0] in "EQ"; S[+2] in "EQ"; C[+1] in "G"; vetoes S[-1], S[-2], S[+3], S[+4] = 'P';
        //   mark 0 and +2 'E'
        if (a.S(0, "EQ") && a.S(+2, "EQ") && a.C(+1, "G") && a.s(-1) != 'P' && a.s(-2) != 'P' && a.s(+3) != 'P' &&
            a.s(+4) != 'P')
            a.markAt({0, +2}, 'E', '2');
    }
    // '4', i in [0, n-5): S[0], S[+1] in "DE"; S[+2] not in "GP"; S[+3], S[+4], S[+5] in "RHK"; mark 0..+5 'H'
    for (int i = 0; i < n - 5; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "DE") && a.S(+1, "DE") && a.notS(+2, "GP") && a.S(+3, "RHK") && a.S(+4, "RHK") && a.S(+5, "RHK"))
            a.mark(0, +5, 'H', '4');
    }
    // '4' mirror, i in [5, n): S[0], S[-1] in "DE"; S[-2] not in "GP"; S[-3], S[-4], S[-5] in "RHK";
    //   mark -5..0 'H'
    for (int i = 5; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "DE") && a.S(-1, "DE") && a.notS(-2, "GP") && a.S(-3, "RHK") && a.S(-4, "RHK") && a.S(-5, "RHK"))
            a.mark(-5, 0, 'H', '4');
    }
    // '5', i in [0, n-4): S[0], S[+1] in "D"; S[+2] not in "IVL"; S[+3] in "S"; S[+4] in "IVL"; clear 0..+1
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "D") && a.S(+1, "D") && a.notS(+2, "IVL") && a.S(+3, "S") && a.S(+4, "IVL")) a.clear(0, +1, '5');
    }
    // '5' mirror, i in [4, n): S[0], S[-1] in "D"; S[-2] not in "IVL"; S[-3] in "S"; S[-4] in "IVL";
    //   clear -1..0
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "D") && a.S(-1, "D") && a.notS(-2, "IVL") && a.S(-3, "S") && a.S(-4, "IVL")) a.clear(-1, 0, '5');
    }
}

void PredictionModel::Stage2Rules6toA(int k)
{
    const int n = length();
    // '6', i in [0, n-4): S[0], S[+1] in "K"; C[+2] in "G"; S[+3], S[+4] in "E"; mark 0..+4 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "K") && a.S(+1, "K") && a.C(+2, "G") && a.S(+3, "E") && a.S(+4, "E")) a.mark(0, +4, 'E', '6');
    }
    // '6' mirror, i in [4, n): S[0], S[-1] in "K"; C[-2] in "G"; S[-3], S[-4] in "E"; mark -4..0 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "K") && a.S(-1, "K") && a.C(-2, "G") && a.S(-3, "E") && a.S(-4, "E")) a.mark(-4, 0, 'E', '6');
    }
    // '7', i in [0, n-4): S[0] in "RK"; S[+1] in "G"; C[+2] in "G"; S[+3], S[+4] in "E"; mark 0..+4 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "RK") && a.S(+1, "G") && a.C(+2, "G") && a.S(+3, "E") && a.S(+4, "E")) a.mark(0, +4, 'E', '7');
    }
    // '7' mirror, i in [4, n): S[0] in "RK"; S[-1] in "G"; C[-2] in "G"; S[-3], S[-4] in "E"; mark -4..0 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "RK") && a.S(-1, "G") && a.C(-2, "G") && a.S(-3, "E") && a.S(-4, "E")) a.mark(-4, 0, 'E', '7');
    }
    // '8', i in [0, n-5): S[0..+5] in "ERKQ"; vetoes S[-1] in "PGD", S[+6] in "PGD"; mark 0..+5 'E'
    for (int i = 0; i < n - 5; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "ERKQ") && a.S(+1, "ERKQ") && a.S(+2, "ERKQ") && a.S(+3, "ERKQ") && a.S(+4, "ERKQ") &&
            a.S(+5, "ERKQ") && !a.S(-1, "PGD") && !a.S(+6, "PGD"))
            a.mark(0, +5, 'E', '8');
    }
    // '9', i in [0, n-3): S[0] in "G"; S[+1] in "M"; S[+2] in "N"; S[+3] in "A"; clear 0..+3
    for (int i = 0; i < n - 3; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "G") && a.S(+1, "M") && a.S(+2, "N") && a.S(+3, "A")) a.clear(0, +3, '9');
    }
    // '9' mirror, i in [3, n): S[0] in "G"; S[-1] in "M"; S[-2] in "N"; S[-3] in "A"; clear -3..0
    for (int i = 3; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "G") && a.S(-1, "M") && a.S(-2, "N") && a.S(-3, "A")) a.clear(-3, 0, '9');
    }
    // 'A': the word "LPSKL" marked whole 'E'
    MarkMotifOccurrences("LPSKL", 'E', 'A', k, -1);
    // 'A', i in [0, n-4): S[0] in "K"; S[+1], S[+2] in "TSA"; S[+3] in "K"; S[+4] in "D"; mark 0..+4 'E'
    for (int i = 0; i < n - 4; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "K") && a.S(+1, "TSA") && a.S(+2, "TSA") && a.S(+3, "K") && a.S(+4, "D")) a.mark(0, +4, 'E', 'A');
    }
    // 'A': the word "LKSPL" marked whole 'E'
    MarkMotifOccurrences("LKSPL", 'E', 'A', k, -1);
    // 'A' mirror, i in [4, n): S[0] in "K"; S[-1], S[-2] in "TSA"; S[-3] in "K"; S[-4] in "D"; mark -4..0 'E'
    for (int i = 4; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.S(0, "K") && a.S(-1, "TSA") && a.S(-2, "TSA") && a.S(-3, "K") && a.S(-4, "D")) a.mark(-4, 0, 'E', 'A');
    }
}

}  // namespace kelvorn
