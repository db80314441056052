// Shared by the stage-1 and stage-2 rule tests: a model prepared for one sequence as the per-protein
// driver prepares it, the rule methods of both stages in driver order, and the real sequences.
#pragma once

#include "rule_test_support.h"
#include "real_sequences.h"
#include "rules/core/prediction_model.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kelvorn::stage_test {

using RuleMethod = void (PredictionModel::*)(int);

inline constexpr std::array<RuleMethod, 6> kStage1Methods = {
    &PredictionModel::Stage1Rules1to3, &PredictionModel::Stage1Rules4toA, &PredictionModel::Stage1RulesBtoF,
    &PredictionModel::Stage1RulesGtoK, &PredictionModel::Stage1RulesLtoP, &PredictionModel::Stage1RulesPR};

inline constexpr std::array<RuleMethod, 6> kStage2Methods = {
    &PredictionModel::Stage2Rules1to5, &PredictionModel::Stage2Rules6toA, &PredictionModel::Stage2RulesBtoF,
    &PredictionModel::Stage2RulesGtoK, &PredictionModel::Stage2RulesLtoO, &PredictionModel::Stage2RulesQtoS};

// What the per-protein driver sets up before the stages: the class string and n blanks in every
// other result string.
inline void prepare(PredictionModel& m, const std::string& seq) { test_support::PrepareProtein(m, seq); }

// Stage 1 as its driver runs it, stopped after method `last` (0 = Stage1Rules1to3 .. 5 = Stage1RulesPR).
inline void runStage1Through(PredictionModel& m, std::size_t last)
{
    m.StagePrediction(1).assign(m.ProteinSequence.size(), ' ');
    m.StageRuleIds(1).assign(m.ProteinSequence.size(), ' ');
    for (std::size_t j = 0; j <= last && j < kStage1Methods.size(); ++j) (m.*kStage1Methods[j])(1);
}

// All of stage 1, then stage 2 as its driver runs it, stopped after method `last`
// (0 = Stage2Rules1to5 .. 5 = Stage2RulesQtoS).
inline void runStage2Through(PredictionModel& m, std::size_t last)
{
    m.ApplyRuleStage1();
    m.StagePrediction(2) = m.StagePrediction(1);
    m.StageRuleIds(2).assign(m.ProteinSequence.size(), ' ');
    for (std::size_t j = 0; j <= last && j < kStage2Methods.size(); ++j) (m.*kStage2Methods[j])(2);
}

// One example: a sequence and the prediction and identifier strings expected of the stage.
struct Row {
    std::string seq;
    std::string pred;
    std::string ids;
};

// The sequences of the real structures in tests/data (one "NAME SEQUENCE" line each).
inline std::vector<std::pair<std::string, std::string>> realSequences() { return test_data::RealSequences(); }

// Both strings of stage k have the sequence's length, the prediction holds only letters of
// `letters`, and the identifiers only blanks and letters of `ids`.
inline void expectStageShape(const PredictionModel& m, int k, std::string_view letters, std::string_view ids)
{
    const std::string& p = m.StagePrediction(k);
    const std::string& d = m.StageRuleIds(k);
    ASSERT_EQ(p.size(), m.ProteinSequence.size());
    ASSERT_EQ(d.size(), m.ProteinSequence.size());
    EXPECT_EQ(p.find_first_not_of(letters), std::string::npos) << p;
    EXPECT_EQ(d.find_first_not_of(std::string(ids) + " "), std::string::npos) << d;
}

}  // namespace kelvorn::stage_test
