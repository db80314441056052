// Cost of the assignment engine (AssignEngine's pipeline) on the hostile input shapes of
// bench/hostile_shapes.h beside a large real structure, per atom and per residue, so that the
// ratios to the real structure can be read off:
//
//     build/bench/kelvorn_bench --benchmark_filter=Hostile
//
// Every shape is written once into a temporary file. Each input runs twice: the whole pipeline
// ("/surface:1", as AssignEngine::run does it) and the pipeline without the solvent-accessible
// area ("/surface:0"), which feeds no assignment stage; the second figure is the cost of
// everything else. The counters s/atom and s/residue are wall time per ATOM line and per residue
// of the sequence.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/hostile_shapes.h"
#include "engine/assign_engine.h"
#include "engine/options.h"

namespace {

namespace fs = std::filesystem;

// The real reference: 12,079 atoms, 1,489 residues.
const std::string kReference = std::string(KELVORN_SHARED_DATA) + "/pdb/pdb3o21.pdb";

struct Input {
    std::string path;
    long atoms = 0;
};

// The shape files of this process, written on first use and removed at its end.
class ShapeFiles {
public:
    ~ShapeFiles()
    {
        for (const auto& [name, input] : inputs_)
            if (name != "reference")
                std::remove(input.path.c_str());
    }

    const Input& get(const std::string& name)
    {
        auto it = inputs_.find(name);
        if (it != inputs_.end())
            return it->second;
        Input input;
        if (name == "reference") {
            input.path = kReference;
        } else {
            std::ifstream sheet_file(KELVORN_SHAPE_SHEET);
            std::stringstream sheet;
            sheet << sheet_file.rdbuf();
            input.path = (fs::temp_directory_path() / ("kelvorn_hostile_" + std::to_string(getpid()) + "_" + name
                                                        + ".pdb"))
                             .string();
            std::ofstream(input.path, std::ios::binary) << kelvorn::bench::hostile_shape(name, sheet.str());
        }
        std::ifstream in(input.path);
        std::string line;
        while (std::getline(in, line))
            input.atoms += line.rfind("ATOM", 0) == 0;
        return inputs_.emplace(name, input).first->second;
    }

private:
    std::map<std::string, Input> inputs_;
};

ShapeFiles& shape_files()
{
    static ShapeFiles files;
    return files;
}

// Standard output and the error stream go to /dev/null while it lives: the engine's messages on
// these inputs are not part of the measurement.
class Silence {
public:
    Silence()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        out_ = dup(1);
        err_ = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
            close(null);
        }
    }
    ~Silence()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        if (out_ >= 0) {
            dup2(out_, 1);
            close(out_);
        }
        if (err_ >= 0) {
            dup2(err_, 2);
            close(err_);
        }
    }

private:
    int out_ = -1, err_ = -1;
};

void run_input(benchmark::State& state, const std::string& name)
{
    const Input& input = shape_files().get(name);
    if (input.atoms == 0) {
        state.SkipWithError(("no atoms in " + input.path).c_str());
        return;
    }
    kelvorn::engine::EngineOptions options;
    // The options AssignEngine::run gives a file, with or without the area.
    kelvorn::engine::parse_options({input.path, "-fd:\\1.txt"}, options);
    options.area = static_cast<unsigned char>(state.range(0));
    kelvorn::engine::AssignEngine engine;
    std::size_t residues = 0;
    {
        const Silence silence;
        for (auto _ : state) {
            engine.run_with_options(options);
            residues = engine.results[0].size();
        }
    }
    using benchmark::Counter;
    state.counters["atoms"] = static_cast<double>(input.atoms);
    state.counters["residues"] = static_cast<double>(residues);
    // Seconds per item ("14.1u" is 14.1 microseconds).
    state.counters["s/atom"] =
        Counter(static_cast<double>(input.atoms), Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["s/residue"] =
        Counter(static_cast<double>(residues), Counter::kIsIterationInvariantRate | Counter::kInvert);
}

void BM_HostileReference(benchmark::State& state) { run_input(state, "reference"); }
void BM_HostileNan(benchmark::State& state) { run_input(state, "nan"); }
void BM_HostileExponent(benchmark::State& state) { run_input(state, "exponent"); }
void BM_HostileStacked(benchmark::State& state) { run_input(state, "stacked"); }
void BM_HostileValines(benchmark::State& state) { run_input(state, "valines"); }

// Both runs of an input, the whole pipeline first.
void both_runs(benchmark::internal::Benchmark* b)
{
    b->ArgName("surface")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_HostileReference)->Apply(both_runs)->MinTime(1.0);
BENCHMARK(BM_HostileNan)->Apply(both_runs)->Iterations(1);
BENCHMARK(BM_HostileExponent)->Apply(both_runs)->Iterations(3);
BENCHMARK(BM_HostileStacked)->Apply(both_runs)->Iterations(1);
BENCHMARK(BM_HostileValines)->Apply(both_runs)->Iterations(1);

}  // namespace
