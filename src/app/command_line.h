// The command line of kestrel: the interactive program, with a frame file
// opened after the disclaimer or without, and the two modes that need no
// terminal: "solve" (the result tables or a JSON document on standard output),
// "report" (the printed report as the printer receives it, or as a PDF) and
// "plot" (a picture of the frame).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "app/command_support.h"
#include "app/main_loop.h"
#include "output/solve_results.h"

namespace kestrel {

// Runs once after the disclaimer was accepted, inside the main loop's recovery
// routes (RunProgram's afterAccept).
using AfterAccept = std::function<void(ProgramState&)>;
// Starts the interactive program on the user's terminal and returns its exit
// status; main provides it, so that this file never touches the terminal.
using InteractiveStart = std::function<int(const AfterAccept& afterAccept)>;

// Parses the arguments and runs the mode they name:
//   kestrel                      the interactive program (afterAccept empty)
//   kestrel FILE                 the interactive program, FILE loaded after the
//                                disclaimer as "Get Description from Disk" loads it
//   kestrel solve FILE [--json [--stations N]]
//                                load, calculate, write the results to out
//   kestrel solve FILE... [--combo NAME=EXPR]... [--combos FILE] [--envelope]
//                                [--json [--stations N]]
//                                load cases of one structure (FILE or NAME=FILE),
//                                their combinations and envelope
//   kestrel report FILE [-o OUTFILE] [--first-page N] [--designation TEXT]
//                                [--paper a4|letter]  (OUTFILE *.pdf: the PDF report)
//   kestrel plot FILE [-o OUTFILE] [--deformed] [--moment] [--shear] [--axial]
//                                the frame as a picture (.svg, .pdf, .png)
//   kestrel plot FILE... -o OUTFILE [--combos FILE] [--combo NAME|NAME=EXPR]
//                                [--envelope] [--deformed] [--moment] [--shear] [--axial]
//                                one combination of load cases, the moment envelope
//   kestrel --help | --version
// Help and version go to out; every message of a failure goes to err, each line
// starting with "kestrel: ". Returns the exit status: the interactive start's,
// or StatusSuccess, StatusFailed or StatusUsage. A terminating signal (SIGTERM,
// SIGINT, SIGHUP, SIGQUIT) during solve, report or plot ends the command at
// once, with no file written or half-written, and throws ExitRequested with
// status 128 + signal.
int RunCommandLine(int argc, const char* const argv[], const InteractiveStart& interactive,
                   std::ostream& out, std::ostream& err);

}  // namespace kestrel
