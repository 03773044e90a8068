// The two main-menu commands that get and save a frame file, and the loading
// and writing of a named file that they and the command line share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/frame_model.h"
#include "shell/progress.h"

namespace kestrel {

// The name field of "Save Input Data to Disk" holds a path of up to this many
// characters, scrolling within the columns its row has left; the name part,
// after the last "/", may have up to SaveBaseNameLimit once cleaned.
constexpr std::size_t SaveNameWidth = 255;
constexpr std::size_t SaveBaseNameLimit = 8;

// Shown when the name part of the answer is longer than SaveBaseNameLimit.
constexpr std::string_view LongSaveNameMessage =
    "File name longer than 8 characters - nothing saved";

// Loads the named frame file (either layout) into frame, the name taken as it
// is, relative to the current directory. Arms the file-not-found route while the
// file is opened (read-only: a missing file is not created) and its first byte
// read, and the corrupt-file route while its contents are read, with
// RouteFileName = name; a failure raises a RunTimeError with that route in force
// and leaves frame and progress exactly as they were. On success frame holds the
// file's frame, FrameFileName = name, JointsDescribed and MembersDescribed are
// true, FrameIncomplete is false, ProgressStep is unchanged, and the general
// route is in force again.
void LoadFrameFile(FrameModel& frame, Progress& progress, const std::string& name);

// Writes frame in the current layout to the named file through a temporary file
// that replaces it only once it is complete and on disk: a failure leaves any
// earlier file intact and raises the operating system's error (general route).
void WriteFrameFile(const FrameModel& frame, const std::string& name);

// The name a typed answer (in the screen's character set) saves under,
// without the extension: the folder part, up to the last "/", exactly as
// typed; then the name part with its blanks left out, up to its first "."
// upper-cased (a-z and the code-page-437 letters with their capitals),
// anything after that dot dropped. Empty when the name part comes to nothing:
// nothing is saved.
std::string CleanFileName(std::string_view typed);

// What an answer to the name field saves to.
struct SaveTarget {
  std::string Name;      // the file to write, as stored; empty when nothing is to be saved
  bool TooLong = false;  // the name part is longer than SaveBaseNameLimit: refused
};

// The target of answer, typed over the field that showed frameFileName (the
// stored name, shown in the screen's character set): frameFileName itself when
// the field was left showing it unchanged (cut to SaveNameWidth), else
// CleanFileName(answer) and ".FRM", its name part refused when too long, never
// cut. A folder part left as the default showed it is the default's own.
SaveTarget SaveTargetFor(const std::string& answer, const std::string& frameFileName);

// "Get Description from Disk": pick a frame file in the selector and load it.
// Leaving the selector without a pick changes nothing.
void GetFrameFromDisk(FrameModel& frame, Progress& progress);

// Shown by "Save Input Data to Disk" while there is no frame in memory.
constexpr std::string_view NoFrameToSaveMessage =
    "No frame to save - describe or load a frame first";

// "Save Input Data to Disk": ask for a name and a designation and write the
// file. Changes FrameDesignation and FrameFileName. Without a frame (nothing
// created or loaded yet: HasFrame false) shows NoFrameToSaveMessage, asks
// nothing and writes nothing; a name part too long shows LongSaveNameMessage
// and writes nothing. Returns the name of the file written, as stored; empty
// when nothing was written.
std::string SaveFrameToDisk(FrameModel& frame);

}  // namespace kestrel
