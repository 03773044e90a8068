// The help viewer: pages forward through the plain-text help file "kst.hlp".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

constexpr int LocHelpOpen = 1101;  // the help file cannot be opened
constexpr int LocHelpRead = 1102;  // reading the help file failed

// Pages through the help file, 21 rows of 71 columns at a time; lines that
// start with "." are not shown. PgDn shows the next page, F10 or Esc returns.
// The file is opened at each call and closed on every way out. When it cannot
// be opened the run-time error of the failure is raised (53 when it is missing,
// 64 when the name is a FIFO or device: only a regular file is read, and the
// open never waits on it).
void HelpViewer();

// Where the help file is looked for, in order. With the environment variable
// "ENG" set and not empty: its value followed directly by "kst.hlp", exactly as
// typed (no case change, no separator added). Otherwise "kst.hlp" in the
// directory the program was started in, then in each help data directory.
std::vector<std::string> HelpFileCandidates();

// Records the current directory as the directory the program was started in.
// Only the first call counts: the file selector may change directory later.
// HelpViewer calls it itself when nothing has been recorded yet.
void CaptureStartDirectory();
// Replaces the recorded start directory; an empty text forgets it, so that the
// next CaptureStartDirectory records the current directory again.
void SetHelpStartDirectory(std::string directory);

// The directories looked in after the start directory when "ENG" is not set.
void SetHelpDataDirectories(std::vector<std::string> directories);

// Called by the program at start, before anything changes directory: records
// the start directory and sets the data directories to the installed data
// directory as seen from the executable (dataFromExecutable, relative to the
// directory that holds it, so an installation found under any prefix), then as
// configured (installedDataDirectory), then, when the program runs from a
// build tree, the data/ folder of the source tree it was built from.
void InitHelpLocations(std::string_view installedDataDirectory,
                       std::string_view dataFromExecutable = {});

}  // namespace kestrel
