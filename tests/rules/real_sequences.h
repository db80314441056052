// The sequences of the real structures of the evaluation corpus (tests/data/rules/real_sequences.txt:
// one "NAME SEQUENCE" line per protein, '#' lines are comments), for the rule stages' invariant tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kelvorn::test_data {

inline std::vector<std::pair<std::string, std::string>> RealSequences()
{
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream in(std::string(KELVORN_TEST_DATA) + "/rules/real_sequences.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name, seq;
        if (words >> name >> seq) out.emplace_back(name, seq);
    }
    return out;
}

}  // namespace kelvorn::test_data
