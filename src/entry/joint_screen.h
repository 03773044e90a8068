#pragma once

#include "model/frame_model.h"

namespace kestrel {

// Describes joint 1..JointCount: JointX, JointY, and DofRestrained (0 or 1) and
// DofLoad at its three degrees of freedom, each stored as its field is left;
// F10 leaves. The caller redraws its own screen afterwards. F9 in any field
// shows the sketch of the frame with the joint highlighted.
void JointScreen(FrameModel& frame, int joint);

}  // namespace kestrel
