/*
 * Runs the sketch as a loop: draw the whole screen from one small state, wait for a key, change
 * the state, draw again. Beeps aside, a key acts through that state, so picture, border and bottom
 * line are redrawn together and agree. The view and options go to DrawSketch, which returns a grid
 * of cells; these are printed first, and what the picture reports about itself then helps pick the
 * note in the border. Results are gathered from the frame when a result view is first asked for
 * and kept until the screen is left.
 */
#include "sketch/sketch_screen.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drawing/frame_layout.h"
#include "drawing/frame_sketch.h"
#include "format/text.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace kestrel {
namespace {

constexpr double ZoomStep = 2;
constexpr double PanStep = 0.25;  // of the picture's width or height

struct SketchState {
  SketchView View;
  SketchOptions Options;
  // Null until a result view is first switched on, and DrawSketch is given a null pointer until
  // then. Gathered once and not renewed, which relies on the frame staying as it is while the loop
  // runs.
  std::shared_ptr<const SketchResults> Results;
  // What the bottom line says until the next key, in place of the keys.
  std::string Message;
  bool Help = false;
};

// The colours of what a cell shows.
std::uint8_t InkColours(SketchInk ink) {
  switch (ink) {
    case SketchInk::Member:
      return Attr(LightGrey, Black);
    case SketchInk::Moment:
      return Attr(LightMagenta, Black);
    case SketchInk::Deflected:
      return Attr(LightCyan, Black);
    case SketchInk::Load:
      return Attr(LightRed, Black);
    case SketchInk::Hinge:
      return Attr(White, Black);
    case SketchInk::Highlight:
      return Attr(Yellow, Black);
    case SketchInk::Support:
      return Attr(LightGreen, Black);
    case SketchInk::JointNumber:
      return Attr(White, Black);
    case SketchInk::MemberNumber:
      return Attr(Cyan, Black);
    case SketchInk::Value:
      return Attr(LightMagenta, Black);
    case SketchInk::LoadValue:
      return Attr(LightRed, Black);
    case SketchInk::Focus:
      return Attr(Black, LightGrey);
    case SketchInk::None:
      break;
  }
  return Attr(LightGrey, Black);
}

void SetAttr(std::uint8_t attr) { Screen().CurrentAttr = attr; }

// A glyph of the picture in its cell: as code page 437 where it has a form
// there, else as the cell's own glyph.
void PutCell(int row, int column, char32_t glyph) {
  if (glyph < 0x80) {
    PrintAt(row, column, std::string(1, static_cast<char>(glyph)));
    return;
  }
  // Code page 437 has no braille, so these 256 patterns skip the lookup and go straight to
  // PrintGlyph.
  const bool braille = glyph >= 0x2800 && glyph <= 0x28FF;
  const int code = braille ? -1 : UnicodeToCp437(glyph);
  if (code >= 0) {
    PrintAt(row, column, std::string(1, static_cast<char>(code)));
  } else {
    PrintGlyph(row, column, glyph);
  }
}

// Text of the border and the bottom line: the glyphs of code page 437, or
// their ASCII forms where the terminal shows no Unicode.
std::string BorderText(std::string_view utf8, bool unicode) {
  if (unicode) return Cp(utf8);
  // Converted first even for ASCII, so that each border glyph is a single byte and can be swapped
  // in place; the text keeps its width in columns.
  std::string ascii = Cp(utf8);
  for (char& c : ascii) {
    // Where char is signed, 0xDA would be read as a negative number and match no case, hence the
    // cast.
    switch (static_cast<unsigned char>(c)) {
      case 0xDA:  // ┌
      case 0xBF:  // ┐
      case 0xC0:  // └
      case 0xD9:  // ┘
        c = '+';
        break;
      case 0xC4:  // ─
        c = '-';
        break;
      case 0xB3:  // │
        c = '|';
        break;
      default:
        break;
    }
  }
  return ascii;
}

// " name N ", built by appending: GCC 12 at -O3 warns falsely of overlapping
// copies for a literal put before a temporary string.
std::string Named(std::string_view name, long long number) {
  std::string text(name);
  text += std::to_string(number);
  text += ' ';
  return text;
}

std::string ZoomText(const SketchView& view) {
  const double zoom = view.Scale / view.FitScale;
  // Repeated steps may leave the ratio a rounding error away from 1, so anything within a
  // thousandth counts as fitted and shows nothing.
  if (zoom > 0.999 && zoom < 1.001) return "";
  // The ratio is rounded to a whole number either way: 4 gives " zoom x4 " and 0.25 gives " zoom
  // x1/4 ".
  return zoom >= 1 ? Named(" zoom x", std::llround(zoom))
                   : Named(" zoom x1/", std::llround(1 / zoom));
}

std::string FocusText(const SketchFocus& focus) {
  switch (focus.What) {
    case SketchFocus::Kind::Joint:
      return Named(" joint ", focus.Number);
    case SketchFocus::Kind::Member:
      return Named(" member ", focus.Number);
    case SketchFocus::Kind::None:
      break;
  }
  return "";
}

// The border, the title and what the view shows in the top edge, and in the
// bottom edge a note on what the picture lacks.
void DrawBorder(const SketchState& state, const SketchFocus& focus, bool noJoints,
                const SketchPicture& picture) {
  const bool unicode = state.Options.Unicode;
  SetColor(Brown, Black);
  std::string top = "┌─ Sketch of the frame ";
  // The title with its corner takes 23 columns, so 56 dashes and the right corner make 80. A
  // longer title needs as many dashes fewer.
  for (int i = 0; i < 56; ++i) top += "─";
  PrintAt(1, 1, BorderText(top + "┐", unicode));
  const std::string right = FocusText(focus) + ZoomText(state.View);
  if (!right.empty()) {
    SetColor(LightGrey, Black);
    // Ends at column 78, which leaves one dash before the corner: " joint 12 " has 10 characters
    // and starts at column 69.
    PrintAt(1, 79 - static_cast<int>(right.size()), right);
    SetColor(Brown, Black);
  }
  for (int row = SketchFirstRow; row < SketchFirstRow + SketchRows; ++row) {
    PrintAt(row, 1, BorderText("│", unicode));
    PrintAt(row, 80, BorderText("│", unicode));
  }
  std::string bottom = "└";
  for (int i = 0; i < 78; ++i) bottom += "─";
  PrintAt(24, 1, BorderText(bottom + "┘", unicode));
  SetColor(LightGrey, Black);
  std::string note;
  // One note at most, the first that applies. A frame without joints comes before an empty view,
  // since pressing Home would not help there.
  if (noJoints) {
    note = " The frame has no joints yet ";
  } else if (picture.Empty) {
    note = " Nothing of the frame in view: Home shows it all ";
  } else if (picture.NumbersHidden) {
    note = " Too many joints in view for their numbers: + zooms in ";
  } else if (picture.ValuesLeftOut > 0) {
    note = " Some values have no room here: + zooms in ";
  }
  if (!note.empty()) PrintAt(24, 41 - static_cast<int>(note.size()) / 2, note);
}

void DrawPicture(const SketchPicture& picture) {
  for (int row = 0; row < picture.Rows; ++row) {
    for (int column = 0; column < picture.Columns; ++column) {
      const SketchCell& cell = picture.At(column, row);
      SetAttr(InkColours(cell.Ink));
      // Cell (0, 0) lands on row 2, column 2, and a full picture of 78 by 22 ends at row 23,
      // column 79, just inside the border.
      PutCell(SketchFirstRow + row, SketchFirstColumn + column, cell.Glyph);
    }
  }
  SetColor(LightGrey, Black);
}

// One entry of the bottom line, in the bar's colours, or marked when on, or
// dimmed when it cannot be had; returns the column after it.
int BarEntry(int column, std::string_view text, bool on, bool unavailable) {
  if (on) {
    SetColor(Black, Cyan);
  } else if (unavailable) {
    SetColor(DarkGrey, LightGrey);
  } else {
    SetColor(Black, LightGrey);
  }
  PrintAt(SketchBottomLine, column, text);
  return column + static_cast<int>(text.size());
}

void DrawBottomLine(const SketchState& state, SketchResultsState results) {
  const bool unicode = state.Options.Unicode;
  SetColor(Black, LightGrey);
  PrintAt(SketchBottomLine, 1, std::string(80, ' '));
  if (!state.Message.empty()) {
    PrintAt(SketchBottomLine, 1, CenterText(state.Message, 80));
  } else if (state.Help) {
    const std::string help =
        unicode
            ? Cp(" +- zoom  ←↑↓→ pan  Home fit │ ▓ fixed ▲ pinned ○ roller ═ ║ sliding ")
            : std::string(" +- zoom  arrows pan  Home fit | # fixed ^ pinned o roller = H sliding");
    PrintAt(SketchBottomLine, 1, help);
    const int column = static_cast<int>(help.size()) + 1;
    if (unicode) {
      // This sign is not in code page 437, so it cannot go through Cp with the rest. The help text
      // fills 69 columns, the sign takes column 70 and the words after it end at 80, so the line
      // is full.
      PrintGlyph(SketchBottomLine, column, U'⊗');
      PrintAt(SketchBottomLine, column + 1, " turn held");
    } else {
      PrintAt(SketchBottomLine, column, " x turn held");
    }
  } else {
    const bool noResults = results != SketchResultsState::Current;
    const SketchOptions& o = state.Options;
    int column = 1;
    column = BarEntry(column, " N Numbers", o.MemberNumbers, false);
    column = BarEntry(column, "  ", false, false);
    column = BarEntry(column, "L Loads", o.Loads, false);
    column = BarEntry(column, "  ", false, false);
    column = BarEntry(column, "D Deflected", o.Deflected, noResults);
    column = BarEntry(column, "  ", false, false);
    column = BarEntry(column, "M Moments", o.Moment, noResults);
    SetColor(Black, LightGrey);
    // The entries before this take 43 columns and this text 35 with the arrows or 32 without, so
    // at most 78 of the 80 are used.
    PrintAt(SketchBottomLine, column,
            unicode ? Cp("   +- Zoom  ←↑↓→ Pan  Home  F1 Help")
                    : "   +- Zoom  " + std::string(AsciiText) + "  F1 Help");
  }
  SetColor(LightGrey, Black);
}

void DrawSketchScreen(const FrameModel& frame, const SketchFocus& focus, SketchResultsState results,
                      const SketchState& state) {
  HideCursor();
  SetColor(LightGrey, Black);
  ClearScreen();
  HideCursor();
  // Worked out before anything is printed, because DrawBorder needs its findings as well as
  // DrawPicture its cells.
  const SketchPicture picture =
      DrawSketch(frame, state.View, state.Options, SketchColumns, SketchRows, state.Results.get());
  DrawPicture(picture);
  DrawBorder(state, focus, DrawnCountsOf(frame).Joints == 0, picture);
  DrawBottomLine(state, results);
}

// Toggles a result view where the results are current; elsewhere refuses it
// and says why.
void ToggleResult(const FrameModel& frame, SketchResultsState results, SketchState& state,
                  bool& shown) {
  if (results != SketchResultsState::Current) {
    Beep();
    state.Message = std::string(results == SketchResultsState::NotCalculated ? NotCalculatedText
                                                                             : OutOfDateText);
    return;
  }
  // Gathered before the flag turns, so the next draw has both. The other view, and later toggles,
  // use the same results.
  if (!state.Results) state.Results = GatherSketchResults(frame);
  shown = !shown;
}

}  // namespace

void SketchScreen(const FrameModel& frame, const SketchFocus& focus, SketchResultsState results) {
  SketchState state;
  state.View = FitSketch(frame, SketchColumns, SketchRows);
  state.Options.Unicode = Screen().ShowsGlyphs;
  if (focus.What == SketchFocus::Kind::Joint) state.Options.FocusJoint = focus.Number;
  if (focus.What == SketchFocus::Kind::Member) state.Options.FocusMember = focus.Number;
  for (;;) {
    DrawSketchScreen(frame, focus, results, state);
    const Key key = ReadKey();
    // Cleared after the key is read and before it is handled: what was said stays up during the
    // wait, and a handler below can still set something new.
    state.Message.clear();
    state.Help = false;
    if (key == Keys::Esc || key == Keys::Enter || key == Keys::F9) return;
    // Extended keys and characters can share code numbers, so each kind has a switch of its own;
    // merging them could make an arrow act as a letter.
    if (key.Extended) {
      switch (key.Code) {
        case Keys::Up.Code:
          // Upwards is positive here, against the screen's rows, which count downwards.
          state.View = PanSketch(state.View, 0, PanStep, SketchColumns, SketchRows);
          break;
        case Keys::Down.Code:
          state.View = PanSketch(state.View, 0, -PanStep, SketchColumns, SketchRows);
          break;
        case Keys::Left.Code:
          state.View = PanSketch(state.View, -PanStep, 0, SketchColumns, SketchRows);
          break;
        case Keys::Right.Code:
          state.View = PanSketch(state.View, PanStep, 0, SketchColumns, SketchRows);
          break;
        case Keys::Home.Code:
          state.View = FitSketch(frame, SketchColumns, SketchRows);
          break;
        case Keys::F1.Code:
          state.Help = true;
          break;
        default:
          Beep();
          break;
      }
      continue;
    }
    switch (key.Code) {
      case '+':
      // On a US keyboard + is Shift and =, so this zooms in without Shift.
      case '=':
        state.View =
            ZoomSketch(frame, state.View, ZoomStep, state.Options, SketchColumns, SketchRows);
        break;
      case '-':
        state.View =
            ZoomSketch(frame, state.View, 1 / ZoomStep, state.Options, SketchColumns, SketchRows);
        break;
      case 'n':
      case 'N':
        state.Options.MemberNumbers = !state.Options.MemberNumbers;
        break;
      case 'l':
      case 'L':
        state.Options.Loads = !state.Options.Loads;
        break;
      case 'd':
      case 'D':
        ToggleResult(frame, results, state, state.Options.Deflected);
        break;
      case 'm':
      case 'M':
        ToggleResult(frame, results, state, state.Options.Moment);
        break;
      default:
        Beep();
        break;
    }
  }
}

}  // namespace kestrel
