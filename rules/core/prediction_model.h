// The data model of the sequence-rule prediction: the current protein, its per-residue result
// strings and the segment and pair lists that the rule stages share.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kelvorn {

class PredictionModel {
public:
    PredictionModel();
    virtual ~PredictionModel();

    std::string ProteinSequence;
    std::string ReferenceStructure;
    std::array<std::string, 30> ResultStrings;

    std::string& ResidueClassString() { return ResultStrings[0]; }
    std::string& StagePrediction(int k) { return ResultStrings[2 * k - 1]; }
    std::string& StageRuleIds(int k) { return ResultStrings[2 * k]; }

    std::ofstream PairsLog;
    int PairMode = 0;

    int AnalyzeProtein();
};

}  // namespace kelvorn
