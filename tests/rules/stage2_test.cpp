// Stage 2: the driver and its six rule methods on short sequences whose expected strings follow
// from the rule rows, and the shape of the result over real and random sequences.
#include "tests/rules/stage1_test_support.h"

#include <random>

namespace kelvorn {
namespace {

using stage_test::Row;

enum Stage2Method : std::size_t { k1to5 = 0, k6toA, kBtoF, kGtoK, kLtoO, kQtoS };

// In an expected prediction a '.' stands for stage 1's letter at that position, which stage 2
// copies and no rule of stage 2 wrote.
void expectRowsAfter(Stage2Method last, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        SCOPED_TRACE("sequence " + r.seq);
        PredictionModel m;
        stage_test::prepare(m, r.seq);
        stage_test::runStage2Through(m, last);
        std::string want = r.pred;
        for (std::size_t i = 0; i < want.size() && i < m.StagePrediction(1).size(); ++i)
            if (want[i] == '.') want[i] = m.StagePrediction(1)[i];
        EXPECT_EQ(m.StagePrediction(2), want);
        EXPECT_EQ(m.StageRuleIds(2), r.ids);
    }
}

TEST(ApplyRuleStage2, CopiesStageOneAndBlanksItsIdentifiers)
{
    PredictionModel m;
    stage_test::prepare(m, "GGKDVGG");
    m.ApplyRuleStage1();
    m.StagePrediction(1) = "EeH E e";   // whatever stage 1 left is carried forward unchanged
    m.StageRuleIds(2) = "ZZZZZZZZZZ";   // stale, wrong length
    m.ApplyRuleStage2();
    EXPECT_EQ(m.StagePrediction(2), "EeH E e");
    EXPECT_EQ(m.StageRuleIds(2), "       ");
    EXPECT_EQ(m.StagePrediction(1), "EeH E e");

    stage_test::prepare(m, "");
    m.ApplyRuleStage1();
    m.ApplyRuleStage2();
    EXPECT_EQ(m.StagePrediction(2), "");
    EXPECT_EQ(m.StageRuleIds(2), "");
}

TEST(Stage2Rules1to5, BasicAndAcidicPairs)
{
    expectRowsAfter(k1to5, {
        {"AAKAKAA", "..E.E..", "  1 1  "},
        {"AAKAKPA", ".......", "       "},   // proline at i+3
        {"ABC", "...", "   "},               // three residues: no rule of these methods fires
        {"", "", ""},
    });
}

TEST(Stage2Rules1to5, HelixAndItsClear)
{
    expectRowsAfter(k1to5, {
        {"DEARRR", "HHHHHH", "444444"},
        {"DEGRRR", "......", "      "},
        {"DEPRRR", "......", "      "},
        {"RRRAED", "HHHHHH", "444444"},   // mirror
        // rule '4' marks 3..8, then the mirror of rule '5' (anchor 4) clears the two aspartates
        {"LSADDARRR", "...  HHHH", "   554444"},
    });
}

TEST(Stage2Rules6toA, Motifs)
{
    expectRowsAfter(k6toA, {
        {"KKAEE", "EEEEE", "66666"},
        {"EEAKK", "EEEEE", "66666"},
        {"KGAEE", "EEEEE", "77777"},
        {"EEAGK", "EEEEE", "77777"},
        {"EEEEEE", "EEEEEE", "888888"},
        {"GEEEEEE", ".......", "       "},   // the only window is vetoed by the glycine before it
        {"EEEEEEE", "EEEEEEE", "8888888"},   // both windows
        {"GMNA", "    ", "9999"},
        {"ANMG", "    ", "9999"},
        {"LPSKLPSKL", "EEEEEEEEE", "AAAAAAAAA"},   // overlapping occurrences
        {"LKSPL", "EEEEE", "AAAAA"},
        {"KTSKD", "EEEEE", "AAAAA"},
        {"DKSTK", "EEEEE", "AAAAA"},   // mirror
    });
}

TEST(Stage2RulesBtoF, ChargedWindows)
{
    expectRowsAfter(kBtoF, {
        {"GEARKKYG", ".EEEEEE.", " BBBBBB "},   // one A and one Y are accepted
        {"EARKKYG", ".......", "       "},      // the window would start at position 0
        {"GEARKKY", ".......", "       "},      // the window would end at the last residue
        {"GEAKRAYG", "........", "        "},   // two alanines
        {"GERKAYEG", "........", "        "},   // the Glu at 1 has no partner inside the window
        // the eight-residue window 0..7 and the six-residue windows at 1 and 2
        {"NARKKEYKG", "EEEEEEEE.", "BBBBBBBB "},
    });
}

TEST(Stage2RulesBtoF, LeucineChains)
{
    expectRowsAfter(kBtoF, {
        {"LAGLAALAAL", "EEEEEEEEEE", "CCCCCCCCCC"},
        {"LGAALAALAAAL", "EEEEEEEEEEEE", "CCCCCCCCCCCC"},   // steps 4, 3, 4
        {"LAALAALAAL", "..........", "          "},        // no glycine
        {"LAGLAAL", ".......", "       "},                 // three leucines
        // the chain 0, 3 ends at two leucines; the scan goes on at 4 and marks the chain 4..16
        {"LAALLAGALAAALAAAL", "....EEEEEEEEEEEEE", "    CCCCCCCCCCCCC"},
        // the leucine at 1 lies inside the chain 0, 3 and is never an anchor
        {"LLALLGAALAAAL", ".............", "             "},
    });
}

TEST(Stage2RulesBtoF, FixedMotifs)
{
    expectRowsAfter(kBtoF, {
        {"DKEQD", "     ", "DDDDD"},
        {"DQEKD", "     ", "DDDDD"},
        {"KEALKAV", "EEEEEEE", "EEEEEEE"},
        {"KEALKPV", "EEEEEEE", "EEEEEEE"},   // +2 and +5 are not looked at
        {"VAKLAEK", "EEEEEEE", "EEEEEEE"},   // mirror
        {"ERLLR", "EEEEE", "FFFFF"},
        {"RLLRE", "EEEEE", "FFFFF"},
    });
}

TEST(Stage2RulesGtoK, Motifs)
{
    expectRowsAfter(kGtoK, {
        {"LCTDL", "     ", "GGGGG"},
        {"LCTAL", ".....", "     "},   // alanine is not of the polar class
        {"LKTCL", "     ", "GGGGG"},   // mirror
        {"KEEAR", "EEEEE", "HHHHH"},
        {"KAEEK", "EEEEE", "HHHHH"},   // mirror
        {"KKAAE", "EEEEE", "IIIII"},
        {"EAAKK", "EEEEE", "IIIII"},
        {"GKQEVIVEQKG", "           ", "JJJJJJJJJJJ"},   // both words, sharing the I at 5
        {"ADDAAKPA", "EEEEEEEE", "KKKKKKKK"},
        {"APKAADDA", "EEEEEEEE", "KKKKKKKK"},   // mirror
    });
}

TEST(Stage2RulesLtoO, WordsAndClears)
{
    expectRowsAfter(kLtoO, {
        {"GEFGKMIG", ".EEEEEE.", " LLLLLL "},
        {"IMKGFE", "EEEEEE", "LLLLLL"},
        {"EKGKKGKE", "EEEEEEEE", "LLLLLLLL"},   // "EKGKK" and "KKGKE" share the lysines at 3 and 4
        {"VEDLIRILDEV", "EEEEEEEEEEE", "LLLLLLLLLLL"},
        {"TAMT", "    ", "MMMM"},
        {"TSMT", "....", "    "},   // serine is not of the hydrophobic class
        {"TMAT", "    ", "MMMM"},
        {"NDVD", "    ", "MMMM"},
        {"DVDN", "    ", "MMMM"},
        {"EWPIL", "..E..", "  N  "},   // the proline only
        {"LIPWE", "..E..", "  N  "},
    });
}

TEST(Stage2RulesLtoO, ChargeTripletBetweenHydrophobics)
{
    expectRowsAfter(kLtoO, {
        {"KRLEKEVDA", "..EEEEE..", "  OOOOO  "},
        {"KALEKEVDA", ".........", "         "},   // the Glu at 5 has no K or R at 1 or 8
        {"LEKEVDAK", "........", "        "},     // eight residues: the scan needs n > 8
    });
}

TEST(Stage2RulesQtoS, MarksAndClears)
{
    expectRowsAfter(kQtoS, {
        {"FKNMI", "EEEEE", "QQQQQ"},
        {"LENRL", "EEEEE", "QQQQQ"},
        {"EAAEK", "EEEEE", "QQQQQ"},
        {"KEAAE", "EEEEE", "QQQQQ"},   // mirror
        {"VNNIV", ".  ..", " RR  "},
        {"IVNNV", "..  .", "  RR "},   // mirror
        {"DANAD", ".. ..", "  S  "},
        {"LADTV", ".   .", " SSS "},
        {"VTDAL", ".   .", " SSS "},   // mirror
    });
}

// ---- invariants ----

constexpr std::string_view kStage2Ids = "12456789ABCDEFGHIJKLMNOQRS";

void expectStage2Shape(const PredictionModel& m)
{
    stage_test::expectStageShape(m, 2, "EeH ", kStage2Ids);
    const std::string& p1 = m.StagePrediction(1);
    const std::string& p2 = m.StagePrediction(2);
    const std::string& d2 = m.StageRuleIds(2);
    for (std::size_t i = 0; i < p2.size() && i < d2.size() && i < p1.size(); ++i) {
        // unwritten positions keep stage 1's letter; only rule '4' writes helix
        if (d2[i] == ' ') {
            EXPECT_EQ(p2[i], p1[i]) << i;
        }
        if (p2[i] == 'H') {
            EXPECT_EQ(d2[i], '4') << i;
        }
    }
}

TEST(Stage2Invariants, RealSequences)
{
    const auto seqs = stage_test::realSequences();
    ASSERT_GT(seqs.size(), 300u);
    PredictionModel m;
    for (const auto& [name, seq] : seqs) {
        SCOPED_TRACE(name);
        stage_test::prepare(m, seq);
        m.ApplyRuleStage1();
        m.ApplyRuleStage2();
        expectStage2Shape(m);
    }
}

TEST(Stage2Invariants, RandomSequencesOfAllLetters)
{
    std::mt19937 rng(1234567);
    std::uniform_int_distribution<int> len(0, 300);
    std::uniform_int_distribution<int> letter(0, 25);
    PredictionModel m;
    for (int round = 0; round < 300; ++round) {
        std::string seq(static_cast<std::size_t>(len(rng)), 'A');
        for (char& c : seq) c = static_cast<char>('A' + letter(rng));
        SCOPED_TRACE(seq);
        stage_test::prepare(m, seq);
        m.ApplyRuleStage1();
        m.ApplyRuleStage2();
        expectStage2Shape(m);
    }
}

}  // namespace
}  // namespace kelvorn
