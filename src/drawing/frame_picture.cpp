#include "drawing/frame_picture.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "drawing/frame_layout.h"
#include "drawing/labels.h"
#include "drawing/loads_view.h"
#include "drawing/panel_parts.h"
#include "drawing/result_views.h"
#include "drawing/symbols.h"

namespace kestrel {
namespace {

// A panel whose value labels would cover more than this share of its drawing
// is too full for them: it shows its largest values in a table instead.
constexpr double CrowdedShare = 0.45;
constexpr std::size_t MaxLabelRequests = 20000;
constexpr std::size_t GoverningCount = 10;  // values in the table of a crowded panel
// The notes under a drawing may take this share of its panel's height.
constexpr double NotesShare = 0.35;
constexpr int PlacementRounds = 3;
constexpr double ShortestLabelledMember = 2 * MinTextSize;
constexpr double PointsPerCentimetre = 72 / 2.54;

// ------------------------------------------------------------------ structure

void DrawMembers(const FrameModel& frame, const FrameLayout& layout, bool faint, Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  const Colour colour = faint ? Grey : Ink;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    // Faint members are grey and thinner so that the results drawn with them stand out.
    AddLine(sketch, Part::Member, {axes.Start, axes.End}, colour, faint ? 0.7 * s.Line : s.Line);
  }
  // Joint dots only where members are long enough on the page for them to show.
  if (faint || layout.Member < 16) return;
  for (int j = 1; j <= layout.Counts.Joints; ++j) {
    AddCircle(sketch, Part::Joint, layout.Page(frame.JointX[j], frame.JointY[j]), 1.1 * s.Line,
              colour, 0, colour);
  }
}

void DrawSupports(const FrameModel& frame, const FrameLayout& layout, Sketch& sketch) {
  for (int j = 1; j <= layout.Counts.Joints; ++j) {
    const SupportKind kind = SupportKindOf(frame, j);
    if (kind != SupportKind::None) {
      AddSupportSymbol(sketch, kind, layout.Page(frame.JointX[j], frame.JointY[j]),
                       SupportFacing(frame, layout, j), layout.Sizes.Support,
                       0.8 * layout.Sizes.Line);
    }
    DrawSprings(frame, layout, j, sketch);
  }
}

void DrawHinges(const FrameModel& frame, const FrameLayout& layout, Sketch& sketch) {
  const double r = layout.Sizes.Hinge;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    // A hinge is centred 1.5 radii from its end and so reaches 2.5 radii along the member. Two of
    // them just meet at a length of 5 radii: with r = 2 each ends 5 points in, and a member under
    // 10 points gets none.
    if (axes.Length < 5 * r) continue;
    const EndPair& pinned = frame.MemberPinned[m];
    if (pinned.End1 != 0) {
      // The circle is set in from the joint to show that this member's end is pinned, not the
      // whole joint. Its white fill is meant to cover the member line, so hinges are drawn after
      // the members.
      AddCircle(sketch, Part::Hinge, axes.Start + (1.5 * r) * axes.X, r, Ink, 0.8, White);
    }
    if (pinned.End2 != 0) {
      AddCircle(sketch, Part::Hinge, axes.End - (1.5 * r) * axes.X, r, Ink, 0.8, White);
    }
  }
}

int Digits(int n) { return static_cast<int>(std::to_string(std::max(n, 1)).size()); }

// Joint numbers and member numbers: not values, so left out where there is no
// room. Every joint number takes the room of the longest, so that where they
// go does not depend on the numbering.
void NumberLabels(const FrameModel& frame, const FrameLayout& layout, Sketch& sketch) {
  const double t = layout.Sizes.Text, d = 0.85 * t;
  const int cells = Digits(layout.Counts.Joints);
  for (int j = 1; j <= layout.Counts.Joints; ++j) {
    const Point p = layout.Page(frame.JointX[j], frame.JointY[j]);
    const double w = cells * MonoAdvance * t / 2;
    LabelRequest& r = AskLabel(
        sketch, Part::Joint, std::to_string(j), t, Ink, JointOwner(j), p,
        {p + Point{d + w, -d}, p + Point{-d - w, -d}, p + Point{d + w, d}, p + Point{-d - w, d}},
        RankJointNumber);
    r.Value = false;
    r.Cells = cells;
  }
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    const Point mid = 0.5 * (axes.Start + axes.End);
    const double off = 0.9 * t;
    LabelRequest& r = AskLabel(
        sketch, Part::Member, std::to_string(m), std::max(MinTextSize, 0.9 * t), MemberBlue,
        MemberOwner(m), mid,
        {mid - off * axes.Y, mid + off * axes.Y, mid + (0.2 * axes.Length) * axes.X - off * axes.Y,
         mid - (0.2 * axes.Length) * axes.X - off * axes.Y},
        RankMemberNumber);
    r.Text.Boxed = true;
    r.Value = false;
    r.Cells = Digits(layout.Counts.Members);
  }
}

// ------------------------------------------------------------------ panel

// The most distributed loads one member of the drawn states carries.
int StackedStateLoads(const DrawnResults& results) {
  int most = 0;
  for (const MemberState& state : results.States) most = std::max(most, TiersOf(state.Loads));
  return most;
}

// What one panel draws, gathered once however often it is laid out.
struct PanelWork {
  const FrameModel& Frame;
  FrameView View;
  const DrawnResults& Drawn;
  ResultData Data;
  std::string Title;
  std::vector<std::string> Remarks;  // notes that stand without a mark
  FitRoom Room;
};

PanelWork GatherPanel(const FrameModel& frame, FrameView view, const DrawnResults& drawn,
                      const Box* box = nullptr) {
  PanelWork work{frame, view, drawn, {}, {}, {}, {}};
  if (ShowsResults(view)) {
    const double scale = box != nullptr ? FitFrame(frame, *box).Scale : 0;
    work.Data = GatherResults(frame, view, drawn, scale);
    work.Title = CaptionedTitle(view, drawn, ResultTitle(view, work.Data));
  } else {
    work.Title = CaptionedTitle(view, drawn, "Frame and loads");
    work.Room = LoadsViewRoom(
        frame, drawn.States.empty() ? StackedLoadsOf(frame) : StackedStateLoads(drawn),
        drawn.Solved);
    work.Remarks = LoadsOffTheirMembers(frame, drawn);
    if (!drawn.Refusal.empty()) {
      work.Remarks.push_back("Not calculated: " + drawn.Refusal + " (no reactions drawn)");
    }
  }
  return work;
}

LegendScales ScalesOf(const PanelWork& work, const FrameLayout* layout) {
  LegendScales scales;
  scales.Magnification = work.Data.Magnification;
  if (layout != nullptr) {
    const double perValue = PerValue(*layout, work.Data, work.Drawn.Style);
    if (perValue > 0) scales.ValuePerCentimetre = PointsPerCentimetre / perValue;
  }
  return scales;
}

// The title at the top of the panel, in its size or smaller to fit the
// panel's width, never below the parts' size.
Label TitleLabel(const std::string& title, const FrameLayout& layout) {
  Label label;
  label.Of = Part::Note;
  label.Text = title;
  const double room = layout.Panel.Width() - 1.2 * layout.Sizes.Title;
  const double fit = room / std::max(1.0, TextWidth(title, 1));
  label.Size = std::max(PartsText, std::min(layout.Sizes.Title, fit));
  label.Ink = Ink;
  label.At = {layout.Panel.X0 + 0.6 * layout.Sizes.Title,
              layout.Panel.Y0 + 1.5 * layout.Sizes.Title};
  label.Anchor = label.At;
  return label;
}

// Everything the view draws into sketch: shapes, and label requests. A
// crowded panel draws no numbers, and of the loads only the largest.
void DrawContent(const PanelWork& work, const FrameLayout& layout, bool crowded, Sketch& sketch) {
  const FrameModel& frame = work.Frame;
  const bool results = ShowsResults(work.View);
  if (results) DrawResultView(frame, work.View, layout, work.Data, work.Drawn.Style, sketch);
  DrawMembers(frame, layout, results, sketch);
  DrawSupports(frame, layout, sketch);
  DrawHinges(frame, layout, sketch);
  if (!results) {
    std::vector<LoadKey> largest;
    if (crowded) largest = LargestLoads(frame, work.Drawn, GoverningCount);
    DrawLoads(frame, work.Drawn, layout, sketch, crowded ? &largest : nullptr);
    if (work.Drawn.Solved) DrawReactions(frame, layout, work.Drawn.Style, sketch);
    DrawDimensions(frame, layout, work.Drawn.Style, work.Drawn.Solved, sketch);
  }
  if (!crowded) NumberLabels(frame, layout, sketch);
}

LabelPlacement PlacementFor(const FrameModel& frame, const FrameLayout& layout,
                            const Sketch& sketch, const Box& bounds) {
  LabelPlacement placement(bounds, std::max(3 * layout.Sizes.Text, 12.0));
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    placement.AddMember(m, axes.Start, axes.End);
  }
  for (int j = 1; j <= layout.Counts.Joints; ++j) {
    placement.AddJoint(j, layout.Page(frame.JointX[j], frame.JointY[j]));
  }
  for (const Box& box : sketch.Obstacles) placement.AddObstacle(box);
  for (const auto& [a, b] : sketch.Lines) placement.AddObstacleLine(a, b);
  return placement;
}

// Whether the value labels would cover too much of the drawing to find room.
bool TooFull(const std::vector<LabelRequest>& requests, const Box& area) {
  if (requests.size() > MaxLabelRequests) return true;
  double covered = 0;
  for (const LabelRequest& r : requests) {
    if (!r.Value) continue;
    covered += (TextWidth(r.Text.Text, r.Text.Size) + 2) * (r.Text.Size + 2);
  }
  return covered > CrowdedShare * std::max(area.Width() * area.Height(), 1.0);
}

std::string Mark(std::size_t k) {
  std::string mark = "[";
  mark.append(std::to_string(k)).append("]");
  return mark;
}

// The request of the mark of a value written elsewhere: where the value was
// asked for, in its colour.
LabelRequest MarkRequest(const LabelRequest& value, std::size_t k) {
  LabelRequest mark = value;
  mark.Text.Text = Mark(k);
  mark.Text.Of = Part::Marker;
  mark.Text.Boxed = false;
  mark.Cells = 0;
  return mark;
}

std::string NoteText(const LabelRequest& r, std::size_t k) {
  return Mark(k) + " " + r.Text.Text + (r.Where.empty() ? "" : ", " + r.Where);
}

void AddRecord(Scene& scene, const PanelWork& work, const Box& area, const FrameLayout& layout,
               bool crowded, int notes) {
  scene.Panels.push_back(
      {area, layout.Transform(), PerValue(layout, work.Data, work.Drawn.Style), crowded, notes});
}

void Append(Scene& into, Scene&& part) {
  if (into.Shapes.empty()) {
    into.Shapes.swap(part.Shapes);
  } else {
    into.Shapes.insert(into.Shapes.end(), std::make_move_iterator(part.Shapes.begin()),
                       std::make_move_iterator(part.Shapes.end()));
  }
  into.Labels.insert(into.Labels.end(), std::make_move_iterator(part.Labels.begin()),
                     std::make_move_iterator(part.Labels.end()));
}

// Where the notes of a panel go: lines under the drawing, or a column beside
// it (a tall, narrow frame leaves room there).
struct NotesArea {
  bool Beside = false;
  std::size_t Lines = 0;  // under the drawing
};

double NotesWidth(const Box& box) {
  return std::min(0.45 * box.Width(), 64 * MonoAdvance * PartsText);
}

// The boxes of the drawing and of its notes in the panel, above the legend.
void SplitPanel(const Box& box, double legendHeight, const NotesArea& notes, Box& drawing,
                Box& notesBox) {
  const double bottom = box.Y1 - legendHeight - 4;
  if (notes.Beside) {
    const double split = box.X1 - NotesWidth(box);
    drawing = {box.X0, box.Y0, split, bottom};
    notesBox = {split, box.Y0 + 2.2 * 11, box.X1 - 4, bottom};
  } else {
    drawing = {box.X0, box.Y0, box.X1, bottom - LinesHeight(notes.Lines)};
    notesBox = {box.X0 + 4, drawing.Y1 + 2, box.X1 - 4, bottom};
  }
}

// The number of note lines the area holds.
std::size_t NotesRoom(const Box& notesBox) {
  return static_cast<std::size_t>(std::max(0.0, notesBox.Height()) / (PartsLine * PartsText));
}

// The panel laid out with the legend at its foot and its notes in the area.
// False when its values did not all find a place or a line in the notes
// (needed: the lines the notes would take), or when they are too many to find
// room at all (full).
bool TryPanel(const PanelWork& work, const Box& box, const std::vector<LegendEntry>& legendShape,
              const NotesArea& area, Scene& scene, std::size_t& needed, bool& full) {
  const double legendHeight = LegendHeightOf(legendShape, box.Width() - 8);
  Box drawingBox, notesBox;
  SplitPanel(box, legendHeight, area, drawingBox, notesBox);
  const FrameLayout layout = FitFrame(work.Frame, drawingBox, work.Room);
  Scene part;
  Sketch sketch{part, {}, {}, {}};
  DrawContent(work, layout, false, sketch);
  full = TooFull(sketch.Labels, layout.Frame);
  if (full) return false;
  LabelPlacement placement = PlacementFor(work.Frame, layout, sketch, layout.Frame);
  const Label title = TitleLabel(work.Title, layout);
  placement.Reserve(LabelBox(title));
  part.Labels.push_back(title);
  std::vector<LabelRequest> unplaced = placement.Place(std::move(sketch.Labels), part);
  // The values without room, each in a note naming its member and joint, and
  // a mark where it was asked for wherever one finds a place.
  const double width = notesBox.Width();
  std::vector<std::string> notes;
  for (const std::string& remark : work.Remarks) {
    for (std::string& line : WrapText(remark, width, PartsText)) notes.push_back(std::move(line));
  }
  for (std::size_t k = 1; k <= unplaced.size(); ++k) {
    LabelRequest mark = MarkRequest(unplaced[k - 1], k);
    placement.PlaceOne(mark, part);
    for (std::string& line : WrapText(NoteText(unplaced[k - 1], k), width, PartsText)) {
      notes.push_back(std::move(line));
    }
  }
  if (notes.size() > (area.Beside ? NotesRoom(notesBox) : area.Lines)) {
    needed = notes.size();
    return false;
  }
  DrawLines(notes, notesBox, PartsText, Part::Table, part);
  DrawLegend(LegendEntries(work.Frame, work.View, work.Drawn, ScalesOf(work, &layout)),
             {box.X0 + 4, box.Y1 - legendHeight - 2, box.X1 - 4, box.Y1}, part);
  Append(scene, std::move(part));
  AddRecord(scene, work, box, layout, false, static_cast<int>(unplaced.size()));
  return true;
}

// The notes area for lines of notes that keeps the frame largest, or none
// that holds them.
std::optional<NotesArea> AreaFor(const PanelWork& work, const Box& box, double legendHeight,
                                 std::size_t lines) {
  const std::size_t below =
      static_cast<std::size_t>(NotesShare * box.Height() / (PartsLine * PartsText));
  Box drawing, notes;
  SplitPanel(box, legendHeight, {true, 0}, drawing, notes);
  const std::size_t beside = NotesRoom(notes);
  const double besideScale = FitFrame(work.Frame, drawing, work.Room).Scale;
  SplitPanel(box, legendHeight, {false, lines}, drawing, notes);
  const double belowScale = FitFrame(work.Frame, drawing, work.Room).Scale;
  const bool fitsBelow = lines <= below, fitsBeside = lines <= beside;
  if (fitsBeside && (!fitsBelow || besideScale > belowScale)) return NotesArea{true, 0};
  if (fitsBelow) return NotesArea{false, lines};
  return std::nullopt;
}

// The panel of a frame too large for its values at 7 points: the structure,
// its diagram, and the largest values of each kind marked on it and listed in
// a table beside the drawing (or under it, where that leaves the frame
// larger), the table saying what it is.
void CrowdedPanel(const PanelWork& work, const Box& box,
                  const std::vector<LegendEntry>& legendShape, Scene& scene) {
  const double legendHeight = LegendHeightOf(legendShape, box.Width() - 8);
  const double tableWidth = std::min(0.45 * box.Width(), 64 * MonoAdvance * PartsText);
  const std::size_t remarkLines = work.Remarks.size() * 2;
  const std::size_t tableLines = 2 * (GoverningCount + 2) + 2 + remarkLines;
  const Box below{box.X0, box.Y0, box.X1, box.Y1 - legendHeight - LinesHeight(tableLines) - 4};
  const Box beside{box.X0, box.Y0, box.X1 - tableWidth, box.Y1 - legendHeight - 4};
  const FitRoom room = work.Room;
  const FrameLayout byBelow = FitFrame(work.Frame, below, room);
  const FrameLayout byBeside = FitFrame(work.Frame, beside, room);
  const bool side = byBeside.Scale > byBelow.Scale;
  const FrameLayout layout = side ? byBeside : byBelow;
  Scene part;
  Sketch sketch{part, {}, {}, {}, GoverningCount};
  DrawContent(work, layout, true, sketch);
  LabelPlacement placement = PlacementFor(work.Frame, layout, sketch, layout.Frame);
  const Label title = TitleLabel(work.Title, layout);
  placement.Reserve(LabelBox(title));
  part.Labels.push_back(title);
  // The values by kind: loads, reactions, the diagram's values. Others (the
  // largest displacement, dimensions) are placed as usual.
  auto group = [](Part p) {
    return p == Part::MemberLoad || p == Part::JointLoad ? 0
           : p == Part::Reaction                         ? 1
           : p == Part::Diagram                          ? 2
                                                         : -1;
  };
  std::vector<LabelRequest> groups[3], others;
  for (LabelRequest& r : sketch.Labels) {
    const int g = r.Value ? group(r.Text.Of) : -1;
    (g < 0 ? others : groups[g]).push_back(std::move(r));
  }
  std::vector<LabelRequest> unplaced = placement.Place(std::move(others), part);
  const char* kinds[] = {"loads", "reactions", "values"};
  std::vector<std::string> lines;
  for (const std::string& remark : work.Remarks) {
    for (std::string& line : WrapText(remark, side ? tableWidth - 6 : box.Width() - 8, PartsText)) {
      lines.push_back(std::move(line));
    }
  }
  std::size_t k = 0;
  const double width = side ? tableWidth - 6 : box.Width() - 8;
  for (int g = 0; g < 3; ++g) {
    std::vector<LabelRequest>& values = groups[g];
    if (values.empty()) continue;
    std::stable_sort(
        values.begin(), values.end(),
        [](const LabelRequest& a, const LabelRequest& b) { return a.Magnitude > b.Magnitude; });
    const std::size_t shown = std::min(values.size(), GoverningCount);
    const std::size_t total = g == 0 ? LoadCount(work.Frame, work.Drawn) : values.size();
    const std::string head = "The " + std::to_string(shown) + " largest " + kinds[g] + " of " +
                             std::to_string(total) + " (too many for 7-point labels):";
    for (std::string& line : WrapText(head, width, PartsText)) lines.push_back(std::move(line));
    for (std::size_t i = 0; i < shown; ++i) {
      ++k;
      LabelRequest mark = MarkRequest(values[i], k);
      placement.PlaceOne(mark, part, /*anyOwner=*/true);
      for (std::string& line : WrapText(NoteText(values[i], k), width, PartsText)) {
        lines.push_back(std::move(line));
      }
    }
  }
  // What else found no room (a dimension, the largest displacement), as far
  // as the table has lines for it.
  const double tableHeight = side ? beside.Y1 - layout.Frame.Y0 : LinesHeight(tableLines);
  const auto tableRoom = static_cast<std::size_t>(tableHeight / (PartsLine * PartsText));
  for (std::size_t i = 0; i < unplaced.size(); ++i) {
    const LabelRequest& r = unplaced[i];
    const std::vector<std::string> note = WrapText(NoteText(r, k + 1), width, PartsText);
    if (lines.size() + note.size() + 1 > tableRoom) {
      lines.push_back(std::to_string(unplaced.size() - i) + " more without room: kestrel solve");
      break;
    }
    ++k;
    LabelRequest mark = MarkRequest(r, k);
    placement.PlaceOne(mark, part, true);
    lines.insert(lines.end(), note.begin(), note.end());
  }
  const Box table =
      side ? Box{box.X1 - tableWidth, layout.Frame.Y0, box.X1 - 4, beside.Y1}
           : Box{box.X0 + 4, below.Y1 + 2, box.X1 - 4, below.Y1 + 2 + LinesHeight(lines.size())};
  DrawLines(lines, table, PartsText, Part::Table, part);
  DrawLegend(LegendEntries(work.Frame, work.View, work.Drawn, ScalesOf(work, &layout)),
             {box.X0 + 4, box.Y1 - legendHeight - 2, box.X1 - 4, box.Y1}, part);
  Append(scene, std::move(part));
  AddRecord(scene, work, box, layout, true, static_cast<int>(k));
}

}  // namespace

std::string ViewFileWord(FrameView view) {
  switch (view) {
    case FrameView::Loads:
      return "frame";
    case FrameView::Deformed:
      return "deformed";
    case FrameView::Moment:
      return "moment";
    case FrameView::Shear:
      return "shear";
    case FrameView::Axial:
      return "axial";
    case FrameView::MomentEnvelope:
      return "envelope";
  }
  return "view";
}

bool ShowsResults(FrameView view) { return view != FrameView::Loads; }

SupportKind SupportKindOf(const FrameModel& frame, int joint) {
  const JointDofs dofs = DofsOf(joint);
  const bool x = frame.DofRestrained[dofs.X] != 0;
  const bool y = frame.DofRestrained[dofs.Y] != 0;
  const bool r = frame.DofRestrained[dofs.Rotation] != 0;
  if (x && y) return r ? SupportKind::Fixed : SupportKind::Pinned;
  if (y) return r ? SupportKind::SlidingInX : SupportKind::RollerInX;
  if (x) return r ? SupportKind::SlidingInY : SupportKind::RollerInY;
  const DirectionCosines& held = frame.JointSupportDirection[joint];
  if (held.Cos != 0 || held.Sin != 0) return SupportKind::Inclined;
  return r ? SupportKind::RotationOnly : SupportKind::None;
}

std::string ViewTitle(const FrameModel& frame, FrameView view, const DrawnResults& results) {
  return GatherPanel(frame, view, results).Title;
}

double LegendHeight(const FrameModel& frame, FrameView view, double width,
                    const DrawnResults& results) {
  LegendScales scales;
  scales.Magnification = 1000;
  return LegendHeightOf(LegendEntries(frame, view, results, scales), width - 8) + 4;
}

void DrawFramePanel(const FrameModel& frame, FrameView view, const Box& box, Scene& scene,
                    const DrawnResults& drawn) {
  const PanelWork work = GatherPanel(frame, view, drawn, &box);
  // The legend's shape before the scale is known: its texts as long as they can be.
  LegendScales longest;
  longest.Magnification = std::max(work.Data.Magnification, 1.0E5);
  const std::vector<LegendEntry> legendShape = LegendEntries(frame, view, drawn, longest);
  const double legendHeight = LegendHeightOf(legendShape, box.Width() - 8);
  std::size_t lines = 0;
  for (const std::string& remark : work.Remarks) {
    lines += WrapText(remark, box.Width() - 8, PartsText).size();
  }
  // Members shorter on the page than two lines of text cannot carry their
  // values beside them: such a frame is drawn crowded at once.
  std::optional<NotesArea> area;
  if (FitFrame(frame, box, work.Room).Member >= ShortestLabelledMember) {
    area = AreaFor(work, box, legendHeight, lines);
  }
  for (int round = 0; round < PlacementRounds && area; ++round) {
    std::size_t needed = 0;
    bool full = false;
    if (TryPanel(work, box, legendShape, *area, scene, needed, full)) return;
    if (full) break;
    // Room for the notes it needs, and a few more: a smaller drawing may
    // leave a few more values without room.
    lines = std::max(needed + needed / 8 + 1, lines + 1);
    area = AreaFor(work, box, legendHeight, lines);
  }
  CrowdedPanel(work, box, legendShape, scene);
}

}  // namespace kestrel
