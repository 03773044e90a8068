// Placeholder until this command is built: returns to the main menu at once.
#include "persistence/frame_disk.h"

namespace kestrel {

void GetFrameFromDisk(FrameModel&, Progress&) {}
void SaveFrameToDisk(FrameModel&) {}

}  // namespace kestrel
