#include "drawing/frame_sketch.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "drawing/dot_raster.h"
#include "drawing/frame_layout.h"
#include "drawing/frame_picture.h"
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

// Label ranks: the focus first, then joint numbers, values, member numbers.
constexpr int RankFocus = -2;
constexpr int RankJoint = -1;
constexpr int RankMember = 2 * ValueRanks;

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

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A text waiting for its place: the first of its places (start column and
// row of its first character) where it covers nothing drawn and no other
// text; failing that, the first where it covers no other text; failing that
// it is left out.
struct TextRequest {
  std::string Text;
  SketchInk Ink = SketchInk::None;
  std::vector<std::pair<int, int>> Places;
  int Rank = 0;
};

class SketchBuilder {
 public:
  SketchBuilder(const FrameModel& frame, const SketchView& view, const SketchOptions& options,
                int columns, int rows)
      : frame_(frame),
        options_(options),
        canvas_(NewDotCanvas(columns, rows)),
        overlay_(static_cast<std::size_t>(std::max(columns, 0)) *
                 static_cast<std::size_t>(std::max(rows, 0))),
        grid_(4) {
    const double w = DotsWide(canvas_), h = DotsHigh(canvas_);
    layout_.Counts = DrawnCountsOf(frame);
    layout_.Scale = view.Scale;
    layout_.MinX = view.CentreX;
    layout_.MaxY = view.CentreY;
    layout_.Origin = {w / 2, h / 2};
    layout_.Member = view.Scale * view.MedianMember;
    layout_.Panel = layout_.Frame = {0, 0, w, h};
    DrawingSizes& s = layout_.Sizes;
    s.Text = CellDotsAcross / MonoAdvance;  // a character a cell wide
    s.Title = s.Text;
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

  // The joint in focus: a ring of dots around it, drawn once the texts have
  // their places so that its number stays beside it; on an ASCII picture a
  // "*" on the joint.
  void DrawFocusJoint(bool textsPlaced) {
    const int j = options_.FocusJoint;
    if (j < 1 || j > layout_.Counts.Joints || textsPlaced != options_.Unicode) return;
    const Point p = JointPoint(j);
    if (options_.Unicode) {
      DrawDotCircle(canvas_, p, FocusRadius, InkOf(SketchInk::Highlight));
    } else if (std::find(joints_.begin(), joints_.end(), j) != joints_.end()) {
      PutGlyph(CellOf(p), {U'*', '*'}, SketchInk::Highlight);
    }
  }

  // The loads of the joints and members in view, as arrows: a force ends at
  // the point it acts on, a moment turns around its joint, a distributed
  // load is a row of arrows under a line.
  void DrawLoads() {
    Scene scene;
    Sketch sketch{scene, {}, {}, {}};
    const Colour red = LoadRed;
    for (int j : joints_) {
      const Point p = JointPoint(j);
      const JointDofs dofs = DofsOf(j);
      const double fx = frame_.DofLoad[dofs.X], fy = frame_.DofLoad[dofs.Y];
      const double moment = frame_.DofLoad[dofs.Rotation];
      if (fx != 0) Arrow(sketch, p - ArrowDots * Point{Sign(fx), 0}, p, HeadDots);
      if (fy != 0) Arrow(sketch, p - ArrowDots * Point{0, -Sign(fy)}, p, HeadDots);
      if (moment != 0) {
        AddMomentArrow(sketch, Part::JointLoad, p, 0.55 * ArrowDots, moment > 0, red, 1, HeadDots);
      }
    }
    for (const SeenMember& member : members_) DrawMemberLoads(member, sketch);
    for (const Shape& shape : scene.Shapes) DrawDotShape(canvas_, shape, InkOf(SketchInk::Load));
  }

  // The deflected shape or the moments of the members in view, drawn by the
  // pictures' result view on the sketch's scale, with its values.
  void DrawResult(FrameView view, const ResultData& all, SketchInk ink) {
    ResultData seen;
    seen.Largest = all.Largest;
    seen.Magnification = all.Magnification;
    seen.States.resize(all.States.size());
    for (const SeenMember& member : members_) {
      const auto m = static_cast<std::size_t>(member.Number);
      if (m < all.States.size()) seen.States[m] = all.States[m];
    }
    Scene scene;
    Sketch sketch{scene, {}, {}, {}};
    DrawResultView(frame_, view, layout_, seen, PictureStyle{}, sketch);
    for (const Shape& shape : scene.Shapes) DrawDotShape(canvas_, shape, InkOf(ink));
    if (!ValuesShown()) return;
    for (const LabelRequest& label : sketch.Labels) {
      if (!IsAscii(label.Text.Text)) continue;
      TextRequest request{label.Text.Text, SketchInk::Value, {}, label.Rank};
      const int length = static_cast<int>(label.Text.Text.size());
      for (const Point& centre : label.Centres) {
        const auto [column, row] = CellOf(centre - Point{CellDotsAcross * 0.5 * (length - 1), 0});
        request.Places.emplace_back(column, row);
      }
      texts_.push_back(std::move(request));
    }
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
    // Joints are kept clear of the texts, as the supports are.
    if (JointNumbersShown()) {
      for (int j : joints_) {
        const auto [column, row] = CellOf(JointPoint(j));
        if (InPicture(column, row)) grid_.Reserve(CellMark(column, row));
      }
    }
    PlaceTexts();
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

  static double Sign(double x) { return x < 0 ? -1 : 1; }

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

  // A text's box in the placement grid, in cells, half a cell wider on each
  // side: two texts on a row keep a blank between them.
  static Box TextBox(int column, int row, int length) {
    return {column - 0.5, static_cast<double>(row), column + length + 0.5,
            static_cast<double>(row + 1)};
  }
  // What texts keep off: the middle of a cell, which a text beside it does
  // not reach.
  static Box CellMark(int column, int row) {
    return {column + 0.5, row + 0.5, column + 0.5, row + 0.5};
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
    grid_.Reserve(CellMark(column, row));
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
    TextRequest request{
        text, focus ? SketchInk::Focus : SketchInk::JointNumber, {}, focus ? RankFocus : RankJoint};
    for (const Place& p : places) request.Places.emplace_back(p.Column, p.Row);
    texts_.push_back(std::move(request));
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
    // Beside the middle, on either side, then along the member.
    const Point off = 3.0 * axes.Y;
    const Point along = (0.25 * axes.Length) * axes.X;
    TextRequest request{text,
                        focus ? SketchInk::Focus : SketchInk::MemberNumber,
                        {},
                        focus ? RankFocus : RankMember};
    for (const Point& centre : {mid + off, mid - off, mid + along + off, mid - along + off,
                                mid + along - off, mid - along - off, mid}) {
      const auto [column, row] = CellOf(centre - Point{CellDotsAcross * 0.5 * (length - 1), 0});
      request.Places.emplace_back(column, row);
    }
    texts_.push_back(std::move(request));
  }

  // An arrow with its head at tip; on an ASCII picture its head is a glyph
  // ("v", "^", "<", ">") in the cell before the tip.
  void Arrow(Sketch& sketch, Point tail, Point tip, double head) {
    if (options_.Unicode) {
      AddArrow(sketch, Part::MemberLoad, tail, tip, LoadRed, 1, head);
      return;
    }
    const Point d = tip - tail;
    const double length = std::hypot(d.X, d.Y);
    if (!(length > 0)) return;
    const Point unit = (1 / length) * d;
    const Point before = tip - Point{0.75 * CellDotsAcross * unit.X, 0.75 * CellDotsDown * unit.Y};
    AddLine(sketch, Part::MemberLoad, {tail, before}, LoadRed, 1);
    const bool across = std::fabs(d.X) > std::fabs(d.Y);
    const char glyph = across ? (d.X > 0 ? '>' : '<') : (d.Y > 0 ? 'v' : '^');
    PutGlyph(CellOf(before), {static_cast<char32_t>(glyph), glyph}, SketchInk::Load);
  }

  void DrawMemberLoads(const SeenMember& member, Sketch& sketch) {
    const int m = member.Number;
    const MemberAxes& axes = member.Axes;
    const double length = axes.Length / layout_.Scale;
    if (!(length > 0)) return;
    const int j = static_cast<int>(WholeNumber(frame_.MemberEnd1[m]));
    const int k = static_cast<int>(WholeNumber(frame_.MemberEnd2[m]));
    const MemberDirection direction{
        (static_cast<double>(frame_.JointX[k]) - frame_.JointX[j]) / length,
        (static_cast<double>(frame_.JointY[k]) - frame_.JointY[j]) / length};
    const Colour red = LoadRed;
    for (int n = 1; n <= LoadTotal(frame_, m); ++n) {
      for (const LoadPart& part : PartsOf(MemberLoadAt(frame_, m, n), direction)) {
        const double w = part.Weight;
        if (w == 0 || !std::isfinite(w)) continue;
        // A load that lies off its member is drawn off it too, within limits.
        const double start = std::clamp(part.Start, -0.25 * length, 1.25 * length);
        if (part.Axis == LoadAxis::Along) {
          const Point d = Sign(w) * axes.X;
          const Point tip = AlongMember(axes, layout_, start, 2);
          Arrow(sketch, tip - ArrowDots * d, tip, HeadDots);
          continue;
        }
        const Point d = Sign(w) * axes.Y;
        if (part.Spread == LoadSpread::Point || !(part.Length > 0)) {
          const Point tip = AlongMember(axes, layout_, start, 0);
          Arrow(sketch, tip - ArrowDots * d, tip, HeadDots);
          continue;
        }
        const double span = std::clamp(part.Length, 0.0, 1.5 * length);
        const double onPage = layout_.Scale * span;
        const int steps = std::clamp(static_cast<int>(std::lround(onPage / 8)), 1, 24);
        std::vector<Point> profile;
        for (int i = 0; i <= steps; ++i) {
          const double t = static_cast<double>(i) / steps;
          const Point tip = AlongMember(axes, layout_, start + t * span, 0);
          const double height = ArrowDots * RelativeIntensity(part.Spread, t);
          profile.push_back(tip - height * d);
          if (height > 2) Arrow(sketch, tip - height * d, tip, 1.5);
        }
        AddLine(sketch, Part::MemberLoad, std::move(profile), red, 1);
      }
    }
  }

  // Places the texts by rank (and within a rank in the order asked) and
  // writes them over the dots.
  void PlaceTexts() {
    std::stable_sort(texts_.begin(), texts_.end(),
                     [](const TextRequest& a, const TextRequest& b) { return a.Rank < b.Rank; });
    const Box bounds{-0.5, 0, canvas_.Columns + 0.5, static_cast<double>(canvas_.Rows)};
    for (const TextRequest& request : texts_) {
      const int length = static_cast<int>(request.Text.size());
      bool placed = false;
      for (const bool clearOfDots : {true, false}) {
        for (const auto& [column, row] : request.Places) {
          if (!InPicture(column, row) || !InPicture(column + length - 1, row)) continue;
          if (clearOfDots && Covers(column, row, length)) continue;
          if (!grid_.TryPlace(TextBox(column, row, length), bounds)) continue;
          for (int i = 0; i < length; ++i) {
            overlay_[Index(column + i, row)] = {static_cast<char32_t>(request.Text[i]),
                                                request.Ink};
          }
          placed = true;
          break;
        }
        if (placed) break;
      }
    }
  }

  // Whether the cells hold dots or a glyph already.
  bool Covers(int column, int row, int length) const {
    for (int i = 0; i < length; ++i) {
      if (CellInked(canvas_, column + i, row) ||
          overlay_[Index(column + i, row)].Ink != SketchInk::None) {
        return true;
      }
    }
    return false;
  }

  const FrameModel& frame_;
  SketchOptions options_;
  FrameLayout layout_;
  DotCanvas canvas_;
  std::vector<SketchCell> overlay_;  // glyphs and texts, over the dots
  LabelGrid grid_;
  std::vector<SeenMember> members_;
  std::vector<int> joints_;
  std::unordered_map<int, Point> directions_;    // of the joints in view
  std::unordered_map<int, Point> supportSides_;  // where their support glyphs lie
  std::vector<TextRequest> texts_;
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

std::shared_ptr<const SketchResults> GatherSketchResults(const FrameModel& frame) {
  return std::make_shared<const SketchResults>(SketchResults{
      GatherResults(frame, FrameView::Deformed), GatherResults(frame, FrameView::Moment)});
}

SketchPicture DrawSketch(const FrameModel& frame, const SketchView& view,
                         const SketchOptions& options, int columns, int rows,
                         const SketchResults* results) {
  SketchBuilder builder(frame, view, options, columns, rows);
  builder.FindWhatIsSeen();
  if (results != nullptr && options.Moment) {
    builder.DrawResult(FrameView::Moment, results->Moment, SketchInk::Moment);
  }
  if (results != nullptr && options.Deflected) {
    builder.DrawResult(FrameView::Deformed, results->Deflected, SketchInk::Deflected);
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
