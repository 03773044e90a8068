#include "drawing/frame_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/frame_layout.h"
#include "drawing/result_views.h"
#include "drawing/symbols.h"

namespace kestrel {
namespace {

constexpr int RankLoad = 0;  // load values come first

// ------------------------------------------------------------------ structure

// Where each joint's members go, summed as unit page vectors: a support is
// drawn on the other side.
std::vector<Point> MemberDirections(const FrameModel& frame, const FrameLayout& layout) {
  std::vector<Point> sum(static_cast<std::size_t>(layout.Counts.Joints) + 1);
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    if (axes.Length == 0) continue;
    const auto j = static_cast<std::size_t>(WholeNumber(frame.MemberEnd1[m]));
    const auto k = static_cast<std::size_t>(WholeNumber(frame.MemberEnd2[m]));
    sum[j] = sum[j] + axes.X;
    sum[k] = sum[k] - axes.X;
  }
  return sum;
}

// The side a support symbol faces. A support that holds Y stands under the
// joint (over it when all its members hang below); one that holds X alone
// beside it, away from its members; a fixed one away from its members.
Point SupportSide(SupportKind kind, Point members) {
  const Point down{0, 1}, up{0, -1}, left{-1, 0}, right{1, 0};
  switch (kind) {
    case SupportKind::Pinned:
    case SupportKind::RollerInX:
    case SupportKind::SlidingInX:
      return members.Y > 0.5 ? up : down;
    case SupportKind::RollerInY:
    case SupportKind::SlidingInY:
      return members.X > 0 ? left : right;
    default:
      break;
  }
  if (std::hypot(members.X, members.Y) < 1e-9) return down;
  if (std::fabs(members.Y) >= std::fabs(members.X)) return members.Y > 0 ? up : down;
  return members.X > 0 ? left : right;
}

void DrawMembers(const FrameModel& frame, const FrameLayout& layout, bool faint, Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  const Colour colour = faint ? Grey : Ink;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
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
  const std::vector<Point> directions = MemberDirections(frame, layout);
  for (int j = 1; j <= layout.Counts.Joints; ++j) {
    const SupportKind kind = SupportKindOf(frame, j);
    if (kind == SupportKind::None) continue;
    AddSupportSymbol(sketch, kind, layout.Page(frame.JointX[j], frame.JointY[j]),
                     SupportSide(kind, directions[static_cast<std::size_t>(j)]),
                     layout.Sizes.Support, 0.8 * layout.Sizes.Line);
  }
}

void DrawHinges(const FrameModel& frame, const FrameLayout& layout, Sketch& sketch) {
  const double r = layout.Sizes.Hinge;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    if (axes.Length < 5 * r) continue;
    const EndPair& pinned = frame.MemberPinned[m];
    if (pinned.End1 != 0) {
      AddCircle(sketch, Part::Hinge, axes.Start + (1.5 * r) * axes.X, r, Ink, 0.8, White);
    }
    if (pinned.End2 != 0) {
      AddCircle(sketch, Part::Hinge, axes.End - (1.5 * r) * axes.X, r, Ink, 0.8, White);
    }
  }
}

void NumberLabels(const FrameModel& frame, const FrameLayout& layout, Sketch& sketch) {
  const double t = layout.Sizes.Text, d = 0.85 * t;
  for (int j = 1; j <= layout.Counts.Joints; ++j) {
    const Point p = layout.Page(frame.JointX[j], frame.JointY[j]);
    const std::string text = std::to_string(j);
    const double w = TextWidth(text, t) / 2;
    AskLabel(
        sketch, Part::Joint, text, t, Ink,
        {p + Point{d + w, -d}, p + Point{-d - w, -d}, p + Point{d + w, d}, p + Point{-d - w, d}},
        RankJointNumber);
  }
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    const Point mid = 0.5 * (axes.Start + axes.End);
    const double off = 0.9 * t;
    AskLabel(
        sketch, Part::Member, std::to_string(m), 0.9 * t, MemberBlue,
        {mid - off * axes.Y, mid + off * axes.Y, mid + (0.2 * axes.Length) * axes.X - off * axes.Y,
         mid - (0.2 * axes.Length) * axes.X - off * axes.Y},
        RankMemberNumber, true);
  }
}

// ------------------------------------------------------------------ loads

double Sign(double x) { return x < 0 ? -1 : 1; }

void DrawJointLoads(const FrameModel& frame, const FrameLayout& layout, Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  for (int j = 1; j <= layout.Counts.Joints; ++j) {
    const Point p = layout.Page(frame.JointX[j], frame.JointY[j]);
    const JointDofs dofs = DofsOf(j);
    const double fx = frame.DofLoad[dofs.X], fy = frame.DofLoad[dofs.Y];
    const double moment = frame.DofLoad[dofs.Rotation];
    if (fx != 0) {
      const Point d{Sign(fx), 0};
      const Point tail = p - (1.1 * s.Arrow) * d;
      AddArrow(sketch, Part::JointLoad, tail, p, LoadRed, s.Line, s.Head);
      const std::string text = ValueText(fx);
      const double w = TextWidth(text, s.Text) / 2 + 2;
      AskLabel(sketch, Part::JointLoad, text, s.Text, LoadRed,
               {tail - w * d, tail + Point{0, -0.9 * s.Text}, tail + Point{0, 0.9 * s.Text}},
               RankLoad);
    }
    if (fy != 0) {
      const Point d{0, -Sign(fy)};
      const Point tail = p - (1.1 * s.Arrow) * d;
      AddArrow(sketch, Part::JointLoad, tail, p, LoadRed, s.Line, s.Head);
      const std::string text = ValueText(fy);
      const double w = TextWidth(text, s.Text) / 2 + 2;
      AskLabel(sketch, Part::JointLoad, text, s.Text, LoadRed,
               {tail - (0.9 * s.Text) * d, tail + Point{w, 0}, tail - Point{w, 0}}, RankLoad);
    }
    if (moment != 0) {
      const double r = 0.45 * s.Arrow;
      AddMomentArrow(sketch, Part::JointLoad, p, r, moment > 0, LoadRed, s.Line, s.Head);
      const std::string text = ValueText(moment);
      const double w = TextWidth(text, s.Text) / 2 + 2;
      const double k = r * std::numbers::sqrt2 / 2 + 0.6 * s.Text;
      AskLabel(sketch, Part::JointLoad, text, s.Text, LoadRed,
               {p + Point{k + w, -k}, p + Point{-k - w, -k}, p + Point{k + w, k}}, RankLoad);
    }
  }
}

// The room taken so far by distributed loads on each side of a member (0 its
// y side, 1 the other): the next one is drawn beyond them.
struct LoadStack {
  double Side[2] = {0, 0};
};

void DrawPointLoad(const MemberAxes& axes, const FrameLayout& layout, double at, double w,
                   Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  const Point d = Sign(w) * axes.Y;  // the direction of the force on the page
  const Point tip = AlongMember(axes, layout, at, 0);
  const Point tail = tip - (1.2 * s.Arrow) * d;
  AddArrow(sketch, Part::MemberLoad, tail, tip, LoadRed, s.Line, s.Head);
  AskLabel(sketch, Part::MemberLoad, ValueText(w), s.Text, LoadRed,
           {tail - (0.9 * s.Text) * d, tail - (0.9 * s.Text) * d + (0.5 * s.Arrow) * axes.X,
            tail - (0.9 * s.Text) * d - (0.5 * s.Arrow) * axes.X},
           RankLoad);
}

void DrawAxialLoad(const MemberAxes& axes, const FrameLayout& layout, double at, double w,
                   Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  const Point d = Sign(w) * axes.X;
  const double offset = 0.6 * s.Text;
  const Point tip = AlongMember(axes, layout, at, offset);
  const Point tail = tip - (0.9 * s.Arrow) * d;
  AddArrow(sketch, Part::MemberLoad, tail, tip, LoadRed, s.Line, s.Head);
  AskLabel(sketch, Part::MemberLoad, ValueText(w), s.Text, LoadRed,
           {tail - (0.5 * s.Arrow) * d + (0.6 * s.Text) * axes.Y, tail + (1.0 * s.Text) * axes.Y,
            tail - (0.4 * s.Text) * axes.Y},
           RankLoad);
}

void DrawDistributedLoad(const MemberAxes& axes, const FrameLayout& layout, LoadSpread spread,
                         double start, double span, double w, LoadStack& stack, Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  const Point d = Sign(w) * axes.Y;
  double& offset = stack.Side[w < 0 ? 0 : 1];
  const double spanOnPage = layout.Scale * span;
  const int steps = std::clamp(static_cast<int>(std::lround(spanOnPage / (0.45 * s.Arrow))), 2, 30);
  std::vector<Point> profile;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const Point tip = AlongMember(axes, layout, start + t * span, 0) - offset * d;
    const double height = s.Arrow * RelativeIntensity(spread, t);
    const Point tail = tip - height * d;
    profile.push_back(tail);
    if (height > 0.15 * s.Arrow) {
      AddArrow(sketch, Part::MemberLoad, tail, tip, LoadRed, 0.7 * s.Line, 0.8 * s.Head);
    }
  }
  // The base line along the member, then the top of the arrows.
  AddLine(sketch, Part::MemberLoad,
          {AlongMember(axes, layout, start, 0) - offset * d,
           AlongMember(axes, layout, start + span, 0) - offset * d},
          LoadRed, 0.5 * s.Line);
  AddLine(sketch, Part::MemberLoad, profile, LoadRed, 0.8 * s.Line);
  // The label above the higher end of the profile, or its middle.
  const double rise = RelativeIntensity(spread, 1) - RelativeIntensity(spread, 0);
  const double peak = rise > 0 ? 0.8 : rise < 0 ? 0.2 : 0.5;
  const Point top =
      AlongMember(axes, layout, start + peak * span, 0) - (offset + s.Arrow + 0.9 * s.Text) * d;
  const double slide = 0.3 * spanOnPage;
  // Failing those, beside the ends of the loaded length.
  const std::string text = ValueText(w) + " total";
  const double beside = TextWidth(text, s.Text) / 2 + 0.5 * s.Text;
  const Point first = AlongMember(axes, layout, start, 0) - (offset + 0.5 * s.Arrow) * d;
  const Point last = AlongMember(axes, layout, start + span, 0) - (offset + 0.5 * s.Arrow) * d;
  AskLabel(sketch, Part::MemberLoad, text, s.Text, LoadRed,
           {top, top + slide * axes.X, top - slide * axes.X, first - beside * axes.X,
            last + beside * axes.X},
           RankLoad);
  offset += 1.15 * s.Arrow;
}

// The member loads a picture draws of member m: the frame's own, or those of
// the member's drawn state with their factors.
std::vector<FactoredLoad> DrawnLoads(const FrameModel& frame, const DrawnResults& results, int m) {
  if (!results.States.empty() && !results.ShapeOnly) {
    return static_cast<std::size_t>(m) < results.States.size()
               ? results.States[static_cast<std::size_t>(m)].Loads
               : std::vector<FactoredLoad>{};
  }
  std::vector<FactoredLoad> loads;
  for (int n = 1; n <= LoadTotal(frame, m); ++n) loads.push_back({frame.MemberLoads[m][n], 1});
  return loads;
}

// The most distributed loads one member of the drawn states carries.
int StackedStateLoads(const DrawnResults& results) {
  int most = 0;
  for (const MemberState& state : results.States) {
    const auto stacked = std::count_if(state.Loads.begin(), state.Loads.end(), [](const auto& l) {
      return IsDistributed(WholeNumber(l.Load.LoadType));
    });
    most = std::max(most, static_cast<int>(stacked));
  }
  return most;
}

void DrawMemberLoads(const FrameModel& frame, const DrawnResults& results,
                     const FrameLayout& layout, Sketch& sketch) {
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    const double length = axes.Length / layout.Scale;
    LoadStack stack;
    for (const FactoredLoad& factored : DrawnLoads(frame, results, m)) {
      const MemberLoad& load = factored.Load;
      const double w = factored.Factor * load.LoadWeight;
      if (w == 0) continue;
      // A load that lies off its member is drawn off it too, within limits
      // that keep it on the picture.
      const double start = std::clamp<double>(load.LoadStart, -0.25 * length, 1.25 * length);
      const LoadKindInfo* kind = FindLoadKind(load.LoadType);
      if (kind == nullptr) continue;
      switch (kind->Axis) {
        case LoadAxis::Across:
          if (UsesLength(*kind)) {
            const double span = std::clamp<double>(load.LoadLength, 0, 1.5 * length);
            DrawDistributedLoad(axes, layout, kind->Spread, start, span, w, stack, sketch);
          } else {
            DrawPointLoad(axes, layout, start, w, sketch);
          }
          break;
        case LoadAxis::Along:
          if (!UsesLength(*kind)) DrawAxialLoad(axes, layout, start, w, sketch);
          break;
      }
    }
  }
}

// ------------------------------------------------------------------ panels

void DrawTitle(const std::string& title, const FrameLayout& layout, LabelGrid& grid, Scene& scene) {
  Label label;
  label.Of = Part::Note;
  label.Text = title;
  label.Size = layout.Sizes.Title;
  label.Ink = Ink;
  label.At = {layout.Panel.X0 + 0.6 * label.Size, layout.Panel.Y0 + 1.5 * label.Size};
  grid.Reserve(LabelBox(label));
  scene.Labels.push_back(std::move(label));
}

}  // namespace

bool ShowsResults(FrameView view) { return view != FrameView::Loads; }

SupportKind SupportKindOf(const FrameModel& frame, int joint) {
  const JointDofs dofs = DofsOf(joint);
  const bool x = frame.DofRestrained[dofs.X] != 0;
  const bool y = frame.DofRestrained[dofs.Y] != 0;
  const bool r = frame.DofRestrained[dofs.Rotation] != 0;
  if (x && y) return r ? SupportKind::Fixed : SupportKind::Pinned;
  if (y) return r ? SupportKind::SlidingInX : SupportKind::RollerInX;
  if (x) return r ? SupportKind::SlidingInY : SupportKind::RollerInY;
  return r ? SupportKind::RotationOnly : SupportKind::None;
}

void DrawFramePanel(const FrameModel& frame, FrameView view, const Box& box, Scene& scene,
                    const DrawnResults& drawn) {
  const FrameLayout layout = drawn.States.empty() || drawn.ShapeOnly
                                 ? FitFrame(frame, box)
                                 : FitFrame(frame, box, StackedStateLoads(drawn));
  LabelGrid grid(3 * layout.Sizes.Text);
  Sketch sketch{scene, {}};
  const bool results = ShowsResults(view);
  if (results) {
    const ResultData data = GatherResults(frame, view, drawn);
    DrawTitle(CaptionedTitle(view, drawn, ResultTitle(view, data)), layout, grid, scene);
    DrawResultView(frame, view, layout, data, sketch);
  } else {
    DrawTitle(ViewTitle(frame, view, drawn), layout, grid, scene);
  }
  DrawMembers(frame, layout, results, sketch);
  DrawSupports(frame, layout, sketch);
  DrawHinges(frame, layout, sketch);
  if (!results) {
    DrawJointLoads(frame, layout, sketch);
    DrawMemberLoads(frame, drawn, layout, sketch);
  }
  NumberLabels(frame, layout, sketch);
  PlaceLabels(std::move(sketch.Labels), grid, layout.Frame, scene);
}

PictureLayout LayoutPicture(const FrameModel& frame, std::size_t views) {
  const PanelSize panel = PreferredPanelSize(frame);
  const int n = std::max<int>(1, static_cast<int>(views));
  // The grid whose shape comes nearest a landscape page.
  int columns = 1;
  double best = HUGE_VAL;
  for (int c = 1; c <= n; ++c) {
    const int rows = (n + c - 1) / c;
    const double misfit =
        std::fabs(std::log(c * panel.Width / (rows * panel.Height)) - std::log(1.414)) +
        0.05 * (rows * c - n);
    if (misfit < best) {
      best = misfit;
      columns = c;
    }
  }
  const int rows = (n + columns - 1) / columns;
  PictureLayout layout;
  layout.Width = columns * panel.Width;
  layout.Height = rows * panel.Height;
  for (int i = 0; i < static_cast<int>(views); ++i) {
    const double x = (i % columns) * panel.Width, y = (i / columns) * panel.Height;
    layout.Panels.push_back({x, y, x + panel.Width, y + panel.Height});
  }
  return layout;
}

void DrawPicturePanel(const FrameModel& frame, FrameView view, const Box& box, bool bordered,
                      Scene& scene, const DrawnResults& results) {
  if (bordered) {
    Sketch border{scene, {}};
    AddLine(border, Part::Note,
            {{box.X0 + 2, box.Y0 + 2},
             {box.X1 - 2, box.Y0 + 2},
             {box.X1 - 2, box.Y1 - 2},
             {box.X0 + 2, box.Y1 - 2},
             {box.X0 + 2, box.Y0 + 2}},
            Grey, 0.5);
  }
  DrawFramePanel(frame, view, box, scene, results);
}

Scene FramePicture(const FrameModel& frame, const std::vector<FrameView>& views,
                   const DrawnResults& results) {
  const PictureLayout layout = LayoutPicture(frame, views.size());
  Scene scene;
  scene.Width = layout.Width;
  scene.Height = layout.Height;
  for (std::size_t i = 0; i < views.size(); ++i) {
    DrawPicturePanel(frame, views[i], layout.Panels[i], views.size() > 1, scene, results);
  }
  return scene;
}

}  // namespace kestrel
