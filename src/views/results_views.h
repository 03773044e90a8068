#pragma once

#include "model/frame_model.h"
#include "shell/progress.h"

namespace kestrel {

// The results menu and its four scrolling tables; sets ProgressStep 6.
void ViewResults(const FrameModel& frame, Progress& progress);

}  // namespace kestrel
