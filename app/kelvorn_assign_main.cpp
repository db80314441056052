// kelvorn-assign [Options] InputFile: the assignment engine on one PDB file, with its report.
//
// The options are the engine's own (the usage text lists them; kelvorn-assign without an input
// file prints it). The report goes to the standard output, or with -fFile to that file: the file's
// general information, the secondary-structure summary, the location lines of helices, strands,
// turns and disulfide bonds and the per-residue listing with torsions and accessible area; -h adds
// the main-chain hydrogen bonds, -o keeps the summary only.
//
// Exit status: 0 when the assignment succeeded, and after the usage text; 1 when the input file
// cannot be opened or read, when the run failed (no chain, no accepted chain, no hydrogen bond: the
// report is still written), when an option value or the input file is too long for its field
// (nothing is opened then), and on the engine's fatal conditions. The outputs that finish the
// command (-q, and the hidden -k and -w) end it with their own status.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/assign_engine.h"
#include "engine/options.h"
#include "engine/report.h"
#include "engine/run_failure.h"

namespace {

constexpr const char* kCommand = "kelvorn-assign";

int assign(int argc, char** argv)
{
    using namespace kelvorn::engine;
    // The engine's argument list: the input file first, then the command's arguments (the input
    // file among them is read again as the input file).
    std::vector<std::string> arguments(1);
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
        if (argv[i][0] != '-') arguments[0] = argv[i];
    }
    auto run = std::make_unique<RunRecords>();
    EngineOptions& options = run->options;
    parse_options(arguments, options);
    if (arguments[0].empty()) print_usage(options);
    std::fclose(open_or_die(options.input_file, "r", kCommand));
    FILE* out = options.output_file[0] != '\0' ? open_or_die(options.output_file, "w", kCommand) : stdout;

    std::vector<std::string> results;
    const int result = run_pipeline(*run, results);
    if (run->chains_read) write_report(run->chains, run->hbonds, options, out);
    const bool written = std::fflush(out) == 0 && !std::ferror(out);
    if (out != stdout) std::fclose(out);
    if (!written) {
        std::fprintf(stderr, "%s: error writing the report\n", kCommand);
        return 1;
    }
    return result == 1 && run->chains_read ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return assign(argc, argv);
    } catch (const kelvorn::engine::RunStopped& stop) {
        std::fputs(stop.message().c_str(), stderr);
        std::fflush(stdout);
        return stop.exit_status();
    } catch (const std::bad_alloc&) {
        std::fputs(kelvorn::engine::kOutOfMemoryMessage, stderr);
        return 1;
    }
}
