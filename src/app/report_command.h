// "kestrel report": a frame's printed report as the printer receives it, or
// as a PDF with its drawings.
#pragma once

#include "app/command_support.h"

namespace kestrel {

// Adds "report" and its options to app.
Subcommand AddReportCommand(CLI::App& app);

}  // namespace kestrel
