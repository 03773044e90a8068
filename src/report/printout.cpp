// Placeholder until this command is built: returns to the main menu at once.
#include "report/printout.h"

namespace kestrel {

void PrintoutCommand(const FrameModel&, ReportState&) {}

}  // namespace kestrel
