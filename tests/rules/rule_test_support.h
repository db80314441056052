// Shared set-up of the rule tests: a protein prepared as the per-protein driver prepares it, and
// a "Pairs.txt" stream on a scratch file that a test reads back byte for byte.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "rules/core/prediction_model.h"

namespace kelvorn::test_support {

// The model set up for seq the way AnalyzeProtein leaves it before the stages run: the class
// string of the sequence and every other result string n blanks.
inline void PrepareProtein(PredictionModel& m, const std::string& seq)
{
    m.ProteinSequence = seq;
    m.ResidueClassString().clear();
    for (char c : seq) m.ResidueClassString().push_back(PredictionModel::ResidueClass(c));
    for (std::size_t i = 1; i < m.ResultStrings.size(); ++i) m.ResultStrings[i].assign(seq.size(), ' ');
}

// Table strings write a blank as '.': dots turns them into the model's blanks, undots back.
inline std::string dots(std::string s)
{
    std::replace(s.begin(), s.end(), '.', ' ');
    return s;
}

inline std::string undots(std::string s)
{
    std::replace(s.begin(), s.end(), ' ', '.');
    return s;
}

// The string read from its end: a mirror row is the row reversed.
inline std::string reversed(std::string s)
{
    std::reverse(s.begin(), s.end());
    return s;
}

// The search line of the pair search, "起 from 至 to " in GBK bytes.
inline std::string SearchLine(int from, int to)
{
    return "\xC6\xF0 " + std::to_string(from) + " \xD6\xC1 " + std::to_string(to) + " \n";
}

// Opens the model's PairsLog on a scratch file named after the running test and returns its path.
inline std::filesystem::path OpenScratchPairsLog(PredictionModel& m, const std::string& prefix)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto path = std::filesystem::temp_directory_path() /
                      (prefix + info->name() + "_" + std::to_string(::getpid()) + ".txt");
    m.PairsLog.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    return path;
}

inline void CloseScratchPairsLog(PredictionModel& m, const std::filesystem::path& path)
{
    if (m.PairsLog.is_open()) m.PairsLog.close();
    std::filesystem::remove(path);
}

// Everything written to the stream so far.
inline std::string ReadScratchPairsLog(PredictionModel& m, const std::filesystem::path& path)
{
    m.PairsLog.flush();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kelvorn::test_support
