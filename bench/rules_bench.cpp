// Speed of the rule stages (PredictionModel::AnalyzeProtein, with its "Pairs.txt" trace written to
// /dev/null), in time per residue, on three inputs:
//   - one sequence of 200,000 valines, the sequence of a file of ten CA-only chains of 20,000;
//   - the real sequences of tests/data/rules/real_sequences.txt joined into one of 200,000 residues;
//   - the real sequences one by one through one model, as the batch runs them.
// A cost that grows faster than the sequence shows as a per-residue figure of the two long inputs
// far above that of the real sequences.
//
//     build/bench/kelvorn_bench --benchmark_filter='Rules'
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/core/prediction_model.h"

namespace {

constexpr std::size_t kLongLength = 200000;

std::vector<std::string> real_sequences()
{
    const auto file = std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "data" / "rules" /
                      "real_sequences.txt";
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, seq;
        if (words >> name >> seq)
            out.push_back(seq);
    }
    return out;
}

// The real sequences joined in file order, over and over, up to kLongLength residues.
std::string real_concatenation(const std::vector<std::string>& sequences)
{
    std::string seq;
    while (!sequences.empty() && seq.size() < kLongLength)
        for (const std::string& s : sequences)
            seq += s;
    seq.resize(std::min(seq.size(), kLongLength));
    return seq;
}

// Runs the stages on each sequence in turn through one model, state.iterations() times.
void run_sequences(benchmark::State& state, const std::vector<std::string>& sequences)
{
    if (sequences.empty() || sequences.front().empty()) {
        state.SkipWithError("no sequences (tests/data/rules/real_sequences.txt)");
        return;
    }
    kelvorn::PredictionModel model;
    model.PairsLog.open("/dev/null", std::ios::out | std::ios::binary);
    std::int64_t residues = 0;
    for (auto _ : state) {
        for (const std::string& s : sequences) {
            model.ProteinSequence = s;
            benchmark::DoNotOptimize(model.AnalyzeProtein());
            residues += static_cast<std::int64_t>(s.size());
        }
    }
    state.counters["residues"] = static_cast<double>(residues) / static_cast<double>(state.iterations());
    // Wall time per residue ("1.9us" is 1.9 microseconds).
    state.counters["per_residue"] = benchmark::Counter(static_cast<double>(residues),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RulesValine200k(benchmark::State& state)
{
    run_sequences(state, {std::string(kLongLength, 'V')});
}
BENCHMARK(BM_RulesValine200k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RulesRealConcatenation200k(benchmark::State& state)
{
    run_sequences(state, {real_concatenation(real_sequences())});
}
BENCHMARK(BM_RulesRealConcatenation200k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RulesRealSequences(benchmark::State& state)
{
    run_sequences(state, real_sequences());
}
BENCHMARK(BM_RulesRealSequences)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace
