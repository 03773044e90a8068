#pragma once

#include "model/frame_model.h"
#include "shell/progress.h"

namespace kestrel {

// Takes the sizes and modulus of a new frame; on leaving starts a new, empty
// frame of that size and sets the progress state to step 2.
void StructureScreen(FrameModel& frame, Progress& progress);

// Edits SupportedJointCount and ElasticModulus of the frame in place.
void AdjustScreen(FrameModel& frame);

}  // namespace kestrel
