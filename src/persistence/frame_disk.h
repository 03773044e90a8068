#pragma once

#include "model/frame_model.h"
#include "shell/progress.h"

namespace kestrel {

// "Get Description from Disk": pick a frame file in the selector and load it.
void GetFrameFromDisk(FrameModel& frame, Progress& progress);

// "Save Input Data to Disk": ask for a name and a designation and write the file.
void SaveFrameToDisk(FrameModel& frame);

}  // namespace kestrel
