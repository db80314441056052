#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::ApplyRuleStage2()
{
    StagePrediction(2) = StagePrediction(1);
    StageRuleIds(2).assign(ProteinSequence.size(), ' ');
    Stage2Rules1to5(2);
    Stage2Rules6toA(2);
    Stage2RulesBtoF(2);
    Stage2RulesGtoK(2);
    Stage2RulesLtoO(2);
    Stage2RulesQtoS(2);
}
void PredictionModel::Stage2Rules1to5(int) {}
void PredictionModel::Stage2Rules6toA(int) {}

}  // namespace kelvorn
