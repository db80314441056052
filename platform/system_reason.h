// The system's reason for an error number, as the programs' messages give it.
#pragma once

#include <string>

namespace kelvorn::platform {

// The system's words for errno value error ("No space left on device"), the same in every
// locale: the window runs under the user's locale, and its messages read as the command line's.
std::string SystemReason(int error);

}  // namespace kelvorn::platform
