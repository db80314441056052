/*
 * Collects stream output in one fixed buffer and passes it to a descriptor through drain, the one
 * place that calls WriteBytes. The first failure is latched by fail, after which drain writes
 * nothing more and returns false until Create starts a new file. Create has to come before Lock,
 * SetMode and the writes, and Finish comes last. The destructor only closes descriptors, so bytes
 * still buffered without a Finish or a flush are lost.
 */
#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvorn::platform {

// A size of 0 becomes 1, because xsputn needs room for at least one byte after each drain to make
// progress.
OutputFile::OutputFile(std::size_t bufferSize) : buffer_(bufferSize == 0 ? 1 : bufferSize) {}

OutputFile::~OutputFile()
{
    closeDescriptor();
    if (lockFd_ >= 0) ::close(lockFd_);
}

void OutputFile::closeDescriptor()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool OutputFile::Create(const std::string& path)
{
    closeDescriptor();
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    failed_ = false;
    error_ = 0;
    drained_ = 0;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
}

bool OutputFile::Lock()
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    // A duplicate shares the open file and its lock, and outlives the close in Finish.
    const int copy = lockFd_ >= 0 ? lockFd_ : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return false;
    lockFd_ = copy;
    return ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
}

void OutputFile::fail(int error)
{
    if (failed_) return;
    failed_ = true;
    error_ = error;
    // The state is set before the call, so a listener that asks failed() or error() already sees
    // this failure.
    if (listener_) listener_(error);
}

bool OutputFile::SetMode(unsigned mode) { return fd_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(mode)) == 0; }

long OutputFile::WriteBytes(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }

bool OutputFile::drain()
{
    const char* from = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0 && !failed_) {
        if (fd_ < 0) {
            fail(EBADF);
            break;
        }
        const long n = WriteBytes(fd_, from, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes no byte of a non-empty buffer has no error of its own.
            fail(n < 0 ? errno : EIO);
            break;
        }
        // A short write is no failure: with 100 bytes left and 60 taken, the loop goes round again
        // for the other 40.
        from += n;
        left -= static_cast<std::size_t>(n);
        drained_ += static_cast<std::uint64_t>(n);
    }
    // The buffer is emptied after a failure too: the unwritten bytes are dropped, and drained_
    // counts only those the file took.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return !failed_;
}

OutputFile::int_type OutputFile::overflow(int_type c)
{
    if (!drain()) return traits_type::eof();
    // Called with eof there is no character to store, and not_eof turns it into a value that means
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize OutputFile::xsputn(const char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n) {
        if (pptr() == epptr() && !drain()) break;
        const std::streamsize room = epptr() - pptr();
        // A long block goes through in pieces: with an empty 4-byte buffer, 10 bytes are copied as
        // 4, 4 and 2, and the last 2 stay buffered.
        const std::streamsize chunk = room < n - done ? room : n - done;
        std::memcpy(pptr(), s + done, static_cast<std::size_t>(chunk));
        pbump(static_cast<int>(chunk));
        done += chunk;
    }
    return done;
}

int OutputFile::sync() { return drain() ? 0 : -1; }

OutputFile::pos_type OutputFile::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which)
{
    if (off != 0 || dir != std::ios_base::cur || (which & std::ios_base::out) == 0) return pos_type(off_type(-1));
    // Bytes still in the buffer count as well: 100 drained and 20 waiting give 120.
    return pos_type(static_cast<off_type>(drained_ + static_cast<std::uint64_t>(pptr() - pbase())));
}

bool OutputFile::Finish()
{
    // The result can be ignored because fail has latched it; sync and close still run, so the
    // descriptor is released either way.
    drain();
    if (fd_ < 0) {
        fail(EBADF);
        return false;
    }
    // A file system that cannot sync a file (EINVAL) has nothing to sync.
    const int fd = fd_;
    const std::function<int()> sync = [fd] { return ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1; };
    const int synced = syncStep_ ? syncStep_(sync) : sync() == 0 ? 0 : errno != 0 ? errno : EIO;
    if (synced != 0) fail(synced);
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    return !failed_;
}

}  // namespace kelvorn::platform
