// A file written through one buffer onto a descriptor, that knows whether every byte reached the
// file: a write that fails part-way (a full disk, a file-size limit) is remembered, and Finish
// tells it after the last bytes have been forced to the disk and the file closed.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace kelvorn::platform {

class OutputFile : public std::streambuf {
public:
    OutputFile();
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates path for writing; it must not exist yet (mode 0666 less the umask). false when it
    // cannot be created, with errno set; an existing name gives EEXIST.
    bool Create(const std::string& path);
    // Writes what is buffered, forces the file to the disk and closes it; false when any byte
    // since Create was not written, or the file could not be synced or closed.
    bool Finish();
    bool failed() const { return failed_; }
    // The permission bits of the file, as chmod takes them.
    bool SetMode(unsigned mode);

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
    void closeDescriptor();

    int fd_ = -1;
    std::vector<char> buffer_;
    std::uint64_t drained_ = 0;   // bytes handed to the file so far
    bool failed_ = false;
};

}  // namespace kelvorn::platform
