// Operating-system errors as the program's error codes.
#pragma once

#include <string>

namespace kestrel {

// The error code for an errno value (file not found 53, path not found 76,
// permission denied 70, file exists 58, disk full 61, ...).
int ErrorCodeFromErrno(int err);

// Raises the run-time error for an errno value.
[[noreturn]] void RaiseOsError(int err, int location, const std::string& detail = {});

}  // namespace kestrel
