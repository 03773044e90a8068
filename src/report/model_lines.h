// The report's lines of what only a model file gives a frame: springs,
// settlements and inclined supports, temperatures, self weight, the member
// loads of the kinds frame files do not hold, and the reactions along the
// inclined supports. A frame without them (every frame file's) gets none of
// these lines.
#pragma once

#include "model/frame_model.h"
#include "report/report_body.h"

namespace kestrel {

// True when joint j (1..JointCount) has a spring or an inclined support.
bool HasSupportBeyondRestraints(const FrameModel& frame, int joint);

// After the members: a table of each of springs, settlements, inclined
// supports (the direction held, in degrees from +X), member temperatures (the
// coefficient of expansion, the depth, the change and the gradient) and self
// weight (the factor, each member's unit weight and its load per length),
// then the member loads of the kinds frame files do not hold, by kind name;
// each only when the frame has some, with an empty line after it.
void ModelDescriptionLines(const FrameModel& frame, const ReportLineOut& out);

// After the support reactions: the reaction of each inclined support along the
// direction it holds, when the frame has any.
void InclinedReactionLines(const FrameModel& frame, const ReportLineOut& out);

}  // namespace kestrel
