#pragma once

#include "model/frame_model.h"
#include "shell/progress.h"

namespace kestrel {

// The "Run Calculations" command: refusals, the progress screen and the seven
// stages; after a successful run ProgressStep is 5 and FrameIncomplete false.
void RunCalculations(FrameModel& frame, Progress& progress);

}  // namespace kestrel
