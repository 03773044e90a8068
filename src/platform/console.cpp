/*
 * Keeps one in-memory grid with its cursor and current colours, which the writing functions change
 * and the reading functions look up. Writing touches memory alone; the user sees it once
 * PresentScreen calls the installed presenter. Merged updates share the time of the last drawing
 * and a single held flag, so several held updates end up as one drawing of the grid as it then
 * stands.
 */
#include "platform/console.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/cp437.h"

namespace kestrel {
namespace {

Console TheConsole;
std::function<void()> Presenter;

using Clock = std::chrono::steady_clock;
Clock::time_point LastPresent{};
bool PresentHeld = false;

bool IntervalPassed() {
  return Clock::now() - LastPresent >= std::chrono::milliseconds(PresentIntervalMs);
}

// Positions count from 1: (1, 1) gives 0, (2, 1) gives 80 and (25, 80) gives 1999. Nothing is
// checked here, so the caller must pass a position on the screen.
std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * ScreenColumns + (column - 1));
}

}  // namespace

Console& Screen() { return TheConsole; }

void ResetConsole() {
  // This also sets ShowsGlyphs back to false; the presenter and any held update stay.
  TheConsole = Console{};
  ClearScreen();
}

void Locate(int row, int column) {
  // Print indexes the grid from the cursor unchecked, so the clamp keeps it in range: row 30
  // becomes 25.
  TheConsole.CursorRow = std::clamp(row, 1, ScreenRows);
  TheConsole.CursorColumn = std::clamp(column, 1, ScreenColumns);
}

int CursorRow() { return TheConsole.CursorRow; }
int CursorColumn() { return TheConsole.CursorColumn; }
void ShowCursor() { TheConsole.CursorVisible = true; }
void HideCursor() { TheConsole.CursorVisible = false; }
void SetColor(int foreground, int background) {
  TheConsole.CurrentAttr = Attr(foreground, background);
}

void ClearScreen() {
  TheConsole.Cells.fill(Cell{' ', TheConsole.CurrentAttr, 0});
  Locate(1, 1);
}

void Beep() { ++TheConsole.BellCount; }

void PresentScreen() {
  // Cleared before the presenter runs, and the interval counts from the start of the drawing.
  PresentHeld = false;
  LastPresent = Clock::now();
  if (Presenter) Presenter();
}

void PresentScreenMerged() {
  if (IntervalPassed()) {
    PresentScreen();
  } else {
    PresentHeld = true;
  }
}

void FlushHeldScreen() {
  if (PresentHeld && IntervalPassed()) PresentScreen();
}

void SetScreenPresenter(std::function<void()> presenter) { Presenter = std::move(presenter); }

void Print(std::string_view text) {
  int row = TheConsole.CursorRow;
  int column = TheConsole.CursorColumn;
  bool pastEnd = false;
  for (char c : text) {
    // Without this stop, "ABC" printed at row 25, column 79 would end with C over B.
    if (pastEnd) break;
    TheConsole.Cells[CellIndex(row, column)] =
        Cell{static_cast<std::uint8_t>(c), TheConsole.CurrentAttr, 0};
    if (column < ScreenColumns) {
      ++column;
    } else if (row < ScreenRows) {
      column = 1;
      ++row;
    } else {
      pastEnd = true;  // the last cell: no scrolling, the cursor stays on it
    }
  }
  TheConsole.CursorRow = row;
  TheConsole.CursorColumn = column;
}

void PrintAt(int row, int column, std::string_view text) {
  Locate(row, column);
  Print(text);
}

void PrintGlyph(int row, int column, char32_t glyph) {
  if (row < 1 || row > ScreenRows || column < 1 || column > ScreenColumns) return;
  TheConsole.Cells[CellIndex(row, column)] = Cell{'?', TheConsole.CurrentAttr, glyph};
}

const Cell& CellAt(int row, int column) { return TheConsole.Cells[CellIndex(row, column)]; }

std::string RowBytes(int row) {
  std::string out;
  out.reserve(ScreenColumns);
  for (int column = 1; column <= ScreenColumns; ++column) {
    out += static_cast<char>(CellAt(row, column).Ch);
  }
  return out;
}

std::string RowText(int row) {
  std::string out;
  for (int column = 1; column <= ScreenColumns; ++column) {
    const Cell& cell = CellAt(row, column);
    // Glyph is tested first because Ch holds just '?' in such a cell.
    out += cell.Glyph != 0 ? Utf8Of(cell.Glyph)
                           : Utf8FromCp437(std::string(1, static_cast<char>(cell.Ch)));
  }
  return out;
}
std::uint8_t CellAttr(int row, int column) { return CellAt(row, column).Attr; }
int BellCount() { return TheConsole.BellCount; }

}  // namespace kestrel
