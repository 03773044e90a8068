// The general error screen of the recovery route.
#pragma once

#include <string>

namespace kestrel {

// Shows the error screen for a code and location and waits for Enter.
// The caller continues at the main loop's restart point.
void ErrorScreen(int code, int location);

// A number as the error screen writes it: a blank (or "-"), the digits, a blank.
std::string SpacedNumber(long long value);

}  // namespace kestrel
