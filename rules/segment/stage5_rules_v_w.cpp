#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage5RulesVW(int) {}

}  // namespace kelvorn
