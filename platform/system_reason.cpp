/*
 * Turns an errno value into glibc's untranslated text, or "error N" for unknown numbers.
 */
#include "platform/system_reason.h"

#include <cstring>

namespace kelvorn::platform {

std::string SystemReason(int error)
{
    const char* text = ::strerrordesc_np(error);
    return text != nullptr ? text : "error " + std::to_string(error);
}

}  // namespace kelvorn::platform
