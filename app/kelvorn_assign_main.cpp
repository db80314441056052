// kelvorn-assign [Options] InputFile: the assignment engine on one PDB file, with its report.
//
// The options are the engine's own (the usage text lists them; --help prints it on the standard
// output). The report goes to the standard output, or with -fFile to that file: the file's general
// information, the secondary-structure summary, the location lines of helices, strands, turns and
// disulfide bonds and the per-residue listing with torsions and accessible area; -h adds the
// main-chain hydrogen bonds, -o keeps the summary only.
//
// Exit status:
//   0  the report was written and the assignment succeeded; an output that finishes the command
//      (-q, and the hidden -k and -w) was written; --help.
//   1  the input file cannot be opened or read, is a folder, holds no atom record, or -r selects
//      none of its chains (one line says which); no chain could be assigned, or the MolScript file
//      of -m could not be written (the report is still written); -f, -m or -q names the input file
//      itself, or an option value or the input file is too long for its field (nothing is opened
//      then); a file or the standard output could not be written ("kelvorn-assign: write error:
//      ..." with the system's reason); the engine's fatal conditions.
//   2  a usage error: the usage text after an unknown, malformed or repeated option, a hidden
//      option without -$, no input file or more than one; or a message alone for an empty file
//      name or chain list, or a numeric value that is not a number.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/assign_engine.h"
#include "engine/options.h"
#include "engine/outputs.h"
#include "engine/report.h"
#include "engine/run_failure.h"
#include "engine/screening.h"
#include "platform/standard_streams.h"
#include "platform/system_reason.h"

namespace {

using namespace kelvorn::engine;

constexpr const char* kCommand = "kelvorn-assign";

// "kelvorn-assign: <text>" on the error stream.
void complain(const std::string& text) { std::fprintf(stderr, "%s: %s\n", kCommand, text.c_str()); }

// A stream that lost what was written to it: the file's name (none for the standard output) and
// the system's reason.
void write_failed(const char* name, int error)
{
    complain(std::string("write error: ") + (name != nullptr ? printable(name) + ": " : "") + kelvorn::platform::SystemReason(error));
}

// True when path names the file that input describes: the same device and inode, so through a
// hard or a symbolic link too. A path that names nothing yet names no input.
bool names_file(const char* path, const struct stat& input)
{
    struct stat named;
    return stat(path, &named) == 0 && named.st_dev == input.st_dev && named.st_ino == input.st_ino;
}

// The checks on the input that come before any file is opened; false after their message.
bool input_may_be_read(const EngineOptions& options)
{
    struct stat input;
    if (stat(options.input_file, &input) != 0) return true;  // opening it tells why not
    const std::string shown = printable(options.input_file);
    if (S_ISDIR(input.st_mode)) {
        complain(shown + " is a folder");
        return false;
    }
    const struct {
        const char* option;
        const char* path;
    } outputs[] = {
        {"-f", options.output_file},
        {"-m", options.molscript_file},
        {"-q", options.sequence_file},
    };
    for (const auto& output : outputs) {
        if (output.path[0] != '\0' && names_file(output.path, input)) {
            complain(std::string("option ") + output.option + " would write to the input file " + shown);
            return false;
        }
    }
    return true;
}

int assign(int argc, char** argv)
{
    // The engine's argument list: no input file of the caller's, then the command's arguments,
    // among which the parser finds the input file.
    std::vector<std::string> arguments(1);
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    auto run = std::make_unique<RunRecords>();
    EngineOptions& options = run->options;
    parse_options(arguments, options);
    if (options.input_file[0] == '\0') print_usage(options);
    if (!input_may_be_read(options)) return 1;
    std::fclose(open_or_die(options.input_file, "r", kCommand));

    std::vector<std::string> results;
    if (!read_input(*run, results)) return 1;  // the reader has said why
    if (!run->atoms.taken) {
        const char* why = run->atoms.filtered_out ? "no chain selected in " : "no atom records in ";
        complain(why + printable(options.input_file));
        return 1;
    }
    // -c naming none of the chains: the report is still written, with no chain in it; an output
    // that finishes the command would be empty.
    const bool none_processed = !any_chain_processed(run->chains, options);
    if (none_processed) {
        complain("no chain selected in " + printable(options.input_file));
        if (options.write_sequence || options.contact_order || options.ca_distances) return 1;
    }
    FILE* out = options.output_file[0] != '\0' ? open_or_die(options.output_file, "w", kCommand) : stdout;
    const int result = assign_chains(*run, results);
    write_report(run->chains, run->hbonds, options, out);
    if (out != stdout) {
        if (const int error = close_written(out)) {
            write_failed(options.output_file, error);
            return 1;
        }
    }
    return result == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    kelvorn::platform::ReserveStandardStreams();
    // A standard output whose reader has gone fails its writes with EPIPE, which the end below
    // reports, instead of ending the process before a report file is in place.
    std::signal(SIGPIPE, SIG_IGN);
    int status = 1;
    try {
        status = assign(argc, argv);
    } catch (const RunStopped& stop) {
        std::fputs(stop.message().c_str(), stderr);
        status = stop.exit_status();
    } catch (const std::bad_alloc&) {
        std::fputs(kOutOfMemoryMessage, stderr);
        status = 1;
    }
    // Every way out ends here: what went to the standard output must have reached it.
    if (const int error = stream_error(stdout)) {
        write_failed(nullptr, error);
        return 1;
    }
    return status;
}
