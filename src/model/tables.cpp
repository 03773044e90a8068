// Placeholder until this command is built: returns to the main menu at once.
#include "model/tables.h"

namespace kestrel {

void JointTable(FrameModel&, Progress&) {}
void MemberTable(FrameModel&, Progress&) {}

}  // namespace kestrel
