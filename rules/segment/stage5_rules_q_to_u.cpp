#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage5RulesQtoU(int) {}
int PredictionModel::CanAssignThreeRoles(int, int, const IntList&, const IntList&, const IntList&) const { return 0; }

}  // namespace kelvorn
