// kelvorn: the Analyze batch from the command line, and the desktop window when it is built.
#include "app/lib/kelvorn_app.h"
#include "platform/interrupt_cleanup.h"
#include "platform/standard_streams.h"

#ifdef KELVORN_HAVE_GUI
#include "app/gui/kelvorn_window.h"
#endif

#include <csignal>
#include <iostream>

#include <unistd.h>

int main(int argc, char** argv)
{
    kelvorn::platform::ReserveStandardStreams();
    // Ctrl-C, kill and a closed terminal leave the previous output files and no temporaries.
    kelvorn::platform::InstallInterruptCleanup();
    // A reader that goes away (`kelvorn analyze | head -1`) is a standard output that cannot be
    // written, not the end of the batch: the three files are still written, and the write error
    // is reported with status 1.
    std::signal(SIGPIPE, SIG_IGN);
    const bool errIsTerminal = ::isatty(STDERR_FILENO) == 1;
#ifdef KELVORN_HAVE_GUI
    kelvorn::KelvornApp app(kelvorn::gui::RunWindow, errIsTerminal);
#else
    kelvorn::KelvornApp app({}, errIsTerminal);
#endif
    return app.Run(argc, argv, std::cout, std::cerr);
}
