#include "drawing/labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace kestrel {
namespace {

// Rings of places a label tries with a leader, and the directions on each.
constexpr int LeaderRings = 6;
constexpr double RingStep = 1.15;                               // label heights between rings
constexpr double SideTurns[] = {0, 25, -25, 50, -50, 75, -75};  // degrees from its side
constexpr int AroundSteps = 12;
// Distances within this of each other count as equal: a label exactly between
// two members belongs to neither.
constexpr double DistanceTie = 1.0E-6;

double Dot(Point a, Point b) { return a.X * b.X + a.Y * b.Y; }
double Length(Point a) { return std::hypot(a.X, a.Y); }

double DistanceToSegment(Point p, Point a, Point b) {
  const Point d = b - a;
  const double dd = Dot(d, d);
  const double t = dd > 0 ? std::clamp(Dot(p - a, d) / dd, 0.0, 1.0) : 0;
  return Length(p - (a + t * d));
}

bool PointInBox(Point p, const Box& b) {
  return p.X > b.X0 && p.X < b.X1 && p.Y > b.Y0 && p.Y < b.Y1;
}

// Whether the segment passes through the inside of the box (Liang-Barsky).
bool SegmentCrossesBox(Point a, Point b, const Box& box) {
  double t0 = 0, t1 = 1;
  const Point d = b - a;
  const double p[] = {-d.X, d.X, -d.Y, d.Y};
  const double q[] = {a.X - box.X0, box.X1 - a.X, a.Y - box.Y0, box.Y1 - a.Y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] <= 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    if (t0 >= t1) return false;
  }
  return true;
}

// The distance between the box and the segment: 0 where they meet.
double BoxToSegment(const Box& box, Point a, Point b) {
  if (SegmentCrossesBox(a, b, box) || PointInBox(a, box)) return 0;
  const Point corners[] = {{box.X0, box.Y0}, {box.X1, box.Y0}, {box.X1, box.Y1}, {box.X0, box.Y1}};
  double d = HUGE_VAL;
  for (int i = 0; i < 4; ++i) {
    d = std::min(d, DistanceToSegment(corners[i], a, b));
    // The box's edges against the segment's ends.
    d = std::min({d, DistanceToSegment(a, corners[i], corners[(i + 1) % 4]),
                  DistanceToSegment(b, corners[i], corners[(i + 1) % 4])});
  }
  return d;
}

double BoxToPoint(const Box& box, Point p) {
  const double dx = std::max({box.X0 - p.X, 0.0, p.X - box.X1});
  const double dy = std::max({box.Y0 - p.Y, 0.0, p.Y - box.Y1});
  return std::hypot(dx, dy);
}

Point NearestInBox(Point p, const Box& b) {
  return {std::clamp(p.X, b.X0, b.X1), std::clamp(p.Y, b.Y0, b.Y1)};
}

Box Around(Point a, Point b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

bool Finite(Point p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// The half width of the box measured along the unit direction u.
double Extent(double w, double h, Point u) { return (w * std::fabs(u.X) + h * std::fabs(u.Y)) / 2; }

Point Turned(Point u, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  // Turned as seen on the page (y downward): counter-clockwise for positive.
  return {u.X * std::cos(a) + u.Y * std::sin(a), -u.X * std::sin(a) + u.Y * std::cos(a)};
}

// Page positions rounded, so that the order of labels at the same place does
// not depend on the last bits of how each position was computed.
long Rounded(double v) { return std::isfinite(v) ? std::lround(v * 1.0E3) : 0; }

}  // namespace

LabelPlacement::LabelPlacement(const Box& bounds, double cell, const TextMetrics& metrics)
    : bounds_(bounds), cell_(cell > 0 ? cell : 1), metrics_(metrics), placed_(cell_) {}

LabelPlacement::Cell LabelPlacement::Key(long cx, long cy) const {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
         static_cast<std::uint32_t>(cy);
}

template <class Visit>
void LabelPlacement::CellsOf(const Box& box, Visit&& visit) const {
  // Cells far outside the bounds hold nothing that matters: cut to them.
  const double x0 = std::max(box.X0, bounds_.X0 - cell_), x1 = std::min(box.X1, bounds_.X1 + cell_);
  const double y0 = std::max(box.Y0, bounds_.Y0 - cell_), y1 = std::min(box.Y1, bounds_.Y1 + cell_);
  if (!(x0 <= x1) || !(y0 <= y1)) return;
  const long cx0 = std::lround(std::floor(x0 / cell_)), cx1 = std::lround(std::floor(x1 / cell_));
  const long cy0 = std::lround(std::floor(y0 / cell_)), cy1 = std::lround(std::floor(y1 / cell_));
  for (long cx = cx0; cx <= cx1; ++cx) {
    for (long cy = cy0; cy <= cy1; ++cy) visit(Key(cx, cy));
  }
}

void LabelPlacement::AddMember(int number, Point a, Point b) {
  if (!Finite(a) || !Finite(b)) return;
  const std::size_t index = segments_.size();
  segments_.push_back({a, b, number});
  memberSegment_[number] = index;
  CellsOf(Around(a, b), [&](Cell c) { segmentCells_[c].push_back(index); });
}

void LabelPlacement::AddObstacleLine(Point a, Point b) {
  if (!Finite(a) || !Finite(b)) return;
  const std::size_t index = segments_.size();
  segments_.push_back({a, b, 0});
  CellsOf(Around(a, b), [&](Cell c) { segmentCells_[c].push_back(index); });
}

void LabelPlacement::AddJoint(int number, Point at) {
  if (!Finite(at)) return;
  const std::size_t index = joints_.size();
  joints_.push_back({number, at});
  jointIndex_[number] = index;
  CellsOf(Around(at, at), [&](Cell c) { jointCells_[c].push_back(index); });
}

void LabelPlacement::AddObstacle(const Box& box) { placed_.Reserve(box); }

void LabelPlacement::Reserve(const Box& box) { placed_.Reserve(box); }

// Inside the bounds, over no label or obstacle, across no line but its own
// member's.
bool LabelPlacement::Clear(const Box& box, const LabelRequest& request) const {
  if (!Inside(box, bounds_) || !placed_.Free(box)) return false;
  // Its own member's line may pass only where the side rule keeps it beyond it.
  const LabelOwner& owner = request.Text.Owner;
  const bool sided = request.SideKept && (request.Side.X != 0 || request.Side.Y != 0);
  const int own = owner.Kind == OwnerKind::Member && sided ? owner.Number : -1;
  bool crosses = false;
  CellsOf(box, [&](Cell c) {
    if (crosses) return;
    const auto found = segmentCells_.find(c);
    if (found == segmentCells_.end()) return;
    for (const std::size_t i : found->second) {
      const Segment& s = segments_[i];
      if (s.Member != 0 && s.Member == own) continue;
      if (SegmentCrossesBox(s.A, s.B, box)) {
        crosses = true;
        return;
      }
    }
  });
  return !crosses;
}

bool LabelPlacement::NearestOwner(const Box& box, const LabelOwner& owner) const {
  if (owner.Kind == OwnerKind::None) return true;
  const bool member = owner.Kind == OwnerKind::Member;
  double own = 0;
  if (member) {
    const auto found = memberSegment_.find(owner.Number);
    if (found == memberSegment_.end()) return true;
    const Segment& s = segments_[found->second];
    own = BoxToSegment(box, s.A, s.B);
  } else {
    const auto found = jointIndex_.find(owner.Number);
    if (found == jointIndex_.end()) return true;
    own = BoxToPoint(box, joints_[found->second].second);
  }
  const double reach = own + DistanceTie * (1 + own);
  const Box around{box.X0 - reach, box.Y0 - reach, box.X1 + reach, box.Y1 + reach};
  bool nearer = false;
  const auto& cells = member ? segmentCells_ : jointCells_;
  CellsOf(around, [&](Cell c) {
    if (nearer) return;
    const auto found = cells.find(c);
    if (found == cells.end()) return;
    for (const std::size_t i : found->second) {
      double d = 0;
      if (member) {
        const Segment& s = segments_[i];
        if (s.Member == 0 || s.Member == owner.Number) continue;
        d = BoxToSegment(box, s.A, s.B);
      } else {
        if (joints_[i].first == owner.Number) continue;
        d = BoxToPoint(box, joints_[i].second);
      }
      if (d <= reach) {
        nearer = true;
        return;
      }
    }
  });
  return !nearer;
}

bool LabelPlacement::Fits(const Box& box, const Box& text, const LabelRequest& request,
                          bool anyOwner) const {
  const Point centre = box.Centre();
  if (!Finite(centre)) return false;
  if (request.SideKept && (request.Side.X != 0 || request.Side.Y != 0)) {
    const double reach = Extent(box.Width(), box.Height(), request.Side);
    if (Dot(centre - request.Base, request.Side) < reach) return false;
  }
  if (!Clear(box, request)) return false;
  return anyOwner || NearestOwner(text, request.Text.Owner);
}

void LabelPlacement::Put(LabelRequest& request, const Box& box, Point at, bool leader,
                         Scene& scene) {
  Label label = request.Text;
  label.At = at;
  label.Leader = leader;
  label.Anchor = request.Base;
  placed_.Reserve(box);
  if (leader) {
    // To the tip of what it describes when that lies nearest its owner,
    // otherwise to the first point from the tip toward its owner that does.
    label.Anchor = request.Base;
    for (int k = 0; k < 8; ++k) {
      const Point p = request.Tip + (k / 8.0) * (request.Base - request.Tip);
      if (NearestOwner({p.X, p.Y, p.X, p.Y}, label.Owner)) {
        label.Anchor = p;
        break;
      }
    }
    const Point end = NearestInBox(label.Anchor, box);
    if (Length(end - label.Anchor) > 0.5 && !PointInBox(label.Anchor, box)) {
      Shape line;
      line.Of = Part::Leader;
      line.Points = {label.Anchor, end};
      line.Line = label.Ink;
      line.Width = 0.5;
      scene.Shapes.push_back(std::move(line));
      AddObstacleLine(label.Anchor, end);
    }
  }
  scene.Labels.push_back(std::move(label));
}

bool LabelPlacement::PlaceOne(LabelRequest& request, Scene& scene, bool anyOwner) {
  const Label& text = request.Text;
  const double textWidth = TextWidth(text.Text, text.Size, metrics_);
  const double c = metrics_.Clearance;
  const double w = std::max(textWidth, request.Cells * metrics_.Advance * text.Size) + 2 * c;
  const double h = (metrics_.Ascent + metrics_.Descent) * text.Size + 2 * c;
  // The baseline that puts the middle of the glyph box on the centre.
  const double drop = (metrics_.Ascent - metrics_.Descent) / 2 * text.Size;
  auto boxAt = [&](Point centre) {
    return Box{centre.X - w / 2, centre.Y - h / 2, centre.X + w / 2, centre.Y + h / 2};
  };
  // The box of the text itself, within a box widened to its Cells.
  const double tw = textWidth + 2 * c;
  auto textAt = [&](Point centre) {
    return Box{centre.X - tw / 2, centre.Y - h / 2, centre.X + tw / 2, centre.Y + h / 2};
  };
  auto baseline = [&](Point centre) { return Point{centre.X - textWidth / 2, centre.Y + drop}; };
  for (const Point& centre : request.Centres) {
    const Box box = boxAt(centre);
    if (Fits(box, textAt(centre), request, anyOwner)) {
      Put(request, box, baseline(centre), false, scene);
      return true;
    }
  }
  if (!request.MayMove) return false;
  // Further away, in rings around the tip, with a leader back to it.
  std::vector<Point> directions;
  const Point side = request.Side;
  const bool sided = side.X != 0 || side.Y != 0;
  if (sided) {
    for (const double turn : SideTurns) directions.push_back(Turned(side, turn));
  }
  if (!sided || !request.SideKept) {
    const Point first = sided ? side : Point{1, 0};
    for (int i = 0; i < AroundSteps; ++i) {
      directions.push_back(Turned(first, (sided ? 0 : 45) + 360.0 * i / AroundSteps));
    }
  }
  // First where the label itself lies nearer its owner than any other; then,
  // its leader saying whose it is, anywhere its leader starts at its owner.
  for (const bool relaxed : {anyOwner, true}) {
    for (int ring = 1; ring <= LeaderRings; ++ring) {
      const double r = ring * RingStep * h;
      for (const Point& u : directions) {
        const Point centre = request.Tip + (r + Extent(w, h, u)) * u;
        const Box box = boxAt(centre);
        if (Fits(box, textAt(centre), request, relaxed)) {
          Put(request, box, baseline(centre), true, scene);
          return true;
        }
      }
    }
    if (relaxed) break;
  }
  return false;
}

std::vector<LabelRequest> LabelPlacement::Place(std::vector<LabelRequest> requests, Scene& scene) {
  auto key = [](const LabelRequest& r) {
    return std::tuple(r.Rank, Rounded(r.Base.Y), Rounded(r.Base.X), Rounded(r.Tip.Y),
                      Rounded(r.Tip.X), std::string_view(r.Text.Text));
  };
  std::stable_sort(requests.begin(), requests.end(),
                   [&](const LabelRequest& a, const LabelRequest& b) { return key(a) < key(b); });
  std::vector<LabelRequest> unplaced;
  for (LabelRequest& request : requests) {
    if (!PlaceOne(request, scene) && request.Value) unplaced.push_back(std::move(request));
  }
  return unplaced;
}

}  // namespace kestrel
