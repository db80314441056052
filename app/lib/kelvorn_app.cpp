#include "app/lib/kelvorn_app.h"

#include "app/lib/dialog_texts.h"
#include "app/lib/kelvorn_dlg.h"
#include "platform/console_text.h"
#include "platform/dialog_surface.h"

#include <ostream>

namespace kelvorn {

void KelvornApp::PrintUsage(std::ostream& out)
{
    out << "Usage: kelvorn analyze [FOLDER]\n"
           "       kelvorn [gui]\n"
           "       kelvorn --help\n"
           "\n"
           "analyze [FOLDER]\n"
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
           "    then prints \"Last PDBID: <id>\" and \"OK\".\n"
           "    Exit status 0 after a batch; 1 when FOLDER cannot be searched (the message goes to\n"
           "    the error stream and earlier output files are left untouched) or an output file\n"
           "    cannot be written; 2 on a usage error.\n"
           "\n"
           "gui, or no argument\n"
           "    Opens the desktop window when it is built and a display is available.\n";
}

int KelvornApp::Analyze(const std::string& folder, std::ostream& out, std::ostream& err)
{
    platform::ConsoleSurface surface(err);
    KelvornDlg dlg(surface);
    dlg.InitDialogControls();
    dlg.SetDlgItemText(kIdFolderEdit, folder);
    const int ok = dlg.OnAnalyze();
    if (ok == 1) {
        out << texts::kLastPdbIdLabel << ": " << platform::EscapedName(surface.GetControlText(kIdLastPdbId)) << '\n';
        for (const std::string& m : surface.messages()) out << platform::ConsoleText(m) << '\n';
    }
    out.flush();
    return ok == 1 ? 0 : 1;
}

int KelvornApp::Run(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        PrintUsage(out);
        return 0;
    }
    if (!args.empty() && args[0] == "analyze") {
        if (args.size() > 2) {
            err << "kelvorn: analyze takes at most one folder\n";
            PrintUsage(err);
            return 2;
        }
        return Analyze(args.size() == 2 ? args[1] : std::string(texts::kDefaultFolder), out, err);
    }
    if (!args.empty() && args[0] == "gui" && args.size() > 1) {
        err << "kelvorn: gui takes no argument\n";
        PrintUsage(err);
        return 2;
    }
    if (args.empty() || (args.size() == 1 && args[0] == "gui")) {
        if (window_) {
            const int status = window_(argc, argv);
            if (status >= 0) return status;
        }
        err << "kelvorn: no desktop window is available here; run the batch with\n"
               "  kelvorn analyze [FOLDER]\n";
        PrintUsage(err);
        return 2;
    }
    err << "kelvorn: unknown command '" << args[0] << "'\n";
    PrintUsage(err);
    return 2;
}

}  // namespace kelvorn
