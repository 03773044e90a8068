// Placeholder until this command is built: returns to the main menu at once.
#include "views/results_views.h"

namespace kestrel {

void ViewResults(const FrameModel&, Progress&) {}

}  // namespace kestrel
