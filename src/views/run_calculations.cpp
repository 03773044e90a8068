// Placeholder until this command is built: returns to the main menu at once.
#include "views/run_calculations.h"

namespace kestrel {

void RunCalculations(FrameModel&, Progress&) {}

}  // namespace kestrel
