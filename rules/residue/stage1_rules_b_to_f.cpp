#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage1RulesBtoF(int) {}

}  // namespace kelvorn
