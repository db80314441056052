#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage2RulesLtoO(int) {}
void PredictionModel::Stage2RulesQtoS(int) {}

}  // namespace kelvorn
