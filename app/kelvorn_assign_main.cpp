// kelvorn-assign [Options] InputFile: runs the assignment engine on one PDB file and prints the
// one-letter sequence and the assignment letters, one line each.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/assign_engine.h"
#include "engine/options.h"
#include "engine/run_failure.h"

namespace {

// The engine's argument list: entry 0 is the input file (the last argument that is not an
// option), the options follow from entry 1 on.
std::vector<std::string> engine_arguments(int argc, char** argv)
{
    std::vector<std::string> arguments(1);
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
        if (argv[i][0] != '-') arguments[0] = argv[i];
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace kelvorn::engine;
    const std::vector<std::string> arguments = engine_arguments(argc, argv);
    EngineOptions options;
    try {
        parse_options(arguments, options);
        if (arguments[0].empty()) print_usage(options);
    } catch (const RunStopped& stop) {
        return stop.exit_status();
    }

    AssignEngine engine;
    const int ok = engine.run_with_options(options);
    if (engine.stop_status() >= 0) return engine.stop_status();
    std::printf("%s\n%s\n", engine.results[0].c_str(), engine.results[1].c_str());
    return ok ? 0 : 1;
}
