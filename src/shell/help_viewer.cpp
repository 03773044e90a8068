// Placeholder until this command is built: returns to the main menu at once.
#include "shell/help_viewer.h"

namespace kestrel {

void HelpViewer() {}

}  // namespace kestrel
