#include "rules/core/prediction_model.h"

namespace kelvorn {

void PredictionModel::Stage5Rules6toA(int) {}
int PredictionModel::HasSupportingMotif(const IntList&) const { return 0; }

}  // namespace kelvorn
