#pragma once

#include "model/frame_model.h"
#include "shell/progress.h"

namespace kestrel {

// How the "Run Calculations" command ended, when it did not raise.
enum class CalculationEnd {
  NotStarted,  // the frame was incomplete: nothing ran and nothing changed
  Stopped,     // the engine refused the frame, whose results it had cleared
  Completed,
};

// The "Run Calculations" command. Refuses an incomplete frame (FrameIncomplete)
// with the shell's message 2; otherwise shows the progress screen and runs the
// seven stages through AnalyseFrame, each stage's text on the status row before
// it runs. A frame the engine refuses shows its message (2, 3 or the member
// load that lies off its member) and leaves the progress state alone; after a
// successful run ProgressStep is 5 and FrameIncomplete false. Run-time errors
// of the engine (codes 5, 6, 7, 11) reach the main loop's error screen.
CalculationEnd RunCalculations(FrameModel& frame, Progress& progress);

}  // namespace kestrel
