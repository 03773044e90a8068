// The 80x25 text screen held in memory, like text-mode video memory. Every
// screen of the program draws here; the terminal (or a test) reads it back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kestrel {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

// The 16 colours of the PC text palette.
enum Color : int {
  Black = 0,
  Blue = 1,
  Green = 2,
  Cyan = 3,
  Red = 4,
  Magenta = 5,
  Brown = 6,
  LightGrey = 7,
  DarkGrey = 8,
  LightBlue = 9,
  LightGreen = 10,
  LightCyan = 11,
  LightRed = 12,
  LightMagenta = 13,
  Yellow = 14,
  White = 15,
  Blinking = 16,  // added to a foreground: that colour, blinking
};

// Attribute byte as in video memory: bits 0-3 foreground, 4-6 background, 7 blink.
// A foreground of 16 or more is the colour 16 lower, blinking.
constexpr std::uint8_t Attr(int foreground, int background) {
  const int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((background & 7) << 4) | (foreground & 15));
}
constexpr int AttrForeground(std::uint8_t attr) { return attr & 15; }
constexpr int AttrBackground(std::uint8_t attr) { return (attr >> 4) & 7; }
constexpr bool AttrBlink(std::uint8_t attr) { return (attr & 0x80) != 0; }

struct Cell {
  std::uint8_t Ch = ' ';  // code page 437
  std::uint8_t Attr = 0x07;
  // A character beyond code page 437 that the cell shows in place of Ch (the
  // sketch's braille dots); 0 for none. Only PrintGlyph sets it, and every
  // other write of the cell clears it.
  char32_t Glyph = 0;
};

struct Console {
  std::array<Cell, ScreenRows * ScreenColumns> Cells{};
  int CursorRow = 1;
  int CursorColumn = 1;
  bool CursorVisible = true;
  std::uint8_t CurrentAttr = 0x07;
  int BellCount = 0;
  // Whether the terminal shows the glyphs of PrintGlyph: set by the terminal
  // from its locale and type. Without a terminal, false.
  bool ShowsGlyphs = false;
};

// The program-wide console.
Console& Screen();

// Blank screen in light grey on black, cursor home and visible, bell count 0.
void ResetConsole();

void Locate(int row, int column);
int CursorRow();
int CursorColumn();
void ShowCursor();
void HideCursor();
void SetColor(int foreground, int background);
// Clears every cell to a blank in the current colours and puts the cursor home.
void ClearScreen();
void Beep();

// Writes code-page-437 text at the cursor in the current colours. The cursor
// advances and wraps from column 80 to the next row; the last cell of row 25 is
// written without scrolling, and text past it is dropped.
void Print(std::string_view text);
void PrintAt(int row, int column, std::string_view text);

// Writes one cell at (row, column) that shows glyph, a Unicode character of
// one column, in the current colours; Ch holds '?' for a reader of code page
// 437. The cursor does not move.
void PrintGlyph(int row, int column, char32_t glyph);

// Shows the grid to the user now, without waiting for a key: for the text of
// a step that is about to run (a calculation stage, "Copying to ..."), which
// must be on the terminal while the step runs. Every call is drawn. The
// terminal installs the presenter; without one (tests) nothing happens.
void PresentScreen();
void SetScreenPresenter(std::function<void()> presenter);

// Progress screens that change many times a second (the report's line
// counters) are drawn at most once every PresentIntervalMs. PresentScreenMerged
// draws at once when the last drawing is older than that; otherwise the
// update is held, never dropped: the next PresentScreen or PresentScreenMerged,
// or FlushHeldScreen once the interval has passed, draws it.
constexpr int PresentIntervalMs = 30;
void PresentScreenMerged();
// Draws a held update whose interval has passed; for loops that wait on
// something else (the printer) while an update may be held.
void FlushHeldScreen();

// Reading the grid back, for the terminal and for tests.
const Cell& CellAt(int row, int column);
std::string RowBytes(int row);  // the 80 characters of a row, code page 437
std::string RowText(int row);   // the same row as UTF-8, a cell's Glyph where it has one
std::uint8_t CellAttr(int row, int column);
int BellCount();

}  // namespace kestrel
