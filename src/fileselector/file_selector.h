// The file command selector: a directory browser with file commands.
#pragma once

#include <string>

namespace kestrel {

// Lists the files of the current directory that match filter (a wildcard such
// as "*.FRM", matched without regard to case), lets the user run file commands
// and pick one. Returns 0 when a file was picked (its name, as stored on disk,
// in selectedName), 1 when the user left with F10 or Esc, or the platform's error
// number when no file matches; selectedName is unchanged unless a file was picked.
int FileSelector(std::string& selectedName, const std::string& filter);

}  // namespace kestrel
