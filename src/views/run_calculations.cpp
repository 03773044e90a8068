/*
 * Runs the frame analysis behind a progress screen and turns its outcome into a CalculationEnd.
 * AnalyseFrame calls back into ShowStageStatus with each status text, so the screen changes while
 * the analysis is still running.
 */
#include "views/run_calculations.h"

#include <string>

#include "analysis/analysis.h"
#include "format/text.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

void ShowStageStatus(std::string_view statusText) {
  Locate(12, 1);
  Print(std::string(79, ' '));
  SetColor(Yellow, Black);
  PrintAt(12, 1, CenterText(statusText, 80));
  SetColor(LightGrey, Black);
  // The analysis holds control between callbacks, so the text is presented here rather than left
  // for later drawing.
  PresentScreen();
}

void DrawProgressScreen() {
  SetColor(Black, Brown);
  PrintAt(11, 1, std::string(79, ' '));
  PrintAt(13, 1, std::string(79, ' '));
  HideCursor();
  PrintAt(11, 1, CenterText("CALCULATING", 80));
  SetColor(Brown, Black);
}

}  // namespace

CalculationEnd RunCalculations(FrameModel& frame, Progress& progress) {
  ClearScreen();
  if (progress.FrameIncomplete) {
    ShowPanic(IncompleteFrameMessage);
    return CalculationEnd::NotStarted;
  }
  DrawProgressScreen();
  const AnalysisOutcome outcome = AnalyseFrame(
      frame, [](int, std::string_view statusText) { ShowStageStatus(statusText); },
      BandMemoryLimitBytes());
  // Returning before the assignments below keeps ProgressStep unchanged on every outcome except
  // Solved.
  if (outcome.Status != AnalysisStatus::Solved) {
    ShowPanic(outcome.Message);
    return CalculationEnd::Stopped;
  }
  progress.ProgressStep = 5;
  progress.FrameIncomplete = false;
  return CalculationEnd::Completed;
}

}  // namespace kestrel
