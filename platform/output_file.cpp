#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvorn::platform {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

OutputFile::OutputFile() : buffer_(kBufferSize) {}

OutputFile::~OutputFile() { closeDescriptor(); }

void OutputFile::closeDescriptor()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool OutputFile::Create(const std::string& path)
{
    closeDescriptor();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    failed_ = false;
    drained_ = 0;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
}

bool OutputFile::SetMode(unsigned mode) { return fd_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(mode)) == 0; }

long OutputFile::WriteBytes(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }

bool OutputFile::drain()
{
    const char* from = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0 && !failed_) {
        const long n = fd_ < 0 ? -1 : WriteBytes(fd_, from, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            break;
        }
        from += n;
        left -= static_cast<std::size_t>(n);
        drained_ += static_cast<std::uint64_t>(n);
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return !failed_;
}

OutputFile::int_type OutputFile::overflow(int_type c)
{
    if (!drain()) return traits_type::eof();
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
    return pos_type(static_cast<off_type>(drained_ + static_cast<std::uint64_t>(pptr() - pbase())));
}

bool OutputFile::Finish()
{
    drain();
    if (fd_ < 0) return false;
    if (::fsync(fd_) != 0 && errno != EINVAL) failed_ = true;
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    return !failed_;
}

}  // namespace kelvorn::platform
