#include "fileselector/file_selector.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/case_mapping.h"
#include "core/errors.h"
#include "fileselector/file_commands.h"
#include "fileselector/selector_state.h"
#include "format/masks.h"
#include "format/text.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/keyboard.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

// The fields span 12, 7, 10 and 8 characters, backslashes included, with a space between: 40 in
// all, the width DrawRows blanks for an empty row.
constexpr std::string_view RowMask = "\\          \\ \\     \\ \\        \\ \\      \\";
constexpr std::string_view MonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";

std::string TwoDigits(int value) {
  // The second remainder brings negative values into 0 to 99. A tm_year of 124 gives 24, and -1,
  // the year 1899, gives 99.
  char text[8];
  std::snprintf(text, sizeof text, "%02d", ((value % 100) + 100) % 100);
  return text;
}

// Names that differ only in case are listed alike, so StoredName breaks the tie. SortDirectory is
// not stable and would otherwise leave their order to chance.
bool RowBefore(const FileRow& a, const FileRow& b) {
  if (a.Name != b.Name) return a.Name < b.Name;  // char_traits compares bytes unsigned
  return a.StoredName < b.StoredName;
}

int WindowRowOf(const SelectorState& state, int index) {
  return ListFirstRow + index - 1 - state.TopOffset;
}

void PrintRow(const SelectorState& state, int index) {
  const FileRow& row = state.FileTable[static_cast<std::size_t>(index - 1)];
  PrintAt(WindowRowOf(state, index), 3,
          FormatMask(RowMask, {row.Name, row.Size, row.Date, row.Time}));
}

// The highlight stays inside the window and on an existing row, whatever the
// directory holds after a reload.
void KeepCursorInList(SelectorState& state) {
  // The cursor goes first because the offset's limits come from it. An empty list still gets
  // cursor 1, which keeps both ranges valid. The offset then lies between the one that shows the
  // cursor on the last window row and the one that shows it on the first.
  state.CursorIndex = std::clamp(state.CursorIndex, 1, std::max(state.FileCount, 1));
  state.TopOffset = std::clamp(state.TopOffset, std::max(0, state.CursorIndex - WindowRows),
                               state.CursorIndex - 1);
}

void Move(SelectorState& state, int step) {
  if (state.FileCount == 0) {
    Beep();
    return;
  }
  step = std::min(std::max(step, 1 - state.CursorIndex), state.FileCount - state.CursorIndex);
  if (step == 0) {
    Beep();
    return;
  }
  Unhighlight(state);
  const int windowRow = state.CursorIndex + step - state.TopOffset;
  state.CursorIndex += step;
  if (windowRow > WindowRows || windowRow <= 0) {
    state.TopOffset = std::max(state.TopOffset + step, 0);
    DrawRows(state);
  }
  Highlight(state);
}

// The keys that act on the highlighted file; an empty list has none.
bool ActsOnAFile(Key key) {
  return key == Keys::Enter || key == Keys::F1 || key == Keys::F2 || key == Keys::F3 ||
         key == Keys::F4 || key == Keys::F8;
}

void HandleKey(SelectorState& state, Key key) {
  if (state.FileCount == 0 && ActsOnAFile(key)) {
    Beep();
  } else if (key == Keys::Enter || key == Keys::F1) {
    state.SelectorResult = 0;
    state.Done = true;
  } else if (key == Keys::Esc || key == Keys::F10) {
    state.SelectorResult = SelectorLeft;
    state.Done = true;
  } else if (key == Keys::Up) {
    Move(state, -1);
  } else if (key == Keys::Down) {
    Move(state, 1);
  } else if (key == Keys::PgUp) {
    Move(state, -(WindowRows - 1));
  } else if (key == Keys::PgDn) {
    Move(state, WindowRows - 1);
  } else if (key == Keys::Home) {
    Move(state, 1 - state.CursorIndex);
  } else if (key == Keys::End) {
    Move(state, state.FileCount - state.CursorIndex);
  } else if (key == Keys::F2) {
    CopyCommand(state);
  } else if (key == Keys::F3) {
    RenameCommand(state);
  } else if (key == Keys::F4) {
    DeleteCommand(state);
  } else if (key == Keys::F5) {
    ChangeDriveCommand(state);
  } else if (key == Keys::F6) {
    ChangePathCommand(state);
  } else if (key == Keys::F7) {
    Redraw(state);
  } else if (key == Keys::F8) {
    ViewCommand(state);
  } else {
    Beep();
  }
}

}  // namespace

// For showing and sorting only. Lowercasing cannot be undone, so file operations must use
// StoredName.
std::string ListedName(std::string_view storedName) {
  std::string name = Cp(storedName);
  for (char& c : name) c = LowerCase437(c);
  return name;
}

FileRow MakeFileRow(const DirectoryEntry& entry) {
  FileRow row;
  row.StoredName = entry.Name;
  row.Name = ListedName(entry.Name);
  // Seven leading spaces make sure that the cut below has seven characters to take; 1234 comes out
  // right-aligned behind three spaces.
  const std::string size = std::string(7, ' ') + std::to_string(entry.Size);
  row.Size = size.substr(size.size() - 7);
  std::tm local{};
  // A time that cannot be converted is shown as 00-Jan-00 and 00:00:00 instead of stopping the
  // listing.
  if (localtime_r(&entry.Modified, &local) == nullptr) local = std::tm{};
  const auto month = static_cast<std::size_t>(std::clamp(local.tm_mon, 0, 11));
  row.Date = TwoDigits(local.tm_mday) + "-" + std::string(MonthNames.substr(3 * month, 3)) + "-" +
             TwoDigits(local.tm_year);
  row.Time =
      TwoDigits(local.tm_hour) + ":" + TwoDigits(local.tm_min) + ":" + TwoDigits(local.tm_sec);
  return row;
}

// An in-place quicksort with its own stack in place of recursion. Each pass carries one row, the
// pivot, to its final place, puts the larger remaining part on the stack and goes on with the
// smaller.
void SortDirectory(std::vector<FileRow>& rows) {
  // Also keeps rows.size() - 1 from wrapping around on an empty table.
  if (rows.size() < 2) return;
  struct Range {
    std::size_t Low, High;
  };
  // Only the larger part of a split waits here, so each range on the stack is
  // at least twice the size of the next one pushed: 64 entries would do for any
  // table; the room for 256 is never reached.
  std::array<Range, 256> stack{};
  std::size_t depth = 0;
  stack[depth++] = {0, rows.size() - 1};
  while (depth > 0) {
    auto [low, high] = stack[--depth];
    while (low < high) {
      // The middle row goes first as the one to place, so that a listing that
      // comes already sorted (or reversed) is not split one row at a time.
      std::swap(rows[low], rows[low + (high - low) / 2]);
      // The pivot sits at i while fromRight is true and at j otherwise. Rows before i do not sort
      // after it, and rows beyond j do not sort before it.
      std::size_t i = low, j = high;
      bool fromRight = true;
      while (j > i) {
        // A swap sends the pivot to the other end, and the end that received the other row then
        // moves inward. For b, c, a the middle swap gives c, b, a; a and c change places, i walks
        // up to 2, and c is final with a, b left to sort.
        if (RowBefore(rows[j], rows[i])) {
          std::swap(rows[i], rows[j]);
          fromRight = !fromRight;
        }
        if (fromRight) {
          --j;
        } else {
          ++i;
        }
      }
      // rows[i] is in its final place; [low, i) and (i, high] remain.
      const std::size_t leftSize = i - low, rightSize = high - i;
      assert(depth < stack.size());
      if (leftSize < rightSize) {
        if (rightSize > 1) stack[depth++] = {i + 1, high};
        // Must come before i - 1 is taken: with i at 0 the unsigned index would wrap and the loop
        // would run on.
        if (leftSize == 0) break;
        high = i - 1;
      } else {
        if (leftSize > 1) stack[depth++] = {low, i - 1};
        if (rightSize == 0) break;
        low = i + 1;
      }
    }
  }
}

int LoadDirectory(SelectorState& state) {
  std::vector<DirectoryEntry> entries;
  const int result = FindFiles(state.Filter, entries);
  state.FileTable.clear();
  state.ListError = result;
  if (result == 0) {
    state.FileTable.reserve(entries.size());
    for (const DirectoryEntry& entry : entries) state.FileTable.push_back(MakeFileRow(entry));
  }
  state.FileCount = static_cast<int>(state.FileTable.size());
  return result;
}

// Cuts text at the right edge of the message area, wherever it starts: 5 columns in, MessageWidth
// - 5 characters remain. A start beyond the edge prints nothing.
void PrintInRow(int row, int column, std::string_view text) {
  const auto room = static_cast<std::size_t>(std::max(MessageColumn + MessageWidth - column, 0));
  PrintAt(row, column, text.substr(0, room));
}

void ClearMessage() {
  PrintAt(MessageRow, MessageColumn, std::string(MessageWidth, ' '));
  PrintAt(MessageRow + 1, MessageColumn, std::string(MessageWidth, ' '));
}

std::string ShownPath(std::string_view path, std::size_t width) { return TextEnd(Cp(path), width); }

// Updates the state as well as the screen. The commands return to CurrentPath when a folder change
// fails, so this must follow every change that is kept.
void ShowPath(SelectorState& state) {
  state.CurrentPath = CurrentDirectory();
  state.CurrentDrive = MountPointOf(state.CurrentPath);
  HideCursor();
  SetColor(Black, LightGrey);
  // The path names its file system already; the drive is not written before it.
  PrintAt(25, 1, PadRight("Current Path: " + Cp(state.CurrentPath), 79));
  SetColor(LightGrey, Black);
}

void DrawScreen(SelectorState& state) {
  static const std::array<std::string_view, 21> Panel = {
      "",
      " F1/ENT Select     F2 Copy File   ",
      " F3 Rename File    F4 Delete File ",
      " F5 Change Drive   F6 Change Path ",
      " F7 Refresh Scrn   F8 View File   ",
      " F10/ESC OOPS! Exit w/o Selecting ",
      "",
      "╟──────────┤YOUR ACTION├───────────╢",
      "",
      "",
      "╟─────────┤FILE SELECTION├─────────╢",
      "",
      " Select file using keypad keys.   ",
      " Functions act on highlited file. ",
      "",
      " Up Arrow - Moves up one line     ",
      " Dn Arrow - Moves down one line   ",
      " PgUp     - Moves Up one Screen   ",
      " PgDn     - Moves Down one Screen ",
      " Home     - Goes to First File    ",
      " End      - Goes to Last File     ",
  };
  ClearScreen();
  SetColor(Black, LightGrey);
  PrintAt(1, 1, PadRight(std::string(28, ' ') + "FILE COMMAND SELECTOR", 79));
  SetColor(Brown, Black);
  PrintAt(2, 1,
          Cp("╓─┤File Name├──┤Size├────┤Date├────┤Time├──╥───────────┤FUNCTIONS├────────────╖"));
  // 43 columns. With the border, the 34 panel columns and the closing border a row comes to 79.
  const std::string left = Cp("║") + std::string(42, ' ');
  for (int row = 3; row <= 23; ++row) {
    const std::string_view panel = Panel[static_cast<std::size_t>(row - 3)];
    // A dividing line brings its own end pieces, 36 characters in all, so it replaces both borders
    // as well as the panel text.
    if (panel.starts_with("╟")) {
      PrintAt(row, 1, left + Cp(panel));
    } else {
      PrintAt(row, 1, left + Cp("║") + PadRight(panel, 34) + Cp("║"));
    }
  }
  PrintAt(24, 1,
          Cp("╙──────────────────────────────────────────╨──────────────────────────────────╜"));
  SetColor(LightGrey, Black);
  ShowPath(state);
}

void DrawRows(const SelectorState& state) {
  SetColor(LightGrey, Black);
  for (int row = ListFirstRow; row < ListFirstRow + WindowRows; ++row) {
    const int index = state.TopOffset + row - 2;
    if (index >= 1 && index <= state.FileCount) {
      PrintRow(state, index);
    } else {
      PrintAt(row, 3, std::string(40, ' '));
    }
  }
  if (state.FileCount == 0) {
    const std::string why = state.ListError == ErrFileNotFound
                                ? "No " + state.Filter + " files in this folder"
                                : std::string("This folder cannot be read");
    PrintAt(ListFirstRow, 3, why.substr(0, 40));
  }
}

void Highlight(const SelectorState& state) {
  if (state.FileCount == 0) return;
  HideCursor();
  SetColor(Black, LightGrey);
  PrintRow(state, state.CursorIndex);
  SetColor(LightGrey, Black);
}

void Unhighlight(const SelectorState& state) {
  if (state.FileCount == 0) return;
  SetColor(LightGrey, Black);
  PrintRow(state, state.CursorIndex);
}

void Redraw(SelectorState& state) {
  DrawScreen(state);
  DrawRows(state);
  Highlight(state);
}

void Reload(SelectorState& state) {
  ClearMessage();
  HideCursor();
  PrintAt(MessageRow, MessageColumn, "Reloading and Sorting Directory");
  PresentScreen();
  LoadDirectory(state);
  SortDirectory(state.FileTable);
  KeepCursorInList(state);
  Redraw(state);
}

namespace {

// Says that the folder lists no file (or cannot be read), naming it, in the
// message box; the selector then opens on the empty list.
void ShowEmptyFolder(const SelectorState& state) {
  // Room for the folder's name in the message box after "PANIC: " and the text.
  constexpr std::size_t PanicRoom = 72 - 7;
  const std::string text = state.ListError == ErrFileNotFound
                               ? "No " + state.Filter + " file in "
                               : std::string("Cannot read the folder ");
  ShowPanic(text + ShownPath(CurrentDirectory(), PanicRoom - text.size()));
}

}  // namespace

int FileSelector(std::string& selectedName, const std::string& filter) {
  SelectorState state;
  state.Filter = filter;
  SetColor(LightGrey, Black);
  ClearScreen();
  HideCursor();
  SetColor(LightRed, Black);
  PrintAt(12, 1, CenterText("Loading and Sorting the Directory", 80));
  SetColor(LightGrey, Black);
  PresentScreen();
  if (LoadDirectory(state) != 0) ShowEmptyFolder(state);
  SortDirectory(state.FileTable);
  state.CursorIndex = 1;
  state.TopOffset = 0;
  Redraw(state);
  while (!state.Done) HandleKey(state, ReadKey());
  if (state.SelectorResult == 0) {
    selectedName = state.FileTable[static_cast<std::size_t>(state.CursorIndex - 1)].StoredName;
  }
  return state.SelectorResult;
}

}  // namespace kestrel
