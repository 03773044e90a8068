// The result views of a solved frame: the deflected shape and the moment,
// shear and axial force diagrams along every member.
#pragma once

#include "drawing/frame_layout.h"
#include "drawing/frame_picture.h"
#include "drawing/symbols.h"
#include "model/frame_model.h"

namespace kestrel {

// Draws the deflected shape or the diagram of view (not Loads) over the frame,
// with its extreme values as labels waiting to be placed. Reads the frame's
// results as the last calculation left them.
void DrawResultView(const FrameModel& frame, FrameView view, const FrameLayout& layout,
                    Sketch& sketch);

}  // namespace kestrel
