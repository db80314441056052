#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage3RulesVtoZ(int) {}

}  // namespace kelvorn
