// Frames built in code: the generated buildings of the benchmarks, and the
// helpers that build small frames for the tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "model/frame_model.h"

namespace kestrel::frames {

struct Restraints {
  bool X = false, Y = false, Rotation = false;
};
constexpr Restraints Fixed{true, true, true};
constexpr Restraints Free{};
constexpr Restraints Pinned{true, true, false};
constexpr Restraints Roller{false, true, false};  // restrained in Y only

// A frame of the given size with reset storage, as the structure screen leaves it.
inline FrameModel NewFrame(int joints, int members, double elasticModulus) {
  FrameModel frame;
  frame.JointCount = static_cast<float>(joints);
  frame.MemberCount = static_cast<float>(members);
  frame.SupportedJointCount = 1;
  frame.DofCount = static_cast<float>(3 * joints);
  frame.FreeDofCount = frame.DofCount;
  frame.ElasticModulus = elasticModulus;
  ResetFrameStorage(frame);
  return frame;
}

inline void SetJoint(FrameModel& frame, int joint, float x, float y, Restraints r = Free,
                     std::array<float, 3> loads = {}) {
  const JointDofs d = DofsOf(joint);
  frame.JointX[joint] = x;
  frame.JointY[joint] = y;
  frame.DofRestrained[d.X] = r.X ? 1.0f : 0.0f;
  frame.DofRestrained[d.Y] = r.Y ? 1.0f : 0.0f;
  frame.DofRestrained[d.Rotation] = r.Rotation ? 1.0f : 0.0f;
  frame.DofLoad[d.X] = loads[0];
  frame.DofLoad[d.Y] = loads[1];
  frame.DofLoad[d.Rotation] = loads[2];
}

// Sets a member and its geometry (joints must be set first).
inline void SetMember(FrameModel& frame, int member, int end1, int end2, float inertia, float area,
                      bool pinned1 = false, bool pinned2 = false) {
  frame.MemberEnd1[member] = static_cast<float>(end1);
  frame.MemberEnd2[member] = static_cast<float>(end2);
  frame.MemberInertia[member] = inertia;
  frame.MemberArea[member] = area;
  frame.MemberPinned[member] = EndPair{pinned1 ? 1.0f : 0.0f, pinned2 ? 1.0f : 0.0f};
  ComputeMemberGeometry(frame, member);
}

inline void AddLoad(FrameModel& frame, int member, LoadKind type, float weight, float start,
                    float length = 0) {
  const int n = LoadTotal(frame, member) + 1;
  const MemberLoad load{static_cast<float>(type), weight, start, length};
  if (n <= MemberLoadSlots) {
    frame.MemberLoads[member][n] = load;
  } else {
    frame.MemberLoadsBeyond[member].push_back(load);
  }
  frame.MemberLoadCount[member] = static_cast<float>(n);
}

// Steel sections of the building frames (kN and m): HE 300 B columns, IPE 400 beams.
constexpr float SteelModulus = 2.1E+8f;
constexpr float ColumnInertia = 2.517E-4f, ColumnArea = 1.491E-2f;
constexpr float BeamInertia = 2.313E-4f, BeamArea = 8.446E-3f;

inline int BuildingJoint(int bays, int storey, int column) {
  return storey * (bays + 1) + column + 1;
}

// A beam of two spans of 10 along X on a pin and two rollers (E 2E+8, I 1E-4,
// A 1E-2), with a uniform load of total weight w over each span listed as
// {member, w}: the frame of pattern loading.
inline FrameModel TwoSpanBeam(const std::vector<std::pair<int, float>>& loads = {}) {
  FrameModel frame = NewFrame(3, 2, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 10, 0, Roller);
  SetJoint(frame, 3, 20, 0, Roller);
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  SetMember(frame, 2, 2, 3, 1.0E-4f, 1.0E-2f);
  for (const auto& [m, w] : loads) AddLoad(frame, m, UniformLoad, w, 0, 10);
  return frame;
}

// A building frame of 6 m bays and 3.5 m storeys on fixed bases, joints numbered
// storey by storey from the base, columns then beams storey by storey; gravity
// loads of 50 kN at every upper joint (25 kN at the ends of a floor) and wind
// loads of 10 kN at the left-hand joints.
inline FrameModel BuildingFrame(int bays, int storeys) {
  const int joints = (bays + 1) * (storeys + 1);
  const int members = storeys * (2 * bays + 1);
  FrameModel frame = NewFrame(joints, members, SteelModulus);
  for (int storey = 0; storey <= storeys; ++storey) {
    for (int column = 0; column <= bays; ++column) {
      const int j = BuildingJoint(bays, storey, column);
      const bool edge = column == 0 || column == bays;
      std::array<float, 3> loads{};
      if (storey > 0) loads = {column == 0 ? 10.0f : 0.0f, edge ? -25.0f : -50.0f, 0.0f};
      SetJoint(frame, j, 6.0f * static_cast<float>(column), 3.5f * static_cast<float>(storey),
               storey == 0 ? Fixed : Free, loads);
    }
  }
  int m = 0;
  for (int storey = 1; storey <= storeys; ++storey) {
    for (int column = 0; column <= bays; ++column) {
      SetMember(frame, ++m, BuildingJoint(bays, storey - 1, column),
                BuildingJoint(bays, storey, column), ColumnInertia, ColumnArea);
    }
    for (int bay = 0; bay < bays; ++bay) {
      SetMember(frame, ++m, BuildingJoint(bays, storey, bay), BuildingJoint(bays, storey, bay + 1),
                BeamInertia, BeamArea);
    }
  }
  return frame;
}

// New joint numbers for a building frame numbered column line by column line
// from the left, each line from its base up (for RenumberJoints): the band is
// then as wide as a whole column line.
inline std::vector<int> ColumnLineNumbering(int bays, int storeys) {
  std::vector<int> newNumber(static_cast<std::size_t>((bays + 1) * (storeys + 1) + 1));
  for (int storey = 0; storey <= storeys; ++storey) {
    for (int column = 0; column <= bays; ++column) {
      newNumber[static_cast<std::size_t>(BuildingJoint(bays, storey, column))] =
          column * (storeys + 1) + storey + 1;
    }
  }
  return newNumber;
}

// New joint numbers 1..joints in an order drawn from seed (for RenumberJoints):
// the band then spans nearly the whole frame unless the equations are ordered.
inline std::vector<int> RandomNumbering(int joints, unsigned long seed) {
  std::vector<int> newNumber(static_cast<std::size_t>(joints) + 1);
  for (int j = 0; j <= joints; ++j) newNumber[static_cast<std::size_t>(j)] = j;
  std::mt19937_64 random(seed);
  std::shuffle(newNumber.begin() + 1, newNumber.end(), random);
  return newNumber;
}

// A building frame with more to it: pinned braces across every second bay
// (inclined members), beams pinned at one end or both in turn, member loads of
// all five kinds, part-length ones included, and joint moments. Stable: every
// joint keeps a rigid column.
inline FrameModel MixedFrame(int bays, int storeys, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const int joints = (bays + 1) * (storeys + 1);
  const int braces = storeys * ((bays + 1) / 2);
  const int members = storeys * (2 * bays + 1) + braces;
  FrameModel frame = NewFrame(joints, members, SteelModulus);
  for (int storey = 0; storey <= storeys; ++storey) {
    for (int column = 0; column <= bays; ++column) {
      const int j = BuildingJoint(bays, storey, column);
      std::array<float, 3> loads{};
      if (storey > 0) loads = {20 * unit(random) - 5, -40 * unit(random), 10 * unit(random) - 5};
      SetJoint(frame, j, 6.0f * static_cast<float>(column) + unit(random),
               3.5f * static_cast<float>(storey) + 0.5f * unit(random),
               storey == 0 ? (column % 2 == 0 ? Fixed : Pinned) : Free, loads);
    }
  }
  int m = 0;
  for (int storey = 1; storey <= storeys; ++storey) {
    for (int column = 0; column <= bays; ++column) {
      ++m;
      SetMember(frame, m, BuildingJoint(bays, storey - 1, column),
                BuildingJoint(bays, storey, column), ColumnInertia, ColumnArea);
      if (column % 2 == 1)
        AddLoad(frame, m, UniformLoad, 8 * unit(random) - 4, 0, frame.MemberLength[m]);
    }
    for (int bay = 0; bay < bays; ++bay) {
      ++m;
      const int pins = (storey + bay) % 4;  // 0 rigid, 1 pinned at end 1, 2 at end 2, 3 both
      SetMember(frame, m, BuildingJoint(bays, storey, bay), BuildingJoint(bays, storey, bay + 1),
                BeamInertia, BeamArea, pins == 1 || pins == 3, pins == 2 || pins == 3);
      const float length = frame.MemberLength[m];
      const float start = 0.3f * length * unit(random);
      const float span = (length - start) * (0.5f + 0.5f * unit(random));
      AddLoad(frame, m, PointLoad, -30 * unit(random), length * unit(random));
      AddLoad(frame, m, UniformLoad, -60 * unit(random), start, span);
      AddLoad(frame, m, IncreasingToEnd2, -20 * unit(random), start, span);
      AddLoad(frame, m, IncreasingToEnd1, -20 * unit(random), 0.2f * length, 0.7f * length);
      AddLoad(frame, m, AxialLoad, 10 * unit(random) - 5, length * unit(random));
    }
    for (int bay = 0; bay < bays; bay += 2) {
      ++m;
      SetMember(frame, m, BuildingJoint(bays, storey - 1, bay),
                BuildingJoint(bays, storey, bay + 1), 1.0E-6f, 2.0E-3f, true, true);
      AddLoad(frame, m, PointLoad, 5 * unit(random), 0.5f * frame.MemberLength[m]);
    }
  }
  return frame;
}

// Five load cases of a building frame, each a frame of its own: its gravity
// joint loads (G), a uniform load of 20 a length on every beam (Q), wind of 10
// from the left and from the right at the edge joints (WL, WR), snow of 6 a
// length on the roof beams (S).
inline std::vector<std::pair<const char*, FrameModel>> BuildingCases(int bays, int storeys) {
  const FrameModel base = BuildingFrame(bays, storeys);
  std::vector<std::pair<const char*, FrameModel>> cases;
  for (const char* name : {"G", "Q", "WL", "WR", "S"}) cases.push_back({name, base});
  for (std::size_t c = 0; c < cases.size(); ++c) {
    FrameModel& f = cases[c].second;
    for (int j = 1; j <= JointTotal(f); ++j) {
      const JointDofs d = DofsOf(j);
      const bool left = (j - 1) % (bays + 1) == 0, right = j % (bays + 1) == 0;
      if (c != 0) f.DofLoad[d.Y] = 0;
      f.DofLoad[d.X] = (c == 2 && left && j > bays + 1)    ? 10.0f
                       : (c == 3 && right && j > bays + 1) ? -10.0f
                                                           : 0.0f;
    }
  }
  const int perStorey = 2 * bays + 1;
  for (int m = 1; m <= MemberTotal(base); ++m) {
    const bool beam = (m - 1) % perStorey > bays;
    const bool roof = m > perStorey * (storeys - 1);
    const float length = base.MemberLength[m];
    if (beam) AddLoad(cases[1].second, m, UniformLoad, -20 * length, 0, length);
    if (beam && roof) AddLoad(cases[4].second, m, UniformLoad, -6 * length, 0, length);
  }
  return cases;
}

// Ten combinations of those cases, one "NAME = EXPR" each.
inline std::vector<const char*> BuildingCombinationTexts() {
  return {"ULS1 = 1.35*G + 1.5*Q",
          "ULS2 = 1.35*G + 1.5*Q + 0.9*WL",
          "ULS3 = 1.35*G + 1.5*Q + 0.9*WR",
          "ULS4 = 1.35*G + 1.5*WL + 1.05*Q",
          "ULS5 = 1.35*G + 1.5*WR + 1.05*Q",
          "ULS6 = G + 1.5*WL",
          "ULS7 = G + 1.5*WR",
          "ULS8 = 1.35*G + 1.5*S + 1.05*Q",
          "SLS1 = G + Q",
          "SLS2 = G + 0.5*Q + 0.6*WL"};
}

// The same frame with joint j renamed newNumber[j] (1-based, a permutation).
inline FrameModel RenumberJoints(const FrameModel& frame, const std::vector<int>& newNumber) {
  FrameModel out = frame;
  const int joints = JointTotal(frame);
  for (int j = 1; j <= joints; ++j) {
    const int to = newNumber[static_cast<std::size_t>(j)];
    out.JointX[to] = frame.JointX[j];
    out.JointY[to] = frame.JointY[j];
    const JointDofs from = DofsOf(j);
    const JointDofs dest = DofsOf(to);
    for (int i = 0; i < 3; ++i) {
      out.DofRestrained[dest.X + i] = frame.DofRestrained[from.X + i];
      out.DofLoad[dest.X + i] = frame.DofLoad[from.X + i];
    }
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    out.MemberEnd1[m] =
        static_cast<float>(newNumber[static_cast<std::size_t>(WholeNumber(frame.MemberEnd1[m]))]);
    out.MemberEnd2[m] =
        static_cast<float>(newNumber[static_cast<std::size_t>(WholeNumber(frame.MemberEnd2[m]))]);
  }
  ComputeMemberGeometry(out);
  return out;
}

}  // namespace kestrel::frames
