#include "disk/frame_disk.h"

#include <cerrno>
#include <string>

#include "core/case_mapping.h"
#include "core/errors.h"
#include "fileselector/file_selector.h"
#include "persistence/frame_file.h"
#include "platform/console.h"
#include "platform/cp437.h"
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
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : typed.substr(0, slash + 1);
  std::string base;
  for (char c : typed.substr(folder.size())) {
    if (c == '.') break;
    if (c == ' ') continue;
    base += UpperCase437(c);
  }
  return base.empty() ? std::string() : std::string(folder) + base;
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

SaveTarget SaveTargetFor(const std::string& answer, const std::string& frameFileName) {
  if (!frameFileName.empty() && answer == Cp(frameFileName).substr(0, SaveNameWidth)) {
    return {frameFileName};
  }
  const std::string clean = CleanFileName(answer);
  if (clean.empty()) return {};
  const std::size_t base = clean.rfind('/') + 1;  // 0 without a folder
  if (clean.size() - base > SaveBaseNameLimit) return {.Name = {}, .TooLong = true};
  // The screen shows a stored name in its own character set, which may not
  // hold every character of it: a folder left as it was shown is the stored one.
  const std::size_t slash = frameFileName.rfind('/');
  const std::string shownFolder = clean.substr(0, base);
  std::string folder = Utf8FromCp437(shownFolder);
  if (slash != std::string::npos && Cp(frameFileName.substr(0, slash + 1)) == shownFolder) {
    folder = frameFileName.substr(0, slash + 1);
  }
  return {folder + Utf8FromCp437(clean.substr(base)) + ".FRM"};
}

void GetFrameFromDisk(FrameModel& frame, Progress& progress) {
  ClearScreen();
  std::string picked;
  if (FileSelector(picked, std::string(FrameFilter)) != 0) return;
  LoadFrameFile(frame, progress, picked);
}

std::string SaveFrameToDisk(FrameModel& frame) {
  if (!frame.HasFrame) {
    ShowPanic(NoFrameToSaveMessage);
    return {};
  }
  SetColor(Brown, Black);
  const std::string blankRow = Cp("│") + std::string(78, ' ') + Cp("│");
  for (int row = 22; row <= 24; ++row) PrintAt(row, 1, blankRow);
  SetColor(LightGrey, Black);

  Locate(23, 25);
  constexpr std::string_view Prompt = "Name of File to Save: ";
  // The field runs up to the frame's right border.
  const int columns = 80 - (25 + static_cast<int>(Prompt.size()));
  const std::string answer =
      GetScrollingText(Prompt, Cp(frame.FrameFileName), static_cast<int>(SaveNameWidth), columns)
          .Value;
  const SaveTarget target = SaveTargetFor(answer, frame.FrameFileName);
  if (target.TooLong) {
    ShowPanic(LongSaveNameMessage);
    return {};
  }
  const std::string& name = target.Name;
  if (name.empty()) return {};

  Locate(24, 25);
  frame.Project.FrameDesignation =
      GetText("Frame Designation:    ", frame.Project.FrameDesignation, 20, TextField::Saved).Value;
  frame.FrameFileName = name;
  WriteFrameFile(frame, name);
  return name;
}

}  // namespace kestrel
