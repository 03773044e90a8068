#include "fileselector/file_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "fileselector/file_selector.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/os_errors.h"
#include "shell/field_editor.h"
#include "shell/screen_helpers.h"
#include "shell/text_pager.h"

namespace kestrel {
namespace {

const FileRow& HighlightedRow(const SelectorState& state) {
  return state.FileTable[static_cast<std::size_t>(state.CursorIndex - 1)];
}

// Asks for a name or path in the message area with value as the default. The
// field holds PathFieldWidth characters and scrolls within the columns left
// before the box's border. The screen shows the default in its own character
// set; a default left as it stands gives value back exactly as stored.
std::string AskText(std::string_view prompt, const std::string& value) {
  Locate(MessageRow, MessageColumn);
  const int fieldStart = MessageColumn + static_cast<int>(prompt.size());
  const int columns = MessageColumn + MessageWidth - fieldStart;
  const std::string shown = Cp(value);
  const std::string answer = GetScrollingText(prompt, shown, PathFieldWidth, columns).Value;
  if (answer == shown.substr(0, static_cast<std::size_t>(PathFieldWidth))) return value;
  return Utf8FromCp437(answer);
}

// "Push ENTER to continue" under a message, then the message area is cleared.
void ShowNotice(std::string_view message) {
  PrintAt(MessageRow, MessageColumn, message);
  PrintAt(MessageRow + 1, MessageColumn, "Push ENTER to continue");
  WaitForEnterKey();
  ClearMessage();
}

// After a change into the folder now current: true when it lists a file. When
// it lists none, says so, naming the folder, makes the folder of the list
// current again and keeps the list, so that the selector never ends up in a
// folder it cannot load from.
bool FolderListsFiles(const SelectorState& state) {
  std::vector<DirectoryEntry> entries;
  const int result = FindFiles(state.Filter, entries);
  if (result == 0) return true;
  const std::string folder = CurrentDirectory();
  ChangeDirectory(state.CurrentPath);
  ClearMessage();
  Beep();
  PrintAt(MessageRow, MessageColumn, ShownPath(folder, MessageWidth));
  PrintInRow(
      MessageRow + 1, MessageColumn,
      (result == ErrFileNotFound ? "has no " + state.Filter : std::string("cannot be read")) +
          " - Push ENTER");
  WaitForEnterKey();
  ClearMessage();
  return false;
}

}  // namespace

void CopyCommand(SelectorState& state) {
  const FileRow& row = HighlightedRow(state);
  const std::string target = AskText("Copy to: ", row.StoredName);
  ClearMessage();
  if (target == row.StoredName || IsSameFile(row.StoredName, target)) {
    Beep();
    ShowNotice("Cannot copy file to itself");
    return;
  }
  PrintInRow(MessageRow, MessageColumn, "Copying to " + Cp(target));
  PresentScreen();
  // The target takes the copy in one step once it is complete: a failed copy
  // leaves no partial file behind.
  CopyFileContents(row.StoredName, target, LocCopyRead, LocCopyWrite);
  Reload(state);
}

void RenameCommand(SelectorState& state) {
  const FileRow& row = HighlightedRow(state);
  const std::string newName = AskText("Change name to: ", row.StoredName);
  if (newName == row.StoredName) {
    ClearMessage();
    return;
  }
  RenameNoReplace(row.StoredName, newName, LocRename);
  Reload(state);
}

void DeleteCommand(SelectorState& state) {
  const FileRow& row = HighlightedRow(state);
  PrintAt(MessageRow, MessageColumn, "Do you really want to delete the");
  Locate(MessageRow + 1, MessageColumn);
  // The question and its answer stay inside the box: a long name is cut.
  constexpr std::string_view Before = "file: ", After = " (y/n): ";
  const std::string name = row.Name.substr(0, MessageWidth - Before.size() - After.size() - 1);
  if (AskYesNo(std::string(Before) + name + std::string(After)) == 0) {
    ClearMessage();
    return;
  }
  if (::unlink(row.StoredName.c_str()) != 0) RaiseOsError(errno, LocDelete, row.StoredName);
  ClearMessage();
  PrintInRow(MessageRow, MessageColumn, "Deleting " + row.Name);
  PresentScreen();
  state.CursorIndex = std::min(state.CursorIndex, state.FileCount - 1);
  state.TopOffset = std::min(state.CursorIndex - 1, state.TopOffset);
  Reload(state);
}

// A drive is the file system that holds a directory, named by its mount point.
// Answering with the current drive keeps its current directory, as a drive
// letter does; any other answer must name a directory, which becomes current.
void ChangeDriveCommand(SelectorState& state) {
  PrintInRow(MessageRow, MessageColumn, "Current Drive is: " + Cp(state.CurrentDrive));
  Locate(MessageRow + 1, MessageColumn);
  const int change = AskYesNo("Change this (y/n): ");
  ClearMessage();
  if (change == 0) return;
  const std::string drive = AskText("New Drive: ", state.CurrentDrive);
  const int result = drive == state.CurrentDrive ? 0 : ChangeDirectory(drive);
  if (result == 0) {
    if (drive != state.CurrentDrive && !FolderListsFiles(state)) return;
    ShowPath(state);
    state.CursorIndex = 1;
    state.TopOffset = 0;
    Reload(state);
    return;
  }
  ClearMessage();
  Beep();
  ShowNotice("    Invalid Drive");
}

void ChangePathCommand(SelectorState& state) {
  Locate(MessageRow, MessageColumn);
  const int change = AskYesNo("Change the Path (y/n): ");
  ClearMessage();
  if (change == 0) return;
  const std::string path = AskText("New Path: ", state.CurrentPath);
  if (ChangeDirectory(path) != 0) {
    ClearMessage();
    Beep();
    PrintAt(MessageRow, MessageColumn, "Bad Path - Push ENTER to continue");
    WaitForEnterKey();
    ClearMessage();
    ChangeDirectory(state.CurrentPath);
  } else if (!FolderListsFiles(state)) {
    return;
  }
  ShowPath(state);
  state.CursorIndex = 1;
  state.TopOffset = 0;
  Reload(state);
}

void ViewCommand(SelectorState& state) {
  const FileRow& row = HighlightedRow(state);
  FileDescriptor opened;
  if (const int err = OpenRegularFile(row.StoredName, opened); err != 0) {
    RaiseOsError(err, LocViewOpen, row.StoredName);
  }
  FileInput file(std::move(opened), row.StoredName);
  SetColor(LightGrey, Black);
  const PagerLayout layout{.Title = "Viewing File: " + row.Name,
                           .Footer = "Push PgDn to see more, F10 when done",
                           .BandForeground = Black,
                           .BandBackground = LightGrey,
                           .TextColumn = 1,
                           .TextWidth = 79,
                           .ReadLocation = LocViewRead};
  PageTextFile(file, row.StoredName, layout);
  Redraw(state);
}

}  // namespace kestrel
