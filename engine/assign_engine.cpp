#include "engine/assign_engine.h"

namespace kelvorn::engine {

AssignEngine::AssignEngine() = default;
AssignEngine::~AssignEngine() = default;

int AssignEngine::run(const std::string& path)
{
    (void)path;
    results.assign(2, std::string());
    return 0;
}

}  // namespace kelvorn::engine
