#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage5RulesBtoF(int) {}

}  // namespace kelvorn
