#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage3Rules5toA(int) {}
void PredictionModel::Stage3RulesBtoF(int) {}

}  // namespace kelvorn
