// The assignment engine's one entry point: run(path) reads one PDB file, assigns its secondary
// structure and leaves the one-letter sequence and the assignment letters in `results`.
#pragma once

#include <string>
#include <vector>

namespace kelvorn::engine {

class AssignEngine {
public:
    AssignEngine();
    virtual ~AssignEngine();

    // 1 on success, 0 on failure; `results` holds exactly two strings after every call.
    int run(const std::string& path);

    std::vector<std::string> results;
};

}  // namespace kelvorn::engine
