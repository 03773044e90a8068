// The sketch of the frame on the whole screen, shown with F9 over the screens
// that offer it (shell/sketch_key.h) and left with Esc, F9 or Enter.
#pragma once

#include <string_view>

#include "model/frame_model.h"
#include "shell/sketch_key.h"

namespace kestrel {

// Whether the frame's results may be drawn: those of a calculation of the
// frame as it stands, none yet, or those of the frame before it changed.
enum class SketchResultsState { Current, NotCalculated, OutOfDate };

// The screen's picture: rows 2 to 23, columns 2 to 79, inside a border; row 25
// is the bottom line.
constexpr int SketchFirstRow = 2;
constexpr int SketchRows = 22;
constexpr int SketchFirstColumn = 2;
constexpr int SketchColumns = 78;
constexpr int SketchBottomLine = 25;

// The bottom line's texts that say why a result cannot be drawn, and that the
// sketch is drawn in ASCII.
constexpr std::string_view NotCalculatedText =
    "No results yet: calculate the frame with R on the main menu";
constexpr std::string_view OutOfDateText =
    "Results are not those of the frame as it stands - press R";
constexpr std::string_view AsciiText = "ASCII lines";

// Shows the frame as it stands in memory, fitted to the screen, the focus
// highlighted: members, supports, pinned ends and joint numbers, and by
// toggles on the bottom line member numbers (N), loads (L), the deflected
// shape (D) and the moments (M), the last two only while the results are
// current (else the key beeps and the bottom line says why). + and - zoom,
// the arrow keys pan, Home fits the frame again, F1 shows a help line. In
// Unicode braille where the terminal shows it (Screen().ShowsGlyphs), else in
// ASCII lines, which the bottom line says. Returns on Esc, F9 or Enter; the
// caller puts back its own screen. Reads the frame, and its results while
// they are current; writes nothing but the screen.
void SketchScreen(const FrameModel& frame, const SketchFocus& focus, SketchResultsState results);

}  // namespace kestrel
