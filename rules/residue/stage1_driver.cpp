// Stage 1: the first rule stage. It starts from a prediction of blanks and writes local sequence
// motifs into it; no rule of this stage reads a prediction or identifier string.
#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::ApplyRuleStage1()
{
    const int k = 1;
    const std::size_t n = ProteinSequence.size();
    StagePrediction(k).assign(n, ' ');
    StageRuleIds(k).assign(n, ' ');
    Stage1Rules1to3(k);
    Stage1Rules4toA(k);
    Stage1RulesBtoF(k);
    Stage1RulesGtoK(k);
    Stage1RulesLtoP(k);
    Stage1RulesPR(k);
}

// Rules '1', '2' and '3': one scan over the hydrophobic-class anchors, ten blocks at each.
void PredictionModel::Stage1Rules1to3(int k)
{
    const int n = length();
    for (int i = 0; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.c(0) != 'G') continue;

        // '1' left, i >= 2: C[-2] = 'G'; S[-1] not in "PNDGS"; mark 0 and -2 'E',
        //   and -1 too when S[0] in "VILMFY" and S[-2] in "VILMFY"
        if (i >= 2 && a.c(-2) == 'G' && a.notS(-1, "PNDGS")) {
            a.markAt({0, -2}, 'E', '1');
            if (a.S(0, "VILMFY") && a.S(-2, "VILMFY")) a.mark(-1, 'E', '1');
        }
        // '1' right, i < n-2: C[+2] = 'G'; S[+1] not in "PNDGS"; mark 0 and +2 'E',
        //   and +1 too when S[0] in "VILMFY" and S[+2] in "VILMFY"
        if (i < n - 2 && a.c(+2) == 'G' && a.notS(+1, "PNDGS")) {
            a.markAt({0, +2}, 'E', '1');
            if (a.S(0, "VILMFY") && a.S(+2, "VILMFY")) a.mark(+1, 'E', '1');
        }
        // '2' first form, left, i >= 2: S[-2] in "KR"; S[-1] not in "PGNDS"; veto S[-3] in "PG";
        //   mark 0 and -2 'E'
        if (i >= 2 && a.S(-2, "KR") && a.notS(-1, "PGNDS") && !a.S(-3, "PG"))
            a.markAt({0, -2}, 'E', '2');
        // '2' second form, left, i >= 2: S[-2] in "KR"; S[-1] in "D"; i = 2 or S[-3] in "D" or
        //   S[+1] in "D"; 'E' at 0, 'e' at -1, 'E' at -2
        if (i >= 2 && a.S(-2, "KR") && a.S(-1, "D") && (i == 2 || a.S(-3, "D") || a.S(+1, "D"))) {
            a.mark(0, 'E', '2'); a.mark(-1, 'e', '2'); a.mark(-2, 'E', '2');
        }
        // '2' first form, right, i < n-2: S[+2] in "KR"; S[+1] not in "PGNDS"; veto S[+3] in "PG";
        //   mark 0 and +2 'E'
        if (i < n - 2 && a.S(+2, "KR") && a.notS(+1, "PGNDS") && !a.S(+3, "PG"))
            a.markAt({0, +2}, 'E', '2');
        // '2' second form, right, i < n-2: S[+2] in "KR"; S[+1] in "D"; i = n-3 or S[+3] in "D" or
        //   S[-1] in "D"; 'E' at 0, 'e' at +1, 'E' at +2
        if (i < n - 2 && a.S(+2, "KR") && a.S(+1, "D") && (i == n - 3 || a.S(+3, "D") || a.S(-1, "D"))) {
            a.mark(0, 'E', '2'); a.mark(+1, 'e', '2'); a.mark(+2, 'E', '2');
        }
        // '2' third form, right: S[0] = 'I'; i < n-5: S[+1] = 'V'; S[+2] = 'L'; S[+3] not in "PGNDS";
        //   S[+4] in "RK"; S[+5] = 'G'; mark +4 'E'
        if (a.s(0) == 'I' && i < n - 5 && a.s(+1) == 'V' && a.s(+2) == 'L' && a.notS(+3, "PGNDS") &&
            a.S(+4, "RK") && a.s(+5) == 'G')
            a.mark(+4, 'E', '2');
        // '2' third form, left: S[0] = 'I'; i >= 5: S[-1] = 'V'; S[-2] = 'L'; S[-3] not in "PGNDS";
        //   S[-4] in "RK"; S[-5] = 'G'; mark -4 'E'
        if (a.s(0) == 'I' && i >= 5 && a.s(-1) == 'V' && a.s(-2) == 'L' && a.notS(-3, "PGNDS") &&
            a.S(-4, "RK") && a.s(-5) == 'G')
            a.mark(-4, 'E', '2');
        // '3' left, 3 <= i < n-1: S[0] != 'F'; S[-1] = 'G'; C[+1] in "G"; veto S[0] = 'A' and
        //   S[+1] = 'A'; S[-2] in "RK"; S[-3] in "RK"; vetoes S[-4] in "PG", S[+2] in "PG";
        //   mark -3..+1 'E'
        if (i >= 3 && i < n - 1 && a.s(0) != 'F' && a.s(-1) == 'G' && a.C(+1, "G") &&
            !(a.s(0) == 'A' && a.s(+1) == 'A') && a.S(-2, "RK") && a.S(-3, "RK") && !a.S(-4, "PG") &&
            !a.S(+2, "PG"))
            a.mark(-3, +1, 'E', '3');
        // '3' right, 1 <= i < n-3: S[0] != 'F'; S[+1] = 'G'; C[-1] in "G"; veto S[0] = 'A' and
        //   S[-1] = 'A'; S[+2] in "RK"; S[+3] in "RK"; vetoes S[+4] in "PG", S[-2] in "PG";
        //   mark -1..+3 'E'
        if (i >= 1 && i < n - 3 && a.s(0) != 'F' && a.s(+1) == 'G' && a.C(-1, "G") &&
            !(a.s(0) == 'A' && a.s(-1) == 'A') && a.S(+2, "RK") && a.S(+3, "RK") && !a.S(+4, "PG") &&
            !a.S(-2, "PG"))
            a.mark(-1, +3, 'E', '3');
    }
}

// Rules '4' to '9' share one scan over the hydrophobic-class anchors; rule 'A' has a scan of its own.
void PredictionModel::Stage1Rules4toA(int k)
{
    const int n = length();
    for (int i = 0; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.c(0) != 'G') continue;
        const bool right = i < n - 2;
        const bool left = i >= 2;

        // '4' right: S[0] in "AIVL"; S[+2] in "EQH"; S[+1] not in "PGND"; mark 0 and +2 'E'
        if (right && a.S(0, "AIVL") && a.S(+2, "EQH") && a.notS(+1, "PGND")) a.markAt({0, +2}, 'E', '4');
        // '4' left: S[0] in "AIVL"; S[-2] in "EQH"; S[-1] not in "PGND"; mark 0 and -2 'E'
        if (left && a.S(0, "AIVL") && a.S(-2, "EQH") && a.notS(-1, "PGND")) a.markAt({0, -2}, 'E', '4');
        // '5' right: S[0] in "YF"; S[+2] in "EQ"; S[+1] not in "PGND"; mark 0 and +2 'E'
        if (right && a.S(0, "YF") && a.S(+2, "EQ") && a.notS(+1, "PGND")) a.markAt({0, +2}, 'E', '5');
        // '5' left: S[0] in "YF"; S[-2] in "EQ"; S[-1] not in "PGND"; mark 0 and -2 'E'
        if (left && a.S(0, "YF") && a.S(-2, "EQ") && a.notS(-1, "PGND")) a.markAt({0, -2}, 'E', '5');
        // '6' right: S[0] in "A"; C[+2] in "R"; S[+2] not in "DN"; S[+1] not in "PGNDS"; mark 0 and +2 'E'
        if (right && a.S(0, "A") && a.C(+2, "R") && a.notS(+2, "DN") && a.notS(+1, "PGNDS"))
            a.markAt({0, +2}, 'E', '6');
        // '6' left: S[0] in "A"; C[-2] in "R"; S[-2] not in "DN"; S[-1] not in "PGNDS"; mark 0 and -2 'E'
        if (left && a.S(0, "A") && a.C(-2, "R") && a.notS(-2, "DN") && a.notS(-1, "PGNDS"))
            a.markAt({0, -2}, 'E', '6');
        // '7': no test; mark 0 'E'
        a.mark(0, 'E', '7');
        // '8' right: S[+2] in "T"; S[+1] not in "PGNDS"; mark 0 and +2 'E'
        if (right && a.S(+2, "T") && a.notS(+1, "PGNDS")) a.markAt({0, +2}, 'E', '8');
        // '8' left: S[-2] in "T"; S[-1] not in "PGNDS"; mark 0 and -2 'E'
        if (left && a.S(-2, "T") && a.notS(-1, "PGNDS")) a.markAt({0, -2}, 'E', '8');
        // '9' first block, i < n-4: S[0], S[+3], S[+4] in "CM"; C[+1], C[+2] in "R"; mark 0..+4 'E'
        if (i < n - 4 && a.S(0, "CM") && a.S(+3, "CM") && a.S(+4, "CM") && a.C(+1, "R") && a.C(+2, "R"))
            a.mark(0, +4, 'E', '9');
        // '9' second block, i >= 4: S[0], S[-1], S[-4] in "CM"; C[-2], C[-3] in "R"; mark -4..0 'E'
        if (i >= 4 && a.S(0, "CM") && a.S(-1, "CM") && a.S(-4, "CM") && a.C(-2, "R") && a.C(-3, "R"))
            a.mark(-4, 0, 'E', '9');
    }

    for (int i = 0; i < n; ++i) {
        const AnchorView a = at(k, i);
        if (a.c(0) != 'G') continue;
        // 'A', i < n-2: S[0] in "C"; S[+2] in "C"; mark 0..+2 'E'
        if (i < n - 2 && a.S(0, "C") && a.S(+2, "C")) a.mark(0, +2, 'E', 'A');
    }
}

}  // namespace kelvorn
