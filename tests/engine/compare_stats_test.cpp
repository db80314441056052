// The per-chain comparison of the engine's letters with the file's and with DSSP's.
#include "engine/compare_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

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
    // Reference runs 1-4 and 8-9; other runs 2-3 (covers the first), 7 (covers neither: 8-9 has
    // overlap 0 with it... 7 alone lies outside) and 8 (half of 8-9).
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
    std::FILE* f = std::tmpfile();
    report_assignment_differences(chains, static_cast<int>(chains.size()), segments, f);
    std::rewind(f);
    std::string text;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
    return text;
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

}  // namespace
}  // namespace kelvorn::engine
