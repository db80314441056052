#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::ApplyRuleStage5(int prev)
{
    const int k = prev + 1;
    StagePrediction(k) = StagePrediction(prev);
    StageRuleIds(k).assign(ResidueClassString().size(), ' ');
    Stage5Rules1to5(k);
    Stage5Rules6toA(k);
    Stage5RulesBtoF(k);
    Stage5RulesGtoK(k);
    Stage5RulesLtoP(k);
    Stage5RulesQtoU(k);
    Stage5RulesVW(k);
}
void PredictionModel::Stage5Rules1to5(int) {}
int PredictionModel::ScreenPairGroups(const IntList&, IntList&) { return 1; }

}  // namespace kelvorn
