// The file commands of the selector, one per function key. Each talks to the
// user in the message area and ends with a reload when it changed files or the
// directory; failures of the file system are raised as run-time errors.
#pragma once

#include "fileselector/selector_state.h"

namespace kestrel {

void CopyCommand(SelectorState& state);         // F2
void RenameCommand(SelectorState& state);       // F3
void DeleteCommand(SelectorState& state);       // F4
void ChangeDriveCommand(SelectorState& state);  // F5
void ChangePathCommand(SelectorState& state);   // F6
void ViewCommand(SelectorState& state);         // F8

}  // namespace kestrel
