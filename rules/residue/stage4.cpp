#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::ApplyRuleStage4()
{
    StagePrediction(4) = StagePrediction(3);
    StageRuleIds(4).assign(ProteinSequence.size(), ' ');
}

}  // namespace kelvorn
