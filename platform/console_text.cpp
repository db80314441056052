#include "platform/console_text.h"

#include <iconv.h>

namespace kelvorn::platform {

std::string ConsoleText(const std::string& gbk)
{
    bool ascii = true;
    for (unsigned char c : gbk) ascii = ascii && c < 0x80;
    if (ascii) return gbk;

    iconv_t cd = ::iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return gbk;
    // A GBK character of one or two bytes becomes at most three bytes of UTF-8.
    std::string out(gbk.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &outLeft);
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) return gbk;
    out.resize(out.size() - outLeft);
    return out;
}

std::string EscapedName(std::string_view name)
{
    const auto plain = [](unsigned char c) { return c >= 0x20 && c != 0x7F && c != '\\'; };
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) {
        if (plain(c)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        out.push_back('\\');
        switch (c) {
        case '\n': out.push_back('n'); break;
        case '\r': out.push_back('r'); break;
        case '\t': out.push_back('t'); break;
        case '\\': out.push_back('\\'); break;
        default:
            out.push_back('x');
            out.push_back("0123456789ABCDEF"[c >> 4]);
            out.push_back("0123456789ABCDEF"[c & 0xF]);
        }
    }
    return out;
}

}  // namespace kelvorn::platform
