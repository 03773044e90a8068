// The main loop's record of the required order of work.
#pragma once

namespace kestrel {

struct Progress {
  int MainChoice = 1;    // last main-menu command chosen, 1 to 12
  int ProgressStep = 1;  // highest step of the required order reached, 1 to 6
  bool FrameIncomplete = true;
  bool JointsDescribed = false;
  bool MembersDescribed = false;
  // True while the results are those of the frame as it stands: from a
  // calculation that completed until the frame's input or results change, or
  // a calculation stops part-way or is refused. Written by the main loop only
  // (RecordResults); the screens that show results read it.
  bool ResultsCurrent = false;
};

}  // namespace kestrel
