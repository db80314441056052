// The PDB reader alone: read_pdb_file over every structure of the shared corpus, one pass per
// iteration, with the default options. The files are read once before timing so that the page
// cache holds them; the figure is the reader's own cost (bytes/s and files/s).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "engine/options.h"
#include "engine/pdb_reader.h"
#include "engine/records.h"
#include "engine/run_failure.h"

namespace ke = kelvorn::engine;

namespace {

struct ReaderInput {
    std::vector<ke::EngineOptions> options;  // one per corpus file, its input file set
    std::int64_t bytes = 0;
};

const ReaderInput& reader_input()
{
    static const ReaderInput input = [] {
        ReaderInput in;
        for (const std::string& path : kelvorn::bench::corpus_files()) {
            ke::EngineOptions options;
            ke::default_options(options);
            if (!ke::copy_text(options.input_file, path)) continue;
            std::error_code ec;
            const auto size = std::filesystem::file_size(path, ec);
            if (ec) continue;
            in.bytes += static_cast<std::int64_t>(size);
            in.options.push_back(options);
        }
        return in;
    }();
    return input;
}

// Reads one file into a fresh chain table; the residue count keeps the work observable.
std::int64_t read_one(const ke::EngineOptions& options)
{
    ke::ChainList chains;
    try {
        ke::read_pdb_file(chains, options);
    } catch (const ke::RunStopped&) {
        return 0;
    }
    std::int64_t residues = 0;
    for (const auto& chain : chains) residues += chain->residue_count();
    return residues;
}

void BM_ReaderCorpus(benchmark::State& state)
{
    const ReaderInput& input = reader_input();
    if (input.options.empty()) {
        state.SkipWithError("no corpus files");
        return;
    }
    for (const ke::EngineOptions& options : input.options) read_one(options);  // warm the cache
    std::int64_t residues = 0;
    for (auto _ : state) {
        for (const ke::EngineOptions& options : input.options) residues += read_one(options);
    }
    benchmark::DoNotOptimize(residues);
    state.SetBytesProcessed(state.iterations() * input.bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.options.size()));
    state.counters["files"] = static_cast<double>(input.options.size());
}

}  // namespace

BENCHMARK(BM_ReaderCorpus)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
