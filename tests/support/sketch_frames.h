// The small frames the sketch tests draw, besides the pictures' portal and gable
// (support/picture_frames.h, support/picture_corpus.h).
#pragma once

#include "bench/frame_builders.h"
#include "model/frame_model.h"

namespace kestrel::testing {

// Every kind of support along a beam on short posts: joints 1 to 7 each hold
// one kind (fixed, pinned, roller in X, roller in Y, rotation only, sliding in
// X, sliding in Y), joints 8 to 14 are the tops of their posts, joined by the
// beam; the beam is pinned at both ends of its first span.
inline FrameModel SketchSupportKinds() {
  using namespace kestrel::frames;
  FrameModel frame = NewFrame(14, 13, 2.1E+8);
  const Restraints kinds[] = {Fixed,
                              Pinned,
                              Roller,
                              Restraints{true, false, false},
                              Restraints{false, false, true},
                              Restraints{false, true, true},
                              Restraints{true, false, true}};
  for (int i = 0; i < 7; ++i) {
    const float x = 4.0f * static_cast<float>(i);
    SetJoint(frame, i + 1, x, 0, kinds[i]);
    SetJoint(frame, i + 8, x, 3);
    SetMember(frame, i + 1, i + 1, i + 8, 2.5E-4f, 1.5E-2f);
  }
  for (int i = 0; i < 6; ++i) {
    SetMember(frame, i + 8, i + 8, i + 9, 2.3E-4f, 8.4E-3f, i == 0, i == 0);
  }
  return frame;
}

// A beam of one span of 8 on a pin and a roller, with a uniform load.
inline FrameModel SketchBeam() {
  using namespace kestrel::frames;
  FrameModel frame = NewFrame(2, 1, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 8, 0, Roller);
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  AddLoad(frame, 1, UniformLoad, -10, 0, 8);
  return frame;
}

}  // namespace kestrel::testing
