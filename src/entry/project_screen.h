#pragma once

#include "model/frame_model.h"

namespace kestrel {

// Edits the six project texts of the frame (project, location, project code,
// designer, date, firm name), each stored as its field is left; F10 leaves.
// Texts are kept in frame files, so their fields refuse a double quote. Nothing
// else of the frame, and no progress state, changes.
void ProjectScreen(FrameModel& frame);

}  // namespace kestrel
