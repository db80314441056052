#include "rules/core/prediction_model.h"

namespace kelvorn {

// TODO(rcore): the residue-pair search and its trace lines.
int PredictionModel::IsHydrophobicPair(char, char) { return 0; }
int PredictionModel::SearchResiduePairs(int, int, IntList& low, IntList&, IntList&, int, int)
{
    PairWindowTriples.clear();
    return low.empty() ? 0 : 1;
}
void PredictionModel::AddPairWindows(int, const IntList&, IntList&, IntList&, IntList&, int, int) {}
void PredictionModel::FilterPairs(IntList&, IntList&, IntList&) const {}

}  // namespace kelvorn
