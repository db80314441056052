// Text for a Linux terminal: the system's own texts are GBK bytes, a terminal shows UTF-8.
#pragma once

#include <string>

namespace kelvorn::platform {

// The GBK text as UTF-8 for the console; ASCII is unchanged, and bytes that are not GBK text
// (a file-system path, say) are passed through as they are.
std::string ConsoleText(const std::string& gbk);

}  // namespace kelvorn::platform
