// Shared set-up of the stage-5 rule tests: one protein with a preset stage-5 prediction, one rule
// method run on it, the resulting prediction and identifier strings compared byte for byte.
#pragma once

#include "rule_test_support.h"
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "rules/core/prediction_model.h"

namespace kelvorn::stage5b {

// A model prepared the way the stage-5 driver leaves it before the rule methods run: the class
// string of the sequence, every other string blank, and the stage-5 prediction preset.
struct Model : PredictionModel {
    Model(const std::string& seq, const std::string& pred)
    {
        test_support::PrepareProtein(*this, seq);
        StagePrediction(5) = pred;
    }
};

using RuleMethod = void (PredictionModel::*)(int);

// One table row. wantPred "=" means the prediction stays as preset; an empty wantIds means that no
// identifier is written.
struct Row {
    const char* name;
    std::string seq;
    std::string pred;
    std::string wantPred;
    std::string wantIds;
};

inline std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.name; }

inline void ExpectRow(RuleMethod method, const Row& r)
{
    ASSERT_EQ(r.seq.size(), r.pred.size()) << r.name;
    Model m(r.seq, r.pred);
    (m.*method)(5);
    const std::string wantPred = r.wantPred == "=" ? r.pred : r.wantPred;
    const std::string wantIds = r.wantIds.empty() ? std::string(r.seq.size(), ' ') : r.wantIds;
    EXPECT_EQ(m.StagePrediction(5), wantPred) << r.name << " on " << r.seq;
    EXPECT_EQ(m.StageRuleIds(5), wantIds) << r.name << " on " << r.seq;
}

}  // namespace kelvorn::stage5b
