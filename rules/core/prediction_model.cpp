/*
 * Classifies each residue and runs the five rule stages in order over shared strings. The strings
 * are resized to the sequence first, because the marking helpers skip positions beyond a string's
 * size.
 */
#include "rules/core/prediction_model.h"

namespace kelvorn {

PredictionModel::PredictionModel() = default;
PredictionModel::~PredictionModel() = default;

char PredictionModel::ResidueClass(char letter)
{
    // Class letters are not residue letters: glycine falls in class 'K' and lysine in class 'R'.
    switch (letter) {
    case 'A': case 'C': case 'F': case 'I': case 'L': case 'M': case 'V': case 'W': case 'Y':
        return 'G';
    case 'D': case 'E': case 'H': case 'K': case 'N': case 'Q': case 'R':
        return 'R';
    case 'G': case 'P': case 'S': case 'T':
        return 'K';
    default:
        return ' ';
    }
}

int PredictionModel::AnalyzeProtein()
{
    const std::size_t n = ProteinSequence.size();
    std::string& cls = ResultStrings[0];
    cls.clear();
    for (char c : ProteinSequence) cls.push_back(ResidueClass(c));
    for (std::size_t i = 1; i < ResultStrings.size(); ++i) ResultStrings[i].assign(n, ' ');
    UsedPositions.clear();
    ZeroFillString.assign(n, '0');
    SpareIntList.clear();
    ApplyRuleStage1();
    ApplyRuleStage2();
    ApplyRuleStage3();
    ApplyRuleStage4();
    ApplyRuleStage5(4);
    return 1;
}

}  // namespace kelvorn
