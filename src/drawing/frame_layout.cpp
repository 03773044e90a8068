/*
 * Works out how a frame is scaled and placed in a panel, and how large its text, arrows and
 * symbols become. The joints and members that can be read are counted first, and everything after
 * loops over those counts. From them come the extent and the median member length; the median
 * times the scale gives the sizes, the sizes give the margins, and the margins limit the scale, a
 * circle that the fitting solves by bisection. The resulting layout then turns member ends into
 * page points and axes. Functions that take a member number index its joints unchecked, so a
 * member has to pass MemberDrawn first.
 */
#include "drawing/frame_layout.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

struct Extent {
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};

// The first joint seeds all four bounds, so a frame far from the origin is not stretched to
// include (0, 0). Without joints the extent stays all zero, which later counts as a frame that is
// a point.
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
    // Skipped members may name joints outside the arrays, which the lines below would index.
    if (!MemberDrawn(frame, counts, m)) continue;
    const int j = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    const int k = static_cast<int>(WholeNumber(frame.MemberEnd2[m]));
    const double length = std::hypot(static_cast<double>(frame.JointX[k]) - frame.JointX[j],
                                     static_cast<double>(frame.JointY[k]) - frame.JointY[j]);
    if (length > 0 && std::isfinite(length)) lengths.push_back(length);
  }
  if (!lengths.empty()) {
    // For an even count this is the upper of the two middle lengths: 2, 3, 5, 9 gives index 2, so
    // 5. The median keeps a few very long or very short members from setting the sizes for all the
    // others.
    auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    return *middle;
  }
  const double size = std::max(e.MaxX - e.MinX, e.MaxY - e.MinY);
  return size > 0 ? size / 10 : 1;
}

// The most tiers of distributed loads one member carries: overlapping ones are
// drawn one beyond the other.
int StackedLoads(const FrameModel& frame, const DrawnCounts& counts) {
  int most = 0;
  std::vector<FactoredLoad> loads;
  for (int m = 1; m <= counts.Members; ++m) {
    loads.clear();
    // Factor 1 keeps each load's own sign, which decides the side of the member it is stacked on.
    for (int n = 1; n <= LoadTotal(frame, m); ++n) loads.push_back({MemberLoadAt(frame, m, n), 1});
    most = std::max(most, TiersOf(loads));
  }
  return most;
}

// Room around the frame for the support symbols, load arrows and labels, and
// for what the view adds.
struct Margins {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};
Margins MarginsFor(const DrawingSizes& s, const FitRoom& room) {
  // No tier and one tier take the same room; each further tier adds 1.15 arrows. For a member of
  // 64 points (Support 10.24, Arrow 19.2, Text 8.96) and one tier this is max(22.5, 39.3) + 4,
  // about 43.3 points. The steps below can only enlarge the bottom and left margins, never shrink
  // them.
  const double around =
      std::max(2.2 * s.Support,
               (1.3 + 1.15 * std::max(room.StackedLoads - 1, 0)) * s.Arrow + 1.6 * s.Text) +
      4;
  Margins m{around, around, around, around};
  if (room.Reactions) m.Bottom = std::max(m.Bottom, s.Support + 1.2 * s.Arrow + 2 + 1.6 * s.Text);
  // The chains of dimensions beyond the supports (and reactions): the parts,
  // then the whole.
  if (room.ChainsX > 0) {
    const double below =
        room.Reactions ? s.Support + 1.2 * s.Arrow + 2 + 1.6 * s.Text : 2 * s.Support;
    m.Bottom = std::max(m.Bottom, below + 0.6 * s.Text + room.ChainsX * DimensionStep(s));
  }
  if (room.ChainsY > 0) {
    const double aside = room.Reactions ? 1.1 * s.Support + 1.2 * s.Arrow + 2 : 2 * s.Support;
    m.Left = std::max(m.Left, aside + 0.6 * s.Text + room.ChainsY * ChainWidth(s));
  }
  return m;
}

double TitleHeight(const DrawingSizes& s) { return 2.2 * s.Title; }

FitRoom OwnRoom(const FrameModel& frame) { return {StackedLoads(frame, DrawnCountsOf(frame))}; }

constexpr double PreferredMember = 64;  // points an ordinary member takes on the page
constexpr double MaxPanelSide = 3000;
constexpr double MinPanelWidth = 420;
constexpr double MinPanelHeight = 360;

}  // namespace

DrawnCounts DrawnCountsOf(const FrameModel& frame) {
  // Each joint takes three entries in the arrays by degree of freedom, hence the division by 3.
  // The shortest array decides, so a joint within the count can be read from all of these arrays.
  // The clamp below also turns a negative total into 0.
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

// Where a clamp stands inside another, the lower limit itself shrinks with the member. An arrow
// for a member of 100 points is 30 long; for one of 10 points, 0.3 * 10 = 3 is raised to the inner
// limit of 6, not to 11. A member of length 0 gets the smallest sizes, which the fitting uses as
// its starting point.
DrawingSizes SizesFor(double member) {
  DrawingSizes s;
  // Text never below the 7 points a printed drawing needs; symbols and arrows
  // shrink with members too short for their usual size.
  s.Text = std::clamp(0.14 * member, MinTextSize, 10.0);
  s.Title = std::max(11.0, s.Text + 2);
  s.Arrow = std::clamp(0.3 * member, std::clamp(0.6 * member, 4.0, 11.0), 34.0);
  s.Head = std::clamp(0.24 * s.Arrow, 2.0, 7.0);
  s.Support = std::clamp(0.16 * member, std::clamp(0.5 * member, 2.5, 6.0), 13.0);
  s.Hinge = std::clamp(0.035 * member, 1.0, 3.5);
  s.Line = std::clamp(0.02 * member, 0.4, 1.6);
  s.Diagram = std::clamp(0.3 * member, std::clamp(0.8 * member, 2.0, 8.0), 48.0);
  return s;
}

double DimensionStep(const DrawingSizes& s) { return 2.4 * s.Text + 4; }

double ChainWidth(const DrawingSizes& s) { return 3.4 * s.Text + 8; }

// Joints at x = 0, 4 and 10 need two chains, one with the parts 4 and 6 and one with the whole 10.
// A single distinct value leaves nothing to measure.
static int ChainsOf(const std::vector<double>& coordinates) {
  const std::size_t distinct = DistinctCoordinates(coordinates).size();
  return distinct < 2 ? 0 : distinct == 2 ? 1 : 2;
}

std::vector<double> DistinctCoordinates(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  double extent = values.empty() ? 0 : values.back() - values.front();
  const double tie = 1.0E-6 * std::max(extent, 1.0E-30);
  std::vector<double> out;
  for (const double v : values) {
    // Each value is compared with the last one kept, not with its neighbour, so a run of close
    // values cannot merge into one however far it reaches. With a range of 10 the tolerance is
    // 0.00001.
    if (out.empty() || v - out.back() > tie) out.push_back(v);
  }
  return out;
}

FitRoom LoadsViewRoom(const FrameModel& frame, int stackedLoads, bool reactions) {
  const DrawnCounts counts = DrawnCountsOf(frame);
  std::vector<double> xs, ys;
  // Every counted joint takes part, including one that no member joins.
  for (int j = 1; j <= counts.Joints; ++j) {
    xs.push_back(frame.JointX[j]);
    ys.push_back(frame.JointY[j]);
  }
  FitRoom room;
  room.StackedLoads = stackedLoads;
  room.Reactions = reactions;
  room.ChainsX = ChainsOf(xs);
  room.ChainsY = ChainsOf(ys);
  return room;
}

// Also records the interval, so the result depends on the order of the calls, and asking twice for
// one load puts it in two tiers. Loads of 0 to 4, 2 to 6 and 4 to 8 on one side get tiers 0, 1 and
// 0: intervals that only touch, within the tolerance, do not overlap. The loop ends because a
// newly added tier is empty and therefore free.
int LoadTiers::TierFor(int side, double start, double end) {
  auto& tiers = Side[side != 0 ? 1 : 0];
  const double tie = 1.0E-9 * std::max(std::fabs(start), std::fabs(end));
  for (std::size_t t = 0;; ++t) {
    if (t == tiers.size()) tiers.emplace_back();
    const bool free = std::none_of(tiers[t].begin(), tiers[t].end(), [&](const auto& used) {
      return start < used.second - tie && used.first < end - tie;
    });
    if (free) {
      tiers[t].push_back({start, end});
      return static_cast<int>(t);
    }
  }
}

int TiersOf(const std::vector<FactoredLoad>& loads) {
  LoadTiers tiers;
  int most = 0;
  for (const FactoredLoad& l : loads) {
    const double w = l.Factor * l.Load.LoadWeight;
    // A load without weight takes no tier. The sign of the factored weight picks the side, so
    // overlapping loads of opposite sign do not push each other outward.
    if (w == 0 || !IsDistributed(WholeNumber(l.Load.LoadType))) continue;
    most = std::max(most,
                    1 + tiers.TierFor(w < 0 ? 0 : 1, l.Load.LoadStart,
                                      static_cast<double>(l.Load.LoadStart) + l.Load.LoadLength));
  }
  return most;
}

int StackedLoadsOf(const FrameModel& frame) { return StackedLoads(frame, DrawnCountsOf(frame)); }

bool IsDistributed(long loadType) {
  // An unknown load type has no entry and counts as not distributed.
  const LoadKindInfo* kind = FindLoadKind(loadType);
  // Across the member, or in a global direction (drawn as arrows beside it).
  return kind != nullptr && UsesLength(*kind) &&
         (kind->Axis == LoadAxis::Across || kind->Direction != LoadDirection::MemberAxes);
}

FrameLayout FitFrame(const FrameModel& frame, const Box& box) {
  return FitFrame(frame, box, OwnRoom(frame));
}

FrameLayout FitFrame(const FrameModel& frame, const Box& box, const FitRoom& room) {
  FrameLayout layout;
  layout.Counts = DrawnCountsOf(frame);
  layout.Panel = box;
  const Extent e = ExtentOf(frame, layout.Counts);
  const double spanX = e.MaxX - e.MinX, spanY = e.MaxY - e.MinY;
  const double median = MedianMemberLength(frame, layout.Counts, e);
  const double width = box.X1 - box.X0, height = box.Y1 - box.Y0;
  // The sizes depend on the scale, and the room they take on the scale: the
  // scale is the one at which the frame just fills what its margins leave
  // (a larger scale grows the margins), found by halving.
  auto fitted = [&](double trial, Margins& m) {
    m = MarginsFor(SizesFor(trial * median), room);
    // At least one point of room is kept, so the scale stays positive in a box smaller than its
    // margins.
    const double roomX = std::max(width - m.Left - m.Right, 1.0);
    const double roomY =
        std::max(height - TitleHeight(SizesFor(trial * median)) - m.Top - m.Bottom, 1.0);
    // A direction without extent sets no limit: a level beam is fitted by its width alone. If
    // neither direction has extent, the fit is infinite and the fallback below applies.
    const double byX = spanX > 0 ? roomX / spanX : HUGE_VAL;
    const double byY = spanY > 0 ? roomY / spanY : HUGE_VAL;
    const double fit = std::min(byX, byY);
    return std::isfinite(fit) ? fit : std::min(roomX, roomY) / median;  // a frame that is a point
  };
  Margins margins;
  // Scale 0 gives the smallest margins, so the fit found there is an upper bound for the scale.
  double low = 0, high = fitted(0, margins);
  for (int round = 0; round < 48 && high - low > 1.0E-9 * high; ++round) {
    // If the room left at the middle scale would allow at least that scale, the answer lies at or
    // above it, otherwise below. Low is therefore a scale known to fit, and is the one taken
    // afterwards.
    const double middle = (low + high) / 2;
    (fitted(middle, margins) >= middle ? low : high) = middle;
  }
  const double scale = low > 0 ? low : high;
  // The margins still belong to the last scale tried, which may have been rejected; they are
  // worked out again for the chosen one before the frame is centred with them.
  fitted(scale, margins);
  const DrawingSizes sizes = SizesFor(scale * median);
  layout.Scale = scale;
  layout.Sizes = sizes;
  layout.Member = scale * median;
  layout.MinX = e.MinX;
  layout.MaxY = e.MaxY;
  const double top = box.Y0 + TitleHeight(sizes);
  layout.Frame = {box.X0, top, box.X1, box.Y1};
  // Centred in the room below the title and inside the margins.
  layout.Origin = {(box.X0 + margins.Left + box.X1 - margins.Right - scale * spanX) / 2,
                   (top + margins.Top + box.Y1 - margins.Bottom - scale * spanY) / 2};
  return layout;
}

// Reserves room for reactions and dimension chains whether or not they end up drawn. The scale
// makes a median member 64 points long: with a median of 4 units, 16 points per unit.
PanelSize PreferredPanelSize(const FrameModel& frame, double extraHeight) {
  const DrawnCounts counts = DrawnCountsOf(frame);
  const Extent e = ExtentOf(frame, counts);
  const double scale = PreferredMember / MedianMemberLength(frame, counts, e);
  const DrawingSizes sizes = SizesFor(PreferredMember);
  const Margins margins =
      MarginsFor(sizes, LoadsViewRoom(frame, StackedLoads(frame, counts), /*reactions=*/true));
  const double aroundX = margins.Left + margins.Right;
  const double aroundY = margins.Top + margins.Bottom + TitleHeight(sizes) + extraHeight;
  double width = scale * (e.MaxX - e.MinX), height = scale * (e.MaxY - e.MinY);
  // A frame too large for that scale is drawn smaller.
  const double room = MaxPanelSide - std::max(aroundX, aroundY);
  const double longest = std::max(width, height);
  if (longest > room) {
    width *= room / longest;
    height *= room / longest;
  }
  return {std::clamp(width + aroundX, MinPanelWidth, MaxPanelSide),
          std::clamp(height + aroundY, MinPanelHeight, MaxPanelSide)};
}

MemberAxes AxesOf(const FrameModel& frame, const FrameLayout& layout, int member) {
  const int j = static_cast<int>(WholeNumber(frame.MemberEnd1[member]));
  const int k = static_cast<int>(WholeNumber(frame.MemberEnd2[member]));
  MemberAxes axes;
  axes.Start = layout.Page(frame.JointX[j], frame.JointY[j]);
  axes.End = layout.Page(frame.JointX[k], frame.JointY[k]);
  const Point d = axes.End - axes.Start;
  axes.Length = std::hypot(d.X, d.Y);
  // A member whose ends coincide on the page gets a rightward axis, which avoids dividing by zero
  // and keeps X a unit vector.
  axes.X = axes.Length > 0 ? (1 / axes.Length) * d : Point{1, 0};
  // Turned a quarter counter-clockwise as seen, with the page's y downward.
  axes.Y = {axes.X.Y, -axes.X.X};
  return axes;
}

bool ReadFromEnd2(const FrameModel& frame, int member) {
  const int j = static_cast<int>(WholeNumber(frame.MemberEnd1[member]));
  const int k = static_cast<int>(WholeNumber(frame.MemberEnd2[member]));
  const double dx = static_cast<double>(frame.JointX[k]) - frame.JointX[j];
  const double dy = static_cast<double>(frame.JointY[k]) - frame.JointY[j];
  // Tested in the frame's coordinates, where y runs upward, so dy < 0 means end 2 is the lower
  // one. Coinciding ends read from end 1.
  return dx < 0 || (dx == 0 && dy < 0);
}

MemberAxes ReadingAxesOf(const FrameModel& frame, const FrameLayout& layout, int member) {
  MemberAxes axes = AxesOf(frame, layout, member);
  if (ReadFromEnd2(frame, member)) {
    // Reversing both axes is a half turn, so y remains a quarter turn counter-clockwise from x.
    std::swap(axes.Start, axes.End);
    axes.X = -1 * axes.X;
    axes.Y = -1 * axes.Y;
  }
  return axes;
}

// Only x is scaled; v is already in points. With a scale of 16, x = 2 and v = 5 give a point 32
// points along and 5 to the side. The distance counts from axes.Start, which is end 2 for reading
// axes that were swapped.
Point AlongMember(const MemberAxes& axes, const FrameLayout& layout, double x, double v) {
  return axes.Start + (layout.Scale * x) * axes.X + v * axes.Y;
}

}  // namespace kestrel
