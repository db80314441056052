#include <cstdio>

#include "engine/assign_engine.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("Usage: kelvorn-assign [Options] InputFile [ > file ]\n", stderr);
        return 1;
    }
    kelvorn::engine::AssignEngine engine;
    const int ok = engine.run(argv[argc - 1]);
    std::printf("%s\n%s\n", engine.results[0].c_str(), engine.results[1].c_str());
    return ok ? 0 : 1;
}
