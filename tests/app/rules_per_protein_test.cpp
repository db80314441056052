// The batch runs the rule stages of different proteins on different models at once. That gives the
// bytes of one model running them in turn only if a protein's prediction and pair trace depend on
// nothing a previous protein left in the model; this pins it on the real sequences, whose shared
// model output is the rules' golden files.
#include "rules/core/prediction_model.h"

#include "../rules/real_sequences.h"
#include "app_test_support.h"

#include <sstream>

namespace kelvorn {
namespace {

TEST(RulesPerProtein, AFreshModelForEachProteinWritesTheBytesOfOneSharedModel)
{
    std::string predictions, pairs;
    const auto sequences = test_data::RealSequences();
    ASSERT_GT(sequences.size(), 300u);
    for (const auto& [name, sequence] : sequences) {
        PredictionModel m;
        std::stringbuf trace;
        static_cast<std::ostream&>(m.PairsLog).rdbuf(&trace);
        m.ProteinSequence = sequence;
        ASSERT_EQ(m.AnalyzeProtein(), 1) << name;
        predictions += name + "\n" + m.StagePrediction(5) + "\n";
        pairs += trace.str();
    }
    const std::filesystem::path golden = std::filesystem::path(KELVORN_TEST_DATA) / "rules";
    EXPECT_TRUE(predictions == kelvorn::testing::readFile(golden / "golden_predictions.txt"));
    EXPECT_TRUE(pairs == kelvorn::testing::readFile(golden / "golden_pairs.txt"));
}

}  // namespace
}  // namespace kelvorn
