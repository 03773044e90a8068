// The dialogue: title and disclaimer, the main loop with its required order of
// work and recovery from run-time errors, and the exit screen.
#pragma once

#include <functional>

#include "model/frame_model.h"
#include "report/report_state.h"
#include "shell/progress.h"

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

// Runs one main-menu command (1 to 11) on the program's records.
void RunCommand(int command, ProgramState& state);

}  // namespace kestrel
