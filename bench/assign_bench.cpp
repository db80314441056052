// Speed of the assignment engine (AssignEngine::run) over the shared corpus of real structures,
// beside mkdssp (Debian's dssp package) on the same files, in residues per second.
//
//     build/bench/kelvorn_bench --benchmark_filter='Assign|Mkdssp'
//
// mkdssp 4.2.2 refuses many of the files as they are; each is first passed through the preparation
// tier that shared/data/SOURCES.md names for it (shared/data/mkdssp-prep.py), outside the timing.
// mkdssp runs as a command per file, so its figure includes a process start per structure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


#include "bench/corpus.h"
#include "engine/assign_engine.h"

namespace {

namespace fs = std::filesystem;

const std::string kData = KELVORN_SHARED_DATA;

using kelvorn::bench::corpus_files;

void BM_AssignEngineRun(benchmark::State& state)
{
    const std::vector<std::string> files = corpus_files();
    if (files.empty()) {
        state.SkipWithError("no corpus in shared/data/pdb");
        return;
    }
    kelvorn::engine::AssignEngine engine;
    std::int64_t residues = 0;
    // The engine's per-file messages (screening, full bond slots) are kept aside, not printed.
    kelvorn::engine::BufferedSink messages;
    for (auto _ : state) {
        for (const std::string& f : files) {
            engine.run(f, messages);
            messages.clear();
            residues += static_cast<std::int64_t>(engine.results[0].size());
        }
    }
    state.counters["residues"] = static_cast<double>(residues) / static_cast<double>(state.iterations());
    state.counters["residues/s"] = benchmark::Counter(static_cast<double>(residues), benchmark::Counter::kIsRate);
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_AssignEngineRun)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The preparation tier of every corpus file ("raw", "tier1" ...), from SOURCES.md.
std::vector<std::pair<std::string, std::string>> mkdssp_inputs()
{
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream in(kData + "/SOURCES.md");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| ", 0) != 0)
            continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '|')) {
            const auto a = cell.find_first_not_of(' ');
            const auto b = cell.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        // "", file, package, version, path, ATOM, chains, residues, HELIX/SHEET, EXPDTA, models, input, DSSP res
        if (cells.size() >= 12 && cells[1] != "file" && cells[1].find("---") == std::string::npos)
            out.emplace_back(cells[1], cells[11]);
    }
    return out;
}

int dssp_residues(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    bool started = false;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.rfind("  #  RESIDUE", 0) == 0)
            started = true;
        else if (started && line.size() > 13 && line[13] != '!')
            ++n;
    }
    return n;
}

void BM_Mkdssp(benchmark::State& state)
{
    if (std::system("command -v mkdssp >/dev/null 2>&1") != 0) {
        state.SkipWithError("mkdssp not installed (apt-get install dssp)");
        return;
    }
    const fs::path work = fs::temp_directory_path() / "kelvorn_bench_mkdssp";
    fs::create_directories(work);
    std::vector<std::string> inputs;
    for (const auto& [file, tier] : mkdssp_inputs()) {
        const std::string src = kData + "/pdb/" + file;
        const std::string dst = (work / file).string();
        std::string cmd = tier == "raw" ? "cp '" + src + "' '" + dst + "'"
                                        : "python3 '" + kData + "/mkdssp-prep.py' " + tier.substr(4) + " '" + src
                                              + "' '" + dst + "'";
        if (tier.rfind("tier", 0) != 0 && tier != "raw")
            continue;
        if (std::system(cmd.c_str()) == 0)
            inputs.push_back(dst);
    }
    std::int64_t residues = 0;
    for (auto _ : state) {
        for (const std::string& in : inputs) {
            const std::string out = in + ".dssp";
            const std::string cmd = "mkdssp --output-format dssp '" + in + "' '" + out + "' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) == 0)
                residues += dssp_residues(out);
        }
    }
    state.counters["residues"] = static_cast<double>(residues) / static_cast<double>(state.iterations());
    state.counters["residues/s"] = benchmark::Counter(static_cast<double>(residues), benchmark::Counter::kIsRate);
    state.counters["files"] = static_cast<double>(inputs.size());
    fs::remove_all(work);
}
BENCHMARK(BM_Mkdssp)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
