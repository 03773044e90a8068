// Frames built in code for the analysis tests: the benchmark's builders and
// a few helpers only the tests need.
#pragma once

#include <utility>

#include "bench/frame_builders.h"
#include "model/frame_model.h"
#include "support/frame_tables.h"

namespace kestrel::testing {

using namespace kestrel::frames;

// The same member described from its other end: ends and pinned flags swapped,
// loads measured from the new end 1 (a force in member axes reverses its
// direction with them; a moment keeps its sense and a load in X or Y its
// direction; a triangle rises toward the other end), and a temperature
// gradient between its faces taken the other way.
inline void DescribeFromOtherEnd(FrameModel& frame, int m) {
  std::swap(frame.MemberEnd1[m], frame.MemberEnd2[m]);
  std::swap(frame.MemberPinned[m].End1, frame.MemberPinned[m].End2);
  frame.MemberTempGradient[m] = -frame.MemberTempGradient[m];
  const float length = frame.MemberLength[m];
  for (int n = 1; n <= LoadTotal(frame, m); ++n) {
    MemberLoad& load = MemberLoadAt(frame, m, n);
    const LoadKindInfo* kind = FindLoadKind(load.LoadType);
    if (kind == nullptr) continue;
    if (kind->Direction == LoadDirection::MemberAxes && kind->Axis != LoadAxis::About) {
      load.LoadWeight = -load.LoadWeight;
    }
    if (!UsesLength(*kind)) {
      load.LoadStart = length - load.LoadStart;
      continue;
    }
    load.LoadStart = length - load.LoadStart - load.LoadLength;
    static constexpr std::pair<LoadKind, LoadKind> Mirrors[] = {
        {IncreasingToEnd2, IncreasingToEnd1},
        {IncreasingToEnd2X, IncreasingToEnd1X},
        {IncreasingToEnd2XProjected, IncreasingToEnd1XProjected},
        {IncreasingToEnd2Y, IncreasingToEnd1Y},
        {IncreasingToEnd2YProjected, IncreasingToEnd1YProjected}};
    for (const auto& [a, b] : Mirrors) {
      if (kind->Number == a || kind->Number == b) {
        load.LoadType = static_cast<float>(kind->Number == a ? b : a);
      }
    }
  }
  ComputeMemberGeometry(frame, m);
}

// True when every input field of the two frames is the same: the frame-level
// values and every table that describes the frame (results are not compared).
inline bool InputsEqual(const FrameModel& a, const FrameModel& b) {
  return a.JointCount == b.JointCount && a.MemberCount == b.MemberCount &&
         a.SupportedJointCount == b.SupportedJointCount && a.DofCount == b.DofCount &&
         a.ElasticModulus == b.ElasticModulus && a.Project == b.Project &&
         TablesThatDiffer(a, b, TableRole::Description).empty();
}

}  // namespace kestrel::testing
