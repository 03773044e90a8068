// The sketch of a frame on a grid of character cells, for a terminal: the
// members in braille dots (ASCII lines where the terminal has no Unicode),
// a glyph for each kind of support, pinned ends, joint numbers and, as asked,
// member numbers, the loads as arrows, the deflected shape and the bending
// moments. The frame is fitted as a picture is (frame_layout.h), the loads
// and the result lines are the pictures' own (loads_view.h, result_views.h)
// on a page of dots, and every label goes through the pictures' placement step
// (labels.h) in the cells' measure. Only the part of the frame in view is
// drawn and labelled: a member is cut to the view before its dots are set, so
// the work beyond one test a member grows with what is seen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/frame_picture.h"
#include "model/frame_model.h"

namespace kestrel {

// What a cell shows, for its colours.
enum class SketchInk : std::uint8_t {
  None,
  // Lines, in rising precedence where several share a cell.
  Member,
  Moment,
  Deflected,
  Load,
  Hinge,
  Highlight,  // the joint or member the user is on
  // Glyphs and texts.
  Support,
  JointNumber,
  MemberNumber,
  Value,      // a value of the deflected shape or the moments
  LoadValue,  // the size of a load
  Focus,      // the number of the joint or member the user is on
};

struct SketchCell {
  char32_t Glyph = U' ';
  SketchInk Ink = SketchInk::None;
  friend bool operator==(const SketchCell&, const SketchCell&) = default;
};

// Which part of the frame is in view, and how large.
struct SketchView {
  double Scale = 1;    // dots per unit of the frame's coordinates
  double CentreX = 0;  // the frame's point at the middle of the picture
  double CentreY = 0;
  double FitScale = 1;      // the scale that shows the whole frame
  double MedianMember = 1;  // the length of an ordinary member, in the frame's units
  // The frame's extent: the middle of the view stays within it.
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};

// The whole frame on a picture of columns x rows cells, with room around it
// for supports, loads and labels, as a picture is fitted.
SketchView FitSketch(const FrameModel& frame, int columns, int rows);
struct SketchOptions;

// The view magnified by factor, within 1/8 and a million times the fitted
// scale: about the joint or member in focus (its middle) while it is in view,
// which then stays where it is on the picture, else about the view's middle.
SketchView ZoomSketch(const FrameModel& frame, const SketchView& view, double factor,
                      const SketchOptions& options, int columns, int rows);
// The view moved by the fractions of its width and height given (right and
// up positive), its middle kept within the frame.
SketchView PanSketch(const SketchView& view, double across, double up, int columns, int rows);

struct SketchOptions {
  bool MemberNumbers = false;
  bool Loads = false;      // joint and member loads as arrows
  bool Deflected = false;  // needs SketchResults
  bool Moment = false;     // needs SketchResults
  bool Unicode = true;     // braille dots and glyphs; false: ASCII only
  int FocusJoint = 0;      // highlighted, with its number; 0: none
  int FocusMember = 0;
  PictureStyle Style;  // the units of the values, the scales of the results
};

// The results a sketch draws, gathered once from the frame's last calculation
// (the result views' GatherResults), so that the deflection and the moments
// keep their scale however the view moves.
struct SketchResults;
std::shared_ptr<const SketchResults> GatherSketchResults(const FrameModel& frame,
                                                         const PictureStyle& style = {});

struct SketchPicture {
  int Columns = 0;
  int Rows = 0;
  std::vector<SketchCell> Cells;  // row by row from the top left
  // Joint numbers left out because too many joints are in view.
  bool NumbersHidden = false;
  // No joint and no member is in view.
  bool Empty = false;
  // Values (of loads and results) that found no room, and are not shown.
  int ValuesLeftOut = 0;
  const SketchCell& At(int column, int row) const {  // from 0
    return Cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(Columns) +
                 static_cast<std::size_t>(column)];
  }
};

// The sketch of the frame as it stands: joints 1..JointCount and the members
// between them (a member whose ends are not joints yet is left out), its
// restraints, pinned ends, joint and member loads, and from results (which
// may be null when options ask for no result) the deflected shape and the
// moments. Reads the frame's input only; its results only through results.
SketchPicture DrawSketch(const FrameModel& frame, const SketchView& view,
                         const SketchOptions& options, int columns, int rows,
                         const SketchResults* results = nullptr);

}  // namespace kestrel
