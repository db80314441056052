#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage1RulesGtoK(int) {}

}  // namespace kelvorn
