#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage3RulesGtoK(int) {}
void PredictionModel::Stage3RulesLtoP(int) {}
void PredictionModel::Stage3RulesQtoU(int) {}

}  // namespace kelvorn
