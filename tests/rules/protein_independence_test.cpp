// The rule stages carry nothing from one protein to the next: every real sequence run in a model
// of its own, and in a model whose every member holds leftovers that no real run leaves, gives
// the final prediction and the "Pairs.txt" text of the run through one shared model, which the
// golden files pin (tests/rules/rules_golden_test.cpp). So the proteins of a batch can be analysed
// in any order, or at once, each with its own model and its trace kept apart.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "real_sequences.h"
#include "rule_test_support.h"
#include "rules/core/prediction_model.h"

namespace kelvorn {
namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kPredictions = std::string(KELVORN_TEST_DATA) + "/rules/golden_predictions.txt";
const std::string kPairs = std::string(KELVORN_TEST_DATA) + "/rules/golden_pairs.txt";

// The "NAME\nPREDICTION\n" record and the trace of one protein, analysed by m on a scratch log.
std::pair<std::string, std::string> analyse(PredictionModel& m, const std::string& name, const std::string& seq)
{
    const auto path = test_support::OpenScratchPairsLog(m, "independence_");
    m.ProteinSequence = seq;
    EXPECT_EQ(m.AnalyzeProtein(), 1) << name;
    std::string trace = test_support::ReadScratchPairsLog(m, path);
    test_support::CloseScratchPairsLog(m, path);
    return {name + "\n" + m.StagePrediction(5) + "\n", std::move(trace)};
}

// Leftovers in every member the stages keep: lists naming positions past any sequence, unordered
// segment lists, every position marked used, strings of other lengths, odd search modes.
void spoil(PredictionModel& m, int seed)
{
    m.ReferenceStructure = std::string(7, 'H');
    for (std::size_t i = 0; i < m.ResultStrings.size(); ++i)
        m.ResultStrings[i] = std::string(static_cast<std::size_t>(seed % 50) + i, "EHX e"[i % 5]);
    m.ZeroFillString = "1234";
    m.UsedPositions.clear();
    for (std::uint32_t p = 0; p < 5000; ++p) m.UsedPositions.push_back(p);
    m.SpareIntList = {9, 9, 9};
    m.PairWindowTriples = {100000, 3, 7, 1, 2};
    m.PairWindowGroupMode = 7;
    m.PairMode = seed % 4 + 1;   // 1, 2, 3 or 4: never the 0 that a run ends with
    m.HelixSegments.clear();
    m.HelixSegments.add(40, 900);
    m.HelixSegments.add(3, 8);
    m.StrandSegments.clear();
    m.StrandSegments.add(12, 20000);
    m.StrandSegments.add(0, 2);
    m.StrandSegments.add(5, 4);
}

TEST(ProteinIndependence, EachProteinInAModelOfItsOwnGivesTheSharedRun)
{
    std::string predictions, pairs;
    for (const auto& [name, sequence] : test_data::RealSequences()) {
        PredictionModel m;
        auto [record, trace] = analyse(m, name, sequence);
        predictions += record;
        pairs += trace;
    }
    EXPECT_TRUE(predictions == readAll(kPredictions));
    EXPECT_TRUE(pairs == readAll(kPairs));
}

// Every fourth protein, each after the model was left spoilt; the records and traces are compared
// with those of a fresh model protein by protein.
TEST(ProteinIndependence, LeftoversInEveryMemberChangeNothing)
{
    PredictionModel spoilt;
    int seed = 0;
    const auto sequences = test_data::RealSequences();
    for (std::size_t i = 0; i < sequences.size(); i += 4) {
        const auto& [name, sequence] = sequences[i];
        PredictionModel fresh;
        const auto expected = analyse(fresh, name, sequence);
        spoil(spoilt, seed++);
        const auto got = analyse(spoilt, name, sequence);
        EXPECT_EQ(got.first, expected.first) << name;
        EXPECT_TRUE(got.second == expected.second) << name;
    }
}

}  // namespace
}  // namespace kelvorn
