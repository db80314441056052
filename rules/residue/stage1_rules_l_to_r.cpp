#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage1RulesLtoP(int) {}
void PredictionModel::Stage1RulesPR(int) {}

}  // namespace kelvorn
