// Placeholder until the terminal is built.
#include <unistd.h>

#include "platform/terminal.h"

namespace kestrel {

bool StdioIsTerminal() { return isatty(0) && isatty(1); }
TerminalSession::TerminalSession() {}
TerminalSession::~TerminalSession() {}

}  // namespace kestrel
