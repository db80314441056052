// A file written through one buffer onto a descriptor, that knows whether every byte reached the
// file: a write that fails part-way (a full disk, a file-size limit) is remembered with the
// system's error, and Finish tells it after the last bytes have been forced to the disk and the
// file closed.
#pragma once

#include <cstdint>
#include <functional>
#include <streambuf>
#include <string>
#include <vector>

namespace kelvorn::platform {

class OutputFile : public std::streambuf {
public:
    static constexpr std::size_t kBufferSize = 1 << 16;

    // bufferSize: the bytes held before they are written (at least 1); tests make it small so
    // that every record reaches the file at once.
    explicit OutputFile(std::size_t bufferSize = kBufferSize);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates path for writing; it must not exist yet (mode 0666 less the umask). false when it
    // cannot be created, with errno set; an existing name gives EEXIST.
    bool Create(const std::string& path);
    // Takes an exclusive flock on the file without waiting and keeps it until the object is
    // destroyed, Finish included, so that another process can tell the file is in use. false,
    // with errno set, when it cannot be taken.
    bool Lock();
    // Writes what is buffered, forces the file to the disk and closes it; false when any byte
    // since Create was not written, or the file could not be synced or closed.
    bool Finish();
    bool failed() const { return failed_; }
    // The errno of the first failure since Create; 0 while nothing failed.
    int error() const { return error_; }
    // Called once, with the error, when the file first fails: the moment a write is refused.
    void SetFailureListener(std::function<void(int)> listener) { listener_ = std::move(listener); }
    // The permission bits of the file, as chmod takes them.
    bool SetMode(unsigned mode);
    // How Finish forces the file to the disk: given the sync itself (0, or -1 with errno set), it
    // returns 0 or the error. A caller that watches each of its file-system steps passes the sync
    // through its own; without one the sync is simply done.
    using SyncStep = std::function<int(const std::function<int()>& sync)>;
    void SetSyncStep(SyncStep step) { syncStep_ = std::move(step); }

protected:
    // One write to the file: the number of bytes written (possibly fewer than size), or -1 with
    // errno set. Tests stand in for a full disk here.
    virtual long WriteBytes(int fd, const char* data, std::size_t size);

    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;
    // Only the current position can be asked for (tellp): the bytes written so far.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;

private:
    bool drain();
    void fail(int error);
    void closeDescriptor();

    int fd_ = -1;
    int lockFd_ = -1;   // a second descriptor of the file that holds its flock past Finish
    std::vector<char> buffer_;
    std::uint64_t drained_ = 0;   // bytes handed to the file so far
    bool failed_ = false;
    int error_ = 0;
    std::function<void(int)> listener_;
    SyncStep syncStep_;
};

}  // namespace kelvorn::platform
