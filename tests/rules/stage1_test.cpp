// Stage 1: the driver and its six rule methods, checked on short sequences whose expected strings
// follow from the rule rows, the "Pairs.txt" lines of rule 'B', and the shape of the result over
// real and random sequences.
#include "rule_test_support.h"
#include "tests/rules/stage1_test_support.h"

#include <filesystem>
#include <iterator>
#include <random>

#include <unistd.h>

namespace kelvorn {
namespace {

using stage_test::Row;

enum Stage1Method : std::size_t { k1to3 = 0, k4toA, kBtoF, kGtoK, kLtoP, kPR };

void expectRowsAfter(Stage1Method last, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        SCOPED_TRACE("sequence " + r.seq);
        PredictionModel m;
        stage_test::prepare(m, r.seq);
        stage_test::runStage1Through(m, last);
        EXPECT_EQ(m.StagePrediction(1), r.pred);
        EXPECT_EQ(m.StageRuleIds(1), r.ids);
    }
}

TEST(Stage1Rules1to3, HydrophobicPairsTwoApart)
{
    expectRowsAfter(k1to3, {
        {"VAV", "EEE", "111"},   // both ends in VILMFY: the middle residue too
        {"VTV", "EEE", "111"},
        {"VGV", "   ", "   "},   // glycine between
        {"AALGRKPG", "E E     ", "1 1     "},   // A is hydrophobic class but not VILMFY: no middle mark
        {"", "", ""},
    });
}

TEST(Stage1Rules1to3, LysineOrArginineTwoAway)
{
    expectRowsAfter(k1to3, {
        // second form, K at the sequence's first position: E e E
        {"KDVGG", "EeE  ", "222  "},
        // second form right, K at the last position
        {"GGVDK", "  EeE", "  222"},
        // neither a sequence end nor another aspartate next to K-D
        {"GGKDVGG", "       ", "       "},
        // aspartate before the K-D pair
        {"DKDVGG", " EeE  ", " 222  "},
        // third form: only the K of I-V-L-x-K-G; the first form at anchor 2 is vetoed by the G at +3
        {"IVLAKG", "EEEEE ", "11112 "},
    });
}

TEST(Stage1Rules1to3, ChargedPairBeforeGlycine)
{
    expectRowsAfter(k1to3, {
        {"KRGLA", "EEEEE", "33333"},
        {"KRGFA", "     ", "     "},   // phenylalanine anchor
        // the right block from anchor 2 overwrites the '1' marks at 1 and 2
        {"AALGRKAG", "EEEEEE  ", "133333  "},
        {"AALGRKPG", "E E     ", "1 1     "},   // proline at +4
    });
}

TEST(Stage1Rules4toA, SharedScanAndCysteinePairs)
{
    expectRowsAfter(k4toA, {
        {"GAGDG", " E   ", " 7   "},
        {"AKE", "E E", "7 6"},   // '6' after '4' at the glutamate, '7' at the anchor
        {"VAT", "EEE", "878"},
        {"ADK", "EeE", "722"},   // the '2' of the first method survives at the D and K
        {"CKKCC", "EEEEE", "99999"},
        {"CMKKCCM", "EEEEEEE", "7999997"},
        {"CAC", "EEE", "AAA"},   // scan 2 after rule '7'
    });
}

TEST(Stage1RulesBtoF, HydrophobicWindows)
{
    expectRowsAfter(kBtoF, {
        {"GLEKVLKAG", " EEEEEEE ", " CCCCC27 "},
        // rule 'C' vetoed (I at +4 and +6 around a polar residue); rule 'B' found a pair
        {"GLEKVLKIG", " EEEEEEE ", " BBBBB17 "},
        // right scan from anchor 3, left scan from anchor 6
        {"GAVLEKVLAG", " EEEEEEEE ", " 7CCCCCC7 "},
        // W, two polar, W, hydrophobic: the search finds a pair but the W test vetoes the mark
        {"AWKEWLA", "EEEEEEE", "7764777"},
    });
}

TEST(Stage1RulesBtoF, CysteineMotifsCleared)
{
    expectRowsAfter(kBtoF, {
        {"ACGSCA", "E    E", "7DDDD7"},
        {"ACKACA", "E    E", "7DDDD7"},
        {"ACEQCA", "E    E", "7DDDD7"},
        {"ACFFCA", "E    E", "7DDDD7"},
        {"ACAACA", "EEEEEE", "777777"},
        {"ACLLCA", "EEEEEE", "777777"},
        {"CANAC", "E   E", "7EEE7"},
        // blocks 2 and 1 of rule 'E'; the cysteine at 6 lies in the rule-'B' window 2..6
        {"ACCSAACA", "EE    EE", "77EEEEB7"},
        // blocks 1 and 3; the cysteine at 1 lies in the rule-'B' window 1..5
        {"ACAASCCA", "EE    EE", "7BEEEE77"},
    });
}

TEST(Stage1RulesBtoF, IsoleucinePairBeforeLysine)
{
    expectRowsAfter(kBtoF, {
        {"AIKEIKA", "EEEEEEE", "7FFFFF7"},
        {"AKIEKIA", "EEEEEEE", "7FFFFF7"},
    });
}

TEST(Stage1RulesGtoK, MotifMarks)
{
    expectRowsAfter(kGtoK, {
        {"IDAVAK", "EEEEEE", "7GG772"},
        {"KAVADI", "EEEEEE", "277GG7"},
        {"AIDVA", "EEEEE", "77I77"},
        {"IDV", "EEE", "7I7"},
        {"DIDVA", " E EE", " 7 77"},   // aspartate before the motif
        {"AAGLK", "EEEE ", "77J7 "},
        {"KLGAA", " EEEE", " 7J77"},
        {"ALGLA", "EEEEE", "77J77"},
        {"VGEIL", "EEEEE", "7KK77"},
        {"LIEGV", "EEEEE", "77KK7"},
    });
}

TEST(Stage1RulesGtoK, WindowWithPartnerOutside)
{
    expectRowsAfter(kGtoK, {
        {"GGGGFKEAAGFGG", "    EEEEE E  ", "    HHHHH 7  "},   // partner at i+6
        {"GFGGFKEAAGG", " E  EEEEE  ", " 7  HHHHH  "},       // partner at i-3
        {"GFSGFKEAAGG", " E  EEEEE  ", " 7  76677  "},       // serine between
        {"LGAGLKEAAGG", "E E EEEEE  ", "7 7 HHHHH  "},       // partner at i-4
        {"LGVGLKEAAGG", "E E EEEEE  ", "7 7 76677  "},       // anchor L with V at -2
        {"GGAAEKFGGFGG", "  EEEEE  E  ", "  HHHHH  7  "},     // mirror, partner at i+3
        {"GGAAEKFGPFGG", "  EEEEE  E  ", "  77567  7  "},     // proline between
        // window at the start: nothing to its left is read; no partner to its right
        {"FKEAAGG", "EEEEE  ", "76677  "},
    });
}

TEST(Stage1RulesLtoP, MarksAndClears)
{
    expectRowsAfter(kLtoP, {
        {"HGH", "E E", "L L"},
        {"KGL", "E E", "L L"},
        {"LGK", "E E", "L L"},
        {"VSGLL", "EEEEE", "MMMMM"},
        {"LLGSV", "EEEEE", "MMMMM"},
        {"AVSGLLA", "EE  EEE", "77  777"},   // alanine on both flanks
        {"GVSGLLA", " E  EEE", " 7  777"},   // glycine flank
        {"VSGLLPA", "EEEEE E", "MMMMM 7"},   // anchor 0: flank vetoes not made
        {"AVSGLL", "EEEEEE", "7MMMMM"},      // anchor n-5
        {"PVSGLL", " EEEEE", " MMMMM"},
        {"ALLGSVP", "EEE  E ", "777  7 "},   // mirror anchor 5, proline at +1
        {"AAIGVAA", "EEEEEEE", "777N777"},
        {"GAIGVAA", " EE EEE", " 77 777"},   // glycine at -3
        {"DNADN", "     ", "  O  "},
        {"VDIDKV", "E    E", "7PPPP7"},
        {"VKDIDV", "E    E", "7PPPP7"},
    });
}

TEST(Stage1RulesPR, EveryGlutamateLast)
{
    expectRowsAfter(kPR, {
        {"VDIDEV", "E   EE", "7PPPR7"},
        {"GEG", " E ", " R "},
        {"ACEQCA", "E E  E", "7DRDD7"},   // the glutamate cleared by rule 'D' is marked again
        {"", "", ""},
    });
}

TEST(ApplyRuleStage1, RebuildsBothStringsFromBlanks)
{
    PredictionModel m;
    stage_test::prepare(m, "ACEQCA");
    m.StagePrediction(1) = "HHHHHHHHHH";   // left over from another protein, wrong length
    m.StageRuleIds(1) = "ZZ";
    m.ApplyRuleStage1();
    EXPECT_EQ(m.StagePrediction(1), "E E  E");
    EXPECT_EQ(m.StageRuleIds(1), "7DRDD7");
    // stage 2's strings are not the stage-1 driver's business
    EXPECT_EQ(m.StagePrediction(2), "      ");
}

// ---- "Pairs.txt" ----

const std::string kHeader = "\xD2\xBB   B \xC6\xF4\xB6\xAF\n";

class Stage1PairsLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = test_support::OpenScratchPairsLog(m, "kelvorn_stage1_pairs_");
        ASSERT_TRUE(m.PairsLog.is_open());
    }
    void TearDown() override { test_support::CloseScratchPairsLog(m, path_); }
    void analyze(const std::string& seq)
    {
        stage_test::prepare(m, seq);
        m.ApplyRuleStage1();
    }
    std::string logBytes() { return test_support::ReadScratchPairsLog(m, path_); }

    PredictionModel m;
    std::filesystem::path path_;
};

TEST_F(Stage1PairsLog, HeaderAloneWhenNoWindowIsSearched)
{
    m.PairMode = 2;
    analyze("");
    analyze("GGKDVGG");
    EXPECT_EQ(m.PairMode, 0);
    EXPECT_EQ(logBytes(), kHeader + kHeader);
}

TEST_F(Stage1PairsLog, VetoedWindowKeepsItsSearchLines)
{
    // Anchor 1: W K E W L passes every test before the search, the search records the window
    // W-K-E-W-L (W pairs with the W at 4), and then the W test vetoes the mark.
    analyze("AWKEWLA");
    EXPECT_EQ(logBytes(), kHeader + test_support::SearchLine(1, 5) + "WKEWL\n");
    EXPECT_EQ(m.StageRuleIds(1).find('B'), std::string::npos);
    EXPECT_EQ(m.PairMode, 0);
}

TEST_F(Stage1PairsLog, SearchesInAnchorOrderRightBeforeLeft)
{
    // Anchor 1 right (1..5): no pair inside; anchor 2 right (2..6): C..C window; anchor 5 left (1..5)
    // again without a pair. Then, as a second protein, the window 1..5 of ALAKLLA is searched as the
    // right window of anchor 1 and again as the left window of anchor 5: the lists are emptied
    // before each search, so both searches record it.
    analyze("ACCSAACA");
    EXPECT_EQ(m.StageRuleIds(1), "77EEEEB7");
    analyze("ALAKLLA");
    EXPECT_EQ(logBytes(), kHeader + test_support::SearchLine(1, 5) + test_support::SearchLine(2, 6) + "CSAAC\n" + test_support::SearchLine(1, 5) +
                              kHeader + test_support::SearchLine(1, 5) + "LAKLL\n" + test_support::SearchLine(1, 5) + "LAKLL\n");
}

TEST_F(Stage1PairsLog, WindowsTouchingASequenceEndAreNeverSearched)
{
    // L A K L L at 0..4 and at 1..5 of a six-residue sequence: the right window needs i >= 1 and
    // i < n-5, the left one 5 <= i < n-1, so neither is searched.
    analyze("LAKLLA");
    analyze("ALAKLL");
    EXPECT_EQ(logBytes(), kHeader + kHeader);
}

// ---- invariants ----

constexpr std::string_view kStage1Ids = "123456789ABCDEFGHIJKLMNOPR";

TEST(Stage1Invariants, RealSequences)
{
    const auto seqs = stage_test::realSequences();
    ASSERT_GT(seqs.size(), 300u);
    PredictionModel m;
    for (const auto& [name, seq] : seqs) {
        SCOPED_TRACE(name);
        stage_test::prepare(m, seq);
        m.ApplyRuleStage1();
        stage_test::expectStageShape(m, 1, "Ee ", kStage1Ids);
        // every glutamate ends stage 1 as 'E' with 'R'
        for (std::size_t i = 0; i < seq.size(); ++i) {
            if (seq[i] != 'E') continue;
            EXPECT_EQ(m.StagePrediction(1)[i], 'E') << i;
            EXPECT_EQ(m.StageRuleIds(1)[i], 'R') << i;
        }
    }
}

TEST(Stage1Invariants, RandomSequencesOfAllLetters)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> len(0, 300);
    std::uniform_int_distribution<int> letter(0, 25);
    PredictionModel m;
    for (int round = 0; round < 300; ++round) {
        std::string seq(static_cast<std::size_t>(len(rng)), 'A');
        for (char& c : seq) c = static_cast<char>('A' + letter(rng));
        SCOPED_TRACE(seq);
        stage_test::prepare(m, seq);
        m.ApplyRuleStage1();
        stage_test::expectStageShape(m, 1, "Ee ", kStage1Ids);
    }
}

}  // namespace
}  // namespace kelvorn
