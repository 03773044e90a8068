#pragma once

#include "model/frame_model.h"
#include "shell/progress.h"

namespace kestrel {

// The joint grid; leaving it sets ProgressStep 3 and JointsDescribed.
void JointTable(FrameModel& frame, Progress& progress);

// The member grid; leaving it computes the member geometry and sets
// ProgressStep 4 and MembersDescribed.
void MemberTable(FrameModel& frame, Progress& progress);

}  // namespace kestrel
