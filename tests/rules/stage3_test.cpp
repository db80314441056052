// Stage 3: the driver's copy semantics, the neighbour tests and every rule, each as a table of short
// sequences with a preset prediction and the exact prediction and identifier strings it must leave.
// In the tables '.' stands for a blank.
#include "rule_test_support.h"
#include "rules/core/prediction_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvorn {
namespace {

using test_support::dots;
using test_support::reversed;
using test_support::undots;

using Method = void (PredictionModel::*)(int);

// A model holding one protein as AnalyzeProtein prepares it, without running any stage.
struct Protein : PredictionModel {
    // Each object holds one sequence for its whole life here. A test that needs other input builds
    // a new object, so no stage string carries over from one case to the next.
    explicit Protein(const std::string& seq)
    {
        test_support::PrepareProtein(*this, seq);
    }
};

// One table case. checkRows asserts that seq, pred, wantPred and wantIds have the same length, but
// does not check ids1 and ids3, so keep those aligned by hand. The last three members have
// defaults, so a row can stop after wantIds; a row that needs ids1 or ids3 must spell out mirror
// first.
struct Row {
    const char* what;
    std::string seq;
    std::string pred;      // StagePrediction 3 before the method ('.' = blank)
    std::string wantPred;  // after it
    std::string wantIds;   // StageRuleIds 3 after it
    // Set this only where the rule is symmetric for the input. Scans that feed on their own marks,
    // and rules that write at one particular end, give a different result on reversed input.
    bool mirror = false;   // the reversed input must give the reversed result
    std::string ids1 = {};  // StageRuleIds 1 (rule 'V'), blank when empty
    std::string ids3 = {};  // StageRuleIds 3 before the method, blank when empty
};

// Both strings are in the dotted table form, so they compare directly with a row and a failure
// message shows blanks visibly.
struct Outcome {
    std::string pred;
    std::string ids;
};

// Runs a single rule method on a fresh model, without the stage 3 driver. The driver would first
// overwrite the stage 3 strings with its copy of stage 2 and with blanks, and the presets of the
// row would be lost.
Outcome runMethod(Method method, const std::string& seq, const std::string& pred, const std::string& ids1,
                  const std::string& ids3)
{
    Protein m(seq);
    m.StagePrediction(3) = dots(pred);
    // An empty preset means "leave what PrepareProtein set up". Assigning it would shrink the
    // identifier string to length zero, while the rule methods work on strings as long as the
    // sequence.
    if (!ids1.empty()) m.StageRuleIds(1) = dots(ids1);
    if (!ids3.empty()) m.StageRuleIds(3) = dots(ids3);
    (m.*method)(3);
    return {undots(m.StagePrediction(3)), undots(m.StageRuleIds(3))};
}

// A row goes through a whole rule method, which holds several rules, and not through one rule
// alone. The sequence of a row must therefore keep the other rules of that method quiet, and the
// letters in wantIds show which rule did the writing.
void checkRows(Method method, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + ": " + r.seq);
        // A length mismatch is a mistake in the table, not in the rules. ASSERT returns from
        // checkRows at once, so the later rows of that table do not run until the row is
        // corrected.
        ASSERT_EQ(r.seq.size(), r.pred.size());
        ASSERT_EQ(r.seq.size(), r.wantPred.size());
        ASSERT_EQ(r.seq.size(), r.wantIds.size());
        const Outcome got = runMethod(method, r.seq, r.pred, r.ids1, r.ids3);
        EXPECT_EQ(got.pred, r.wantPred);
        EXPECT_EQ(got.ids, r.wantIds);
        if (r.mirror) {
            SCOPED_TRACE("mirrored");
            // The inputs are all reversed together, so marks and earlier identifiers stay on their
            // residues. An empty ids1 or ids3 stays empty and still means "not preset".
            const Outcome mir = runMethod(method, reversed(r.seq), reversed(r.pred), reversed(r.ids1), reversed(r.ids3));
            EXPECT_EQ(mir.pred, reversed(r.wantPred));
            EXPECT_EQ(mir.ids, reversed(r.wantIds));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Driver and neighbour tests

TEST(Stage3Driver, CopiesStageTwoAndBlanksItsIdentifiers)
{
    // No rule of the stage acts on this sequence with this prediction, so the output is the bare
    // copy of stage 2. The stale stage 3 strings have the right length but wrong letters: a driver
    // that only resized them would fail here.
    Protein m("AAAAAKAAAA");
    m.StagePrediction(2) = dots("..EEE..H.e");
    m.StagePrediction(3) = "junkjunkju";
    m.StageRuleIds(3) = "ZZZZZZZZZZ";
    m.ApplyRuleStage3();
    EXPECT_EQ(m.StagePrediction(3), dots("..EEE..H.e"));
    EXPECT_EQ(m.StageRuleIds(3), std::string(10, ' '));
    EXPECT_EQ(m.StagePrediction(2), dots("..EEE..H.e"));  // stage 2 is read, never written
}

TEST(Stage3Driver, EmptySequenceGivesEmptyStrings)
{
    Protein m("");
    // The stale strings are longer than the sequence, so the driver has to shorten them and not
    // just overwrite them position by position.
    m.StagePrediction(3) = "left over";
    m.StageRuleIds(3) = "left over";
    m.ApplyRuleStage3();
    EXPECT_EQ(m.StagePrediction(3), "");
    EXPECT_EQ(m.StageRuleIds(3), "");
}

TEST(Stage3Driver, LaterRulesOverrideEarlierOnes)
{
    // Rule 'H' marks the glycine of E-I-G-K-L-V, and rule 'Z' (last) marks the whole motif over it.
    Protein m("EIGKLV");
    // Stage 2 is not preset, so the marks come from the rules alone. Each position holds a single
    // identifier, so the 'H' written at position 2 is lost once 'Z' writes 0 to 5. The table for
    // Stage3RulesGtoK shows that intermediate state.
    m.ApplyRuleStage3();
    EXPECT_EQ(m.StagePrediction(3), "EEEEEE");
    EXPECT_EQ(m.StageRuleIds(3), "ZZZZZZ");
}

TEST(Stage3Driver, ReadsStageOneIdentifiersForRuleV)
{
    // An unmarked proline between A and N: the alanine keeps its mark when stage-1 rule 'B' wrote it.
    Protein m("APNL");
    m.StagePrediction(2) = dots("E.EE");
    m.ApplyRuleStage3();
    EXPECT_EQ(undots(m.StagePrediction(3)), "...E");
    // The same input with one difference, the 'B' at position 0. The alanine then keeps its 'E'
    // and gets no 'V', while the asparagine at 2 is still cleared and labelled. The protection
    // covers the one residue and does not switch the rule off.
    Protein kept("APNL");
    kept.StagePrediction(2) = dots("E.EE");
    kept.StageRuleIds(1) = dots("B...");
    kept.ApplyRuleStage3();
    EXPECT_EQ(undots(kept.StagePrediction(3)), "E..E");
    EXPECT_EQ(undots(kept.StageRuleIds(3)), "..V.");
}

TEST(Stage3Neighbours, EitherSideInsideTheSequence)
{
    Protein m("ADCE");
    // In A-D-C-E position 0 has only D beside it and position 3 only C, so these cases check that
    // the ends look inward only. At 1 and 2 one matching side is enough, as {1, "C"} shows.
    const struct {
        int pos;
        const char* group;
        int want;
    } cases[] = {
        {0, "D", 1}, {0, "A", 0},  // the residue itself is no neighbour
        {3, "C", 1}, {3, "E", 0},  {3, "X", 0},
        {1, "AC", 1}, {1, "C", 1}, {1, "D", 0},
        {2, "DE", 1}, {2, "W", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.NeighbourInGroup(c.pos, c.group), c.want) << c.pos << " " << c.group;
        // NeighbourIsResidue takes a single letter, so it can be compared with the group test only
        // when the group is one letter long.
        if (std::string(c.group).size() == 1) {
            EXPECT_EQ(m.NeighbourIsResidue(c.pos, c.group[0]), c.want) << c.pos << " " << c.group;
        }
    }
    // Position 0 of a one-residue protein has no neighbour, and in an empty protein it is not even
    // a valid index. Both must give 0.
    Protein one("A");
    EXPECT_EQ(one.NeighbourInGroup(0, "A"), 0);
    Protein none("");
    EXPECT_EQ(none.NeighbourInGroup(0, "A"), 0);
}

// ---------------------------------------------------------------------------------------------
// Stage3Rules1to3

TEST(Stage3Rule1, GlycineInHydrophobicRunNextToMarks)
{
    // A hit writes from two before the glycine to two after it: in AVGLIAA the glycine is at 2,
    // the mark at 5 lets it through and 0 to 4 are written. The scan works in place from left to
    // right. In AVGLIAGLIAA the glycine at 2 marks 0 to 4, which gives the glycine at 6 its marked
    // flank at 3, so 4 to 8 follow. Reversed, the dependent glycine comes first and finds that
    // flank blank, hence no mirror for that row.
    checkRows(&PredictionModel::Stage3Rules1to3, {
        {"at i = 2 only the +3 flank is tested", "AVGLIAA", ".....E.", "EEEEEE.", "11111..", true},
        {"+3 flank blank", "AVGLIAA", ".......", ".......", ".......", true},
        {"+3 flank proline", "AVGLIPA", ".....E.", ".....E.", ".......", true},
        {"+3 flank 'H' counts as marked", "AVGLIAA", ".....H.", "EEEEEH.", "11111..", true},
        {"+3 flank 'e' counts as marked", "AVGLIAA", ".....e.", "EEEEEe.", "11111..", true},
        {"at i = n-3 only the -3 flank is tested", "AAVGLI", "E.....", "EEEEEE", ".11111", true},
        {"-3 flank blank at i = n-3", "AAVGLI", "......", "......", "......", true},
        {"polar neighbour", "AVGKIAA", ".....E.", ".....E.", ".......", true},
        {"M-G-M never marked", "AMGMIAA", ".....E.", ".....E.", ".......", true},
        {"cysteines five apart veto", "ACVGLICA", "E.....E.", "E.....E.", "........", true},
        {"cysteines six apart", "CAVGLICA", "E.....E.", "EEEEEEE.", ".11111..", false},
        {"cysteine on one side only", "AAVGLICA", "E.....E.", "EEEEEEE.", ".11111..", true},
        {"second glycine sees the first one's marks", "AVGLIAGLIAA", ".....E...E.", "EEEEEEEEEE.",
         "111111111..", false},
        {"too short", "VGLI", "EEEE", "EEEE", "....", false},
    });
}

TEST(Stage3Rule2, PolarResidueInHydrophobicWindow)
{
    // The full window of three residues on each side must fit, so the anchor runs from 3 to n-4.
    // In AVDLAAA the D is at 2 and in AAVDLA it is at 3 with n = 6; neither is tried. A hit writes
    // the centre residue alone.
    checkRows(&PredictionModel::Stage3Rules1to3, {
        {"D", "AAVDLAA", ".......", "...E...", "...2...", true},
        {"N", "AAVNLAA", ".......", "...E...", "...2...", true},
        {"S", "AAVSLAA", ".......", "...E...", "...2...", true},
        {"all four neighbours A", "AAADAAA", ".......", ".......", ".......", false},
        {"one neighbour not A", "AAADAVA", ".......", "...E...", "...2...", true},
        {"G three before", "GAVDLAA", ".......", ".......", ".......", true},
        {"P three after", "AAVDLAP", ".......", ".......", ".......", true},
        {"N three before", "NAVDLAA", ".......", ".......", ".......", true},
        {"anchor at 2", "AVDLAAA", ".......", ".......", ".......", false},
        {"anchor at n-3", "AAVDLA", "......", "......", "......", false},
    });
}

TEST(Stage3Rule3, GapResidueFlankTests)
{
    // Segments 1..3 and 5..7 around the gap residue at 4.
    const std::string two = ".EEE.EEE.";
    // Differs from the unjoined string at position 4 only: the rule fills the gap residue and
    // leaves the identifiers of both strands untouched.
    const std::string joined = ".EEEEEEE.";
    const std::string id = "....3....";
    const std::string none = ".........";
    // For most gap residues the verdict can change as the flanks are examined, so the order of the
    // tests matters. LLKLDLLLL is joined thanks to the K at 2, but with N at 6 and T at 7, as in
    // LLKLDLNTL, the right side takes that mark back. The gap must be exactly one residue long;
    // what it held before does not matter, since even an 'H' there is overwritten.
    checkRows(&PredictionModel::Stage3Rules1to3, {
        {"Q, flank group left", "LLALQLLLL", two, joined, id},
        {"Q, N at -2 with polar neighbour blocks", "LLNEQLLLL", two, two, none},
        {"Q, right part turns a mark into block", "LLAAQLNSL", two, two, none},
        {"K, D at -2 without polar neighbour", "LLDLKLLLL", two, joined, id},
        {"R", "LLELRLLLL", two, joined, id},
        {"H, flank group right", "LLLLHLFLL", two, joined, id},
        {"H, no flank residue", "LLLLHLLLL", two, two, none},
        {"D, marked", "LLKLDLLLL", two, joined, id},
        {"D, centre test blocks", "LLKADLLLL", two, two, none},
        {"D, reset lifts a left block", "LSNLDTKLL", two, joined, id},
        {"D, right reset cancels a left mark", "LLKLDLNTL", two, two, none},
        {"E, marked", "LLKLELLLL", two, joined, id},
        {"E, D at +2 always blocks", "LLKLELDLL", two, two, none},
        {"N, marked", "LLKLNLKLL", two, joined, id},
        {"N, D at -2 and A at -1: the centre test blocks", "LLDANLKLL", two, two, none},
        {"T, left", "LLALTLLLL", two, joined, id},
        {"T, polar at -1 and nothing right", "LLAETLLLL", two, two, none},
        {"S, no flank test", "LLKLSLLLL", two, two, none},
        {"A is no gap residue", "LLALALLLL", two, two, none},
        {"first segment ending at 0 is skipped", "LKLKLLLLL", "E.EEE....", "E.EEE....", none},
        {"second segment starting at n-1 is skipped", "LLLLLALKL", "....EEE.E", "....EEE.E", none},
        {"two residues between", "LLAKKLLLL", ".EEE..EEE", ".EEE..EEE", none},
        {"a helix residue between two strands", "LLALQLLLL", ".EEEHEEE.", joined, id},
    });
}

TEST(Stage3Rule3, WordOverrideAndSegmentList)
{
    // The word lifts the flank tests only for a residue that may fill a gap at all, so alanine
    // stays out. In SVSDFDSLLL the word fills the first segment, 0 to 5, and the serine at 6 is
    // marked. Reversing a row would move the word into the second segment, where it does not
    // count, so these rows have no mirror.
    checkRows(&PredictionModel::Stage3Rules1to3, {
        {"serine gap after SVSDFD", "SVSDFDSLLL", "EEEEEE.EE.", "EEEEEEEEE.", "......3...", false},
        {"serine gap without the word", "SVSDFASKLL", "EEEEEE.EE.", "EEEEEE.EE.", "..........", false},
        {"DFDSVS overrides a blocked asparagine", "DFDSVSNALL", "EEEEEE.EE.", "EEEEEEEEE.", "......3...",
         false},
        {"the word never marks an alanine gap", "SVSDFDALLL", "EEEEEE.EE.", "EEEEEE.EE.", "..........", false},
        {"the word must lie in the first segment", "LLLSKSVSDFD", "EEE.EEEEEEE", "EEE.EEEEEEE",
         "...........", false},
        {"three segments, both gaps, 'e' counts", "LALKLALKLLLL", "EEE.EEE.eee.", "EEEEEEEEeee.",
         "...3...3....", false},
    });
}

// ---------------------------------------------------------------------------------------------
// Stage3Rules5toA

TEST(Stage3Rules5to7, GlycineAndProlineMotifs)
{
    // The rules differ in how much they write. Rule 5 marks the glycine alone, while rules 6 and 7
    // mark five residues: in AAIGTAA the glycine at 3 gives 1 to 5. The I-G-T form needs threonine
    // on exactly one side, so M-G-I and T-G-T both fail.
    checkRows(&PredictionModel::Stage3Rules5toA, {
        {"5: V-G-V", "AVGVA", ".....", "..E..", "..5..", true},
        {"5: G two before", "GVGVA", ".....", ".....", ".....", true},
        {"5: P two after", "AVGVP", ".....", ".....", ".....", true},
        {"6: I-G-T", "AAIGTAA", ".......", ".EEEEE.", ".66666.", false},
        {"6: M-G-T", "AAMGTAA", ".......", ".EEEEE.", ".66666.", false},
        {"6: T-G-I", "AATGIAA", ".......", ".EEEEE.", ".66666.", false},
        {"6: M-G-I", "AAMGIAA", ".......", ".......", ".......", false},
        {"6: T-G-T", "AATGTAA", ".......", ".......", ".......", false},
        {"6: I-G-T with P after", "AAIGTAP", ".......", ".......", ".......", false},
        {"6: G-V-K", "VAGVK", ".....", "EEEEE", "66666", true},
        {"6: G-V-K without V at -2", "AAGVK", ".....", ".....", ".....", true},
        {"7: K-P-K", "AKPKA", ".....", "EEEEE", "77777", true},
        {"7: K-P-K with polar flank", "SKPKA", ".....", ".....", ".....", true},
    });
}

TEST(Stage3Rule8, LikeResiduesTwoApartExtendAStrand)
{
    // One pass from left to right, reading marks it has just written. In LTLTLTL a mark at 1
    // reaches 3 and then, through 3, reaches 5. A mark at 5 reaches 3 but not 1, because the pair
    // 1 and 3 was already passed while both were blank. Unlike the flanks of rule 1, 'e' and 'H'
    // do not count as marks here.
    checkRows(&PredictionModel::Stage3Rules5toA, {
        {"S-x-S, mark right", "LSLSL", ".E...", ".E.E.", "...8.", true},
        {"S-x-S, mark left", "LSLSL", "...E.", ".E.E.", ".8...", true},
        {"T-x-T", "LTLTL", ".E...", ".E.E.", "...8.", true},
        {"R-x-R", "LRLRL", ".E...", ".E.E.", "...8.", true},
        {"D-x-D", "LDLDL", ".E...", ".E.E.", "...8.", true},
        {"S-x-T", "LSLTL", ".E...", ".E.E.", "...8.", true},
        {"T-x-S", "LTLSL", ".E...", ".E.E.", "...8.", true},
        {"R-x-D", "LRLDL", ".E...", ".E...", ".....", true},
        {"chain extended to the right", "LTLTLTL", ".E.....", ".E.E.E.", "...8.8.", false},
        {"a mark to the left is not extended further left", "LTLTLTL", ".....E.", "...E.E.", "...8...",
         false},
        {"both ends marked: right end rewritten", "LTLTL", ".E.E.", ".E.E.", "...8.", false},
        {"only 'E' counts", "LTLTL", ".e.H.", ".e.H.", ".....", true},
        {"D end with A before", "ADLDL", ".E...", ".E...", ".....", true},
        {"A between two D ends", "LDADL", ".E...", ".E...", ".....", true},
        {"S end with N after", "LSLSN", ".E...", ".E...", ".....", true},
        {"T ends take no neighbour veto", "ATATA", ".E...", ".E.E.", "...8.", true},
    });
}

TEST(Stage3Rules9andA, ClearsAndGlycineMarks)
{
    // Rule 9 clears its whole four-residue motif, 2 to 5 in KKSAANKK, unless a hydrophobic residue
    // stands two places outside either end. Rule A marks the glycine and the residue between it
    // and the next hydrophobic one, and skips the test two before when that position is outside
    // the sequence.
    checkRows(&PredictionModel::Stage3Rules5toA, {
        {"9: S-A-A-N", "KKSAANKK", "EEEEEEEE", "EE....EE", "..9999..", true},
        {"9: hydrophobic class two before", "LKSAANKK", "EEEEEEEE", "EEEEEEEE", "........", true},
        {"9: hydrophobic class two after", "KKSAANKL", "EEEEEEEE", "EEEEEEEE", "........", true},
        {"A: h-G-x-h", "AIGKVA", "......", "..EE..", "..AA..", true},
        {"A: followed by a polar residue", "AIGEVA", "......", "......", "......", true},
        {"A: at i = 1 no test two before", "IGKVA", ".....", ".EE..", ".AA..", true},
        {"A: S two before", "SIGKVA", "......", "......", "......", true},
        {"A: P three after", "AIGKVP", "......", "......", "......", true},
    });
}

// ---------------------------------------------------------------------------------------------
// Stage3RulesBtoF

TEST(Stage3RuleB, StretchesBetweenProlinesAndGlycines)
{
    // The allowed distance depends on which residue comes first: a G..P stretch is cleared at six
    // apart, but P..G at six only when the residue after the proline is trimmed off. That is why
    // the G..P and P..G rows are not mirrored. Trimming also brings longer pairs into range:
    // PKAVAVAP spans seven, the K at 1 is dropped, and 2 to 6 are cleared, while PLAVAVAP is left
    // alone.
    checkRows(&PredictionModel::Stage3RulesBtoF, {
        {"P..P with h = 4 stays", "PAVLIP", "EEEEEE", "EEEEEE", "......", true},
        {"P..P with h = 5, six apart", "PAVLIFP", "EEEEEEE", "E.....E", ".BBBBB.", true},
        {"P..P seven apart, brought to six by the trim", "PKAVAVAP", "EEEEEEEE", "EE.....E", "..BBBBB.",
         false},
        {"P..P seven apart untrimmed", "PLAVAVAP", "EEEEEEEE", "EEEEEEEE", "........", true},
        {"P-K-D-E-P: both ends trimmed", "PKDEP", "EEEEE", "EE.EE", "..B..", true},
        {"h = 3 with one basic residue", "PAAHAP", "EEEEEE", "EEEEEE", "......", true},
        {"h = 3 without a basic residue", "PAASAP", "EEEEEE", "E....E", ".BBBB.", true},
        {"YEY", "PYEYP", "EEEEE", "EEEEE", ".....", true},
        {"YEF", "PYEFP", "EEEEE", "E...E", ".BBB.", true},
        {"G..P keeps I, V and L", "GAIVSP", ".EEEE.", "..EE..", ".B..B.", false},
        {"G..P with a marked end", "GAIVSP", "EEEEE.", "EEEEE.", "......", false},
        {"G..P six apart", "GSSASAP", ".EEEEE.", ".......", ".BBBBB.", false},
        {"P..G six apart with class R after the P", "PKSASAG", ".EEEEE.", ".E.....", "..BBBB.", false},
        {"P..G six apart without the trim", "PSSASAG", ".EEEEE.", ".EEEEE.", ".......", false},
        {"P..G five apart", "PSASAG", ".EEEE.", "......", ".BBBB.", false},
        {"G..G never", "GAAG", ".EE.", ".EE.", "....", true},
        {"a glycine between two prolines splits the pairs", "PAGAP", "EEEEE", "EEEEE", ".....", false},
    });
}

TEST(Stage3RulesCtoF, GlycineAndProlineMarks)
{
    // Rule C needs marks three away on both sides and then fills the five residues between them.
    // Rules D and F write just the central proline or glycine. Rule E depends on the motif: W-G-S
    // writes all five positions, E-L-G-A-R only the glycine. Rule F tests -3 only where it exists,
    // so in FIGVA, with the glycine at 2, the mark at 4 is enough.
    checkRows(&PredictionModel::Stage3RulesBtoF, {
        {"C: M-G-V next to marks", "AAMGVAA", "E.....E", "EEEEEEE", ".CCCCC.", true},
        {"C: proline at -3", "PAMGVAA", "E.....E", "E.....E", ".......", true},
        {"C: blank at -3", "AAMGVAA", "......E", "......E", ".......", true},
        {"C: blank at +3", "AAMGVAA", "E......", "E......", ".......", true},
        {"C: M on both sides is not marked", "AAMGMAA", "E.....E", "E.....E", ".......", true},
        {"D: two disjoint pairs", "VLPIL", ".....", "..E..", "..D..", true},
        {"D: pairs sharing a residue", "VAPIL", ".....", ".....", ".....", true},
        {"D: (-3, +1) when i > 2", "LAAPLA", "......", "...E..", "...D..", false},
        {"D: V-L-P-L-T-V skipped", "VLPLTV", "......", "......", "......", true},
        {"D: V-L-P-L-A-V", "VLPLAV", "......", "..E...", "..D...", true},
        {"E: W-G-S between hydrophobic residues", "IWGSV", ".....", "EEEEE", "EEEEE", true},
        {"E: S-G-W", "ISGWV", ".....", "EEEEE", "EEEEE", true},
        {"E: W-G-S with a polar end", "KWGSV", ".....", ".....", ".....", true},
        {"E: E-L-G-A-R", "ELGAR", ".....", "..E..", "..E..", true},
        {"F: at i = 2 no test at -3", "FIGVA", "....E", "..E.E", "..F..", true},
        {"F: blank at +2", "FIGVA", ".....", ".....", ".....", true},
        {"F: blank at -3", "AFIGVAA", ".....E.", ".....E.", ".......", true},
        {"F: proline at +2", "AFIGVP", "E.....", "E.....", "......", true},
        {"F: marked at -3 and +2", "AFIGVA", "E....E", "E..E.E", "...F..", true},
    });
}

// ---------------------------------------------------------------------------------------------
// Stage3RulesGtoK, Stage3RulesLtoP, Stage3RulesQtoU

TEST(Stage3RulesGtoK, GlycinePatternsAndTurnClears)
{
    checkRows(&PredictionModel::Stage3RulesGtoK, {
        {"G: A-A-G-K-A", "AAGKA", ".....", "..E..", "..G..", true},
        {"G: S-A-G-T-A", "SAGTA", ".....", ".....", ".....", true},
        {"G: D two before", "DAGKA", ".....", ".....", ".....", true},
        {"G: N after the glycine", "AAGNA", ".....", ".....", ".....", true},
        {"H: E-I-G-K-L-V", "EIGKLV", "......", "..E...", "..H...", true},
        {"H: E-I-G-K-L-S", "EIGKLS", "......", "......", "......", true},
        {"I: G-A-G, both blank: the identifier at the first glycine", "GAG", ".E.", "...", "I..", false},
        {"I: first glycine marked", "GAG", "EE.", "EE.", "...", true},
        {"I: second glycine 'e'", "GAG", ".Ee", ".Ee", "...", true},
        {"I: glycine 'H'", "GAG", "HE.", "HE.", "...", true},
        {"I: the identifier at +1 stays", "GAG", ".E.", "...", "IQ.", false, "", ".Q."},
        {"I: chained", "GAGAG", ".E.E.", ".....", "I.I..", false},
        {"J: I-E-G-K-V", "IEGKV", ".....", "EEEEE", "JJJJJ", true},
        {"J: S before", "SIEGKV", "......", "......", "......", true},
        {"J: D after", "IEGKVD", "......", "......", "......", true},
        {"J: A before", "AIEGKV", "......", ".EEEEE", ".JJJJJ", true},
        {"K: N-A-D-G", "NADG", "EEEE", "....", "KKKK", true},
        {"K: N-S-D-G", "NSDG", "EEEE", "EEEE", "....", true},
    });
}

TEST(Stage3RuleH, NeverSeenInTheStageOutput)
{
    // Every E-h-G-K-h-h with h in "ILVM" is also the motif of rule 'Z', which runs last.
    for (const char* seq : {"EIGKLV", "EMGKMM", "VLKGIE"}) {
        // The whole stage has to run here: calling Stage3RulesGtoK alone does leave the 'H'. The
        // third sequence is the first one reversed, so both directions of the motif are covered.
        Protein m(seq);
        m.ApplyRuleStage3();
        EXPECT_EQ(m.StageRuleIds(3).find('H'), std::string::npos) << seq;
        EXPECT_EQ(m.StageRuleIds(3), "ZZZZZZ") << seq;
    }
}

TEST(Stage3RulesLtoP, GlycineMarksWordAndMarkedStretch)
{
    // Rule N clears the asparagine only when the glycines are exactly three away on both sides.
    // Rule O marks the two glycines of its word and skips the E between them: with the word at 10,
    // positions 11 and 13 are written. Overlapping words count, so LGEGLGEGL matches at 0 and at
    // 4. Rule P fills the two blanks of an E.E.E stretch and accepts no 'e' in it.
    checkRows(&PredictionModel::Stage3RulesLtoP, {
        {"L: I-K-G-L-V", "IKGLV", ".....", "..E..", "..L..", true},
        {"L: S three before", "SIKGLV", "......", "......", "......", true},
        {"M: I-G-T-A-L", "IGTAL", ".....", ".E...", ".M...", true},
        {"M: P four after", "IGTALP", "......", "......", "......", true},
        {"M: G two before", "GIGTAL", "......", "......", "......", true},
        {"N: G-x-x-N-x-x-G", "GAANAAG", "EEEEEEE", "EEE.EEE", "...N...", true},
        {"N: seven apart", "GAANAAAG", "EEEEEEEE", "EEEEEEEE", "........", false},
        {"O: word at 10", "AAAAAAAAAALGEGLAA", ".................", "...........E.E...",
         "...........O.O...", false},
        {"O: overlapping words", "LGEGLGEGL", ".........", ".E.E.E.E.", ".O.O.O.O.", true},
        {"P: R-x-Q in a marked stretch", "ARAQA", "E.E.E", "EEEEE", ".P.P.", true},
        {"P: 'e' between", "ARAQA", "E.e.E", "E.e.E", ".....", true},
        {"P: D between", "ARDQA", "E.E.E", "E.E.E", ".....", true},
        {"P: S after Q", "ARAQS", "E.E.E", "E.E.E", ".....", true},
    });
}

TEST(Stage3RulesQtoU, MotifsWordsAndClears)
{
    // Rules Q and R mark two adjacent residues, rule S clears only the centre, rule T fills a
    // whole word and rule U clears all four residues. For rule T, IMGRKRGMI holds one word at 0 to
    // 4 and another at 4 to 8 that share the K. The word at the very end guards the last possible
    // start of the search.
    checkRows(&PredictionModel::Stage3RulesQtoU, {
        {"Q: L-G-D-V-A", "ALGDVA", "......", "..EE..", "..QQ..", true},
        {"Q: at i = 1", "LGDVA", ".....", ".EE..", ".QQ..", true},
        {"Q: I at +3", "LGDVI", ".....", ".....", ".....", true},
        {"Q: I before the L", "ILGDVA", "......", "......", "......", true},
        {"Q: polar class at +3", "LGDVK", ".....", ".....", ".....", true},
        {"R: L-V-G-P-L", "LVGPL", ".....", "..EE.", "..RR.", true},
        {"R: L-V-G-P-I", "LVGPI", ".....", ".....", ".....", true},
        {"S: S-A-N-A-T", "SANAT", "EEEEE", "EE.EE", "..S..", true},
        {"S: S-A-D-A-T", "SADAT", "EEEEE", "EEEEE", ".....", true},
        {"T: two words overlapping", "IMGRKRGMI", ".........", "EEEEEEEEE", "TTTTTTTTT", true},
        {"T: word at the very end", "AAKRGMI", ".......", "..EEEEE", "..TTTTT", true},
        {"T: IRGWL", "AIRGWLA", ".......", ".EEEEE.", ".TTTTT.", true},
        {"U: G-G-V-L", "GGVL", "EEEE", "....", "UUUU", true},
        {"U: G-G-V-I", "GGVI", "EEEE", "EEEE", "....", true},
    });
}

// ---------------------------------------------------------------------------------------------
// Stage3RulesVtoZ

TEST(Stage3RuleV, FlanksOfUnmarkedTurns)
{
    // An anchor acts only while it is itself unmarked, and 'e' counts as marked. An N after the
    // proline takes the identifier even when it was already blank, but not as the last residue:
    // APN gives "V..". In ADGN the D at 1 leads to clearing the A at 0; the G at 2 then acts for
    // itself and labels both its neighbours, 1 and 3. The rows are not mirrored because the turn
    // is read in one direction.
    checkRows(&PredictionModel::Stage3RulesVtoZ, {
        {"P between A and N", "APNL", "E.EE", "...E", "V.V."},
        {"the A was last marked by stage-1 rule B", "APNL", "E.EE", "E..E", "..V.", false, "B..."},
        {"... by stage-1 rule C", "APNL", "E.EE", "E..E", "..V.", false, "C..."},
        {"... by stage-1 rule H", "APNL", "E.EE", "E..E", "..V.", false, "H..."},
        {"... by another stage-1 rule", "APNL", "E.EE", "...E", "V.V.", false, "D..."},
        {"the protection holds only for alanine", "NPNL", "E.EE", "...E", "V.V.", false, "B..."},
        {"a marked proline is no anchor", "APNL", "EEEE", "EEEE", "...."},
        {"a glycine holding 'e' is no anchor", "AGNL", "EeEE", "EeEE", "...."},
        {"D-G turn, then G as its own anchor", "ADGN", "E..E", "....", "VV.V"},
        {"D followed by a marked G", "ADGL", "E.EE", "E.EE", "...."},
        {"D followed by L clears nothing", "ADLA", "E..E", "E..E", "...."},
        {"D at 0 with S after: no left flank", "DSL", "..E", "..E", "..."},
        {"P-N turn: the N only takes the identifier", "APNA", "E..E", "...E", "V.V."},
        {"P-N turn ending at n-1", "APN", "E..", "...", "V.."},
        {"P at n-1", "AP", "E.", "..", "V."},
    });
}

TEST(Stage3RulesJtoZ, GlycinePairsClearsWordsAndMotif)
{
    // The identifier 'J' is also written by Stage3RulesGtoK, so the letter alone does not tell
    // which method made a mark. The rules run in sequence inside this method, and Z writes over V:
    // EAGKLV ends as all 'Z', while EAGKLS, which misses the motif by its last residue, still
    // shows the 'V' at 1.
    checkRows(&PredictionModel::Stage3RulesVtoZ, {
        {"J: I-V-G-G-L", "IVGGL", ".....", "..EE.", "..JJ.", true},
        {"J: L-G-G-I-V by the mirror", "LGGIV", ".....", ".EE..", ".JJ..", true},
        {"J: P after", "IVGGLP", "......", "......", "......", true},
        {"J: P before", "PIVGGL", "......", "......", "......", true},
        {"X: V-C-A-G-L-I", "VCAGLI", "EEEEEE", "EE....", "..XXXX", true},
        {"X: V-C-A-G-L-K", "VCAGLK", "EEEEEE", "EEEEEE", "......", true},
        {"Y: LKGMR", "LKGMR", ".....", "EEEEE", "YYYYY", true},
        {"Y: KEGYL", "AKEGYLA", ".......", ".EEEEE.", ".YYYYY.", true},
        {"Z: E-A-G-K-L-V", "EAGKLV", "......", "EEEEEE", "ZZZZZZ", true},
        {"Z: E-A-G-K-L-S (the glycine's left flank is cleared)", "EAGKLS", "......", "......", ".V....",
         true},
        {"Z: KKGATL holds KGATL", "KKGATL", "......", "EEEEEE", "ZZZZZZ", true},
        {"Z: MGARV", "AMGARVA", ".......", ".EEEEE.", ".ZZZZZ.", true},
    });
}

}  // namespace
}  // namespace kelvorn
