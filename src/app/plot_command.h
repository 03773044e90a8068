// "kestrel plot": pictures of a frame, of a combination of load cases and of
// their moment envelope, as SVG, PDF or PNG.
#pragma once

#include "app/command_support.h"

namespace kestrel {

// Adds "plot" and its options to app.
Subcommand AddPlotCommand(CLI::App& app);

}  // namespace kestrel
