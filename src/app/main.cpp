#include <cstdio>

#include "app/main_loop.h"
#include "platform/terminal.h"
#include "shell/errors.h"
#include "shell/help_viewer.h"

int main() {
  using namespace kestrel;
  InitHelpLocations(KESTREL_DATA_DIR);
  if (!StdioIsTerminal()) {
    std::fprintf(stderr, "kestrel: the interactive program needs a terminal\n");
    return 1;
  }
  static ProgramState state;
  try {
    TerminalSession terminal;
    RunProgram(state);
  } catch (const ExitRequested& request) {
    return request.Status;
  }
  return 0;
}
