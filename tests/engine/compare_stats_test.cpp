// The per-chain comparison of the engine's letters with the file's and with DSSP's.
#include "engine/compare_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine_test_support.h"

namespace kelvorn::engine {
namespace {

TEST(CompareStats, LetterAgreementAndCorrelation)
{
    LetterAgreement r;
    // Positions under 'X' in the reference are not counted.
    ASSERT_EQ(count_letter_agreement("HHCCHH", "HCCHHX", 6, 'H', r), 1);
    EXPECT_EQ(r.both, 2);
    EXPECT_EQ(r.neither, 1);
    EXPECT_EQ(r.compared_only, 1);
    EXPECT_EQ(r.reference_only, 1);
    EXPECT_FLOAT_EQ(r.agreement, 0.6f);
    ASSERT_EQ(correlation_coefficient(r), 1);
    EXPECT_NEAR(r.correlation, (2.0 * 1 - 1.0 * 1) / std::sqrt(2.0 * 2 * 3 * 3), 1e-6);

    LetterAgreement none;
    EXPECT_EQ(count_letter_agreement("XX", "XX", 2, 'H', none), 0);
    EXPECT_EQ(none.agreement, 0.0f);

    // No 'H' at all: undefined. Every position 'H' in both: defined by the counts, but one margin is
    // empty, so it is reported as undefined too.
    LetterAgreement empty;
    count_letter_agreement("CCC", "CCC", 3, 'H', empty);
    EXPECT_EQ(correlation_coefficient(empty), 0);
    LetterAgreement full;
    count_letter_agreement("HHH", "HHH", 3, 'H', full);
    EXPECT_EQ(correlation_coefficient(full), 0);
}

TEST(CompareStats, RunEditsAndMasks)
{
    struct Case {
        std::string text;
        int max_length;
        std::string expected;
    } cases[] = {
        {"CEECEEEC", 2, "CyyCEEEC"},
        {"EECEEE", 2, "yyCEEE"},  // a run reaching the end stays
        {"CCCC", 3, "CCCC"},
    };
    for (Case c : cases) {
        remove_short_runs(c.text.data(), static_cast<int>(c.text.size()), 'E', 'y', c.max_length);
        EXPECT_EQ(c.text, c.expected);
    }

    std::string a = "CECCEEC";
    std::string b = "CCCCCCE";
    remove_isolated_letters(a.data(), b.data(), "CCCCCCC", 7, 'E', 'C');
    EXPECT_EQ(a, "CCCCEEC");  // position 1 was isolated; 4-6 hold up each other
    EXPECT_EQ(b, "CCCCCCE");
    struct Isolated {
        std::string a, b, reference, a_after, b_after;
    } isolated[] = {
        {"CECC", "CECC", "CCCC", "CCCC", "CCCC"},  // in both strings: both lose it
        {"CCCC", "CCEC", "CCCC", "CCCC", "CCCC"},  // in the second string alone
        {"CECC", "CCCC", "CECC", "CECC", "CCCC"},  // the reference has it there: kept
        {"ECCE", "CCCC", "CCCC", "CCCC", "CCCC"},  // at both ends
        {"CECC", "CCEC", "CCCC", "CECC", "CCEC"},  // a neighbour in the other string holds it
    };
    for (Isolated c : isolated) {
        remove_isolated_letters(c.a.data(), c.b.data(), c.reference.c_str(), 4, 'E', 'C');
        EXPECT_EQ(c.a, c.a_after) << c.reference;
        EXPECT_EQ(c.b, c.b_after) << c.reference;
    }

    std::string x = "HEC", y = "HCC", z = "EEE";
    mask_equal_positions(x.data(), y.data(), z.data(), 3);
    EXPECT_EQ(x, "XEX");
    EXPECT_EQ(y, "XCX");
    EXPECT_EQ(z, "XEX");

    EXPECT_FLOAT_EQ(identity_fraction("HHEC", "HCEC", 4), 0.75f);
}

TEST(CompareStats, SegmentOverlapAndBetterWorse)
{
    float covered = 0, uncovered = 0;
    segment_overlap_scores("CCCC", 4, "EEEE", 4, 'E', 0.5f, covered, uncovered);
    EXPECT_EQ(covered, -1.0f);
    EXPECT_EQ(uncovered, -1.0f);
    // Reference runs 1-4 and 8-9; other runs 2-3 (half of 1-4: covered, and itself inside it), 7
    // (overlap 0 with 8-9: uncovered) and 9 (half of 8-9: covered). Uncovered 1 over 2 reference runs.
    segment_overlap_scores("CEEEECCCEEC", 11, "CCEECCCECEC", 11, 'E', 0.5f, covered, uncovered);
    EXPECT_FLOAT_EQ(covered, 1.0f);
    EXPECT_FLOAT_EQ(uncovered, 0.5f);

    int better = 0, worse = 0;
    // One segment 1..4: engine differs from the file at 2 positions, DSSP at none -> worse.
    EXPECT_EQ(segment_better_worse("CHHCCC", "CHHHHC", "CHHHHC", 6, 'H', better, worse), 1);
    EXPECT_EQ(better, 0);
    EXPECT_EQ(worse, 1);
    EXPECT_EQ(segment_better_worse("HHCCHH", "HHCCCC", "CCCCHH", 6, 'H', better, worse), 2);
    EXPECT_EQ(better + worse, 1);
}

TEST(CompareStats, SegmentAgreementCounts)
{
    // A segment runs over positions where all three strings keep the letter of the position before;
    // a string is Y when it has the letter at least minimum-1 times in it. Y strings beside N ones
    // are marked from the position before the start; runs of at most minimum-1 letters that end
    // before the end become the mark too.
    struct Case {
        std::string a, b, c;
        char letter;
        int min_length;
        int yyn, nyy, ynn, nny;
        std::string a_after, b_after, c_after;
    } cases[] = {
        {"CHHHHHHC", "CHHHHHHC", "CCCCCCCC", 'H', 4, 1, 0, 0, 0, "CzzzzzzC", "CzzzzzzC", "CCCCCCCC"},
        {"CCCCCCCC", "CHHHHHHC", "CHHHHHHC", 'H', 4, 0, 1, 0, 0, "CCCCCCCC", "CzzzzzzC", "CzzzzzzC"},
        {"CHHHHHHC", "CCCCCCCC", "CCCCCCCC", 'H', 4, 0, 0, 1, 0, "CzzzzzzC", "CCCCCCCC", "CCCCCCCC"},
        {"CCCCCCCC", "CCCCCCCC", "CHHHHHHC", 'H', 4, 0, 0, 0, 1, "CCCCCCCC", "CCCCCCCC", "CzzzzzzC"},
        // Exactly minimum-1 positions after the first column of the segment are enough.
        {"CHHHHC", "CHHHHC", "CCCCCC", 'H', 4, 1, 0, 0, 0, "CzzzzC", "CzzzzC", "CCCCCC"},
        // Agreed helix 1..5, then DSSP stops: the mark starts at 6, the position before the second
        // segment's start, and leaves the agreed part.
        {"CHHHHHHHHHHC", "CHHHHHHHHHHC", "CHHHHHCCCCCC", 'H', 4, 1, 0, 0, 0, "CHHHHHzzzzzC", "CHHHHHzzzzzC",
         "CHHHHHCCCCCC"},
        // A segment from position 1 on takes in position 0 through the comparison with it.
        {"HHHHC", "HHHHC", "CCCCC", 'H', 4, 1, 0, 0, 0, "zzzzC", "zzzzC", "CCCCC"},
        // The last position closes the segment without joining it; its run reaches the end and stays.
        {"CHHHHH", "CHHHHH", "CCCCCC", 'H', 4, 1, 0, 0, 0, "CzzzzH", "CzzzzH", "CCCCCC"},
        // All three agree: nothing counted or marked.
        {"CHHHHHHC", "CHHHHHHC", "CHHHHHHC", 'H', 4, 0, 0, 0, 0, "CHHHHHHC", "CHHHHHHC", "CHHHHHHC"},
        // YNY is none of the four patterns, but the Y strings are still marked.
        {"CHHHHHHC", "CCCCCCCC", "CHHHHHHC", 'H', 4, 0, 0, 0, 0, "CzzzzzzC", "CCCCCCCC", "CzzzzzzC"},
        // DSSP's helix starting later closes the first segment (YYN over 1..5); the second segment
        // 7..8 is too short, and its runs of three become the mark.
        {"CHHHHHHHHC", "CHHHHHHHHC", "CCCCCCHHHC", 'H', 4, 1, 0, 0, 0, "CzzzzzzzzC", "CzzzzzzzzC", "CCCCCCzzzC"},
        // The change comes too early: two positions are not enough, nothing is counted.
        {"CHHHHHHHHC", "CHHHHHHHHC", "CCCCHHHHHC", 'H', 4, 0, 0, 0, 0, "CHHHHHHHHC", "CHHHHHHHHC", "CCCCHHHHHC"},
        // A short run is marked, one reaching the end stays; position 0 is never examined.
        {"CHHCCCHH", "CCCCCCCC", "HHCCCCCC", 'H', 4, 0, 0, 0, 0, "CzzCCCHH", "CCCCCCCC", "zzCCCCCC"},
        // Minimum length 1 (the strands of the statistics line): every string is always Y.
        {"CEECCCCC", "CCCCCCCC", "CEEEEEEC", 'E', 1, 0, 0, 0, 0, "CEECCCCC", "CCCCCCCC", "CEEEEEEC"},
        // A minimum length not below the string length: nothing happens.
        {"CHCC", "CCCC", "CCCC", 'H', 4, 0, 0, 0, 0, "CHCC", "CCCC", "CCCC"},
    };
    for (Case c : cases) {
        int yyn = 0, nyy = 0, ynn = 0, nny = 0;
        segment_agreement_counts(c.a.data(), c.b.data(), c.c.data(), static_cast<int>(c.a.size()), c.letter,
                                 c.min_length, c.letter == 'H' ? 'z' : 'y', yyn, nyy, ynn, nny);
        EXPECT_EQ(yyn, c.yyn) << c.a_after;
        EXPECT_EQ(nyy, c.nyy) << c.a_after;
        EXPECT_EQ(ynn, c.ynn) << c.a_after;
        EXPECT_EQ(nny, c.nny) << c.a_after;
        EXPECT_EQ(c.a, c.a_after);
        EXPECT_EQ(c.b, c.b_after);
        EXPECT_EQ(c.c, c.c_after);
    }
}

std::unique_ptr<Chain> letters_chain(const std::string& engine, const std::string& given, const std::string& dssp)
{
    auto chain = new_chain();
    chain->id = 'A';
    copy_text(chain->file_name, "x.pdb");
    for (std::size_t i = 0; i < engine.size(); ++i) {
        Residue r;
        copy_text(r.name, "ALA");
        r.props.assigned_letter = engine[i];
        r.props.file_given_letter = given[i];
        r.props.dssp_letter = dssp[i];
        chain->residues.push_back(r);
    }
    return chain;
}

std::string report_of(ChainList& chains, int segments)
{
    return testing_support::written(
        [&](std::FILE* f) { report_assignment_differences(chains, static_cast<int>(chains.size()), segments, f); });
}

TEST(CompareStats, StatisticsLine)
{
    ChainList chains;
    // No helix anywhere, a lone engine 'E' with nothing around it, no file strands.
    chains.push_back(letters_chain("CCECCCCC", "CCCCCCCC", "CCCCCTCC"));
    const std::string line = report_of(chains, 0);
    EXPECT_EQ(line.rfind("DIFF   None 1.0000   None 1.0000    None  0.0000 | ", 0), 0u) << line;
    EXPECT_NE(line.find("-1.0000 -1.0000 | -1.0000 -1.0000 | "), std::string::npos) << line;
    // The isolated 'E' became 'C' before any count: engine-E counts 0 8 0 0.
    EXPECT_NE(line.find("|   0    8    0    0 |   0    8    0    0 | x.pdbA    8 0.00 | 0.000 0.000 0.000"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("PerCor  1.0000 PerCorDssp  1.0000\n\n"), std::string::npos) << line;

    chains[0]->valid = 0;
    EXPECT_EQ(report_of(chains, 1), "");
    chains[0]->valid = 1;
    EXPECT_EQ(report_of(chains, 1).rfind("DIFF_EL ", 0), 0u);
    EXPECT_NE(report_of(chains, 1).find(" FullH: YYN  0 NYY  0 YNN  0 NNY  0 "), std::string::npos);
}

TEST(CompareStats, OtherLettersCountAsCoil)
{
    // 'b', 'G', 'I', 'T' (and 'S', 'P' of DSSP) are coil in every comparison; 'B' is a strand in the
    // engine's and DSSP's letters. Only the file's all-letter fraction still sees them.
    const std::string engine = "CHHHHHHbGITCCBEEECCEEEBCCGGG";
    const std::string given = "CHHHHHHCGITTCCEEECCEEEECIIIC";
    const std::string dssp = "SHHHHHHTTbICCEEEBCCEEEPSTGGG";
    auto plain = [](std::string s, const std::string& coil) {
        for (char& c : s) {
            if (coil.find(c) != std::string::npos) c = 'C';
            if (c == 'B') c = 'E';
        }
        return s;
    };
    ChainList mixed;
    mixed.push_back(letters_chain(engine, given, dssp));
    ChainList simple;
    simple.push_back(letters_chain(plain(engine, "bGIT"), plain(given, "GIT"), plain(dssp, "bGITSP")));
    for (int segments : {0, 1}) {
        std::string a = report_of(mixed, segments);
        std::string b = report_of(simple, segments);
        // The chain's file-given fraction of all five letters is the one figure that differs.
        const std::size_t at = a.find(" 0.00 | ");
        ASSERT_NE(at, std::string::npos) << a;
        EXPECT_EQ(a.substr(at + 8, 5), "0.714");  // 20 of 28 residues
        EXPECT_EQ(b.substr(at + 8, 5), "0.464");  // 13 of 28
        a.erase(at + 8, 5);
        b.erase(at + 8, 5);
        EXPECT_EQ(a, b);
    }
}

}  // namespace
}  // namespace kelvorn::engine
