// Test fixture for stage-5 rules '1' to 'F': a model whose "Pairs.txt" goes to a file of its own,
// and tables of rows (sequence, starting prediction, expected prediction and identifiers).
#pragma once

#include "rule_test_support.h"
#include "rules/core/prediction_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace kelvorn::stage5a_test {

using Segments = std::vector<std::pair<int, int>>;
using Method = void (PredictionModel::*)(int);

// GBK bytes of the trace lines.
inline const std::string kH1 = "\xCE\xE5   1 \xC6\xF4\xB6\xAF\n";
inline const std::string kH2 = "\xCE\xE5   2 \xC6\xF4\xB6\xAF\n";
inline const std::string kH3 = "\xCE\xE5   3 \xC6\xF4\xB6\xAF\n";
inline const std::string kHF1 = "\xCE\xE5   F \xD2\xBB \xC6\xF4\xB6\xAF\n";
inline const std::string kHF2 = " \xCE\xE5   F \xB6\xFE \xC6\xF4\xB6\xAF\n";

// One row: the sequence, stage 5's prediction (and identifiers) when the method starts, the strand
// list it inherits (by default the runs of three or more of the starting prediction, as stage 4
// leaves it), and the prediction and identifiers it must leave.
struct Row {
    const char* name;
    std::string seq;
    std::string pred;
    std::string wantPred;
    std::string wantIds;
    std::optional<Segments> strands = std::nullopt;
    std::string ids = "";
};

class Stage5a : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = test_support::OpenScratchPairsLog(m, "kelvorn_stage5a_");
        ASSERT_TRUE(m.PairsLog.is_open());
    }
    void TearDown() override { test_support::CloseScratchPairsLog(m, path_); }
    std::string log() { return test_support::ReadScratchPairsLog(m, path_); }
    void load(const Row& r)
    {
        m.ProteinSequence = r.seq;
        m.ResidueClassString().clear();
        for (char c : r.seq) m.ResidueClassString().push_back(PredictionModel::ResidueClass(c));
        m.StagePrediction(4) = r.pred;
        m.StagePrediction(5) = r.pred;
        m.StageRuleIds(5) = r.ids.empty() ? std::string(r.seq.size(), ' ') : r.ids;
        m.HelixSegments.clear();
        m.PairWindowTriples.clear();
        m.PairMode = 0;
        if (r.strands) {
            m.StrandSegments.clear();
            for (auto [s, e] : *r.strands) m.StrandSegments.add(s, e);
        } else {
            m.FindStrandSegments(5, 0, 3);
        }
    }
    void check(const std::vector<Row>& rows, Method method)
    {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            ASSERT_EQ(r.pred.size(), r.seq.size());
            load(r);
            (m.*method)(5);
            EXPECT_EQ(m.StagePrediction(5), r.wantPred);
            EXPECT_EQ(m.StageRuleIds(5), r.wantIds);
        }
    }

    PredictionModel m;
    std::filesystem::path path_;
};

}  // namespace kelvorn::stage5a_test
