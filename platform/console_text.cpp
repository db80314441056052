#include "platform/console_text.h"

#include <string_view>

#include <iconv.h>

namespace kelvorn::platform {

namespace {

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned low = 0x80, high = 0xBF;   // the range of the byte after the lead
        if (c < 0x80) length = 1;
        else if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if (b < (k == 1 ? low : 0x80u) || b > (k == 1 ? high : 0xBFu)) return false;
        }
        i += length;
    }
    return true;
}

// One line as UTF-8: as it is when it is UTF-8 already (a file-system path, say), else converted
// from GBK, else the bytes as they are.
void appendLine(iconv_t cd, std::string_view line, std::string& out)
{
    if (isUtf8(line) || cd == reinterpret_cast<iconv_t>(-1)) {
        out += line;
        return;
    }
    // A GBK character of one or two bytes becomes at most three bytes of UTF-8.
    std::string converted(line.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(line.data());
    std::size_t inLeft = line.size();
    char* o = converted.data();
    std::size_t outLeft = converted.size();
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &outLeft);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) {
        out += line;
        return;
    }
    converted.resize(converted.size() - outLeft);
    out += converted;
}

}  // namespace

std::string ConsoleText(const std::string& gbk)
{
    bool ascii = true;
    for (unsigned char c : gbk) ascii = ascii && c < 0x80;
    if (ascii) return gbk;

    iconv_t cd = ::iconv_open("UTF-8", "GBK");
    std::string out;
    const std::string_view text(gbk);
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        appendLine(cd, text.substr(start, end == std::string_view::npos ? end : end - start), out);
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
    return out;
}

}  // namespace kelvorn::platform
