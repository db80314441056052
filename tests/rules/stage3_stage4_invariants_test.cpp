// Invariants of stages 3 and 4 over the real sequences of the sample structures and over random
// sequences: what each stage may write, that every write carries its rule's identifier, that stage 4
// clears whole short strands only, and that the strand list left for stage 5 is that of stage 4.
#include "rule_test_support.h"
#include "real_sequences.h"
#include "rules/core/prediction_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvorn {
namespace {

using Segments = std::vector<std::pair<int, int>>;

bool in(char c, std::string_view group) { return group.find(c) != std::string_view::npos; }

// Stage-3 identifiers of the rules that mark 'E' and of those that clear.
constexpr std::string_view kMarking = "1235678ACDEFGHJLMOPQRTYZ";
constexpr std::string_view kClearing = "9BKNSUVX";

struct Protein : PredictionModel {
    explicit Protein(const std::string& seq) { load(seq); }
    void load(const std::string& seq)
    {
        test_support::PrepareProtein(*this, seq);
    }
};

// A stage-2 prediction made of runs, and stage-1 identifiers, drawn from a generator of its own.
void presetEarlierStages(Protein& m, unsigned seed)
{
    std::mt19937 rng(seed);
    const int n = m.length();
    std::string& pred2 = m.StagePrediction(2);
    const char letters[] = {' ', ' ', 'E', 'E', 'e', 'H'};
    for (int i = 0; i < n;) {
        const char c = letters[rng() % 6];
        const int len = 1 + static_cast<int>(rng() % 7);
        for (int j = 0; j < len && i < n; ++j, ++i) pred2[static_cast<std::size_t>(i)] = c;
    }
    std::string& ids1 = m.StageRuleIds(1);
    for (char& c : ids1) c = " BCHA1"[rng() % 6];
}

Segments strandRuns(const std::string& pred, int minLen)
{
    Segments out;
    const int n = static_cast<int>(pred.size());
    for (int i = 0; i < n;) {
        if (!in(pred[static_cast<std::size_t>(i)], "Ee")) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < n && in(pred[static_cast<std::size_t>(j + 1)], "Ee")) ++j;
        if (j - i + 1 >= minLen) out.emplace_back(i, j);
        i = j + 1;
    }
    return out;
}

Segments toPairs(const SegmentLists& lists)
{
    Segments out;
    for (std::size_t i = 0; i < lists.size(); ++i) out.emplace_back(lists.start(i), lists.end(i));
    return out;
}

struct Tally {
    int stage3Writes = 0;
    int stage4Clears = 0;
};

void checkStages3and4(Protein& m, const std::string& name, Tally& tally)
{
    SCOPED_TRACE(name);
    const std::string& seq = m.ProteinSequence;
    const std::size_t n = seq.size();
    const std::string pred2 = m.StagePrediction(2);
    m.ApplyRuleStage3();
    m.ApplyRuleStage4();
    const std::string& pred3 = m.StagePrediction(3);
    const std::string& ids3 = m.StageRuleIds(3);
    const std::string& pred4 = m.StagePrediction(4);
    const std::string& ids4 = m.StageRuleIds(4);
    ASSERT_EQ(pred3.size(), n);
    ASSERT_EQ(ids3.size(), n);
    ASSERT_EQ(pred4.size(), n);
    ASSERT_EQ(ids4.size(), n);
    EXPECT_EQ(m.StagePrediction(2), pred2);

    // Rule 'I' blanks the residue between two glycines without writing its identifier there.
    auto ruleIBlank = [&](std::size_t i) {
        return pred3[i] == ' ' && i > 0 && i + 1 < n && seq[i - 1] == 'G' && seq[i + 1] == 'G';
    };
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(in(pred3[i], " EeH"));
        ASSERT_TRUE(ids3[i] == ' ' || in(ids3[i], kMarking) || in(ids3[i], kClearing) || ids3[i] == 'I');
        if (pred3[i] != pred2[i]) {
            ASSERT_TRUE(in(pred3[i], "E "));
            ASSERT_TRUE(ids3[i] != ' ' || ruleIBlank(i));
        }
        if (in(ids3[i], kMarking)) {
            ASSERT_TRUE(pred3[i] == 'E' || ruleIBlank(i));
        }
        if (in(ids3[i], kClearing)) {
            ASSERT_EQ(pred3[i], ' ');
        }
        if (ids3[i] == 'I') {
            ASSERT_EQ(seq[i], 'G');
        }
        if (ids3[i] != ' ') ++tally.stage3Writes;

        // Stage 4 writes blanks over strand letters only, each with its rule's identifier.
        ASSERT_TRUE(ids4[i] == ' ' || in(ids4[i], "123"));
        if (ids4[i] != ' ') {
            ASSERT_EQ(pred4[i], ' ');
            ASSERT_TRUE(in(pred3[i], "Ee"));
            ++tally.stage4Clears;
        } else {
            ASSERT_EQ(pred4[i], pred3[i]);
        }
    }
    // Whole strands of three to five residues are cleared, never parts of one.
    for (const auto& [s, e] : strandRuns(pred3, 1)) {
        int cleared = 0;
        for (int p = s; p <= e; ++p) cleared += ids4[static_cast<std::size_t>(p)] != ' ';
        EXPECT_TRUE(cleared == 0 || (cleared == e - s + 1 && e - s >= 2 && e - s <= 4)) << s << ".." << e;
    }
    // The list stage 5 starts from.
    EXPECT_EQ(toPairs(m.StrandSegments), strandRuns(pred4, 3));
}

std::vector<std::pair<std::string, std::string>> readSequences() { return test_data::RealSequences(); }

TEST(Stage3and4Invariants, RealSequences)
{
    const auto proteins = readSequences();
    ASSERT_GT(proteins.size(), 300u);
    Tally tally;
    Protein carried("");  // one model for the whole batch, like the application's
    unsigned seed = 1;
    for (const auto& [name, seq] : proteins) {
        carried.load(seq);
        presetEarlierStages(carried, seed);
        checkStages3and4(carried, name, tally);
        // Nothing of the previous protein leaks in: a fresh model gives the same strings.
        Protein fresh(seq);
        presetEarlierStages(fresh, seed);
        Tally ignored;
        checkStages3and4(fresh, name, ignored);
        EXPECT_EQ(fresh.StagePrediction(3), carried.StagePrediction(3)) << name;
        EXPECT_EQ(fresh.StageRuleIds(3), carried.StageRuleIds(3)) << name;
        EXPECT_EQ(fresh.StagePrediction(4), carried.StagePrediction(4)) << name;
        EXPECT_EQ(fresh.StageRuleIds(4), carried.StageRuleIds(4)) << name;
        ++seed;
    }
    // The rules do act on real proteins.
    EXPECT_GT(tally.stage3Writes, 1000);
    EXPECT_GT(tally.stage4Clears, 100);
}

TEST(Stage3and4Invariants, RandomSequences)
{
    std::mt19937 rng(20240611u);
    const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string rich = "GGPPSTDNAVILEKRQWFCMYHBZX";  // motifs of the stages come up often
    Tally tally;
    for (int round = 0; round < 400; ++round) {
        const std::string& letters = round % 2 == 0 ? all : rich;
        const int n = static_cast<int>(rng() % 301);
        std::string seq;
        for (int i = 0; i < n; ++i) seq.push_back(letters[rng() % letters.size()]);
        Protein m(seq);
        presetEarlierStages(m, static_cast<unsigned>(round));
        checkStages3and4(m, seq, tally);
    }
    EXPECT_GT(tally.stage3Writes, 0);
    EXPECT_GT(tally.stage4Clears, 0);
}

}  // namespace
}  // namespace kelvorn
