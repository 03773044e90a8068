// Placeholder until this command is built: returns to the main menu at once.
#include "model/structure_screen.h"

namespace kestrel {

void StructureScreen(FrameModel&, Progress&) {}
void AdjustScreen(FrameModel&) {}

}  // namespace kestrel
