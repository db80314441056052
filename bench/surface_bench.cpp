// Surface benchmark and the data side of the FreeSASA comparison (bench/compare_freesasa.py).
//
//   kelvorn_bench [Google Benchmark flags]        time nsc_dclm over the shared corpus (atoms/s)
//   kelvorn_bench --surface-areas OUTDIR FILE...  for each FILE write OUTDIR/NAME.atoms.pdb (the
//        heavy atoms the engine measures, radius in the occupancy column, one residue number per
//        residue) and OUTDIR/NAME.areas (one line per residue: chain, number, name, area), and
//        print "NAME ATOMS SECONDS" with the time of the surface alone.
//
// The atoms are those an engine run measures: the engine's reader and chain screening with the
// default options, then the heavy atoms of every accepted chain.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "engine/options.h"
#include "engine/pdb_reader.h"
#include "engine/records.h"
#include "engine/screening.h"
#include "engine/surface.h"

namespace ke = kelvorn::engine;

namespace {

struct BenchResidue {
    char chain = ' ';
    std::string name;
    std::vector<std::string> atom_names;
    std::vector<double> xyz;
};

struct BenchStructure {
    std::string name;
    std::vector<BenchResidue> residues;
    std::vector<double> xyz;    // heavy atoms, residue order
    std::vector<double> radii;  // with the probe
    std::vector<int> residue_of;
};

bool read_structure(const std::string& path, BenchStructure& s)
{
    ke::EngineOptions options;
    ke::default_options(options);
    ke::BufferedSink messages;  // the screening's lines are not the benchmark's output
    options.messages = &messages;
    if (!ke::copy_text(options.input_file, path)) return false;
    ke::ChainList chains;
    try {
        if (!ke::read_pdb_file(chains, options)) return false;
    } catch (const ke::RunStopped&) {
        return false;
    }
    s.name = std::filesystem::path(path).stem().string();
    for (auto& chain : chains) {
        if (!ke::check_chain(*chain, options)) continue;
        for (const ke::Residue& residue : chain->residues) {
            BenchResidue r;
            r.chain = chain->id;
            r.name = residue.name;
            for (int a = 0; a < residue.atom_count; ++a) {
                r.atom_names.emplace_back(residue.atom_names[a]);
                r.xyz.insert(r.xyz.end(), residue.coordinates[a], residue.coordinates[a] + 3);
            }
            s.residues.push_back(std::move(r));
        }
    }
    for (std::size_t i = 0; i < s.residues.size(); ++i) {
        const BenchResidue& r = s.residues[i];
        for (std::size_t a = 0; a < r.atom_names.size(); ++a) {
            if (ke::is_hydrogen_name(r.atom_names[a].c_str())) continue;
            s.xyz.insert(s.xyz.end(), {r.xyz[3 * a], r.xyz[3 * a + 1], r.xyz[3 * a + 2]});
            s.radii.push_back(ke::atom_radius(r.atom_names[a].c_str()) + ke::kProbeRadius);
            s.residue_of.push_back(int(i));
        }
    }
    return !s.radii.empty();
}

using kelvorn::bench::corpus_files;

int write_surface_areas(const std::string& outdir, int argc, char** argv)
{
    ke::UnitSphere sphere;
    for (int f = 0; f < argc; ++f) {
        BenchStructure s;
        if (!read_structure(argv[f], s)) {
            std::fprintf(stderr, "skipped %s (no atoms)\n", argv[f]);
            continue;
        }
        const int n = int(s.radii.size());
        ke::SurfaceResult out;
        const auto start = std::chrono::steady_clock::now();
        const int status = ke::nsc_dclm(sphere, s.xyz.data(), s.radii.data(), n, ke::kAreaDotDensity,
                                        ke::kSurfaceAtomAreas, out);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != ke::kSurfaceOk) return 1;

        const std::string base = outdir + "/" + s.name;
        FILE* pdb = std::fopen((base + ".atoms.pdb").c_str(), "w");
        FILE* areas = std::fopen((base + ".areas").c_str(), "w");
        if (!pdb || !areas) {
            std::fprintf(stderr, "cannot write into %s\n", outdir.c_str());
            return 1;
        }
        std::vector<double> residue_area(s.residues.size(), 0.0);
        for (int i = 0; i < n; ++i) {
            residue_area[s.residue_of[i]] += out.atom_areas[i];
        }
        // Residue numbers are the residue's position in the file, so that FreeSASA groups the atoms
        // into the same residues.
        int serial = 0;
        for (std::size_t i = 0; i < s.residues.size(); ++i) {
            const BenchResidue& r = s.residues[i];
            const char chain = r.chain == ' ' ? 'A' : r.chain;
            for (std::size_t a = 0; a < r.atom_names.size(); ++a) {
                const char* name = r.atom_names[a].c_str();
                if (ke::is_hydrogen_name(name)) continue;
                char field[8];
                std::snprintf(field, sizeof field, std::strlen(name) < 4 ? " %-3s" : "%-4s", name);
                std::fprintf(pdb, "ATOM  %5d %4s %3.3s %c%4d    %8.3f%8.3f%8.3f%6.2f%6.2f           %c\n",
                             (++serial) % 100000, field, r.name.c_str(), chain, int(i % 10000) + 1, r.xyz[3 * a],
                             r.xyz[3 * a + 1], r.xyz[3 * a + 2], ke::atom_radius(name), 0.0, name[0]);
            }
            std::fprintf(areas, "%c %d %s %.6f\n", chain, int(i % 10000) + 1, r.name.c_str(), residue_area[i]);
        }
        std::fputs("END\n", pdb);
        std::fclose(pdb);
        std::fclose(areas);
        std::printf("%s %d %.6f %.6f\n", s.name.c_str(), n, seconds, out.total_area);
    }
    return 0;
}

void BM_SurfaceCorpus(benchmark::State& state)
{
    std::vector<BenchStructure> structures;
    for (const auto& file : corpus_files()) {
        BenchStructure s;
        if (read_structure(file, s)) structures.push_back(std::move(s));
    }
    if (structures.empty()) {
        state.SkipWithError("no structures in the shared corpus");
        return;
    }
    std::int64_t atoms = 0;
    ke::UnitSphere sphere;
    for (auto _ : state) {
        for (const auto& s : structures) {
            ke::SurfaceResult out;
            ke::nsc_dclm(sphere, s.xyz.data(), s.radii.data(), int(s.radii.size()), ke::kAreaDotDensity,
                         ke::kSurfaceAtomAreas, out);
            benchmark::DoNotOptimize(out.total_area);
            atoms += std::int64_t(s.radii.size());
        }
    }
    state.SetItemsProcessed(atoms);
    state.counters["structures"] = double(structures.size());
}
BENCHMARK(BM_SurfaceCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Hostile shapes beside the largest corpus structure, per atom: atoms whose coordinates are all NaN
// (a file of "nan.000" fields), and atoms scattered so far apart that none overlaps another
// (exponent text such as "1234.e10"). Each should cost no more per atom than the real structure.
enum class Shape { kLargestReal, kNonFinite, kFarApart };

void BM_SurfaceShape(benchmark::State& state)
{
    const Shape shape = Shape(state.range(0));
    std::vector<double> xyz, radii;
    if (shape == Shape::kLargestReal) {
        BenchStructure s;
        if (!read_structure(std::string(KELVORN_SHARED_DATA) + "/pdb/pdb3o21.pdb", s)) {
            state.SkipWithError("pdb3o21.pdb not in the shared corpus");
            return;
        }
        xyz = s.xyz;
        radii = s.radii;
    } else {
        const int n = 40000;
        unsigned seed = 7;
        auto next = [&] {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % 19999) - 9999;
        };
        for (int i = 0; i < n; ++i) {
            for (int a = 0; a < 3; ++a)
                xyz.push_back(shape == Shape::kNonFinite ? std::nan("") : double(float(next() * 1e10)));
            radii.push_back(ke::atom_radius(i % 4 == 1 ? "CA" : "C") + ke::kProbeRadius);
        }
    }
    ke::UnitSphere sphere;
    for (auto _ : state) {
        ke::SurfaceResult out;
        ke::nsc_dclm(sphere, xyz.data(), radii.data(), int(radii.size()), ke::kAreaDotDensity, ke::kSurfaceAtomAreas,
                     out);
        benchmark::DoNotOptimize(out.total_area);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(radii.size()));
}
BENCHMARK(BM_SurfaceShape)->ArgName("shape")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--surface-areas") == 0) return write_surface_areas(argv[2], argc - 3, argv + 3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
