/*
 * Turns a frame into lines of text, one titled character sketch for each requested view. The width
 * comes first, then the row count that suits the frame at that width, then one fit that all the
 * views share, so their sketches have the same scale. Results are gathered once, and only if some
 * view shows them. Each picture is then flattened row by row into UTF-8.
 */
#include "app/terminal_plot.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "drawing/frame_sketch.h"
#include "platform/cp437.h"
#include "terminal/terminal.h"

namespace kestrel {
namespace {

constexpr int DefaultWidth = 80;
constexpr int FewestRows = 7;  // a beam, its loads above and its supports below

// The text of a title as the sketch is written: on an ASCII sketch every
// character beyond ASCII as its nearest ASCII form, or "?".
std::string TitleText(const std::string& title, bool unicode) {
  if (unicode) return title;
  std::string out;
  for (std::size_t i = 0; i < title.size(); ++i) {
    const auto c = static_cast<unsigned char>(title[i]);
    // A character beyond ASCII takes several bytes but yields one replacement: its continuation
    // bytes (10xxxxxx) are skipped after the lead byte, so "é" gives one "?", not two.
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    if (title.compare(i, 2, "\xC3\x97") == 0) {  // ×
      out += 'x';
    } else {
      out += '?';
    }
    while (i + 1 < title.size() && (static_cast<unsigned char>(title[i + 1]) & 0xC0) == 0x80) ++i;
  }
  return out;
}

SketchOptions OptionsFor(FrameView view, bool unicode, const PictureStyle& style) {
  SketchOptions options;
  options.Unicode = unicode;
  options.Style = style;
  switch (view) {
    case FrameView::Deformed:
      options.Deflected = true;
      break;
    case FrameView::Moment:
      options.Moment = true;
      break;
    default:
      options.MemberNumbers = true;
      options.Loads = true;
      break;
  }
  return options;
}

}  // namespace

int TerminalSketchWidth() {
  if (const int columns = OutputColumns(); columns > 0) return columns;
  if (const char* text = std::getenv("COLUMNS"); text != nullptr) {
    char* end = nullptr;
    const long columns = std::strtol(text, &end, 10);
    // The whole text must be a number from 1 to 10000: "120x", an empty text and "0" all fall to
    // the default, as does an overflow, which strtol clamps beyond the limit.
    if (end != text && *end == '\0' && columns > 0 && columns <= 10000) {
      return static_cast<int>(columns);
    }
  }
  return DefaultWidth;
}

int TerminalSketchRows(const FrameModel& frame, int width) {
  // At least FewestRows, so that the search range is never inverted when the width is below 7.
  const int most = std::max(FewestRows, width);
  // The scale the width alone allows, and the fewest rows that keep it.
  const double byWidth = FitSketch(frame, width, 64 * most).Scale;
  int low = FewestRows, high = most;
  if (FitSketch(frame, width, high).Scale < 0.97 * byWidth) return high;
  // Bisects for the fewest rows within 3% of that scale, taking the scale not to shrink as rows
  // are added. high always meets the test: at width 80 the first middle is 43, leaving 7..43 if it
  // passes and 44..80 if not.
  while (low < high) {
    const int middle = (low + high) / 2;
    if (FitSketch(frame, width, middle).Scale >= 0.97 * byWidth) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

std::string TerminalSketches(const FrameModel& frame, const std::vector<FrameView>& views,
                             int width, bool unicode, const PictureStyle& style) {
  std::string out;
  const bool results = std::any_of(views.begin(), views.end(), ShowsResults);
  const std::shared_ptr<const SketchResults> drawn =
      results ? GatherSketchResults(frame, style) : nullptr;
  const int rows = TerminalSketchRows(frame, width);
  const SketchView view = FitSketch(frame, width, rows);
  bool first = true;
  for (const FrameView shown : views) {
    if (!first) out += '\n';
    DrawnResults titled;
    titled.Style = style;
    std::string title = TitleText(ViewTitle(frame, shown, titled), unicode);
    if (first && !unicode) title += " (in ASCII lines: the locale has no UTF-8)";
    out += title + '\n';
    first = false;
    const SketchPicture picture =
        DrawSketch(frame, view, OptionsFor(shown, unicode, style), width, rows, drawn.get());
    for (int row = 0; row < picture.Rows; ++row) {
      std::string line;
      for (int column = 0; column < picture.Columns; ++column) {
        line += Utf8Of(picture.At(column, row).Glyph);
      }
      const std::size_t end = line.find_last_not_of(' ');
      // A blank row is erased whole but keeps its newline, so the row count holds. Trimming bytes
      // cannot split a glyph, as no multi-byte UTF-8 sequence contains a space byte.
      line.erase(end == std::string::npos ? 0 : end + 1);
      out += line + '\n';
    }
    if (picture.NumbersHidden) out += "(too many joints at this width for their numbers)\n";
  }
  return out;
}

}  // namespace kestrel
