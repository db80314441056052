// The rule pipeline pinned on real proteins: the final prediction of every sequence of
// tests/data/rules/real_sequences.txt and the whole "Pairs.txt" that those sequences write, run one
// after another through one model as the batch runs them, byte for byte.
//
// The expected files were written from the rules as they stood when they were taken. Regenerate
// them only after a change that alters the prediction on purpose:
//   KELVORN_REGEN=1 build/tests/kelvorn_rules_tests --gtest_filter='RulesGolden.*'
// and read the difference before checking it in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "real_sequences.h"
#include "rule_test_support.h"
#include "rules/core/prediction_model.h"

namespace {

using namespace kelvorn;

const std::string kPredictions = std::string(KELVORN_TEST_DATA) + "/rules/golden_predictions.txt";
const std::string kPairs = std::string(KELVORN_TEST_DATA) + "/rules/golden_pairs.txt";

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool regenerating()
{
    const char* v = std::getenv("KELVORN_REGEN");
    return v != nullptr && std::string(v) == "1";
}

}  // namespace

TEST(RulesGolden, FinalPredictionsAndPairTraceOfRealSequences)
{
    PredictionModel m;
    const auto pairsPath = test_support::OpenScratchPairsLog(m, "rules_golden_");
    ASSERT_TRUE(m.PairsLog.is_open());

    // One "NAME" line and one line with the final prediction (blanks kept) per protein.
    std::string predictions;
    const auto sequences = test_data::RealSequences();
    ASSERT_GT(sequences.size(), 300u);
    for (const auto& [name, sequence] : sequences) {
        m.ProteinSequence = sequence;
        ASSERT_EQ(m.AnalyzeProtein(), 1) << name;
        ASSERT_EQ(m.StagePrediction(5).size(), sequence.size()) << name;
        predictions += name + "\n" + m.StagePrediction(5) + "\n";
    }
    const std::string pairs = test_support::ReadScratchPairsLog(m, pairsPath);
    test_support::CloseScratchPairsLog(m, pairsPath);

    if (regenerating()) {
        std::ofstream(kPredictions, std::ios::binary | std::ios::trunc) << predictions;
        std::ofstream(kPairs, std::ios::binary | std::ios::trunc) << pairs;
    }
    const std::string expectedPredictions = readAll(kPredictions);
    ASSERT_FALSE(expectedPredictions.empty());
    EXPECT_EQ(predictions, expectedPredictions);
    // Compared whole, but reported by line, so that a difference names its place.
    const std::string expectedPairs = readAll(kPairs);
    EXPECT_EQ(pairs.size(), expectedPairs.size());
    std::size_t at = 0, line = 1;
    while (at < pairs.size() && at < expectedPairs.size() && pairs[at] == expectedPairs[at]) {
        if (pairs[at] == '\n') ++line;
        ++at;
    }
    EXPECT_TRUE(pairs == expectedPairs) << "Pairs.txt differs first at line " << line;
}
