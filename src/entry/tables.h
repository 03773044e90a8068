#pragma once

#include "model/frame_model.h"
#include "shell/progress.h"

namespace kestrel {

// The joint grid: all joints in a 17-row scrolling window, with edit (F1,
// Enter: JointScreen), tag (F3, asking whether the coordinates go with later
// copies) and copy (F4: restraints, loads and the chosen coordinates of the
// tagged joint onto the current one). Leaving it (F10, Esc) sets ProgressStep 3
// and JointsDescribed. With no joints nothing can be edited, tagged or copied.
// F9 shows the sketch of the frame (shell/sketch_key.h), the current joint
// highlighted; the member grid's the same with its current member.
void JointTable(FrameModel& frame, Progress& progress);

// The member grid, as the joint grid; F4 copies pinned flags, inertia, area and
// loads of the tagged member onto the current one, never its end joints.
// Leaving it computes the member geometry and sets ProgressStep 4 and
// MembersDescribed. With no members nothing can be edited, tagged or copied.
void MemberTable(FrameModel& frame, Progress& progress);

// Rows 23 to 25 of both grids, in black on brown, with the cursor hidden: the
// keys, the Tagged? box ("   NO   ", or "Num: " and the tagged item while one
// is tagged, also after the grid has been drawn again) and the item count.
// Leaves light grey on black.
void TableFooter(int itemCount, int taggedItem);

}  // namespace kestrel
