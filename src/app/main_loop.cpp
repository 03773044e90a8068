/*
 * Runs the full-screen dialogue: title and disclaimer, rounds of the main menu until the user
 * exits, and a closing screen. Each round runs under Guarded, so a command that fails with a
 * run-time error or a standard exception leads back to the menu. Commands change the frame in
 * ProgramState; after a round its digest is compared with that of the last completed calculation,
 * which tells whether the results still belong to it. The sketch opener makes the same comparison
 * in the middle of a command.
 */
#include "app/main_loop.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/startup.h"
#include "disk/frame_disk.h"
#include "entry/project_screen.h"
#include "entry/structure_screen.h"
#include "entry/tables.h"
#include "fileselector/file_selector.h"
#include "format/text.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "printout/printout.h"
#include "shell/error_screen.h"
#include "shell/help_viewer.h"
#include "shell/menu.h"
#include "shell/recovery.h"
#include "shell/screen_helpers.h"
#include "shell/sketch_key.h"
#include "sketch/sketch_screen.h"
#include "views/results_views.h"
#include "views/run_calculations.h"

namespace kestrel {
namespace {

constexpr std::string_view SkippedStepsMessage = "You have skipped necessary steps";

// With its corners a rule is 52 columns wide, the same as the disclaimer box, so both fill columns
// 15 to 66.
std::string DoubleRule(std::string_view left, std::string_view right) {
  return Cp(left) + RepeatGlyph("═", 50) + Cp(right);
}

std::string BoxedLine(const std::string& text) { return Cp("║") + PadRight(text, 50) + Cp("║"); }

// "Calculated: 4 joints, 3 members".
std::string CalculatedNote(const FrameModel& frame) {
  // Only a count of exactly 1 goes without the s: "1 joint", but "0 joints".
  const auto count = [](int n, std::string_view thing) {
    return std::to_string(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
  };
  return "Calculated: " + count(JointTotal(frame), "joint") + ", " +
         count(MemberTotal(frame), "member");
}

// "Saved to NAME", the name cut at its start to fit the row inside the frame.
std::string SavedNote(const std::string& name) {
  constexpr std::string_view Saved = "Saved to ";
  // The frame leaves 78 columns and "Saved to " takes 9, so 69 remain for the path.
  return std::string(Saved) + ShownPath(name, 78 - Saved.size());
}

// The note centred on its row of the main menu.
MenuNote MainMenuNote(const std::string& text) {
  if (text.empty()) return {};
  // A note of 31 characters starts in column 49 / 2 + 1 = 25. The subtraction is unsigned, so a
  // note must not be longer than 80.
  return {MainNoteRow, static_cast<int>(80 - text.size()) / 2 + 1, text};
}

// With step 1 and an incomplete frame, the main loop lets through choices up to 2 and those from
// CmdGetFromDisk on. The frame's data is not touched, and the next command that returns works out
// FrameIncomplete anew.
void RestartPoint(Progress& progress) {
  progress.FrameIncomplete = true;
  progress.ProgressStep = 1;
  progress.MainChoice = 1;
}

// Shows what the recovery route in force says about a failure, then re-arms
// the general route.
void TakeRecoveryRoute(int code, int location) {
  const TakenRoute taken = TakeRouteInForce();
  if (taken.Route == RecoveryRoute::General) {
    ErrorScreen(code, location);
  } else {
    // A special route has its own message, so the code and location are not shown.
    ShowPanic(RouteMessage(taken));
  }
}

// Runs one round of the loop under the recovery routes: a failure ends the
// command and the loop continues at RestartPoint with the frame as it is.
template <class Body>
bool Guarded(Progress& progress, Body&& body) {
  try {
    body();
    return true;
  } catch (const RunTimeError& e) {
    TakeRecoveryRoute(e.Code, e.Location);
  } catch (const std::bad_alloc&) {
    // The handlers for bad_alloc and length_error must stand before the one for std::exception,
    // their base, or they would be reported as internal errors. A length_error, from a container
    // asked to grow past its limit, counts as memory running out.
    TakeRecoveryRoute(ErrOutOfMemory, LocUnknown);
  } catch (const std::length_error&) {
    TakeRecoveryRoute(ErrOutOfMemory, LocUnknown);
  } catch (const std::exception&) {
    TakeRecoveryRoute(ErrInternal, LocUnknown);
  }
  RestartPoint(progress);
  return false;
}

}  // namespace

bool ShowTitleScreen() {
  SetColor(LightGrey, Black);
  ClearScreen();
  SetColor(Brown, Black);
  const std::string name = std::string(ProductName) + "      Ver " + std::string(VersionText);
  PrintAt(3, 15, DoubleRule("╔", "╗"));
  PrintAt(4, 15, BoxedLine(CenterText(name, 50)));
  PrintAt(5, 15, BoxedLine(CenterText(OwnerLine, 50)));
  PrintAt(6, 15, DoubleRule("╚", "╝"));
  SetColor(LightRed, Black);
  static constexpr std::string_view Disclaimer[] = {
      "┌──────────────────┤ DISCLAIMER ├──────────────────┐",
      "│ This is program is not intended to be a replace- │",
      "│ ment for sound engineering judgement.  It should │",
      "│ only be used by qualified professional engineers.│",
      "│ The program has been tested against known solu-  │",
      "│ tions. However, the accuracy, correctness and    │",
      "│ reliability and suitibility of the results cannot│",
      "│ be unconditionally guaranteed by the author. The │",
      "│ User must assume full responsibility for the use │",
      "│ of the program and the results derived therefrom.│",
      "│                                                  │",
      "│ Do you agree to these conditions (y or n): [ ]   │",
      "│                                                  │",
      "└──────────────────────────────────────────────────┘",
  };
  int row = 9;
  for (std::string_view line : Disclaimer) PrintAt(row++, 15, Cp(line));
  SetColor(LightGrey, Black);
  // The blank between the brackets of the question: the box starts on row 9 and the question is
  // its twelfth line, so row 20. A change to the text or place of the box must move this too.
  Locate(20, 61);
  // Any answer but 1 counts as a refusal, after which RunProgram goes straight to the exit screen.
  return AskYesNo("") == 1;
}

void ShowExitScreen() {
  ClearScreen();
  SetColor(Brown, Black);
  PrintAt(10, 15, DoubleRule("╔", "╗"));
  PrintAt(11, 15, BoxedLine("     Thank you for using " + std::string(ProductName) + "!"));
  PrintAt(12, 15, BoxedLine(CenterText(OwnerLine, 50)));
  PrintAt(13, 15, DoubleRule("╚", "╝"));
  Locate(23, 1);
  SetColor(LightGrey, Black);
}

CommandOutcome RunCommand(int command, ProgramState& state) {
  FrameModel& frame = state.Frame;
  Progress& progress = state.Progress;
  // Calculation stays NotStarted for the commands other than the calculation, so RecordResults
  // leaves the calculated frame as it was and judges by the digest.
  CommandOutcome outcome;
  switch (command) {
    case CmdProjectInfo:
      ProjectScreen(frame);
      break;
    case CmdNewFrame:
      StructureScreen(frame, progress);
      break;
    case CmdJoints:
      JointTable(frame, progress);
      break;
    case CmdMembers:
      MemberTable(frame, progress);
      break;
    case CmdRunCalculations:
      outcome.Calculation = RunCalculations(frame, progress);
      // A calculation that did not complete leaves no note.
      if (outcome.Calculation == CalculationEnd::Completed) outcome.Note = CalculatedNote(frame);
      break;
    case CmdViewResults:
      ViewResults(frame, progress);
      break;
    case CmdPrint:
      PrintoutCommand(frame, state.Report, progress);
      break;
    case CmdGetFromDisk:
      GetFrameFromDisk(frame, progress);
      break;
    case CmdSaveToDisk:
      // An empty name means there is no saved file to report.
      if (const std::string saved = SaveFrameToDisk(frame); !saved.empty()) {
        outcome.Note = SavedNote(saved);
      }
      break;
    case CmdAdjust:
      AdjustScreen(frame);
      break;
    case CmdInstructions:
      HelpViewer();
      break;
    default:
      break;
  }
  return outcome;
}

void RecordResults(Progress& progress, CalculatedFrame& calculated, CalculationEnd calculation,
                   std::uint64_t digest) {
  if (calculation == CalculationEnd::Completed) {
    calculated = {true, digest};
  } else if (calculation == CalculationEnd::Stopped) {
    calculated = {};
  }
  // Held must be tested as well: a cleared record has digest 0, which alone could be taken for a
  // match.
  progress.ResultsCurrent = calculated.Held && calculated.Digest == digest;
}

SketchResultsState SketchResultsOf(const CalculatedFrame& calculated, const FrameModel& frame) {
  if (!calculated.Held) return SketchResultsState::NotCalculated;
  return calculated.Digest == CalculationDigest(frame) ? SketchResultsState::Current
                                                       : SketchResultsState::OutOfDate;
}

void MainLoop(ProgramState& state, const std::function<void(ProgramState&)>& afterAccept) {
  Progress& progress = state.Progress;
  RestartPoint(progress);
  CalculatedFrame calculated;
  // F9 on the screens that offer it: the frame as it stands, its results
  // drawn while they are its own. Inside a command the frame may have changed
  // since the main loop last looked, so the digest decides at that moment.
  SetSketchOpener([&state, &calculated](const SketchFocus& focus) {
    SketchScreen(state.Frame, focus, SketchResultsOf(calculated, state.Frame));
  });
  // Declared after calculated and so destroyed before it: the opener, which refers to that local,
  // is gone first, also when an exception leaves the loop.
  struct Uninstall {
    ~Uninstall() { SetSketchOpener({}); }
  } uninstall;
  if (afterAccept) {
    // The result is not needed: after a failure here the menu still opens, at the restart point.
    Guarded(progress, [&] { afterAccept(state); });
  }
  // Kept outside the round because a note is made at the end of one round and shown in the next.
  // The exchange empties it, so it appears once.
  MenuNote note;
  for (;;) {
    bool exit = false;
    int command = 0;
    CommandOutcome outcome;
    const bool returned = Guarded(progress, [&] {
      DrawScreenFrame();
      {
        // The inner block ends the offer when the menu returns, before a command runs.
        const SketchOffer offer;
        RunMenu(MainMenu, progress.MainChoice, std::exchange(note, {}));
      }
      const int choice = progress.MainChoice;
      if (choice == CmdExit) {
        exit = true;
        return;
      }
      // At step 1, choice 2 passes and choice 3 is refused. Choices from CmdGetFromDisk on do not
      // depend on the order of work.
      if (progress.FrameIncomplete && choice > progress.ProgressStep + 1 &&
          choice < CmdGetFromDisk) {
        ShowPanic(SkippedStepsMessage);
        return;
      }
      // Set only now, so that a failure while the menu is drawn or used leaves 0 and is not taken
      // for a stopped calculation.
      command = choice;
      outcome = RunCommand(choice, state);
      // Not reached when the command fails; RestartPoint has then set the flag.
      progress.FrameIncomplete = !(progress.JointsDescribed && progress.MembersDescribed);
    });
    if (exit) return;
    // A calculation ended by a run-time error stopped part-way.
    if (!returned && command == CmdRunCalculations) outcome.Calculation = CalculationEnd::Stopped;
    // Done after failed and refused rounds too, since a command may have changed the frame before
    // it failed.
    RecordResults(progress, calculated, outcome.Calculation, CalculationDigest(state.Frame));
    note = MainMenuNote(outcome.Note);
  }
}

void RunProgram(ProgramState& state, const std::function<void(ProgramState&)>& afterAccept) {
  ShowCursor();
  SetColor(LightGrey, Black);
  if (ShowTitleScreen()) MainLoop(state, afterAccept);
  ShowExitScreen();
}

}  // namespace kestrel
