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

}  // namespace kelvorn::platform
