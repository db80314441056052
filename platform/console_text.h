// Text for a Linux terminal: the system's own texts are GBK bytes, a terminal shows UTF-8.
#pragma once

#include <string>

namespace kelvorn::platform {

// The GBK text as UTF-8 for the console, line by line: ASCII is unchanged, and a line that is
// UTF-8 already or is not GBK text (a file-system path, say) is passed through as it is.
std::string ConsoleText(const std::string& gbk);

}  // namespace kelvorn::platform
