#include "disk/frame_disk.h"

#include <cerrno>
#include <string>

#include "core/case_mapping.h"
#include "core/errors.h"
#include "fileselector/file_selector.h"
#include "persistence/frame_file.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/os_errors.h"
#include "shell/field_editor.h"
#include "shell/recovery.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

constexpr std::string_view FrameFilter = "*.FRM";

}  // namespace

std::string CleanFileName(std::string_view typed) {
  const auto slash = typed.rfind('/');
  std::string directory;
  if (slash != std::string_view::npos) {
    for (char c : typed.substr(0, slash + 1)) {
      if (c != ' ') directory += c;
    }
    typed.remove_prefix(slash + 1);
  }
  std::string base;
  for (char c : typed) {
    if (c == '.') break;
    if (c == ' ') continue;
    base += UpperCase437(c);
  }
  return base.empty() ? std::string() : directory + base;
}

void LoadFrameFile(FrameModel& frame, Progress& progress, const std::string& name) {
  // The copy comes first, so that a shortage of memory for it is reported as
  // such and not as a missing file. Values the file does not hold keep theirs.
  FrameModel loaded = frame;

  RouteInForce = RecoveryRoute::FileNotFound;
  RouteFileName = name;
  // A pipe or device named on the command line is refused without waiting on it.
  FileDescriptor opened;
  if (const int err = OpenRegularFile(name, opened); err != 0) {
    RaiseOsError(err, err == EISDIR || err == EINVAL ? LocLoadNotAFile : LocLoadOpen, name);
  }
  // The file is read whole (up to the readers' bound) and closed before it is
  // parsed. A read error ends the input like the end of the file: the reader
  // then reports the file as corrupt.
  bool cut = false;
  int readError = 0;
  const std::string bytes = ReadFileBytes(opened, name, FrameFileLimit, cut, readError);
  opened.Close();
  if (bytes.empty()) RaiseError(ErrFileNotFound, LocLoadEmpty, name + ": the file is empty");

  RouteInForce = RecoveryRoute::CorruptFile;
  if (IsEarlierLayout(bytes)) {
    ReadEarlierFrameFile(bytes, loaded, cut);
  } else {
    ReadFrameFile(bytes, loaded, cut);
  }

  loaded.FrameFileName = name;
  frame = std::move(loaded);
  progress.JointsDescribed = true;
  progress.MembersDescribed = true;
  progress.FrameIncomplete = false;
  TakeRouteInForce();  // loaded: the general route again
}

void WriteFrameFile(const FrameModel& frame, const std::string& name) {
  ReplaceFileContents(name, FrameFileText(frame), LocSaveWrite);
}

std::string SaveFileName(const std::string& answer, const std::string& frameFileName) {
  if (!frameFileName.empty() && answer == frameFileName.substr(0, SaveNameWidth)) {
    return frameFileName;
  }
  const std::string clean = CleanFileName(answer);
  return clean.empty() ? std::string() : clean + ".FRM";
}

// Room for the folder's name in the message box after "PANIC: " and the text.
constexpr std::size_t PanicRoom = 72 - 7;

void GetFrameFromDisk(FrameModel& frame, Progress& progress) {
  ClearScreen();
  std::string picked;
  const int result = FileSelector(picked, std::string(FrameFilter));
  if (result == SelectorLeft) return;
  if (result != 0) {
    // The selector found nothing to list: say where, rather than return unseen.
    const std::string text = result == ErrFileNotFound
                                 ? "No " + std::string(FrameFilter) + " file in "
                                 : std::string("Cannot read the folder ");
    ShowPanic(text + ShownPath(CurrentDirectory(), PanicRoom - text.size()));
    return;
  }
  LoadFrameFile(frame, progress, picked);
}

void SaveFrameToDisk(FrameModel& frame) {
  if (!frame.HasFrame) {
    ShowPanic(NoFrameToSaveMessage);
    return;
  }
  SetColor(Brown, Black);
  const std::string blankRow = Cp("│") + std::string(78, ' ') + Cp("│");
  for (int row = 22; row <= 24; ++row) PrintAt(row, 1, blankRow);
  SetColor(LightGrey, Black);

  Locate(23, 25);
  const std::string answer =
      GetText("Name of File to Save: ", frame.FrameFileName, static_cast<int>(SaveNameWidth)).Value;
  const std::string name = SaveFileName(answer, frame.FrameFileName);
  if (name.empty()) return;

  Locate(24, 25);
  frame.Project.FrameDesignation =
      GetText("Frame Designation:    ", frame.Project.FrameDesignation, 20, TextField::Saved).Value;
  frame.FrameFileName = name;
  WriteFrameFile(frame, name);
}

}  // namespace kestrel
