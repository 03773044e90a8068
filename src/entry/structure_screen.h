#pragma once

#include "model/frame_model.h"
#include "shell/progress.h"

namespace kestrel {

// The frame-level values a new frame is started with.
struct FrameSize {
  float MemberCount = 0;
  float JointCount = 0;
  float SupportedJointCount = 0;
  double ElasticModulus = 0;
};

// Starts a new, empty frame of the given size: the tables for the new counts
// are obtained first and committed with the counts, DofCount = 3 x JointCount
// (SizeFrame); only then are FreeDofCount = DofCount, the supported joints and
// the modulus written and the progress state set to step 2 with nothing
// described. When the storage cannot be had the run-time error is raised and
// the frame and the progress state are left exactly as they were.
void StartNewFrame(FrameModel& frame, Progress& progress, const FrameSize& size);

// Takes the member and joint counts (0 to 32000, 2 to 32000), the supported
// joints (1 to the joint count entered) and the modulus of a new frame, with the
// values of the frame in memory as defaults. Leaving with F10 always starts a
// new, empty frame of that size (StartNewFrame), even when nothing was changed.
void StructureScreen(FrameModel& frame, Progress& progress);

// Edits SupportedJointCount (1 to JointCount) and ElasticModulus of the frame in
// place; nothing is reset and the progress state is not touched.
void AdjustScreen(FrameModel& frame);

}  // namespace kestrel
