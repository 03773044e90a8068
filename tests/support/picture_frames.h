// The small frame the picture tests draw.
#pragma once

#include "bench/frame_builders.h"
#include "model/frame_model.h"

namespace kestrel::testing {

// A portal 20 wide and 12 high: fixed at joint 1, pinned at joint 4, a sway
// load, a joint load and moment, every kind of member load, the beam pinned at
// its end 2; project texts for the report's headers.
inline FrameModel PicturePortal() {
  using namespace kestrel::frames;
  FrameModel frame = NewFrame(4, 3, 29000);
  frame.Project.ProjectName = "Warehouse portal";
  frame.Project.ProjectCode = "P-7";
  frame.Project.DesignerName = "M\x81ller";  // "Müller" in code page 437
  frame.Project.FrameDesignation = "Portal B";
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 12, Free, {10, 0, 0});
  SetJoint(frame, 3, 20, 12, Free, {0, -5, 7.5f});
  SetJoint(frame, 4, 20, 0, Pinned);
  SetMember(frame, 1, 1, 2, 300, 12);
  SetMember(frame, 2, 2, 3, 500, 15, false, true);
  SetMember(frame, 3, 3, 4, 300, 12);
  AddLoad(frame, 1, PointLoad, 4, 6);
  AddLoad(frame, 2, UniformLoad, -40, 0, 20);
  AddLoad(frame, 2, PointLoad, -12.5f, 5);
  AddLoad(frame, 2, IncreasingToEnd2, -3, 10, 10);
  AddLoad(frame, 3, AxialLoad, -2, 4);
  AddLoad(frame, 3, IncreasingToEnd1, 1.5f, 2, 8);
  return frame;
}

}  // namespace kestrel::testing
