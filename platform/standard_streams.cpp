#include "platform/standard_streams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kelvorn::platform {

void ReserveStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Every lower number is open by now, so the open takes fd itself. The null device is
        // opened against the stream's direction: a write to a closed standard output fails.
        const int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (opened > fd) ::close(opened);
    }
}

}  // namespace kelvorn::platform
