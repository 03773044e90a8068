// Placeholder until this command is built: returns to the main menu at once.
#include "model/project_screen.h"

namespace kestrel {

void ProjectScreen(FrameModel&) {}

}  // namespace kestrel
