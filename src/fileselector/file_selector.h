// The file command selector: a directory browser with file commands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

// Lists the files of the current directory that match filter (a wildcard such
// as "*.FRM", matched without regard to case), lets the user run file commands
// and pick one. When no file matches, or the folder cannot be read, a message
// box says so, naming the folder, and the selector opens on the empty list,
// where the path and drive can be changed and the selector left. Returns 0
// when a file was picked (its name, as stored on disk, in selectedName), or 1
// when the user left with F10 or Esc; selectedName is unchanged unless a file
// was picked.
int FileSelector(std::string& selectedName, const std::string& filter);

// FileSelector's result when the user left without picking.
constexpr int SelectorLeft = 1;

// A path as the screen shows it, in at most width characters: its end, with
// "..." in place of the beginning when it is longer.
std::string ShownPath(std::string_view path, std::size_t width);

}  // namespace kestrel
