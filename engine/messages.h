// Where a run's messages go: the diagnostics, warnings, "IGNORED ..." lines and traces that the
// engine prints on the standard output and the error stream while it runs.
//
// Every run writes them to a sink that its caller owns. The one-file command passes the console
// sink, which writes straight through to the process's streams. A batch that runs many files at
// once gives each file a BufferedSink and replays the buffers in listing order, so that what it
// prints is exactly what a serial run prints. Nothing here is shared between runs.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kelvorn::engine {

enum class Stream { out, err };

// The printf-style text.
std::string vformat(const char* format, std::va_list args) __attribute__((format(printf, 1, 0)));
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A path or identifier as a line of text may carry it: control bytes (below 0x20, and 0x7F)
// written as \n, \r, \t or \xHH, a backslash as \\, every other byte as it is. A name without
// such bytes comes back unchanged.
std::string printable(std::string_view text);
// One byte, a chain identifier say, as printable writes it.
std::string printable(char byte);

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void write(Stream stream, std::string_view text) = 0;
    // Flushes both streams, where the sink has streams to flush.
    virtual void flush() {}

    void print(Stream stream, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void vprint(Stream stream, const char* format, std::va_list args) __attribute__((format(printf, 3, 0)));
    void out(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void err(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Writes straight to stdout and stderr.
class ConsoleSink final : public MessageSink {
public:
    void write(Stream stream, std::string_view text) override;
    void flush() override;
};

// The console sink; it holds no state, so every run may use it.
MessageSink& console_messages();

// Keeps what was written, in order, until it is replayed.
class BufferedSink final : public MessageSink {
public:
    void write(Stream stream, std::string_view text) override;
    // Writes everything kept to the other sink, in the order it came, then forgets it.
    void replay(MessageSink& to);
    // Everything kept for one stream.
    std::string text(Stream stream) const;
    bool empty() const { return chunks_.empty(); }
    void clear() { chunks_.clear(); }

private:
    struct Chunk {
        Stream stream;
        std::string text;
    };
    std::vector<Chunk> chunks_;
};

}  // namespace kelvorn::engine
