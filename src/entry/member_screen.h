#pragma once

#include "model/frame_model.h"

namespace kestrel {

// Describes member 1..MemberCount: its end joints (1 to JointCount), pinned
// flags (0 or 1), inertia, area and load count (0 to 7, or up to the 8 to 10
// loads a member read from a file came with), each stored as its field is
// left. Enter on the load count, when it is above 0, opens LoadTable.
// F10 leaves; the ends are then put in ascending order, each pinned flag going
// with its joint. The caller redraws its own screen afterwards. F9 in any field,
// the load table's included, shows the sketch with the member highlighted.
void MemberScreen(FrameModel& frame, int member);

// Edits loads 1..MemberLoadCount of the member on the member screen, one row
// per load for at most the first seven (loads 8 to 10 are kept as they are):
// LoadType 1 to 5 (the kinds the dialogue takes, model/load_kinds.h), then
// LoadWeight, LoadStart and LoadLength within the bounds of its kind. Enter,
// Down and Up move between loads, F10 ends the table. Returns the key the
// member screen takes as the count field's exit: always Down (1).
int LoadTable(FrameModel& frame, int member);

}  // namespace kestrel
