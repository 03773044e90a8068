// The working state of the file command selector and the drawing and loading
// procedures that its file commands share with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"

namespace kestrel {

// Raise sites of the file commands.
constexpr int LocCopyRead = 1201;   // F2: reading the file to copy
constexpr int LocCopyWrite = 1202;  // F2: writing the copy
constexpr int LocRename = 1203;     // F3
constexpr int LocDelete = 1204;     // F4
constexpr int LocViewOpen = 1205;   // F8: opening the file to view
constexpr int LocViewRead = 1206;   // F8: reading it

constexpr int ListFirstRow = 3;  // the list window: screen rows 3 .. 23
constexpr int WindowRows = 21;
constexpr int MessageRow = 11;     // the message area: rows 11 and 12, columns 46 to 78,
constexpr int MessageColumn = 46;  // inside the box whose right border is column 79
constexpr int MessageWidth = 33;
// The names and paths the file commands ask for hold up to this many characters
// (the longest file name Linux takes), scrolling within the columns their row
// has left.
constexpr int PathFieldWidth = 255;

// One row of the list. Name is what the screen shows (the stored name in the
// screen's character set, lower-cased); StoredName is the name on disk, used for
// every file operation and handed back on a pick.
struct FileRow {
  std::string StoredName;
  std::string Name;
  std::string Size;  // 7 characters, right-aligned
  std::string Date;  // 05-Jan-95
  std::string Time;  // 09:05:58
};

struct SelectorState {
  std::string Filter;
  std::vector<FileRow> FileTable;  // row k of the list is FileTable[k - 1]
  int FileCount = 0;
  int CursorIndex = 1;
  int TopOffset = 0;
  // The file system holding the current directory, named by its mount point
  // ("/", "/media/eng/STICK"): what a drive is on this system.
  std::string CurrentDrive;
  std::string CurrentPath;  // the current directory, an absolute path
  // Why the list is empty when FileCount is 0: the error code of the last
  // load (ErrFileNotFound: no file matches the filter).
  int ListError = 0;
  int SelectorResult = 0;
  bool Done = false;
};

// The row texts for one directory entry; the date and time are the local time
// of its last modification.
FileRow MakeFileRow(const DirectoryEntry& entry);

// The name as the screen shows it: converted to the screen's character set and
// lower-cased (A-Z and the seven accented capitals).
std::string ListedName(std::string_view storedName);

// Ascending order of the shown names (byte values; a prefix first), the stored
// names deciding between equal shown names. Quicksort driven by an explicit
// stack of ranges; the larger part of each split waits on the stack while the
// smaller is sorted first, so the stack never holds more ranges than the
// binary logarithm of the row count.
void SortDirectory(std::vector<FileRow>& rows);

// Reads the matching files into the table. Returns 0 or the error code; the
// table is then empty and ListError holds the code.
int LoadDirectory(SelectorState& state);

// Screen parts of the selector.
// Draws the frame and panels and reads and shows the path (ShowPath).
void DrawScreen(SelectorState& state);
// The rows of the list window; an empty list says why on its first row.
void DrawRows(const SelectorState& state);
void Highlight(const SelectorState& state);
void Unhighlight(const SelectorState& state);
void ClearMessage();
// Reads the current drive and directory into the state and shows them on row 25.
void ShowPath(SelectorState& state);
// The whole selector screen again from the table, without reading the
// directory (F7): DrawScreen, DrawRows, Highlight.
void Redraw(SelectorState& state);
// Text printed at (row, column) of the message area, cut where the area ends.
void PrintInRow(int row, int column, std::string_view text);

// After a command that changed files or the directory: reads, sorts and redraws
// the list. When no file matches any more (the last one deleted), or the folder
// cannot be read, the list is empty and the selector stays open, so that the
// user can still change the path or the drive, or leave.
void Reload(SelectorState& state);

}  // namespace kestrel
