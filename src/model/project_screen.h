#pragma once

#include "model/frame_model.h"

namespace kestrel {

// Edits the six project texts of the frame.
void ProjectScreen(FrameModel& frame);

}  // namespace kestrel
