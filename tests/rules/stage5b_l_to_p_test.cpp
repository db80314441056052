// Stage 5 rules 'L', 'N', 'O' and 'P', each row on the rule method alone with the prediction preset.
#include "stage5b_fixture.h"

#include <string_view>
#include <vector>

namespace kelvorn::stage5b {
namespace {

void Check(const Row& r) { ExpectRow(&PredictionModel::Stage5RulesLtoP, r); }

// The sixteen word groups of rule 'L', word then reverse.
const std::vector<std::string> kLWords{
    "YVDDVW", "WVDDVY", "ERLLR",  "RLLRE",  "CKLDK",    "KDLKC",    "LGELLE", "ELLEGL",
    "MIECTV", "VTCEIM", "KLWVDRYL", "LYRDVWLK", "VRRLRE", "ERLRRV", "LYQL",   "LQYL",
    "EFGKMI", "IMKGFE", "EKGKK",  "KKGKE",  "KGEKE",    "EKEGK",    "VQLIKL", "LKILQV",
    "FKNMI",  "IMNKF",  "FKNMV",  "VMNKF",  "FKNML",    "LMNKF",    "VAAHF",  "FHAAV"};

TEST(RuleL, EveryWordMarksAStrandThatHoldsIt)
{
    for (const std::string& w : kLWords) {
        // The word inside a strand that has one Gly on either side of it.
        const std::string seq = "G" + w + "G";
        const std::string pred(seq.size(), 'E');
        Check({w.c_str(), "PP" + seq + "PP", "  " + pred + "  ", "  " + std::string(seq.size(), 'H') + "  ",
             "  " + std::string(seq.size(), 'L') + "  "});
    }
}

TEST(RuleL, WordsMustLieWhollyInsideTheStrand)
{
    for (const Row& r : {
             Row{"word of four", "LYQL", "EEEE", "HHHH", "LLLL"},
             Row{"word straddling the end", "ALYQL", "EEEE ", "=", ""},
             Row{"word straddling the start", "LYQLA", " EEEE", "=", ""},
         })
        Check(r);
}

// Rule 'L' motifs as the table lists them, one cell per offset: a letter group is a sequence test,
// "c:X" a class test, "!X" a negated sequence test, "-" no test.
const std::vector<std::vector<std::string_view>> kLMotifs{
    {"IVL", "A", "A", "FY", "FY", "-", "-"},             // 1a
    {"FY", "FY", "A", "A", "LIV", "-", "-"},             // 1b
    {"L", "-", "L", "P", "L", "L", "-"},                 // 2a
    {"L", "L", "P", "L", "-", "L", "-"},                 // 2b
    {"c:G", "VIL", "RK", "!VIL", "VIL", "ED", "VIL"},    // 3a
    {"VIL", "ED", "VIL", "!VIL", "RK", "VIL", "c:G"},    // 3b
    {"L", "L", "RKH", "RKH", "L", "-", "-"},             // 4a
    {"L", "RKH", "RKH", "L", "L", "-", "-"},             // 4b
    {"LIV", "KR", "KR", "c:R", "LIV", "E", "-"},         // 5a
    {"E", "LIV", "c:R", "KR", "KR", "LIV", "-"},         // 5b
    {"LIV", "LIV", "A", "LIV", "LIV", "-", "-"},         // 6
    {"LIV", "LIV", "E", "LIV", "c:G", "E", "K"},         // 7a
    {"K", "E", "c:G", "LIV", "E", "LIV", "LIV"},         // 7b
    {"K", "K", "LIV", "-", "E", "LIV", "-"},             // 8a
    {"LIV", "E", "-", "LIV", "K", "K", "-"},             // 8b
    {"LIV", "K", "A", "K", "LIV", "-", "-"},             // 9
    {"LIV", "K", "LIV", "G", "E", "c:G", "LIV"},         // 10a
    {"LIV", "c:G", "E", "G", "LIV", "K", "LIV"},         // 10b
    {"LIV", "A", "A", "c:R", "Y", "-", "-"},             // 11a
    {"Y", "c:R", "A", "A", "LIV", "-", "-"},             // 11b
    {"c:G", "D", "D", "c:G", "c:G", "K", "-"},           // 12a
    {"K", "c:G", "c:G", "D", "D", "c:G", "-"},           // 12b
    {"E", "c:G", "G", "K", "c:G", "c:G", "-"},           // 13a
    {"c:G", "c:G", "K", "G", "c:G", "E", "-"},           // 13b
    {"RK", "E", "L", "E", "RK", "-", "-"},               // 14
    {"E", "E", "L", "RK", "RK", "-", "-"},               // 15a
    {"RK", "RK", "L", "E", "E", "-", "-"},               // 15b
};

// A sequence that satisfies every cell: the first letter of a group, Met for the hydrophobic
// class, Gln for the polar class, Gly for a negated group, Thr where nothing is tested.
std::string Instance(const std::vector<std::string_view>& motif)
{
    std::string s;
    for (std::string_view cell : motif) {
        if (cell == "-") s += 'T';
        else if (cell == "c:G") s += 'M';
        else if (cell == "c:R") s += 'Q';
        else if (cell[0] == '!') s += 'G';
        else s += cell[0];
    }
    return s;
}

TEST(RuleL, EveryMotifMarksAFiveResidueStrandAndMayReadPastItsEnd)
{
    // Strand 0..4 has the single anchor 0; six- and seven-cell motifs read residues after it.
    for (std::size_t m = 0; m < kLMotifs.size(); ++m) {
        const std::string seq = Instance(kLMotifs[m]);
        const std::string name = "motif " + std::to_string(m) + " " + seq;
        Check({name.c_str(), seq, "EEEEE  ", "HHHHH  ", "LLLLL  "});
        // A Pro at the anchor fails every motif (and every other rule of the method).
        Check({(name + " without anchor").c_str(), "P" + seq.substr(1), "EEEEE  ", "=", ""});
    }
}

TEST(RuleL, MotifsAndLongMotifs)
{
    for (const Row& r : {
             // Motif 3a needs all seven positions inside the sequence.
             Row{"3a reaching past the sequence end", "MVRGVE", "EEEEE ", "=", ""},
             Row{"long a", "IIEKLTTE", "EEEEEEEE", "HHHHHHHH", "LLLLLLLL"},
             Row{"long a broken at +7", "IIEKLTTT", "EEEEEEEE", "=", ""},
             Row{"long b", "ETTLKELL", "EEEEEEEE", "HHHHHHHH", "LLLLLLLL"},
             Row{"long b broken at 0", "QTTLKELL", "EEEEEEEE", "=", ""},
             Row{"long a needs eight strand residues", "IIEKLTTE", "EEEEEEE ", "=", ""},
         })
        Check(r);
}

TEST(RuleN, CoreAndFlank)
{
    for (const Row& r : {
             Row{"forward, flank at -1", "AKKMEEG", " EEEEE ", " HHHHH ", " NNNNN "},
             Row{"forward, core without flank", "GKKMEEG", " EEEEE ", "=", ""},
             Row{"forward, flank at +6 behind Gly", "GKKMEEGA", " EEEEE  ", "=", ""},
             Row{"forward, flank at +6 behind Ser", "GKKMEESA", " EEEEE  ", " HHHHH  ", " NNNNN  "},
             Row{"forward, flank at +5", "GKKMEEAG", " EEEEE  ", " HHHHH  ", " NNNNN  "},
             Row{"mirror, flank at +1", "GEEMKKA", " EEEEE ", " HHHHH ", " NNNNN "},
             Row{"mirror, flank at -6 behind Gly", "AGEEMKKG", "  EEEEE ", "=", ""},
             Row{"mirror, flank at -6 behind Ser", "ASEEMKKG", "  EEEEE ", "  HHHHH ", "  NNNNN "},
         })
        Check(r);
}

TEST(RuleO, SixChargedOrAmideResidues)
{
    for (const Row& r : {
             Row{"six", "QERKQE", "EEEEEE", "HHHHHH", "OOOOOO"},
             Row{"five-residue strand", "QERKQE", "EEEEE ", "=", ""},
             Row{"Asp breaks the run", "QERDQE", "EEEEEE", "=", ""},
         })
        Check(r);
}

TEST(RuleP, WordsAndAlanineMotif)
{
    for (const char* w : {"RELLEL", "LELLER", "KIINLV", "VLNIIK", "YYARL", "LRAYY"}) {
        const std::string seq = std::string("G") + w + "G";
        Check({w, seq, std::string(seq.size(), 'E'), std::string(seq.size(), 'H'), std::string(seq.size(), 'P')});
    }
    for (const Row& r : {
             Row{"motif", "FASAY", "EEEEE", "HHHHH", "PPPPP"},
             Row{"motif with Thr in the middle", "FATAY", "EEEEE", "=", ""},
             Row{"motif past the strand end", "FASAY", "EEEE ", "=", ""},
         })
        Check(r);
}

TEST(RulesLtoP, MarkedSegmentsLeaveTheStrandList)
{
    // Rule 'L' turns the first strand into helix; 'N' to 'P' see only the second.
    Model m("LYQLGGQERKQE", "EEEE  EEEEEE");
    m.Stage5RulesLtoP(5);
    EXPECT_EQ(m.StagePrediction(5), "HHHH  HHHHHH");
    EXPECT_EQ(m.StageRuleIds(5), "LLLL  OOOOOO");
    ASSERT_EQ(m.StrandSegments.size(), 0u);
}

}  // namespace
}  // namespace kelvorn::stage5b
