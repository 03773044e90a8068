// The parts of a panel around its drawing: the legend (a key to the symbols
// drawn, the sign conventions, the scales and the units), the notes under the
// drawing, the table of a panel too full for its values, and the texts of
// these parts laid out in lines.
#pragma once

#include <string>
#include <vector>

#include "drawing/frame_picture.h"
#include "drawing/scene.h"
#include "model/frame_model.h"

namespace kestrel {

// The size of the texts of legends, notes, tables and title blocks: the
// smallest a printed drawing keeps.
constexpr double PartsText = 7;
constexpr double PartsLine = 1.35;  // line pitch, in ems

// One entry of a legend: a small sample of what it names, and its text.
struct LegendEntry {
  enum class Sample {
    None,
    Support,    // the symbol of Support
    Hinge,      // a pinned member end
    Arrow,      // a load or reaction arrow in Ink, Heavy for a joint load
    Line,       // a line in Ink, Dashed or not
    Fill,       // a diagram's fill in Ink
    Dimension,  // a dimension line
    Spring,     // a spring's zigzag
  };
  Sample Kind = Sample::None;
  SupportKind Support = SupportKind::None;
  Colour Ink;
  bool Heavy = false;
  bool Dashed = false;
  std::string Text;
};

// What a view's legend says beside its symbols: the value of a centimetre of
// its diagram (0: none, or not known yet) and the magnification of the
// deflected shape.
struct LegendScales {
  double ValuePerCentimetre = 0;
  double Magnification = 0;
};

// The entries of the legend of view: the support kinds and pinned ends the
// frame has, what the view's signs, arrows and lines mean, its scale and the
// units.
std::vector<LegendEntry> LegendEntries(const FrameModel& frame, FrameView view,
                                       const DrawnResults& results, const LegendScales& scales);

// The height the entries take in lines of the width, and the entries drawn
// there, from the top of box.
double LegendHeightOf(const std::vector<LegendEntry>& entries, double width);
void DrawLegend(const std::vector<LegendEntry>& entries, const Box& box, Scene& scene);

// Texts wrapped to lines of the width: words kept whole, a word longer than a
// line cut.
std::vector<std::string> WrapText(const std::string& text, double width, double size);

// Lines of text drawn from the top of box, one under the other, in part of.
void DrawLines(const std::vector<std::string>& lines, const Box& box, double size, Part of,
               Scene& scene);

// The height of n lines of the parts' text.
inline double LinesHeight(std::size_t n) { return static_cast<double>(n) * PartsLine * PartsText; }

}  // namespace kestrel
