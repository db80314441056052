// The standard streams at a program's start.
#pragma once

namespace kelvorn::platform {

// Each of the standard streams 0, 1 and 2 that is closed gets the null device, so that no file
// opened later takes its number (a closed standard output would otherwise write the program's
// messages into an output file), and a write to it fails.
void ReserveStandardStreams();

}  // namespace kelvorn::platform
