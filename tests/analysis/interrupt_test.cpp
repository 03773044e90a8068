// A terminating signal noted while a calculation runs ends it inside the
// stage that is running (ExitRequested), not at the end of the calculation.
#include "core/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>

#include "analysis/analysis.h"
#include "analysis/frame_builders.h"
#include "analysis/stages.h"

namespace kestrel {
namespace {

using testing::BuildingFrame;

// Noted just before stage 3, 4, 5, 6 or 7 (whose loops look for it), the
// signal ends that stage: no later stage starts.
TEST(AnalysisInterruptTest, ASignalEndsTheStageThatIsRunning) {
  for (int stage = 3; stage <= StageCount; ++stage) {
    FrameModel frame = BuildingFrame(4, 30);  // over 64 members and equations
    int lastStarted = 0;
    int status = 0;
    try {
      AnalyseFrame(frame, [&](int number, std::string_view) {
        lastStarted = number;
        if (number == stage) NoteInterrupt(SIGTERM);
      });
    } catch (const ExitRequested& request) {
      status = request.Status;
    }
    ClearInterrupt();
    EXPECT_EQ(status, 128 + SIGTERM) << "stage " << stage;
    EXPECT_EQ(lastStarted, stage) << "ended in stage " << stage;
  }
  FrameModel frame = BuildingFrame(4, 30);
  EXPECT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved) << "without a signal";
}

}  // namespace
}  // namespace kestrel
