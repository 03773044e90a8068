#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>

#include "app/command_line.h"
#include "app/main_loop.h"
#include "core/errors.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "shell/help_viewer.h"
#include "terminal/terminal.h"

namespace kestrel {
namespace {

// Exit status for a failure that escaped the program (it has been reported).
constexpr int StatusInternalError = 70;

// The interactive program on the user's terminal. The terminal session lives
// inside the try block, so it is restored before anything is written to
// stderr, whichever way the dialogue ends.
int RunInteractive(ProgramState& state, const AfterAccept& afterAccept) {
  if (!StdioIsTerminal()) {
    std::fprintf(stderr, "kestrel: the interactive program needs a terminal\n");
    return 1;
  }
  try {
    TerminalSession terminal;
    RunProgram(state, afterAccept);
  } catch (const ExitRequested& request) {
    return request.Status;
  } catch (const RunTimeError& error) {
    std::fprintf(stderr, "kestrel: error %d at %04d%s%s\n", error.Code, error.Location,
                 error.Detail.empty() ? "" : ": ", error.Detail.c_str());
    return StatusInternalError;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kestrel: %s\n", error.what());
    return StatusInternalError;
  } catch (...) {
    std::fprintf(stderr, "kestrel: unexpected failure\n");
    return StatusInternalError;
  }
  return 0;
}

}  // namespace
}  // namespace kestrel

int main(int argc, char* argv[]) {
  using namespace kestrel;
  InitHelpLocations(KESTREL_DATA_DIR, KESTREL_DATA_FROM_BIN);
  static ProgramState state;
  // Standard output without a buffer of its own: every command hands it large
  // pieces, and a terminating signal can cut a blocked write short.
  FileOutput standardOutput(STDOUT_FILENO);
  std::ostream out(&standardOutput);
  try {
    return RunCommandLine(
        argc, argv,
        [](const AfterAccept& afterAccept) { return RunInteractive(state, afterAccept); }, out,
        std::cerr);
  } catch (const ExitRequested& request) {
    // A command without a terminal ended by a terminating signal, tidied up:
    // it ends as the signal ends a program, so that a shell script stops too.
    EndAsSignalled(request.Status - 128);
  }
}
