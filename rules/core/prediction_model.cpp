#include "rules/core/prediction_model.h"

namespace kelvorn {

PredictionModel::PredictionModel() = default;
PredictionModel::~PredictionModel() = default;

int PredictionModel::AnalyzeProtein()
{
    const std::size_t n = ProteinSequence.size();
    for (auto& s : ResultStrings) s.assign(n, ' ');
    return 1;
}

}  // namespace kelvorn
