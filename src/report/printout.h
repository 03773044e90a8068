#pragma once

#include "model/frame_model.h"
#include "report/report_state.h"

namespace kestrel {

// The "Send Results to Printer" command: the printout menu and the report.
void PrintoutCommand(const FrameModel& frame, ReportState& report);

}  // namespace kestrel
