// The frames an engineer's pictures are tried on, and what every label of a
// picture must do: belong to a member or joint and lie nearer to it than to
// any other (its leader's start, for a label moved away), stay on the side of
// its member its diagram is drawn on, and cover no support symbol, joint
// number or other label. The same frames numbered another way, members stored
// from their other end, draw the same picture.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "analysis/frame_builders.h"
#include "drawing/scene.h"
#include "model/frame_model.h"
#include "support/picture_frames.h"

namespace kestrel::testing {

// A gable frame: columns 4 high at 0 and 10, the ridge at 5, 6 high; fixed
// feet, a uniform load down each rafter and wind at the eaves.
inline FrameModel GableFrame() {
  FrameModel frame = NewFrame(5, 4, 2.1E+8);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 4, Free, {6, 0, 0});
  SetJoint(frame, 3, 5, 6);
  SetJoint(frame, 4, 10, 4);
  SetJoint(frame, 5, 10, 0, Fixed);
  SetMember(frame, 1, 1, 2, 2.5E-4f, 1.5E-2f);
  SetMember(frame, 2, 2, 3, 1.2E-4f, 8E-3f);
  SetMember(frame, 3, 3, 4, 1.2E-4f, 8E-3f);
  SetMember(frame, 4, 4, 5, 2.5E-4f, 1.5E-2f);
  AddLoad(frame, 2, UniformLoad, -27, 0, frame.MemberLength[2]);
  AddLoad(frame, 3, UniformLoad, -27, 0, frame.MemberLength[3]);
  return frame;
}

// Members at odd angles: a bent of three inclined members on a pin and a
// fixed foot, a strut from the first joint to the middle of the far member.
inline FrameModel OddAnglesFrame() {
  FrameModel frame = NewFrame(5, 5, 2.1E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 3.7f, 5.1f, Free, {0, -12, 0});
  SetJoint(frame, 3, 9.2f, 4.3f);
  SetJoint(frame, 4, 12, -1.5f, Fixed);
  SetJoint(frame, 5, 10.6f, 1.4f);
  SetMember(frame, 1, 1, 2, 1E-4f, 1E-2f);
  SetMember(frame, 2, 2, 3, 1E-4f, 1E-2f);
  SetMember(frame, 3, 3, 5, 1E-4f, 1E-2f);
  SetMember(frame, 4, 4, 5, 1E-4f, 1E-2f);
  SetMember(frame, 5, 1, 5, 2E-5f, 4E-3f, true, true);
  AddLoad(frame, 2, PointLoad, -18, 2.1f);
  AddLoad(frame, 3, IncreasingToEnd2, 7.5f, 0, frame.MemberLength[3]);
  return frame;
}

// A portal with a bracket 0.1 long at its right eave carrying a point load.
inline FrameModel StubFrame() {
  FrameModel frame = NewFrame(5, 4, 2.1E+8);
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 4);
  SetJoint(frame, 3, 8, 4);
  SetJoint(frame, 4, 8, 0, Fixed);
  SetJoint(frame, 5, 8.1f, 4, Free, {0, -15, 0});
  SetMember(frame, 1, 1, 2, 2E-4f, 1E-2f);
  SetMember(frame, 2, 2, 3, 3E-4f, 1E-2f);
  SetMember(frame, 3, 3, 4, 2E-4f, 1E-2f);
  SetMember(frame, 4, 3, 5, 3E-4f, 1E-2f);
  AddLoad(frame, 2, UniformLoad, -32, 0, 8);
  return frame;
}

// A frame of 26 members: columns at 0, 5, 11 and 16 over three floors of 3.5,
// a gable on the roof with its ridge at 8, 13 high, a brace in each floor of
// the middle bay, beam loads of every kind, wind at the left.
inline FrameModel ThreeFloorFrame() {
  const float xs[] = {0, 5, 11, 16};
  FrameModel frame = NewFrame(17, 26, 2.1E+8);
  auto joint = [](int floor, int column) { return 4 * floor + column + 1; };
  for (int floor = 0; floor <= 3; ++floor) {
    for (int c = 0; c < 4; ++c) {
      const std::array<float, 3> wind = {floor > 0 && c == 0 ? 8.0f : 0.0f, 0, 0};
      SetJoint(frame, joint(floor, c), xs[c], 3.5f * static_cast<float>(floor),
               floor == 0 ? Fixed : Free, wind);
    }
  }
  SetJoint(frame, 17, 8, 13);
  int m = 0;
  for (int floor = 1; floor <= 3; ++floor) {
    for (int c = 0; c < 4; ++c)
      SetMember(frame, ++m, joint(floor - 1, c), joint(floor, c), 3E-4f, 1.5E-2f);
  }
  for (int floor = 1; floor <= 3; ++floor) {
    for (int c = 0; c < 3; ++c)
      SetMember(frame, ++m, joint(floor, c), joint(floor, c + 1), 2E-4f, 1E-2f);
  }
  SetMember(frame, ++m, joint(3, 0), 17, 1E-4f, 8E-3f);
  SetMember(frame, ++m, joint(3, 3), 17, 1E-4f, 8E-3f);
  for (int floor = 1; floor <= 3; ++floor) {
    SetMember(frame, ++m, joint(floor - 1, 1), joint(floor, 2), 1E-5f, 3E-3f, true, true);
  }
  // Members 13..21 are the beams floor by floor, 22 and 23 the rafters.
  AddLoad(frame, 13, UniformLoad, -25, 0, 5);
  AddLoad(frame, 14, PointLoad, -40, 2.5f);
  AddLoad(frame, 15, UniformLoad, -50, 0, 5);
  AddLoad(frame, 16, IncreasingToEnd2, -18, 1, 3);
  AddLoad(frame, 17, UniformLoad, -30, 0, 6);
  AddLoad(frame, 17, PointLoad, -12, 4);
  AddLoad(frame, 18, IncreasingToEnd1, -20, 0, 5);
  AddLoad(frame, 20, UniformLoad, -36, 0, 6);
  AddLoad(frame, 22, UniformLoad, -9, 0, frame.MemberLength[22]);
  AddLoad(frame, 23, UniformLoad, 5, 0, frame.MemberLength[23]);  // drawn from 16: +y is down
  AddLoad(frame, 5, AxialLoad, -6, 1.5f);
  return frame;
}

// Every member of the corpus is stored from its lower-numbered joint, as a
// frame file keeps it, so that the frame read back from its file is this one.
struct CorpusFrame {
  const char* Name;
  FrameModel Frame;
};

// The frames of the pictures' tests: the portal, the gable, odd angles, the
// 0.1 stub, the three floors with braces, 20 storeys and 10 bays.
inline std::vector<CorpusFrame> PictureCorpus() {
  return {{"PORTAL", PicturePortal()},   {"GABLE", GableFrame()},
          {"ODD", OddAnglesFrame()},     {"STUB", StubFrame()},
          {"FLOORS", ThreeFloorFrame()}, {"STOREYS", BuildingFrame(2, 20)},
          {"BAYS", BuildingFrame(10, 2)}};
}

// The same frame numbered the other way round: joint j becomes n + 1 - j and
// member m becomes M + 1 - m, each member stored from its lower-numbered
// joint as the frame file and the member screen keep it (so that every
// member's loads are measured from its other end).
inline FrameModel Renumbered(const FrameModel& frame) {
  const int joints = JointTotal(frame), members = MemberTotal(frame);
  std::vector<int> newNumber(static_cast<std::size_t>(joints) + 1);
  for (int j = 1; j <= joints; ++j) newNumber[static_cast<std::size_t>(j)] = joints + 1 - j;
  const FrameModel joined = RenumberJoints(frame, newNumber);
  FrameModel out = joined;
  for (int m = 1; m <= members; ++m) {
    const int to = members + 1 - m;
    out.MemberEnd1[to] = joined.MemberEnd1[m];
    out.MemberEnd2[to] = joined.MemberEnd2[m];
    out.MemberPinned[to] = joined.MemberPinned[m];
    out.MemberInertia[to] = joined.MemberInertia[m];
    out.MemberArea[to] = joined.MemberArea[m];
    out.MemberLoadCount[to] = joined.MemberLoadCount[m];
    out.MemberLoads[to] = joined.MemberLoads[m];
  }
  ComputeMemberGeometry(out);
  for (int m = 1; m <= members; ++m) {
    if (out.MemberEnd2[m] < out.MemberEnd1[m]) DescribeFromOtherEnd(out, m);
  }
  return out;
}

// ------------------------------------------------------------------ checks

inline double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, dd = dx * dx + dy * dy;
  const double t = dd > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / dd, 0.0, 1.0) : 0;
  return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

// Whether the segments ab and cd cross.
inline bool Cross(Point a, Point b, Point c, Point d) {
  auto side = [](Point p, Point q, Point r) {
    return (q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X);
  };
  const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// The distance from the box to the segment: 0 where the segment enters the
// box, else the least of its ends' distances to the box's edges and the box's
// corners' distances to it.
inline double BoxDistance(const Box& box, Point a, Point b) {
  auto inside = [&](Point p) {
    return p.X > box.X0 && p.X < box.X1 && p.Y > box.Y0 && p.Y < box.Y1;
  };
  const Point corners[] = {{box.X0, box.Y0}, {box.X1, box.Y0}, {box.X1, box.Y1}, {box.X0, box.Y1}};
  if (inside(a) || inside(b)) return 0;
  double d = HUGE_VAL;
  for (int i = 0; i < 4; ++i) {
    const Point c = corners[i], e = corners[(i + 1) % 4];
    if (Cross(a, b, c, e)) return 0;
    d = std::min(
        {d, DistanceToSegment(c, a, b), DistanceToSegment(a, c, e), DistanceToSegment(b, c, e)});
  }
  return d;
}

struct PageMember {
  int Number;
  Point A, B;
};

// The members as a panel draws them.
inline std::vector<PageMember> PageMembers(const FrameModel& frame, const FrameTransform& page) {
  std::vector<PageMember> members;
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const int j = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    const int k = static_cast<int>(WholeNumber(frame.MemberEnd2[m]));
    members.push_back({m, page.Page(frame.JointX[j], frame.JointY[j]),
                       page.Page(frame.JointX[k], frame.JointY[k])});
  }
  return members;
}

// What is wrong with the labels of a picture of the frame: each owned label
// lies nearer to its own member or joint than to any other (its anchor when it
// has a leader, its box otherwise), and no label covers another, a support
// symbol or a joint number. One text each.
inline std::vector<std::string> LabelFaults(const FrameModel& frame, const Scene& scene) {
  std::vector<std::string> faults;
  if (scene.Panels.empty()) return {"no panel"};
  const FrameTransform& page = scene.Panels.front().Frame;
  const std::vector<PageMember> members = PageMembers(frame, page);
  auto jointAt = [&](int j) { return page.Page(frame.JointX[j], frame.JointY[j]); };
  std::vector<Box> supports;
  // A support symbol's box, from its shapes near each supported joint.
  for (const Shape& s : scene.Shapes) {
    if (s.Of != Part::Support) continue;
    for (const Point& p : s.Points)
      supports.push_back({p.X - 0.5, p.Y - 0.5, p.X + 0.5, p.Y + 0.5});
  }
  std::vector<std::pair<Box, const Label*>> placed;
  for (const Label& l : scene.Labels) {
    if (l.Of == Part::Table || l.Of == Part::Legend || l.Of == Part::Note) continue;
    const Box box = LabelBox(l);
    placed.push_back({box, &l});
    if (l.Owner.Kind == OwnerKind::None) continue;
    const std::string name = "\"" + l.Text + "\"";
    if (l.Owner.Kind == OwnerKind::Member) {
      double own = HUGE_VAL, other = HUGE_VAL;
      for (const PageMember& m : members) {
        const double d =
            l.Leader ? DistanceToSegment(l.Anchor, m.A, m.B) : BoxDistance(box, m.A, m.B);
        (m.Number == l.Owner.Number ? own : other) =
            std::min(m.Number == l.Owner.Number ? own : other, d);
      }
      if (!(own < other + 0.05)) {
        faults.push_back(name + " of member " + std::to_string(l.Owner.Number) +
                         " lies nearer another");
      }
    } else {
      double own = HUGE_VAL, other = HUGE_VAL;
      for (int j = 1; j <= JointTotal(frame); ++j) {
        const Point p = jointAt(j);
        const Point c =
            l.Leader ? l.Anchor
                     : Point{std::clamp(p.X, box.X0, box.X1), std::clamp(p.Y, box.Y0, box.Y1)};
        const double d = std::hypot(c.X - p.X, c.Y - p.Y);
        (j == l.Owner.Number ? own : other) = std::min(j == l.Owner.Number ? own : other, d);
      }
      if (!(own < other + 0.05)) {
        faults.push_back(name + " of joint " + std::to_string(l.Owner.Number) +
                         " lies nearer another");
      }
    }
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    for (std::size_t k = i + 1; k < placed.size(); ++k) {
      if (Overlap(placed[i].first, placed[k].first)) {
        faults.push_back("\"" + placed[i].second->Text + "\" covers \"" + placed[k].second->Text +
                         "\"");
      }
    }
    for (const Box& s : supports) {
      if (Overlap(placed[i].first, s)) {
        faults.push_back("\"" + placed[i].second->Text + "\" covers a support symbol");
        break;
      }
    }
  }
  return faults;
}

}  // namespace kestrel::testing
