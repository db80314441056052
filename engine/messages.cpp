#include "engine/messages.h"

#include <cstdarg>

namespace kelvorn::engine {

void MessageSink::vprint(Stream stream, const char* format, std::va_list args)
{
    char small[512];
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        write(stream, std::string_view(small, static_cast<std::size_t>(length)));
    } else {
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
        write(stream, text);
    }
    va_end(again);
}

void MessageSink::print(Stream stream, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    vprint(stream, format, args);
    va_end(args);
}

void MessageSink::out(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    vprint(Stream::out, format, args);
    va_end(args);
}

void MessageSink::err(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    vprint(Stream::err, format, args);
    va_end(args);
}

void ConsoleSink::write(Stream stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream == Stream::out ? stdout : stderr);
}

void ConsoleSink::flush()
{
    std::fflush(stderr);
    std::fflush(stdout);
}

MessageSink& console_messages()
{
    static ConsoleSink console;
    return console;
}

void BufferedSink::write(Stream stream, std::string_view text)
{
    if (text.empty()) return;
    // Consecutive pieces for one stream make one chunk.
    if (!chunks_.empty() && chunks_.back().stream == stream)
        chunks_.back().text.append(text);
    else
        chunks_.push_back({stream, std::string(text)});
}

void BufferedSink::replay(MessageSink& to)
{
    for (const Chunk& chunk : chunks_) to.write(chunk.stream, chunk.text);
    chunks_.clear();
}

}  // namespace kelvorn::engine
