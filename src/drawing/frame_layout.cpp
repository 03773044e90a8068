#include "drawing/frame_layout.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

struct Extent {
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};

Extent ExtentOf(const FrameModel& frame, const DrawnCounts& counts) {
  Extent e;
  for (int j = 1; j <= counts.Joints; ++j) {
    const double x = frame.JointX[j], y = frame.JointY[j];
    if (j == 1) e = {x, x, y, y};
    e.MinX = std::min(e.MinX, x);
    e.MaxX = std::max(e.MaxX, x);
    e.MinY = std::min(e.MinY, y);
    e.MaxY = std::max(e.MaxY, y);
  }
  return e;
}

// The median length of the members that have one; without any, a tenth of the
// frame's size (or 1 for a frame that is a point).
double MedianMemberLength(const FrameModel& frame, const DrawnCounts& counts, const Extent& e) {
  std::vector<double> lengths;
  lengths.reserve(static_cast<std::size_t>(counts.Members));
  for (int m = 1; m <= counts.Members; ++m) {
    if (!MemberDrawn(frame, counts, m)) continue;
    const int j = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    const int k = static_cast<int>(WholeNumber(frame.MemberEnd2[m]));
    const double length = std::hypot(static_cast<double>(frame.JointX[k]) - frame.JointX[j],
                                     static_cast<double>(frame.JointY[k]) - frame.JointY[j]);
    if (length > 0 && std::isfinite(length)) lengths.push_back(length);
  }
  if (!lengths.empty()) {
    auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    return *middle;
  }
  const double size = std::max(e.MaxX - e.MinX, e.MaxY - e.MinY);
  return size > 0 ? size / 10 : 1;
}

// The most distributed loads one member carries: they are drawn one beyond
// the other.
int StackedLoads(const FrameModel& frame, const DrawnCounts& counts) {
  int most = 0;
  for (int m = 1; m <= counts.Members; ++m) {
    int stacked = 0;
    for (int n = 1; n <= LoadTotal(frame, m); ++n) {
      if (IsDistributed(WholeNumber(MemberLoadAt(frame, m, n).LoadType))) ++stacked;
    }
    most = std::max(most, stacked);
  }
  return most;
}

// Room around the frame for the support symbols, load arrows and labels.
double MarginFor(const DrawingSizes& s, int stacked) {
  return std::max(2.2 * s.Support,
                  (1.3 + 1.15 * std::max(stacked - 1, 0)) * s.Arrow + 1.6 * s.Text) +
         4;
}

double TitleHeight(const DrawingSizes& s) { return 2.2 * s.Title; }

constexpr double PreferredMember = 64;  // points an ordinary member takes on the page
constexpr double MaxPanelSide = 3000;
constexpr double MinPanelWidth = 640;
constexpr double MinPanelHeight = 440;

}  // namespace

DrawnCounts DrawnCountsOf(const FrameModel& frame) {
  const auto jointRoom =
      std::min({frame.JointX.Count(), frame.JointY.Count(), frame.DofRestrained.Count() / 3,
                frame.DofLoad.Count() / 3, frame.JointDisplacement.Count() / 3});
  const auto memberRoom = std::min(
      {frame.MemberEnd1.Count(), frame.MemberEnd2.Count(), frame.MemberPinned.Count(),
       frame.MemberLoadCount.Count(), frame.MemberLoads.Count(), frame.MemberLoadsBeyond.Count(),
       frame.MemberEndForce.Count(), frame.MemberInertia.Count(), frame.MemberArea.Count()});
  const long joints = std::clamp<long>(JointTotal(frame), 0, static_cast<long>(jointRoom));
  const long members = std::clamp<long>(MemberTotal(frame), 0, static_cast<long>(memberRoom));
  return {static_cast<int>(joints), static_cast<int>(members)};
}

bool MemberDrawn(const FrameModel& frame, const DrawnCounts& counts, int member) {
  const long j = WholeNumber(frame.MemberEnd1[member]);
  const long k = WholeNumber(frame.MemberEnd2[member]);
  return j >= 1 && j <= counts.Joints && k >= 1 && k <= counts.Joints;
}

DrawingSizes SizesFor(double member) {
  DrawingSizes s;
  s.Text = std::clamp(0.14 * member, 6.5, 10.0);
  s.Title = std::max(11.0, s.Text + 2);
  s.Arrow = std::clamp(0.3 * member, 11.0, 34.0);
  s.Head = std::clamp(0.24 * s.Arrow, 4.0, 7.0);
  s.Support = std::clamp(0.16 * member, 6.0, 13.0);
  s.Hinge = std::clamp(0.035 * member, 1.8, 3.5);
  s.Line = std::clamp(0.02 * member, 0.6, 1.6);
  s.Diagram = std::clamp(0.3 * member, 8.0, 48.0);
  return s;
}

bool IsDistributed(long loadType) {
  const LoadKindInfo* kind = FindLoadKind(loadType);
  return kind != nullptr && kind->Axis == LoadAxis::Across && UsesLength(*kind);
}

FrameLayout FitFrame(const FrameModel& frame, const Box& box) {
  return FitFrame(frame, box, StackedLoads(frame, DrawnCountsOf(frame)));
}

FrameLayout FitFrame(const FrameModel& frame, const Box& box, int stacked) {
  FrameLayout layout;
  layout.Counts = DrawnCountsOf(frame);
  layout.Panel = box;
  const Extent e = ExtentOf(frame, layout.Counts);
  const double spanX = e.MaxX - e.MinX, spanY = e.MaxY - e.MinY;
  const double median = MedianMemberLength(frame, layout.Counts, e);
  const double width = box.X1 - box.X0, height = box.Y1 - box.Y0;
  // The sizes depend on the scale and the room they take on the scale: a few
  // rounds settle both.
  double scale = 1;
  DrawingSizes sizes = SizesFor(60);
  for (int round = 0; round < 4; ++round) {
    const double margin = MarginFor(sizes, stacked);
    const double roomX = std::max(width - 2 * margin, 1.0);
    const double roomY = std::max(height - TitleHeight(sizes) - 2 * margin, 1.0);
    const double byX = spanX > 0 ? roomX / spanX : HUGE_VAL;
    const double byY = spanY > 0 ? roomY / spanY : HUGE_VAL;
    scale = std::min(byX, byY);
    if (!std::isfinite(scale)) scale = std::min(roomX, roomY) / median;  // a frame that is a point
    sizes = SizesFor(scale * median);
  }
  layout.Scale = scale;
  layout.Sizes = sizes;
  layout.Member = scale * median;
  layout.MinX = e.MinX;
  layout.MaxY = e.MaxY;
  const double top = box.Y0 + TitleHeight(sizes);
  layout.Frame = {box.X0, top, box.X1, box.Y1};
  // Centred in the room below the title.
  layout.Origin = {(box.X0 + box.X1 - scale * spanX) / 2, (top + box.Y1 - scale * spanY) / 2};
  return layout;
}

PanelSize PreferredPanelSize(const FrameModel& frame) {
  const DrawnCounts counts = DrawnCountsOf(frame);
  const Extent e = ExtentOf(frame, counts);
  const double scale = PreferredMember / MedianMemberLength(frame, counts, e);
  const DrawingSizes sizes = SizesFor(PreferredMember);
  const double margin = MarginFor(sizes, StackedLoads(frame, counts));
  double width = scale * (e.MaxX - e.MinX), height = scale * (e.MaxY - e.MinY);
  // A frame too large for that scale is drawn smaller, its labels thinned.
  const double room = MaxPanelSide - 2 * margin - TitleHeight(sizes);
  const double longest = std::max(width, height);
  if (longest > room) {
    width *= room / longest;
    height *= room / longest;
  }
  return {std::clamp(width + 2 * margin, MinPanelWidth, MaxPanelSide),
          std::clamp(height + 2 * margin + TitleHeight(sizes), MinPanelHeight, MaxPanelSide)};
}

MemberAxes AxesOf(const FrameModel& frame, const FrameLayout& layout, int member) {
  const int j = static_cast<int>(WholeNumber(frame.MemberEnd1[member]));
  const int k = static_cast<int>(WholeNumber(frame.MemberEnd2[member]));
  MemberAxes axes;
  axes.Start = layout.Page(frame.JointX[j], frame.JointY[j]);
  axes.End = layout.Page(frame.JointX[k], frame.JointY[k]);
  const Point d = axes.End - axes.Start;
  axes.Length = std::hypot(d.X, d.Y);
  axes.X = axes.Length > 0 ? (1 / axes.Length) * d : Point{1, 0};
  // Turned a quarter counter-clockwise as seen, with the page's y downward.
  axes.Y = {axes.X.Y, -axes.X.X};
  return axes;
}

Point AlongMember(const MemberAxes& axes, const FrameLayout& layout, double x, double v) {
  return axes.Start + (layout.Scale * x) * axes.X + v * axes.Y;
}

}  // namespace kestrel
