// "kestrel convert": frame files to a model file, and a model file to frame
// files and a combinations file.
#pragma once

#include "app/command_support.h"

namespace kestrel {

// Where convert raises run-time errors (13xx).
constexpr int LocConvertWrite = 1310;  // a file written by convert could not be written

// Adds "convert" and its options to app.
Subcommand AddConvertCommand(CLI::App& app);

}  // namespace kestrel
