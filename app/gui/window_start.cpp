#include "app/gui/window_start.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kelvorn::gui {

namespace {

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

// The platform names Qt will try, in order: each entry of QT_QPA_PLATFORM without its ":options",
// in lower case as Qt reads it.
std::vector<std::string> platformsToTry(const Environment& env)
{
    const char* chosen = env("QT_QPA_PLATFORM");
    if (!isSet(chosen)) {
        const char* session = env("XDG_SESSION_TYPE");
        const bool wayland =
            env("WAYLAND_DISPLAY") != nullptr || (session != nullptr && std::string_view(session) == "wayland");
        return wayland ? std::vector<std::string>{"wayland", "xcb"} : std::vector<std::string>{"xcb"};
    }
    std::vector<std::string> names;
    const std::string_view list(chosen);
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        std::string name(list.substr(start, std::min(list.find(':', start), end) - start));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty()) names.push_back(name);
        start = end + 1;
    }
    return names;
}

bool x11Answers(const Environment& env)
{
    const char* display = env("DISPLAY");
    if (!isSet(display)) return false;
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// The compositor's socket: WAYLAND_DISPLAY (default wayland-0), in XDG_RUNTIME_DIR unless it is
// a full path. A connection handed down in WAYLAND_SOCKET counts as one that answers.
bool waylandAnswers(const Environment& env)
{
    if (isSet(env("WAYLAND_SOCKET"))) return true;
    const char* display = env("WAYLAND_DISPLAY");
    std::string path = isSet(display) ? display : "wayland-0";
    if (path[0] != '/') {
        const char* runtime = env("XDG_RUNTIME_DIR");
        if (!isSet(runtime)) return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A compositor too busy to accept at once (EAGAIN) is there all the same.
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EAGAIN;
    ::close(fd);
    return answers;
}

}  // namespace

bool PlatformAnswers(const Environment& env)
{
    for (const std::string& name : platformsToTry(env)) {
        if (name == "xcb") {
            if (x11Answers(env)) return true;
        } else if (name.rfind("wayland", 0) == 0) {
            if (waylandAnswers(env)) return true;
        } else {
            return true;
        }
    }
    return false;
}

void PrepareRuntimeFolder()
{
    if (isSet(std::getenv("XDG_RUNTIME_DIR"))) return;
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr || !isSet(user->pw_name)) return;
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = isSet(temporary) ? temporary : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folder += std::string("/runtime-") + user->pw_name;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    // Opened without following a link, so that the checks and the mode apply to this folder.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
                      ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    if (ours) ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 0);
}

}  // namespace kelvorn::gui
