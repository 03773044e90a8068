// Stage 2, first step: the order of the equations. The band, and with it the
// work and the storage of the decomposition, is set by how far apart the
// equations of a member's two joints are numbered. The joints are therefore
// given an order that keeps the joints of each member close whatever numbers
// the user gave them, and each joint's free DOF stay together in X, Y,
// rotation order. Joint numbers and every result are those of the user's
// numbering: only the equation of each DOF changes.
//
// Three orders are tried besides the user's, and the narrowest band is taken:
// reverse Cuthill-McKee on the joints joined by members, which suits any
// frame, and the two sweeps an engineer numbers a frame on a grid by, floor by
// floor (by Y, then X) and column line by column line (by X, then Y). On a
// regular grid the sweep across the short side gives the narrowest band there
// is; reverse Cuthill-McKee numbers such a grid along its diagonals, one joint
// wider.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/stages.h"
#include "core/allocation.h"

namespace kestrel {
namespace {

// Breadth-first searches that look for a far-off starting joint stop after
// this many; each one usually finds it in two or three.
constexpr int MaxStartSearches = 8;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// What the band of an order depends on, gathered once from the frame.
struct Coupling {
  std::vector<int> FreeDofs;    // per joint (1..JointCount)
  std::vector<int> InDofOrder;  // per joint: the free DOF of the joints numbered below it
  // The joints of each member whose two joints both have free DOF.
  std::vector<std::pair<int, int>> Pairs;
  // The largest demand of the members with an end without free DOF: the
  // other end's block, whatever the order.
  int FixedDemand = 0;
};

Coupling GatherCoupling(const FrameModel& frame, const AnalysisWork& work) {
  Coupling c;
  const auto size = At(work.JointCount) + 1;
  c.FreeDofs.assign(size, 0);
  c.InDofOrder.assign(size, 0);
  for (int j = 1; j <= work.JointCount; ++j) {
    const JointDofs jd = DofsOf(j);
    c.InDofOrder[At(j)] = jd.X - 1 - work.RestraintsUpTo[At(jd.X) - 1];
    c.FreeDofs[At(j)] = jd.Rotation - work.RestraintsUpTo[At(jd.Rotation)] - c.InDofOrder[At(j)];
  }
  c.Pairs.reserve(At(work.MemberCount));
  for (int m = 1; m <= work.MemberCount; ++m) {
    const int a = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    const int b = static_cast<int>(WholeNumber(frame.MemberEnd2[m]));
    if (c.FreeDofs[At(a)] > 0 && c.FreeDofs[At(b)] > 0) {
      c.Pairs.emplace_back(a, b);
      continue;
    }
    // Counted from the block's X to its rotation, as SetBandWidth counts it.
    const int other = c.FreeDofs[At(a)] > 0 ? a : b;
    const JointDofs od = DofsOf(other);
    c.FixedDemand =
        std::max(c.FixedDemand, FreeIndex(work, od.Rotation) - FreeIndex(work, od.X) + 1);
  }
  return c;
}

// The band width (as BandWidthOf finds it) of the order that puts before[j]
// free DOF ahead of joint j's.
int WidthOfOrder(const Coupling& c, const std::vector<int>& before) {
  int width = c.FixedDemand;
  for (const auto& [a, b] : c.Pairs) {
    const int startA = before[At(a)], startB = before[At(b)];
    const int endA = startA + c.FreeDofs[At(a)], endB = startB + c.FreeDofs[At(b)];
    width = std::max(width, std::max(endA, endB) - std::min(startA, startB));
  }
  return width;
}

// The free DOF ahead of each joint when the joints take the order given.
void PlaceInOrder(const Coupling& c, const std::vector<int>& order, std::vector<int>& before) {
  int placed = 0;
  for (int j : order) {
    before[At(j)] = placed;
    placed += c.FreeDofs[At(j)];
  }
}

// The joints joined by members, as adjacency lists: the neighbours of joint j
// are Neighbour[First[j] .. First[j + 1] - 1]. A member joins two joints only
// when both have a free DOF: a joint without one has no equation to couple.
struct JointGraph {
  std::vector<int> First;      // 1..JointCount + 1
  std::vector<int> Neighbour;  // two entries a member
  int Degree(int j) const { return First[At(j) + 1] - First[At(j)]; }
};

JointGraph JoinedJoints(const Coupling& c, int joints) {
  JointGraph graph;
  graph.First.assign(At(joints) + 2, 0);
  for (const auto& [a, b] : c.Pairs) {
    if (a == b) continue;
    ++graph.First[At(a) + 1];
    ++graph.First[At(b) + 1];
  }
  // First[j + 1] holds the degree of j; summed, First[j] is where j's list starts.
  for (std::size_t j = 1; j < graph.First.size(); ++j) graph.First[j] += graph.First[j - 1];
  graph.Neighbour.resize(At(graph.First.back()));
  std::vector<int> next(graph.First.begin(), graph.First.end() - 1);
  for (const auto& [a, b] : c.Pairs) {
    if (a == b) continue;
    graph.Neighbour[At(next[At(a)]++)] = b;
    graph.Neighbour[At(next[At(b)]++)] = a;
  }
  return graph;
}

// Scratch of the ordering, one entry a joint, allocated once.
struct OrderScratch {
  std::vector<int> Queue;     // the joints a search reached, level by level
  std::vector<char> Reached;  // 1 while a search has reached the joint
  std::vector<char> Placed;   // 1 once the joint has its place in the order
};

struct SearchResult {
  int Levels = 0;
  int LastLevelStart = 0;  // in Queue; the last level runs to Count
  int Count = 0;
};

// Breadth-first search from root; leaves the joints reached in
// scratch.Queue, level by level, and clears its marks again.
SearchResult SearchFrom(const JointGraph& graph, int root, OrderScratch& scratch) {
  int* queue = scratch.Queue.data();
  SearchResult result;
  queue[0] = root;
  scratch.Reached[At(root)] = 1;
  int levelStart = 0, levelEnd = 1, tail = 1;
  while (levelStart < levelEnd) {
    ++result.Levels;
    result.LastLevelStart = levelStart;
    for (int i = levelStart; i < levelEnd; ++i) {
      const auto v = At(queue[i]);
      for (int p = graph.First[v]; p < graph.First[v + 1]; ++p) {
        const int u = graph.Neighbour[At(p)];
        char& reached = scratch.Reached[At(u)];
        if (reached != 0) continue;
        reached = 1;
        queue[tail++] = u;
      }
    }
    levelStart = levelEnd;
    levelEnd = tail;
  }
  result.Count = tail;
  for (int i = 0; i < tail; ++i) scratch.Reached[At(queue[i])] = 0;
  return result;
}

// A joint at the far end of the connected part that holds first: a search
// from it takes as many levels to reach the whole part as from any joint
// tried. Each try starts from the joint of least degree in the last level of
// the search before, for as long as the levels grow.
int FarJoint(const JointGraph& graph, int first, OrderScratch& scratch) {
  int root = first;
  SearchResult search = SearchFrom(graph, root, scratch);
  for (int tries = 1; tries < MaxStartSearches; ++tries) {
    int candidate = scratch.Queue[At(search.LastLevelStart)];
    for (int i = search.LastLevelStart + 1; i < search.Count; ++i) {
      const int v = scratch.Queue[At(i)];
      const int dv = graph.Degree(v), dc = graph.Degree(candidate);
      if (dv < dc || (dv == dc && v < candidate)) candidate = v;
    }
    const SearchResult next = SearchFrom(graph, candidate, scratch);
    if (next.Levels <= search.Levels) break;
    root = candidate;
    search = next;
  }
  return root;
}

// The joints in reverse Cuthill-McKee order: each connected part, taken by
// its lowest joint number, numbered breadth first from its far joint with
// the neighbours of each joint in increasing degree; then the whole reversed.
std::vector<int> ReverseCuthillMcKee(const JointGraph& graph, int joints) {
  const auto size = At(joints) + 1;
  OrderScratch scratch;
  scratch.Queue.resize(size);
  scratch.Reached.assign(size, 0);
  scratch.Placed.assign(size, 0);
  std::vector<int> order;
  order.reserve(size);
  auto byDegree = [&graph](int x, int y) {
    const int dx = graph.Degree(x), dy = graph.Degree(y);
    return dx != dy ? dx < dy : x < y;
  };
  for (int first = 1; first <= joints; ++first) {
    if (scratch.Placed[At(first)] != 0) continue;
    const int start = graph.Degree(first) == 0 ? first : FarJoint(graph, first, scratch);
    std::size_t head = order.size();
    order.push_back(start);
    scratch.Placed[At(start)] = 1;
    while (head < order.size()) {
      const auto v = At(order[head++]);
      const std::size_t added = order.size();
      for (int p = graph.First[v]; p < graph.First[v + 1]; ++p) {
        const int u = graph.Neighbour[At(p)];
        char& placed = scratch.Placed[At(u)];
        if (placed != 0) continue;
        placed = 1;
        order.push_back(u);
      }
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(added), order.end(), byDegree);
    }
  }
  std::reverse(order.begin(), order.end());
  return order;
}

// A finite coordinate as a key that sorts as the number does (-0 as 0).
std::uint64_t SortKey(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value + 0.0f);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

struct Place {
  std::uint64_t Key;
  int Joint;
};

// Sorts places by key, equal keys kept in the order given: a byte at a time
// from the lowest, skipping the bytes that all keys share.
void SortByKey(std::vector<Place>& places) {
  std::vector<Place> sorted(places.size());
  for (int shift = 0; shift < 64; shift += 8) {
    std::size_t start[257] = {};
    for (const Place& p : places) ++start[((p.Key >> shift) & 0xFF) + 1];
    if (std::find(start + 1, start + 257, places.size()) != start + 257) continue;
    for (int i = 1; i <= 256; ++i) start[i] += start[i - 1];
    for (const Place& p : places) sorted[start[(p.Key >> shift) & 0xFF]++] = p;
    places.swap(sorted);
  }
}

// The joints swept by rows of equal Y in increasing X (floors), or by rows of
// equal X in increasing Y (column lines); equal places by joint number.
// Coordinates must be finite.
std::vector<int> Sweep(const FrameModel& frame, int joints, bool floors) {
  std::vector<Place> places(At(joints));
  for (int j = 1; j <= joints; ++j) {
    const std::uint64_t x = SortKey(frame.JointX[j]), y = SortKey(frame.JointY[j]);
    places[At(j) - 1] = {floors ? y << 32 | x : x << 32 | y, j};
  }
  SortByKey(places);
  std::vector<int> order(places.size());
  for (std::size_t i = 0; i < places.size(); ++i) order[i] = places[i].Joint;
  return order;
}

bool CoordinatesFinite(const FrameModel& frame, int joints) {
  for (int j = 1; j <= joints; ++j) {
    if (!std::isfinite(frame.JointX[j]) || !std::isfinite(frame.JointY[j])) return false;
  }
  return true;
}

// The narrowest order found and its width; Shift (per joint, what the order
// adds to the equations of ascending DOF order) is empty when none is
// narrower than the user's numbering, of width UserWidth.
struct Narrowest {
  std::vector<int> Shift;
  int Width = 0;
  int UserWidth = 0;
};

Narrowest NarrowestOrder(const FrameModel& frame, const AnalysisWork& work) {
  const int joints = work.JointCount;
  const Coupling coupling = GatherCoupling(frame, work);
  Narrowest best;
  best.UserWidth = best.Width = WidthOfOrder(coupling, coupling.InDofOrder);
  std::vector<int> before(At(joints) + 1, 0);
  auto consider = [&](const std::vector<int>& order) {
    PlaceInOrder(coupling, order, before);
    const int width = WidthOfOrder(coupling, before);
    if (width < best.Width) {
      best.Width = width;
      best.Shift.swap(before);
      before.resize(best.Shift.size());
    }
  };
  consider(ReverseCuthillMcKee(JoinedJoints(coupling, joints), joints));
  if (CoordinatesFinite(frame, joints)) {
    consider(Sweep(frame, joints, true));
    consider(Sweep(frame, joints, false));
  }
  if (!best.Shift.empty()) {
    for (int j = 1; j <= joints; ++j) best.Shift[At(j)] -= coupling.InDofOrder[At(j)];
  }
  return best;
}

// Puts the order given by shift in force, moving the load vector's free
// entries and the DOF of each equation to their new equations.
void RenumberFreeEquations(AnalysisWork& work, std::vector<int>&& shift) {
  const int n = work.FreeDofCount;
  std::vector<double> load(At(n) + 1);
  work.EquationShift = std::move(shift);
  for (int e = 1; e <= n; ++e) {
    load[At(FreeIndex(work, work.DofOfEquation[At(e)]))] = work.CombinedLoad[At(e)];
  }
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    if (!IsRestrained(work, dof)) work.DofOfEquation[At(FreeIndex(work, dof))] = dof;
  }
  std::copy(load.begin() + 1, load.end(), work.CombinedLoad.begin() + 1);
}

}  // namespace

void OrderEquations(const FrameModel& frame, AnalysisWork& work) {
  work.EquationShift.clear();
  if (!work.ReorderEquations || work.Status != AnalysisStatus::Solved || work.FreeDofCount == 0) {
    return;
  }
  AllocateOrRaise(LocEquationOrderStorage, [&] {
    Narrowest best = NarrowestOrder(frame, work);
    // The widths compared are those SetBandWidth will find.
    assert(best.UserWidth == BandWidthOf(frame, work));
    if (best.Shift.empty()) return;  // the user's numbering is as narrow already
    RenumberFreeEquations(work, std::move(best.Shift));
    assert(best.Width == BandWidthOf(frame, work));
  });
}

}  // namespace kestrel
