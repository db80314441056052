#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::ApplyRuleStage1()
{
    const std::size_t n = ProteinSequence.size();
    StagePrediction(1).assign(n, ' ');
    StageRuleIds(1).assign(n, ' ');
    Stage1Rules1to3(1);
    Stage1Rules4toA(1);
    Stage1RulesBtoF(1);
    Stage1RulesGtoK(1);
    Stage1RulesLtoP(1);
    Stage1RulesPR(1);
}
void PredictionModel::Stage1Rules1to3(int) {}
void PredictionModel::Stage1Rules4toA(int) {}

}  // namespace kelvorn
