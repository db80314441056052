/*
 * Turns printf-style calls into text and hands it to a sink. The sink's print, out and err each
 * pass through vprint, which formats once and calls the virtual write. The console sink sends the
 * bytes on to the process's streams, while the buffered one keeps them as chunks tagged by stream
 * until replay passes them to another sink in order.
 */
#include "engine/messages.h"

#include <cstdarg>

namespace kelvorn::engine {

namespace {

// Formats into small when the text fits, else into large; returns the text.
std::string_view format_into(char (&small)[512], std::string& large, const char* format, std::va_list args)
{
    // The first vsnprintf uses up args, so the copy for a second pass has to be taken before it.
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    std::string_view text;
    // The returned length leaves out the terminator: 511 characters still fit, 512 go to large. A
    // negative length, a formatting error, leaves the text empty.
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof small) {
        text = std::string_view(small, static_cast<std::size_t>(length));
    } else if (length >= 0) {
        large.assign(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(large.data(), large.size(), format, again);
        large.pop_back();
        text = large;
    }
    va_end(again);
    return text;
}

}  // namespace

std::string vformat(const char* format, std::va_list args)
{
    char small[512];
    std::string large;
    // The view points into small or large, so it is copied before both go out of scope.
    return std::string(format_into(small, large, format, args));
}

std::string format(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

std::string printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where plain char is signed, bytes from 0x80 up are negative and would pass the < 0x20
        // test; unsigned, they are kept as they are.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            // High half first: byte 0x1B gives 1, then B.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string printable(char byte) { return printable(std::string_view(&byte, 1)); }

void MessageSink::vprint(Stream stream, const char* format, std::va_list args)
{
    char small[512];
    std::string large;
    const std::string_view text = format_into(small, large, format, args);
    if (!text.empty()) write(stream, text);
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
    // The view need not end in a terminator, so its size sets how much is written.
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
    // An empty piece adds no chunk, so empty() stays true.
    if (text.empty()) return;
    // Consecutive pieces for one stream make one chunk.
    if (!chunks_.empty() && chunks_.back().stream == stream)
        chunks_.back().text.append(text);
    else
        chunks_.push_back({stream, std::string(text)});
}

std::string BufferedSink::text(Stream stream) const
{
    std::string text;
    for (const Chunk& chunk : chunks_)
        if (chunk.stream == stream) text += chunk.text;
    return text;
}

void BufferedSink::replay(MessageSink& to)
{
    for (const Chunk& chunk : chunks_) to.write(chunk.stream, chunk.text);
    chunks_.clear();
}

}  // namespace kelvorn::engine
