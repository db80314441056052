// The application: start-up of the one main dialog, and the command line around it.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace kelvorn {

class KelvornApp {
public:
    // Runs a desktop window when one is built and a display is there; returns the exit status,
    // or -1 when no window can be shown.
    using WindowRunner = std::function<int(int argc, char** argv)>;

    // errIsTerminal: the error stream is a terminal, so that the batch may show its progress there.
    explicit KelvornApp(WindowRunner window = {}, bool errIsTerminal = false)
        : window_(std::move(window)), errIsTerminal_(errIsTerminal)
    {
    }

    // kelvorn analyze [-j N] [--] [FOLDER] | kelvorn --help | kelvorn [gui]. Returns the exit
    // status: 1 also when out could not be written (closed, or a full disk).
    int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

    // The batch of the command line: edit box 1002 set to folder, "Analyze" pressed with jobs files
    // at once (0: one per hardware thread), then "Last PDBID: <id>" and the messages on out;
    // failures on err. 0 after a batch; 3 after a batch that left out a sub-folder it could not
    // list, with "kelvorn: finished, but not every folder could be searched" on err; else 1.
    int Analyze(const std::string& folder, unsigned jobs, std::ostream& out, std::ostream& err);

    static void PrintUsage(std::ostream& out);

private:
    // Run without the final check of out.
    int Command(int argc, char** argv, std::ostream& out, std::ostream& err);
    // Writes out what it holds, before anything further goes to the error stream (which would
    // flush it on the way, and lose the reason of a failure). The first failure is kept, with
    // the system's error number (0 when it is not known: a write failed unnoticed before).
    void FlushOut(std::ostream& out);

    WindowRunner window_;
    bool errIsTerminal_;
    bool outFailed_ = false;
    int outError_ = 0;
};

}  // namespace kelvorn
