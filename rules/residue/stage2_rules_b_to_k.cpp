#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage2RulesBtoF(int) {}
void PredictionModel::Stage2RulesGtoK(int) {}

}  // namespace kelvorn
