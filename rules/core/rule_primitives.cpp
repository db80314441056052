#include "rules/core/prediction_model.h"

namespace kelvorn {

int PredictionModel::MatchResidueGroup(std::string_view s, int pos, int off, std::string_view group,
                                       int checkUsed, std::string_view between) const
{
    const int t = pos + off;
    if (t < 0 || t >= static_cast<int>(s.size())) return 0;
    if (checkUsed == 1 && ListContains(UsedPositions, static_cast<std::uint32_t>(t))) return 0;
    if (group.find(s[static_cast<std::size_t>(t)]) == std::string_view::npos) return 0;
    if (!between.empty()) {
        const int lo = off > 0 ? pos + 1 : t + 1;
        const int hi = off > 0 ? t - 1 : pos - 1;
        for (int q = lo; q <= hi; ++q)
            if (q >= 0 && q < length() && between.find(ProteinSequence[static_cast<std::size_t>(q)]) != std::string_view::npos)
                return 0;
    }
    return 1;
}

int PredictionModel::ListContains(const IntList& list, std::uint32_t value)
{
    for (std::uint32_t v : list)
        if (v == value) return 1;
    return 0;
}

// TODO(rcore): FindHelixSegments, FindStrandSegments, FindStrandSegmentAt, MarkMotifOccurrences,
// FindPartnerOffStrand, MarkSerThrAndBreakers.
void PredictionModel::FindHelixSegments(const std::string&) { HelixSegments.clear(); }
void PredictionModel::FindStrandSegments(int, int, int) { StrandSegments.clear(); }
int PredictionModel::FindStrandSegmentAt(int, int* start, int* end) const { *start = -1; *end = -1; return 0; }
void PredictionModel::MarkMotifOccurrences(std::string_view, char, char, int, int) {}
void PredictionModel::FindPartnerOffStrand(const std::string&, int, int, char, int*, int*) const {}
void PredictionModel::MarkSerThrAndBreakers(int) {}

}  // namespace kelvorn
