// The dialogue: title and disclaimer, the main loop with its required order of
// work and recovery from run-time errors, and the exit screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/frame_model.h"
#include "report/report_state.h"
#include "shell/progress.h"
#include "sketch/sketch_screen.h"
#include "views/run_calculations.h"

namespace kestrel {

// The program's records, one instance each for the whole run.
struct ProgramState {
  FrameModel Frame;
  kestrel::Progress Progress;
  ReportState Report;
};

// Title screen and disclaimer; true when the user accepted it.
bool ShowTitleScreen();

// The exit screen; the cursor is left on row 23 and the screen is not cleared.
void ShowExitScreen();

// Runs the whole dialogue from the title screen to the exit screen. afterAccept,
// when given, runs once after the disclaimer was accepted, inside the recovery
// routes of the main loop (the command line's "open this file").
void RunProgram(ProgramState& state, const std::function<void(ProgramState&)>& afterAccept = {});

// The main loop from RestartPoint until the user exits (item 12).
void MainLoop(ProgramState& state, const std::function<void(ProgramState&)>& afterAccept = {});

// What a command that returned leaves for the main loop.
struct CommandOutcome {
  CalculationEnd Calculation = CalculationEnd::NotStarted;  // how command R ended
  // What a long command came to, shown on the main menu until the next key:
  // the frame calculated, or the file saved. Empty for none.
  std::string Note;
};

// The main menu's row for the note of the last command: the blank row above
// the prompt.
constexpr int MainNoteRow = 19;

// Runs one main-menu command (1 to 11) on the program's records.
CommandOutcome RunCommand(int command, ProgramState& state);

// The frame as the last calculation that completed left it, kept by the main
// loop for the run.
struct CalculatedFrame {
  bool Held = false;         // false before a calculation completed, and after one stopped
  std::uint64_t Digest = 0;  // its CalculationDigest
};

// Whether the results are current after a main-menu round (Progress::
// ResultsCurrent, written nowhere else): a calculation that completed keeps
// digest (the frame now) as the calculated frame, one that stopped (refused,
// or ended by a run-time error) forgets it. The results are current while the
// frame's digest is the calculated one: an input changed makes them not
// current, and changed back current again; a frame created or loaded has
// results of its own (zeros).
void RecordResults(Progress& progress, CalculatedFrame& calculated, CalculationEnd calculation,
                   std::uint64_t digest);

// Whether the sketch may draw the frame's results, by the same rule at any
// moment: none before a calculation completed (or after one stopped), current
// while the frame's digest is the calculated one, out of date when it is not.
SketchResultsState SketchResultsOf(const CalculatedFrame& calculated, const FrameModel& frame);

}  // namespace kestrel
