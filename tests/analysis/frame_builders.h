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
// loads measured from the new end 1 (their direction in member axes reverses).
inline void DescribeFromOtherEnd(FrameModel& frame, int m) {
  std::swap(frame.MemberEnd1[m], frame.MemberEnd2[m]);
  std::swap(frame.MemberPinned[m].End1, frame.MemberPinned[m].End2);
  const float length = frame.MemberLength[m];
  for (int n = 1; n <= LoadTotal(frame, m); ++n) {
    MemberLoad& load = MemberLoadAt(frame, m, n);
    load.LoadWeight = -load.LoadWeight;
    switch (WholeNumber(load.LoadType)) {
      case PointLoad:
      case AxialLoad:
        load.LoadStart = length - load.LoadStart;
        break;
      case IncreasingToEnd2:
      case IncreasingToEnd1:
        load.LoadType = static_cast<float>(
            WholeNumber(load.LoadType) == IncreasingToEnd2 ? IncreasingToEnd1 : IncreasingToEnd2);
        [[fallthrough]];
      default:
        load.LoadStart = length - load.LoadStart - load.LoadLength;
        break;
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
