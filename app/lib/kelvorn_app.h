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

    explicit KelvornApp(WindowRunner window = {}) : window_(std::move(window)) {}

    // kelvorn analyze [FOLDER] | kelvorn --help | kelvorn [gui]. Returns the exit status.
    int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

    // The batch of the command line: edit box 1002 set to folder, "Analyze" pressed, then
    // "Last PDBID: <id>" and the messages on out; failures on err. 0 after a batch, else 1.
    int Analyze(const std::string& folder, std::ostream& out, std::ostream& err);

    static void PrintUsage(std::ostream& out);

private:
    WindowRunner window_;
};

}  // namespace kelvorn
