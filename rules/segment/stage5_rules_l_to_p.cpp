#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage5RulesLtoP(int) {}

}  // namespace kelvorn
