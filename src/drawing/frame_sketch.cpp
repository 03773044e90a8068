#include "drawing/frame_sketch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "drawing/dot_raster.h"
#include "drawing/frame_layout.h"
#include "drawing/frame_picture.h"
#include "drawing/labels.h"
#include "drawing/loads_view.h"
#include "drawing/result_views.h"
#include "drawing/scene.h"
#include "drawing/symbols.h"

namespace kestrel {

struct SketchResults {
  ResultData Deflected;
  ResultData Moment;
};

namespace {

// The sketch is fitted as a picture of this many points a dot would be: the
// room a picture keeps around the frame for supports, loads and labels then
// comes to a few cells.
constexpr double PointsPerDot = 8;
// How far beyond the view something may lie and still reach into it: load
// arrows, diagrams and labels, in dots.
constexpr double Reach = 16;
constexpr double ArrowDots = 7;
constexpr double HeadDots = 2.5;
constexpr double HingeDots = 3;  // from its joint to a pinned end's glyph
constexpr double FocusRadius = 2.6;
// Numbers are drawn while the view holds no more than a joint (or member)
// for this many cells: beyond that they would bury the frame.
constexpr int CellsPerNumber = 8;
constexpr double MinZoom = 1.0 / 8;
constexpr double MaxZoom = 1.0e6;

// Label ranks, as on a picture: the focus first, then joint numbers, values
// and member numbers.
constexpr int RankFocus = RankJointNumber - 1;
constexpr int RankJoint = RankJointNumber;

// A glyph and its ASCII form.
struct Glyph {
  char32_t Unicode;
  char Ascii;
};

// Which way a support's glyph lies from its joint, in cells.
struct CellStep {
  int Across = 0;
  int Down = 1;
};

// The glyph of a support kind; facing up for one over its joint.
Glyph SupportGlyph(SupportKind kind, const CellStep& side) {
  switch (kind) {
    case SupportKind::Fixed:
      return {U'▓', '#'};
    case SupportKind::Pinned:
      return side.Down < 0 ? Glyph{U'▼', 'v'} : Glyph{U'▲', '^'};
    case SupportKind::RollerInX:
    case SupportKind::RollerInY:
      return {U'○', 'o'};
    case SupportKind::Inclined:  // a roller on a slope (model files only)
      return {U'◇', 'o'};
    case SupportKind::SlidingInX:
      return {U'═', '='};
    case SupportKind::SlidingInY:
      return {U'║', 'H'};
    case SupportKind::RotationOnly:
      return {U'⊗', 'x'};
    case SupportKind::None:
      break;
  }
  return {U' ', ' '};
}

// The cell beside a joint that its support's glyph takes: the side the
// pictures' symbol faces.
CellStep SupportCell(SupportKind kind, Point members) {
  const Point side = SupportSide(kind, members);
  return {static_cast<int>(std::lround(side.X)), static_cast<int>(std::lround(side.Y))};
}

DotInk InkOf(SketchInk ink) { return static_cast<DotInk>(ink); }

// The sketch's labels in dots, placed by the pictures' placement step: a
// character a cell wide.
constexpr double TextSize = CellDotsAcross / MonoAdvance;  // em, in dots
// A text's box is 3 dots high and half a dot clear all round: 4 dots, a row,
// so that texts in rows one under the other do not overlap, while on a row
// two texts keep a cell apart, and a text in the cell beside a line does not
// cross it.
const TextMetrics CellMetrics{MonoAdvance, 1.5 / TextSize, 1.5 / TextSize, 0.5};

// The code points of a label's UTF-8 text; in ASCII, each beyond ASCII as its
// nearest ASCII form or "?".
std::u32string CodePoints(std::string_view text, bool unicode) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    if (!unicode && c >= 0x80) {
      c = c == U'×' ? U'x' : c == U'·' ? U'*' : c == U'²' ? U'2' : c == U'³' ? U'3' : U'?';
    }
    out += c;
  }
  return out;
}

class SketchBuilder {
 public:
  SketchBuilder(const FrameModel& frame, const SketchView& view, const SketchOptions& options,
                int columns, int rows)
      : frame_(frame),
        options_(options),
        canvas_(NewDotCanvas(columns, rows)),
        overlay_(static_cast<std::size_t>(std::max(columns, 0)) *
                 static_cast<std::size_t>(std::max(rows, 0))) {
    const double w = DotsWide(canvas_), h = DotsHigh(canvas_);
    layout_.Counts = DrawnCountsOf(frame);
    layout_.Scale = view.Scale;
    layout_.MinX = view.CentreX;
    layout_.MaxY = view.CentreY;
    layout_.Origin = {w / 2, h / 2};
    layout_.Member = view.Scale * view.MedianMember;
    layout_.Panel = layout_.Frame = {0, 0, w, h};
    DrawingSizes& s = layout_.Sizes;
    s.Text = TextSize;
    s.Title = TextSize;
    s.Arrow = ArrowDots;
    s.Head = HeadDots;
    s.Support = CellDotsDown;
    s.Hinge = 1;
    s.Line = 1;
    s.Diagram = std::clamp(0.3 * layout_.Member, 4.0, 12.0);
  }

  void FindWhatIsSeen() {
    const double w = DotsWide(canvas_), h = DotsHigh(canvas_);
    const Box seen{-Reach, -Reach, w + Reach, h + Reach};
    for (int m = 1; m <= layout_.Counts.Members; ++m) {
      if (!MemberDrawn(frame_, layout_.Counts, m)) continue;
      const MemberAxes axes = AxesOf(frame_, layout_, m);
      const Box box{std::min(axes.Start.X, axes.End.X), std::min(axes.Start.Y, axes.End.Y),
                    std::max(axes.Start.X, axes.End.X), std::max(axes.Start.Y, axes.End.Y)};
      if (box.X1 < seen.X0 || box.X0 > seen.X1 || box.Y1 < seen.Y0 || box.Y0 > seen.Y1) continue;
      if (!std::isfinite(axes.Length)) continue;
      members_.push_back({m, axes});
    }
    for (int j = 1; j <= layout_.Counts.Joints; ++j) {
      const Point p = JointPoint(j);
      if (p.X >= 0 && p.X < w && p.Y >= 0 && p.Y < h) joints_.push_back(j);
    }
    // Where each joint in view has its members, summed as unit page vectors:
    // a joint in view has all its members among those seen.
    for (int j : joints_) directions_.emplace(j, Point{});
    const auto add = [&](float joint, Point d) {
      const auto found = directions_.find(static_cast<int>(WholeNumber(joint)));
      if (found != directions_.end()) found->second = found->second + d;
    };
    for (const SeenMember& member : members_) {
      if (member.Axes.Length == 0) continue;
      add(frame_.MemberEnd1[member.Number], member.Axes.X);
      add(frame_.MemberEnd2[member.Number], -1.0 * member.Axes.X);
    }
  }

  void DrawMembers() {
    for (const SeenMember& member : members_) {
      const SketchInk ink =
          member.Number == options_.FocusMember ? SketchInk::Highlight : SketchInk::Member;
      DrawDotLine(canvas_, member.Axes.Start, member.Axes.End, InkOf(ink));
    }
  }

  void DrawHinges() {
    for (const SeenMember& member : members_) {
      const MemberAxes& axes = member.Axes;
      if (axes.Length < 6) continue;
      const EndPair& pinned = frame_.MemberPinned[member.Number];
      const double at = HingeDots;
      for (const auto& [flag, centre] : {std::pair{pinned.End1, axes.Start + at * axes.X},
                                         std::pair{pinned.End2, axes.End - at * axes.X}}) {
        // A ring of dots is a blot at this size: a glyph reads better.
        if (flag != 0) PutGlyph(CellOf(centre), {U'◦', 'o'}, SketchInk::Hinge);
      }
    }
  }

  void DrawSupports() {
    for (int j : joints_) {
      const SupportKind kind = SupportKindOf(frame_, j);
      if (kind == SupportKind::None) continue;
      const CellStep side = SupportCell(kind, directions_[j]);
      supportSides_.emplace(
          j, Point{static_cast<double>(side.Across), static_cast<double>(side.Down)});
      const auto [column, row] = CellOf(JointPoint(j));
      PutGlyph({column + side.Across, row + side.Down}, SupportGlyph(kind, side),
               SketchInk::Support);
    }
  }

  // The joint in focus: a ring of dots around it, drawn once the labels have
  // their places so that its number stays beside it; on an ASCII picture a
  // "*" on the joint.
  void DrawFocusJoint(bool labelsPlaced) {
    const int j = options_.FocusJoint;
    if (j < 1 || j > layout_.Counts.Joints || labelsPlaced != options_.Unicode) return;
    const Point p = JointPoint(j);
    if (options_.Unicode) {
      DrawDotCircle(canvas_, p, FocusRadius, InkOf(SketchInk::Highlight));
    } else if (std::find(joints_.begin(), joints_.end(), j) != joints_.end()) {
      PutGlyph(CellOf(p), {U'*', '*'}, SketchInk::Highlight);
    }
  }

  // The loads of the joints and members in view, drawn by the pictures' loads
  // view on the sketch's scale, with their values.
  void DrawLoads() {
    DrawnResults own;
    own.Style = options_.Style;
    for (int j : joints_) DrawJointLoadsOf(frame_, layout_, options_.Style, j, sketch_);
    for (const SeenMember& member : members_) {
      DrawMemberLoadsOf(frame_, own, layout_, member.Number, sketch_);
    }
  }

  // The deflected shape or the moments of the members in view, drawn by the
  // pictures' result view on the sketch's scale, with their values.
  void DrawResult(FrameView view, const ResultData& all) {
    ResultData seen;
    seen.Largest = all.Largest;
    seen.Magnification = all.Magnification;
    seen.States.resize(all.States.size());
    for (const SeenMember& member : members_) {
      const auto m = static_cast<std::size_t>(member.Number);
      if (m < all.States.size()) seen.States[m] = all.States[m];
    }
    DrawResultView(frame_, view, layout_, seen, options_.Style, sketch_);
  }

  void AskNumbers() {
    picture_.NumbersHidden = !JointNumbersShown();
    for (int j : joints_) {
      const bool focus = j == options_.FocusJoint;
      if (!focus && !JointNumbersShown()) continue;
      // A support's glyph stands where a member would.
      const auto support = supportSides_.find(j);
      const Point side = support != supportSides_.end() ? support->second : Point{};
      AskJointNumber(j, directions_[j] + side, focus);
    }
    for (const SeenMember& member : members_) {
      const bool focus = member.Number == options_.FocusMember;
      if (!focus && !(options_.MemberNumbers && MemberNumbersShown())) continue;
      AskMemberNumber(member, focus);
    }
  }

  SketchPicture Finish() {
    picture_.Empty = members_.empty() && joints_.empty();
    for (const Shape& shape : drawn_.Shapes) DrawShape(shape);
    PlaceLabels();
    DrawFocusJoint(true);
    picture_.Columns = canvas_.Columns;
    picture_.Rows = canvas_.Rows;
    picture_.Cells.resize(overlay_.size());
    for (int row = 0; row < canvas_.Rows; ++row) {
      for (int column = 0; column < canvas_.Columns; ++column) {
        const std::size_t i = Index(column, row);
        SketchCell& cell = picture_.Cells[i];
        if (overlay_[i].Ink != SketchInk::None) {
          cell = overlay_[i];
        } else if (CellInked(canvas_, column, row)) {
          cell.Ink = static_cast<SketchInk>(InkAt(canvas_, column, row));
          cell.Glyph = options_.Unicode ? BrailleAt(canvas_, column, row)
                                        : static_cast<char32_t>(AsciiAt(canvas_, column, row));
          if (cell.Glyph == U' ') cell.Ink = SketchInk::None;
        }
      }
    }
    return std::move(picture_);
  }

 private:
  struct SeenMember {
    int Number;
    MemberAxes Axes;
  };

  Point JointPoint(int j) const { return layout_.Page(frame_.JointX[j], frame_.JointY[j]); }

  std::pair<int, int> CellOf(Point p) const {
    const auto cell = [](double v, double size) {
      return static_cast<int>(std::clamp(std::floor(v / size), -1.0e6, 1.0e6));
    };
    return {cell(p.X, CellDotsAcross), cell(p.Y, CellDotsDown)};
  }

  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(canvas_.Columns) +
           static_cast<std::size_t>(column);
  }

  bool InPicture(int column, int row) const {
    return column >= 0 && row >= 0 && column < canvas_.Columns && row < canvas_.Rows;
  }

  // The middle, in dots, of a text of length cells that starts in the cell.
  static Point TextCentre(int column, int row, int length) {
    return {CellDotsAcross * (column + 0.5 * length), CellDotsDown * (row + 0.5)};
  }

  int Cells() const { return canvas_.Columns * canvas_.Rows; }
  bool JointNumbersShown() const {
    return static_cast<int>(joints_.size()) * CellsPerNumber <= Cells();
  }
  bool MemberNumbersShown() const {
    return static_cast<int>(members_.size()) * CellsPerNumber <= Cells();
  }
  bool ValuesShown() const { return MemberNumbersShown(); }

  void PutGlyph(std::pair<int, int> cell, Glyph glyph, SketchInk ink) {
    const auto [column, row] = cell;
    if (!InPicture(column, row)) return;
    overlay_[Index(column, row)] = {options_.Unicode ? glyph.Unicode : glyph.Ascii, ink};
    glyphCells_.push_back(cell);
  }

  void AskJointNumber(int j, Point members, bool focus) {
    const std::string text = std::to_string(j);
    const int length = static_cast<int>(text.size());
    const auto [column, row] = CellOf(JointPoint(j));
    struct Place {
      int Column, Row;
      Point Direction;
    };
    std::vector<Place> places = {
        {column + 1, row - 1, {1, -1}},
        {column - length, row - 1, {-1, -1}},
        {column + 1, row + 1, {1, 1}},
        {column - length, row + 1, {-1, 1}},
        {column + 1, row, {1, 0}},
        {column - length, row, {-1, 0}},
        {column - (length - 1) / 2, row - 1, {0, -1}},
        {column - (length - 1) / 2, row + 1, {0, 1}},
    };
    // Away from the joint's members first.
    std::stable_sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
      const auto away = [&](const Place& p) {
        return -(p.Direction.X * members.X + p.Direction.Y * members.Y) /
               std::hypot(p.Direction.X, p.Direction.Y);
      };
      return away(a) > away(b) + 1e-9;
    });
    std::vector<Point> centres;
    for (const Place& p : places) centres.push_back(TextCentre(p.Column, p.Row, length));
    LabelRequest& r = AskLabel(sketch_, Part::Joint, text, TextSize, Ink, JointOwner(j),
                               JointPoint(j), std::move(centres), focus ? RankFocus : RankJoint);
    r.Value = false;
    r.MayMove = false;
  }

  void AskMemberNumber(const SeenMember& member, bool focus) {
    const MemberAxes& axes = member.Axes;
    // Appended: GCC 12 at -O3 warns falsely of overlapping copies for a
    // literal put before a temporary string.
    std::string text = "[";
    text += std::to_string(member.Number);
    text += ']';
    const int length = static_cast<int>(text.size());
    const Point mid = 0.5 * (axes.Start + axes.End);
    // In the cells beside the middle, on either side, then a quarter of the
    // member either way: left and right of a steep member, above and below
    // a flat one.
    const bool steep = std::fabs(axes.X.Y) > std::fabs(axes.X.X);
    std::vector<Point> centres;
    for (const double at : {0.0, 0.25, -0.25}) {
      const auto [column, row] = CellOf(mid + (at * axes.Length) * axes.X);
      if (steep) {
        centres.push_back(TextCentre(column - length, row, length));
        centres.push_back(TextCentre(column + 1, row, length));
      } else {
        centres.push_back(TextCentre(column - (length - 1) / 2, row - 1, length));
        centres.push_back(TextCentre(column - (length - 1) / 2, row + 1, length));
      }
    }
    LabelRequest& r = AskLabel(sketch_, Part::Member, std::move(text), TextSize, MemberBlue,
                               MemberOwner(member.Number), mid, std::move(centres),
                               focus ? RankFocus : RankMemberNumber);
    r.Value = false;
    r.MayMove = false;
  }

  // A shape of the loads, the results or a leader line in dots, in the ink of
  // what it draws. On an ASCII picture an arrowhead (a small filled
  // triangle) is a glyph at its tip, "v", "^", "<" or ">".
  void DrawShape(const Shape& shape) {
    const SketchInk ink = InkOfPart(shape.Of, shape.Line);
    const bool head = shape.Closed && shape.Filled && shape.Points.size() == 3 &&
                      (shape.Of == Part::JointLoad || shape.Of == Part::MemberLoad);
    if (head && !options_.Unicode) {
      const Point tip = shape.Points[0];
      const Point d = tip - 0.5 * (shape.Points[1] + shape.Points[2]);
      const char glyph =
          std::fabs(d.X) > std::fabs(d.Y) ? (d.X > 0 ? '>' : '<') : (d.Y > 0 ? 'v' : '^');
      const Point before =
          tip - Point{0.75 * CellDotsAcross * Sign(d.X) * (std::fabs(d.X) > std::fabs(d.Y)),
                      0.75 * CellDotsDown * Sign(d.Y) * (std::fabs(d.X) <= std::fabs(d.Y))};
      PutGlyph(CellOf(before), {static_cast<char32_t>(glyph), glyph}, SketchInk::Load);
      return;
    }
    DrawDotShape(canvas_, shape, InkOf(ink));
  }

  static double Sign(double x) { return x < 0 ? -1 : 1; }

  static SketchInk InkOfPart(Part part, const Colour& line) {
    switch (part) {
      case Part::JointLoad:
      case Part::MemberLoad:
        return SketchInk::Load;
      case Part::Deflected:
        return SketchInk::Deflected;
      case Part::Diagram:
        return SketchInk::Moment;
      case Part::Leader:
        return line == Ink          ? SketchInk::JointNumber
               : line == MemberBlue ? SketchInk::MemberNumber
               : line == LoadRed || line == JointLoadRed || line == WarningOrange
                   ? SketchInk::Load
                   : SketchInk::Value;
      default:
        return SketchInk::Member;
    }
  }

  SketchInk LabelInk(const Label& label) const {
    const bool focus = (label.Owner.Kind == OwnerKind::Joint && label.Of == Part::Joint &&
                        label.Owner.Number == options_.FocusJoint) ||
                       (label.Owner.Kind == OwnerKind::Member && label.Of == Part::Member &&
                        label.Owner.Number == options_.FocusMember);
    if (focus) return SketchInk::Focus;
    switch (label.Of) {
      case Part::Joint:
        return SketchInk::JointNumber;
      case Part::Member:
        return SketchInk::MemberNumber;
      case Part::JointLoad:
      case Part::MemberLoad:
        return SketchInk::LoadValue;
      default:
        return SketchInk::Value;
    }
  }

  // Places the labels asked for with the pictures' placement step: off the
  // members, joints, glyphs and arrows in view, each nearer its own member or
  // joint than any other. Numbers are always asked for (while there is room
  // for them); values only while the view is not too full for them.
  void PlaceLabels() {
    const double w = DotsWide(canvas_), h = DotsHigh(canvas_);
    LabelPlacement placement({0, 0, w, h}, 6 * CellDotsAcross, CellMetrics);
    for (const SeenMember& member : members_) {
      placement.AddMember(member.Number, member.Axes.Start, member.Axes.End);
    }
    for (int j : joints_) placement.AddJoint(j, JointPoint(j));
    for (const auto& [column, row] : glyphCells_) {
      placement.AddObstacle({CellDotsAcross * column + 0.5, CellDotsDown * row + 0.5,
                             CellDotsAcross * (column + 1.0) - 0.5,
                             CellDotsDown * (row + 1.0) - 0.5});
    }
    for (const Box& box : sketch_.Obstacles) placement.AddObstacle(box);
    for (const auto& [a, b] : sketch_.Lines) placement.AddObstacleLine(a, b);
    std::vector<LabelRequest> asked;
    for (LabelRequest& request : sketch_.Labels) {
      if (request.Value && !ValuesShown()) continue;
      asked.push_back(std::move(request));
    }
    Scene placed;
    picture_.ValuesLeftOut = static_cast<int>(placement.Place(std::move(asked), placed).size());
    for (const Shape& leader : placed.Shapes) {
      if (leader.Points.size() == 2) {
        DrawDottedLine(canvas_, leader.Points[0], leader.Points[1],
                       InkOf(InkOfPart(leader.Of, leader.Line)));
      }
    }
    for (const Label& label : placed.Labels) {
      const int column = static_cast<int>(std::lround(label.At.X / CellDotsAcross));
      const int row = static_cast<int>(std::floor(label.At.Y / CellDotsDown));
      const SketchInk ink = LabelInk(label);
      const std::u32string text = CodePoints(label.Text, options_.Unicode);
      for (std::size_t i = 0; i < text.size(); ++i) {
        const int c = column + static_cast<int>(i);
        if (InPicture(c, row)) overlay_[Index(c, row)] = {text[i], ink};
      }
    }
  }

  const FrameModel& frame_;
  SketchOptions options_;
  FrameLayout layout_;
  DotCanvas canvas_;
  std::vector<SketchCell> overlay_;  // glyphs and labels, over the dots
  std::vector<std::pair<int, int>> glyphCells_;
  Scene drawn_;                        // loads and results, in dots
  Sketch sketch_{drawn_, {}, {}, {}};  // and the labels they ask for
  std::vector<SeenMember> members_;
  std::vector<int> joints_;
  std::unordered_map<int, Point> directions_;    // of the joints in view
  std::unordered_map<int, Point> supportSides_;  // where their support glyphs lie
  SketchPicture picture_;
};

}  // namespace

SketchView FitSketch(const FrameModel& frame, int columns, int rows) {
  const double w = CellDotsAcross * std::max(columns, 1), h = CellDotsDown * std::max(rows, 1);
  const Box box{0, 0, PointsPerDot * w, PointsPerDot * h};
  const FrameLayout layout = FitFrame(frame, box);
  SketchView view;
  view.Scale = view.FitScale = layout.Scale / PointsPerDot;
  view.MedianMember = layout.Member / layout.Scale;
  // The fitting centres the frame's extent in the panel below its title.
  const double spanX = (box.X0 + box.X1 - 2 * layout.Origin.X) / layout.Scale;
  const double spanY = (layout.Frame.Y0 + box.Y1 - 2 * layout.Origin.Y) / layout.Scale;
  view.MinX = layout.MinX;
  view.MaxX = layout.MinX + std::max(spanX, 0.0);
  view.MaxY = layout.MaxY;
  view.MinY = layout.MaxY - std::max(spanY, 0.0);
  view.CentreX = (view.MinX + view.MaxX) / 2;
  view.CentreY = (view.MinY + view.MaxY) / 2;
  return view;
}

SketchView ZoomSketch(const FrameModel& frame, const SketchView& view, double factor,
                      const SketchOptions& options, int columns, int rows) {
  SketchView zoomed = view;
  zoomed.Scale = std::clamp(view.Scale * factor, MinZoom * view.FitScale, MaxZoom * view.FitScale);
  const DrawnCounts counts = DrawnCountsOf(frame);
  Point focus;
  if (options.FocusJoint >= 1 && options.FocusJoint <= counts.Joints) {
    focus = {frame.JointX[options.FocusJoint], frame.JointY[options.FocusJoint]};
  } else if (options.FocusMember >= 1 && options.FocusMember <= counts.Members &&
             MemberDrawn(frame, counts, options.FocusMember)) {
    const auto j = static_cast<int>(WholeNumber(frame.MemberEnd1[options.FocusMember]));
    const auto k = static_cast<int>(WholeNumber(frame.MemberEnd2[options.FocusMember]));
    focus = {(static_cast<double>(frame.JointX[j]) + frame.JointX[k]) / 2,
             (static_cast<double>(frame.JointY[j]) + frame.JointY[k]) / 2};
  } else {
    return zoomed;
  }
  // Where the focus lies on the picture, as a share of its half-width and height.
  const double halfWidth = 0.5 * CellDotsAcross * columns, halfHeight = 0.5 * CellDotsDown * rows;
  const double across = view.Scale * (focus.X - view.CentreX) / halfWidth;
  const double up = view.Scale * (focus.Y - view.CentreY) / halfHeight;
  if (!(std::fabs(across) <= 1 && std::fabs(up) <= 1)) return zoomed;
  const double kept = view.Scale / zoomed.Scale;
  zoomed.CentreX = focus.X + (view.CentreX - focus.X) * kept;
  zoomed.CentreY = focus.Y + (view.CentreY - focus.Y) * kept;
  return zoomed;
}

SketchView PanSketch(const SketchView& view, double across, double up, int columns, int rows) {
  SketchView moved = view;
  moved.CentreX = std::clamp(view.CentreX + across * CellDotsAcross * columns / view.Scale,
                             view.MinX, view.MaxX);
  moved.CentreY =
      std::clamp(view.CentreY + up * CellDotsDown * rows / view.Scale, view.MinY, view.MaxY);
  return moved;
}

std::shared_ptr<const SketchResults> GatherSketchResults(const FrameModel& frame,
                                                         const PictureStyle& style) {
  DrawnResults own;
  own.Style = style;
  return std::make_shared<const SketchResults>(
      SketchResults{GatherResults(frame, FrameView::Deformed, own),
                    GatherResults(frame, FrameView::Moment, own)});
}

SketchPicture DrawSketch(const FrameModel& frame, const SketchView& view,
                         const SketchOptions& options, int columns, int rows,
                         const SketchResults* results) {
  SketchBuilder builder(frame, view, options, columns, rows);
  builder.FindWhatIsSeen();
  if (results != nullptr && options.Moment) builder.DrawResult(FrameView::Moment, results->Moment);
  if (results != nullptr && options.Deflected) {
    builder.DrawResult(FrameView::Deformed, results->Deflected);
  }
  builder.DrawMembers();
  builder.DrawHinges();
  if (options.Loads) builder.DrawLoads();
  builder.DrawFocusJoint(false);
  builder.DrawSupports();
  builder.AskNumbers();
  return builder.Finish();
}

}  // namespace kestrel
