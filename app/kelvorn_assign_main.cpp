// kelvorn-assign [Options] InputFile: the assignment engine on one PDB file, with its report.
//
// The options are the engine's own (the usage text lists them; --help prints it on the standard
// output). The report goes to the standard output, or with -fFile to that file: the file's general
// information, the secondary-structure summary, the location lines of helices, strands, turns and
// disulfide bonds and the per-residue listing with torsions and accessible area; -h adds the
// main-chain hydrogen bonds, -o keeps the summary only. An existing -f file stays as it was unless
// the report is written; then the report replaces it whole (app/lib/report_file.h).
//
// Exit status:
//   0  the report was written and the assignment succeeded; an output that finishes the command
//      (-q, and the hidden -k and -w) was written; --help.
//   1  the input file cannot be opened or read, is a folder, holds no atom record, or -r or -c
//      selects none of its chains (one line says which; after -c the report is still written); no
//      chain could be assigned, or the MolScript file of -m could not be written (the report is
//      still written); -f, -m or -q names the input file itself, a file that the run reads (-d,
//      -ph, -pe) or another of them, or an option value or the input file is too long for its
//      field (nothing is opened then); a file or the standard output could not be written
//      ("kelvorn-assign: write error: ..." with the system's reason; SIGPIPE is ignored, so a
//      closed pipe is one); the engine's fatal conditions.
//   2  a usage error: the usage text after an unknown or hidden option (a line names it first),
//      a malformed or repeated one, no input file or more than one; or a message alone for an
//      empty file name or chain list, or a numeric value that is not a number.
//   130, 143, 129  SIGINT, SIGTERM or SIGHUP ended it; the temporary of the -f report is removed.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/lib/report_file.h"
#include "engine/assign_engine.h"
#include "engine/options.h"
#include "engine/outputs.h"
#include "engine/report.h"
#include "engine/run_failure.h"
#include "engine/screening.h"
#include "platform/file_names.h"
#include "platform/interrupt_cleanup.h"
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

// Where an option's name leads, for the checks before anything is opened.
struct Reached {
    bool known = false;    // the name was given and could be followed
    bool regular = true;   // it leads to a regular file, or to nothing yet
    kelvorn::platform::FilePlace place;
};

Reached reached(const char* name)
{
    Reached at;
    if (name[0] == '\0' || kelvorn::platform::PlaceOf(name, at.place) != 0) return at;  // opening it tells why not
    at.known = true;
    // As the system resolves the name, not the place: /dev/stdout leads to a pipe that no link
    // text names.
    struct stat st;
    at.regular = stat(name, &st) != 0 || S_ISREG(st.st_mode);
    return at;
}

bool same_file(const Reached& a, const Reached& b)
{
    return a.known && b.known && kelvorn::platform::SamePlace(a.place, b.place);
}

// The checks on the files of the run that come before any file is opened; false after their
// message. The input must not be a folder, and no output may name it. No output may name a file
// that the run reads or another output: the one would spoil the other. A name that leads to
// something other than a regular file (a device such as /dev/null, a pipe) spoils nothing there.
bool files_may_be_used(const EngineOptions& options)
{
    struct stat input;
    const bool input_exists = stat(options.input_file, &input) == 0;  // else opening it tells why not
    const std::string shown = printable(options.input_file);
    if (input_exists && S_ISDIR(input.st_mode)) {
        complain(shown + " is a folder");
        return false;
    }
    const Reached input_place = input_exists ? reached(options.input_file) : Reached{};
    // The outputs first, then the other files that the run reads.
    const struct {
        const char* option;
        const char* path;
        bool output;
    } files[] = {
        {"-f", options.output_file, true},   {"-m", options.molscript_file, true},
        {"-q", options.sequence_file, true}, {"-d", options.dssp_file, false},
        {"-ph", options.helix_map_file, false}, {"-pe", options.sheet_map_file, false},
    };
    constexpr std::size_t kFiles = std::size(files);
    Reached places[kFiles];
    for (std::size_t i = 0; i < kFiles; ++i) places[i] = reached(files[i].path);
    for (std::size_t i = 0; i < kFiles && files[i].output; ++i) {
        if (same_file(places[i], input_place)) {
            complain(std::string("option ") + files[i].option + " would write to the input file " + shown);
            return false;
        }
    }
    for (std::size_t i = 0; i < kFiles && files[i].output; ++i) {
        for (std::size_t j = i + 1; j < kFiles; ++j) {
            if (places[i].regular && places[j].regular && same_file(places[i], places[j])) {
                complain(std::string("options ") + files[i].option + " and " + files[j].option + " name the same file " +
                         printable(files[i].path));
                return false;
            }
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
    if (!files_may_be_used(options)) return 1;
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
    if (!any_chain_processed(run->chains, options)) {
        complain("no chain selected in " + printable(options.input_file));
        if (options.write_sequence || options.contact_order || options.ca_distances) return 1;
    }
    // The -f file is opened here, but it changes only when the report is written (ReportFile).
    kelvorn::ReportFile report_file;
    const bool to_file = options.output_file[0] != '\0';
    if (to_file && report_file.Open(options.output_file) != 0) cannot_open(options.output_file, "w", kCommand);
    const int result = assign_chains(*run, results);
    if (to_file) {
        int error = report_file.Begin();
        if (error == 0) {
            write_report(run->chains, run->hbonds, options, report_file.stream());
            error = report_file.Commit();
        }
        if (error != 0) {
            write_failed(options.output_file, error);
            return 1;
        }
    } else {
        write_report(run->chains, run->hbonds, options, stdout);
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
    // An interrupt removes the temporary of the -f report.
    kelvorn::platform::InstallInterruptCleanup();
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
