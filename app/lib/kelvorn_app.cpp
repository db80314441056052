/*
 * Turns a command line into an exit status, running either the window or the batch. Run clears the
 * record of output failures and calls Command, which parses the arguments; for a batch, Analyze
 * sets up a KelvornDlg over a console surface and starts its Analyze step directly. ProgressLine
 * stands between that dialog and the console messages while progress is shown. FlushOut keeps the
 * first output failure in members, and Run lets it replace the status Command returned.
 */
#include "app/lib/kelvorn_app.h"

#include "app/lib/dialog_texts.h"
#include "app/lib/kelvorn_dlg.h"
#include "engine/messages.h"
#include "platform/console_text.h"
#include "platform/dialog_surface.h"
#include "platform/system_reason.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ostream>


namespace kelvorn {

namespace {

// The most files a batch may be told to work on at once.
constexpr unsigned kMaxJobs = 1024;

// One line on a terminal that the batch keeps rewriting: files done of files listed and the time
// since the start. Every message of the batch first takes the line away, so that it stands on a
// line of its own; the next file done draws the line again, and the last one leaves it away.
class ProgressLine final : public engine::MessageSink {
public:
    ProgressLine(engine::MessageSink& to, std::ostream& err) : to_(to), err_(err) {}

    void write(engine::Stream stream, std::string_view text) override
    {
        erase();
        to_.write(stream, text);
    }
    void flush() override { to_.flush(); }

    // Called after a file has been dealt with, so done counts from 1: of 3 files, 1 and 2 draw the
    // line and 3 only erases it.
    void show(std::size_t done, std::size_t listed)
    {
        if (done >= listed) {
            erase();
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        char line[96];
        // \r goes back to the start of the line and the escape sequence clears what follows the
        // text, so a shorter line leaves no tail of a longer one.
        std::snprintf(line, sizeof line, "\r%zu of %zu files, %.1f s\033[K", done, listed, seconds);
        // Messages still held by the sink go out first; they could otherwise land behind the line
        // drawn here.
        to_.flush();
        err_ << line << std::flush;
        shown_ = true;
    }
    void erase()
    {
        // Writes nothing unless a line is showing, so Analyze can call it after a batch that never
        // drew one.
        if (!shown_) return;
        err_ << "\r\033[K" << std::flush;
        shown_ = false;
    }

private:
    engine::MessageSink& to_;
    std::ostream& err_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool shown_ = false;
};

// "-j N" or "-jN": a count of 1 to kMaxJobs; 0 when the text is not one.
unsigned parseJobs(const std::string& text)
{
    // Four characters bound n to 9999, so the sum below cannot overflow. "1024" gives 1024, "1025"
    // and "0" give 0, and "00008" is refused for its length.
    if (text.empty() || text.size() > 4) return 0;
    unsigned n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    return n <= kMaxJobs ? n : 0;
}

int usageError(std::ostream& err, const std::string& message)
{
    err << "kelvorn: " << message << '\n';
    KelvornApp::PrintUsage(err);
    return 2;
}

}  // namespace

void KelvornApp::PrintUsage(std::ostream& out)
{
    out << "Usage: kelvorn analyze [FOLDER]\n"
           "       kelvorn analyze -j N [FOLDER]\n"
           "       kelvorn [gui]\n"
           "       kelvorn --help\n"
           "\n"
           "analyze [-j N] [FOLDER]\n"
           "    Runs the Analyze batch of the MERIDALE-Simple dialog on every file whose name\n"
           "    contains \".pdb\" in FOLDER and its sub-folders (default: the dialog's built-in\n"
           "    data directory \""
        << platform::ConsoleText(texts::kDefaultFolder)
        << "\").\n"
           "    For each file the assignment engine computes the reference secondary structure and\n"
           "    the rule stages predict one from the sequence. Writes into the current directory:\n"
           "      bad_file.txt  the path of every file whose assignment failed\n"
           "      Results.txt   per protein: \"PDBID:<id>\", sequence, reference structure, prediction\n"
           "      Pairs.txt     the trace of the residue-pair searches of the rules\n"
           "    then prints \"Last PDBID: <id>\" and \"OK\". The three files are replaced together: they\n"
           "    are written under temporary names and put in place only when all three are complete.\n"
           "    Two batches in one directory never mix their files: the one that finishes last wins.\n"
           "    After a batch was killed, the next batch there completes or undoes its replace first.\n"
           "    Control characters in a path or identifier are written as \\n, \\r, \\t or \\xHH, and a\n"
           "    backslash as \\\\.\n"
           "    -j N  works on N files at once (1 to 1024; default: one per hardware thread; -j 1\n"
           "          runs them one after another). The files and everything printed are the same\n"
           "          for every N. On a terminal the error stream shows the files done so far.\n"
           "    --    ends the options, so that a FOLDER whose name begins with - can follow.\n"
           "    -h, --help  prints this text.\n"
           "    Exit status 0 after a batch; 1 when FOLDER cannot be searched (the message goes to\n"
           "    the error stream, with the folder and the reason) or an output file cannot be\n"
           "    written, and then the earlier output files are left untouched, and also when\n"
           "    standard output cannot be written; 2 on a usage error; 3 when the three files were\n"
           "    written but a sub-folder could not be searched (its path goes to the error stream\n"
           "    and its files are left out); 130, 143 or 129 when SIGINT, SIGTERM or SIGHUP ended it,\n"
           "    and then the earlier output files stay as they were, unless the signal came while\n"
           "    they were being replaced: that replace is finished first.\n"
           "\n"
           "gui, or no argument\n"
           "    Opens the desktop window when it is built and a display is available; otherwise\n"
           "    points to kelvorn analyze, with exit status 1.\n";
}

int KelvornApp::Analyze(const std::string& folder, unsigned jobs, std::ostream& out, std::ostream& err)
{
    platform::ConsoleSurface surface(err);
    KelvornDlg dlg(surface);
    dlg.InitDialogControls();
    // Must follow InitDialogControls, which puts the default folder into the same edit box.
    dlg.SetDlgItemText(kIdFolderEdit, folder);
    dlg.Jobs = jobs;
    ProgressLine progress(engine::console_messages(), err);
    // Without a terminal the dialog keeps its own message sink and gets no progress callback, so a
    // redirected error stream receives no progress lines.
    if (errIsTerminal_) {
        dlg.Messages = &progress;
        dlg.BatchProgress = [&progress](std::size_t done, std::size_t listed) { progress.show(done, listed); };
    }
    const int result = dlg.OnAnalyze();
    // A batch that stops early, as when an output file cannot be written, may never reach the last
    // file's call to show, and its line would remain.
    progress.erase();
    // On 0 the dialog has already shown its message as an error, so out gets neither identifier
    // nor messages.
    if (result != 0) {
        out << texts::kLastPdbIdLabel << ": " << engine::printable(surface.GetControlText(kIdLastPdbId)) << '\n';
        for (const std::string& m : surface.messages()) out << platform::ConsoleText(m) << '\n';
    }
    FlushOut(out);
    if (result == KelvornDlg::kSomeFoldersNotSearched) {
        err << "kelvorn: " << texts::kNotEverySearched << '\n';
        return 3;
    }
    return result == 1 ? 0 : 1;
}

// An output failure outranks the other results: a batch that ended with 3 returns 1 if out could
// not be written. The two members are reset first so that a second Run does not inherit an earlier
// failure.
int KelvornApp::Run(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    outFailed_ = false;
    outError_ = 0;
    const int status = Command(argc, argv, out, err);
    FlushOut(out);
    if (!outFailed_) return status;
    err << "kelvorn: write error";
    if (outError_ != 0) err << ": " << platform::SystemReason(outError_);
    err << '\n' << std::flush;
    return 1;
}

void KelvornApp::FlushOut(std::ostream& out)
{
    if (outFailed_) return;
    // The engine's messages are written to the process's standard output directly.
    errno = 0;
    out.flush();
    const bool flushed = static_cast<bool>(out);
    // fflush runs even when out failed, since stdout has a buffer of its own. ferror catches a
    // write that failed earlier, where this fflush may have nothing left to report and errno may
    // still be 0.
    if (std::fflush(stdout) == 0 && flushed && std::ferror(stdout) == 0) return;
    outFailed_ = true;
    outError_ = errno;
}

int KelvornApp::Command(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    // Drops the program name. With argc 0 both ends are argv itself, giving an empty list.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        PrintUsage(out);
        return 0;
    }
    if (!args.empty() && args[0] == "analyze") {
        // Stays 0 only when no -j was given, because a count that parses to 0 returns below;
        // Analyze passes it on as the default.
        unsigned jobs = 0;
        std::vector<std::string> folders;
        bool options = true;
        // Options and folder may come in either order, and the last -j counts.
        for (std::size_t k = 1; k < args.size(); ++k) {
            const std::string& a = args[k];
            // A lone "-" is a folder of that name, as is everything after "--".
            if (!options || a.size() < 2 || a[0] != '-') {
                folders.push_back(a);
            } else if (a == "--") {
                options = false;
            } else if (a == "-h" || a == "--help") {
                PrintUsage(out);
                return 0;
            } else if (a.rfind("-j", 0) == 0) {
                // "-j8" carries its count, while "-j 8" takes the next argument and moves k past
                // it. A final "-j" gives an empty string, which parseJobs refuses, as it does the
                // "obs" of "-jobs".
                const std::string count = a.size() > 2 ? a.substr(2) : (k + 1 < args.size() ? args[++k] : std::string());
                jobs = parseJobs(count);
                if (jobs == 0) return usageError(err, "-j takes a number of files from 1 to " + std::to_string(kMaxJobs));
            } else {
                return usageError(err, "unknown option '" + engine::printable(a) + "'");
            }
        }
        if (folders.size() > 1) return usageError(err, "analyze takes at most one folder");
        return Analyze(folders.empty() ? std::string(texts::kDefaultFolder) : folders[0], jobs, out, err);
    }
    if (!args.empty() && args[0] == "gui" && args.size() > 1) return usageError(err, "gui takes no argument");
    if (args.empty() || (args.size() == 1 && args[0] == "gui")) {
        // An empty runner or a negative status leads to the hint below; 0 and above is the
        // window's own exit status.
        if (window_) {
            const int status = window_(argc, argv);
            if (status >= 0) return status;
        }
        err << "kelvorn: no desktop window is available here; run the batch with\n"
               "  kelvorn analyze [FOLDER]\n";
        PrintUsage(err);
        return 1;
    }
    return usageError(err, "unknown command '" + args[0] + "'");
}

}  // namespace kelvorn
