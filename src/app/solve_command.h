// "kestrel solve": a frame's results, or those of load cases, their
// combinations and envelope, as the report's tables or as JSON.
#pragma once

#include "app/command_support.h"

namespace kestrel {

// Adds "solve" and its options to app.
Subcommand AddSolveCommand(CLI::App& app);

}  // namespace kestrel
