#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::ApplyRuleStage3()
{
    StagePrediction(3) = StagePrediction(2);
    StageRuleIds(3).assign(ProteinSequence.size(), ' ');
    Stage3Rules1to3(3);
    Stage3Rules5toA(3);
    Stage3RulesBtoF(3);
    Stage3RulesGtoK(3);
    Stage3RulesLtoP(3);
    Stage3RulesQtoU(3);
    Stage3RulesVtoZ(3);
}
void PredictionModel::Stage3Rules1to3(int) {}
int PredictionModel::NeighbourInGroup(int, std::string_view) const { return 0; }
int PredictionModel::NeighbourIsResidue(int, char) const { return 0; }

}  // namespace kelvorn
