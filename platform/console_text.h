// Text for a Linux terminal: the system's own texts are GBK bytes, a terminal shows UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kelvorn::platform {

// The GBK text as UTF-8 for the console; ASCII is unchanged, and bytes that are not GBK text
// (a file-system path, say) are passed through as they are.
std::string ConsoleText(const std::string& gbk);

// A path or an identifier as one line of a text file or the console: a control byte (below 0x20,
// and 0x7F) is written as \n, \r, \t or \xHH, a backslash as \\, and every other byte as it is.
// A name that holds none of these comes back unchanged.
std::string EscapedName(std::string_view name);

}  // namespace kelvorn::platform
