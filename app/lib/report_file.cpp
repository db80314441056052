#include "app/lib/report_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/lib/replace_record.h"
#include "engine/outputs.h"
#include "platform/file_names.h"

namespace kelvorn {

namespace {

// Temporary names tried beside the file, should earlier ones be taken.
constexpr unsigned kNameAttempts = 100;


}  // namespace

ReportFile::~ReportFile() { discard(); }

void ReportFile::discard()
{
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    note_.reset();
}

int ReportFile::Open(const std::string& name)
{
    discard();
    const auto open_directly = [&] {
        way_ = Way::direct;
        file_ = std::fopen(name.c_str(), "w");
        return file_ != nullptr ? 0 : errno;
    };
    struct stat named {};
    const bool name_exists = ::stat(name.c_str(), &named) == 0;
    if (name_exists && !S_ISREG(named.st_mode)) return open_directly();
    if (const int error = platform::FollowLinks(name, target_)) return error;
    struct stat st {};
    const bool existed = ::stat(target_.c_str(), &st) == 0;
    if (!existed && errno != ENOENT) return errno;
    // A name that the system resolves past what its links say (/dev/stdout and /proc/self/fd/N
    // name an open file) is written where the system takes it.
    if (name_exists && (!existed || st.st_dev != named.st_dev || st.st_ino != named.st_ino)) return open_directly();
    // An existing file is replaced only where it could be written.
    if (existed && ::access(target_.c_str(), W_OK) != 0) return errno;

    const long process = static_cast<long>(::getpid());
    int fd = -1;
    int error = 0;
    for (unsigned n = 0; n < kNameAttempts && fd < 0; ++n) {
        const std::string temporary = BesideName(target_, process, n, ".tmp");
        note_ = platform::RemovedOnInterrupt(temporary);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = fd < 0 ? errno : 0;
        if (fd >= 0) temporary_ = temporary;
        else note_.reset();
        if (fd < 0 && error != EEXIST) break;
    }
    way_ = Way::temporary;
    if (fd >= 0 && existed && ::fchmod(fd, st.st_mode & 07777) != 0) error = errno;
    if (fd < 0 && existed && platform::FolderRefusesNewFile(error)) {
        fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            way_ = Way::in_place;
            error = 0;
        }
    }
    if (fd >= 0 && error == 0) file_ = ::fdopen(fd, "w");
    if (file_ == nullptr) {
        if (error == 0) error = errno;
        if (fd >= 0) ::close(fd);
        discard();
        return error;
    }
    return 0;
}

int ReportFile::Begin()
{
    if (way_ != Way::in_place || file_ == nullptr) return 0;
    return ::ftruncate(::fileno(file_), 0) == 0 ? 0 : errno;
}

int ReportFile::Commit()
{
    if (file_ == nullptr) return EBADF;
    int error = engine::stream_error(file_);
    // A device or a pipe has nothing to sync, nor has a file system that cannot sync (EINVAL).
    if (error == 0 && way_ != Way::direct && ::fsync(::fileno(file_)) != 0 && errno != EINVAL) error = errno;
    FILE* const file = file_;
    file_ = nullptr;
    if (const int closed = engine::close_written(file); error == 0) error = closed;
    if (error == 0 && way_ == Way::temporary) {
        // A signal now would find the temporary gone or the report in place, never neither.
        const platform::InterruptsHeld held;
        if (::rename(temporary_.c_str(), target_.c_str()) == 0) {
            temporary_.clear();
            note_.reset();
        } else {
            error = errno;
        }
    }
    discard();
    return error;
}

}  // namespace kelvorn
