// What the window needs before Qt starts: a display platform that answers, and a runtime folder.
#pragma once

#include <functional>

namespace kelvorn::gui {

// Reads one environment variable; nullptr when it is not set.
using Environment = std::function<const char*(const char* name)>;

// Whether Qt can open a window here, decided before QApplication is made (which ends the process
// when no platform starts). Qt tries the platforms of QT_QPA_PLATFORM in their order, else
// Wayland when WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland" and then X11. True when
// one of them answers now: X11 when libxcb connects to DISPLAY, Wayland when its socket accepts
// a connection, and every platform that needs no display server (offscreen, minimal, vnc ...).
bool PlatformAnswers(const Environment& env);

// Qt keeps per-user runtime files in XDG_RUNTIME_DIR; where that is not set, it warns and falls
// back to <temporary folder>/runtime-<user>. This makes that folder as Qt wants it (the user's,
// mode 0700) and names it in XDG_RUNTIME_DIR, so that Qt has nothing to warn of. A folder there
// that is not the user's, or not a folder, is left for Qt to report.
void PrepareRuntimeFolder();

}  // namespace kelvorn::gui
