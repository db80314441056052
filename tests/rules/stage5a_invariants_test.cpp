// Stage 5 on real sequences (tests/data/rules/real_sequences.txt) and random ones: what must hold
// for every input, under the sanitizers too.
#include "real_sequences.h"
#include "stage5a_fixture.h"

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kelvorn::stage5a_test {
namespace {

// ---- invariants ----

std::vector<std::string> sampleSequences()
{
    std::vector<std::string> out;
    for (auto& [name, seq] : test_data::RealSequences()) out.push_back(seq);
    return out;
}

// Runs stage 5 on a preset stage-4 prediction and checks what must hold for every input.
void checkStage5(PredictionModel& m, const std::string& seq, const std::string& pred4)
{
    // The model is reused between calls, so the class string is emptied and refilled with one
    // class per residue to stay in step with the sequence.
    m.ProteinSequence = seq;
    m.ResidueClassString().clear();
    for (char c : seq) m.ResidueClassString().push_back(PredictionModel::ResidueClass(c));
    m.StagePrediction(4) = pred4;
    // rules '1' to 'F' on their own: every change of the prediction carries an identifier
    m.FindStrandSegments(4, 0, 3);
    // Starting from an exact copy with blank identifiers is what lets the loop below compare each
    // unmarked position with pred4.
    m.StagePrediction(5) = pred4;
    m.StageRuleIds(5).assign(seq.size(), ' ');
    m.Stage5Rules1to5(5);
    m.Stage5Rules6toA(5);
    m.Stage5RulesBtoF(5);
    const std::string& pred = m.StagePrediction(5);
    const std::string& ids = m.StageRuleIds(5);
    // These are fatal because the loop indexes both strings up to seq.size().
    ASSERT_EQ(pred.size(), seq.size());
    ASSERT_EQ(ids.size(), seq.size());
    for (std::size_t i = 0; i < seq.size(); ++i) {
        EXPECT_NE(std::string_view("EeH ").find(pred[i]), std::string_view::npos) << i;
        // The check runs one way only: a marked position may hold its old letter, as when rule '3'
        // turns a helix into strand and rule '5' turns it back.
        if (ids[i] == ' ') EXPECT_EQ(pred[i], pred4[i]) << "position " << i << " changed without an identifier";
        else EXPECT_NE(std::string_view("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").find(ids[i]), std::string_view::npos);
    }
    // Nothing here resets PairMode, so a value left behind would carry over into the next run.
    EXPECT_EQ(m.PairMode, 0);
    // the whole stage through its driver
    m.FindStrandSegments(4, 0, 3);
    m.ApplyRuleStage5(4);
    ASSERT_EQ(m.StagePrediction(5).size(), seq.size());
    ASSERT_EQ(m.StageRuleIds(5).size(), seq.size());
    EXPECT_EQ(m.PairMode, 0);
}

// Strings together runs of 1 to 12 equal letters. Neighbouring runs may draw the same letter and
// merge, and the last may overshoot n, hence the final resize.
std::string randomPrediction(std::mt19937& rng, std::size_t n)
{
    std::string p;
    std::uniform_int_distribution<int> len(1, 12), kind(0, 3);
    while (p.size() < n) {
        const char c = " EHe"[kind(rng)];
        p.append(static_cast<std::size_t>(len(rng)), c);
    }
    p.resize(n);
    return p;
}

TEST_F(Stage5a, InvariantsOverSampleSequences)
{
    const std::vector<std::string> seqs = sampleSequences();
    ASSERT_GE(seqs.size(), 20u);
    std::mt19937 rng(5);
    for (const std::string& seq : seqs) {
        SCOPED_TRACE(seq.substr(0, 20));
        for (int round = 0; round < 4; ++round) checkStage5(m, seq, randomPrediction(rng, seq.size()));
        checkStage5(m, seq, std::string(seq.size(), 'E'));
        checkStage5(m, seq, std::string(seq.size(), 'H'));
    }
    const std::string trace = log();
    std::size_t count = 0;
    for (std::size_t at = trace.find(kHF2); at != std::string::npos; at = trace.find(kHF2, at + 1)) ++count;
    // Each sequence gets six checks, four random, one all 'E' and one all 'H', and each check
    // writes the line twice: once from the direct rule calls, once through the driver. Twenty
    // sequences would give 240.
    EXPECT_EQ(count, seqs.size() * 6 * 2);
}

TEST_F(Stage5a, InvariantsOverRandomSequences)
{
    const std::string letters = "ACDEFGHIKLMNPQRSTVWYBZX";
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> letter(0, static_cast<int>(letters.size()) - 1);
    // Covers each length from 0 to 12, where windows barely fit, then 19, 26 and so on up to 299.
    for (int n = 0; n <= 300; n += (n < 12 ? 1 : 7)) {
        std::string seq;
        for (int i = 0; i < n; ++i) seq.push_back(letters[static_cast<std::size_t>(letter(rng))]);
        SCOPED_TRACE(seq);
        checkStage5(m, seq, randomPrediction(rng, seq.size()));
    }
}

TEST_F(Stage5a, HeadersAreWrittenWithoutSegments)
{
    load({"", "", "", "", ""});
    m.Stage5Rules1to5(5);
    m.Stage5Rules6toA(5);
    m.Stage5RulesBtoF(5);
    // Exact equality also rules out search lines between the headers.
    EXPECT_EQ(log(), kH1 + kH2 + kH3 + kHF1 + kHF2);
}

}  // namespace
}  // namespace kelvorn::stage5a_test
