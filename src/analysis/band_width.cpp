// Stage 2: the band width of the free degrees of freedom and the band itself.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "analysis/stages.h"
#include "core/allocation.h"
#include "core/errors.h"

namespace kestrel {

int BandWidthOf(const FrameModel& frame, const AnalysisWork& work) {
  auto fullyRestrained = [&work](int joint) {
    const JointDofs jd = DofsOf(joint);
    return IsRestrained(work, jd.X) && IsRestrained(work, jd.Y) && IsRestrained(work, jd.Rotation);
  };
  int width = 0;
  for (int m = 1; m <= work.MemberCount; ++m) {
    // The band runs from the end whose equations come first, whichever end is
    // named first. When one end has no free DOF the demand is the other end's
    // block either way.
    int j = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    int k = static_cast<int>(WholeNumber(frame.MemberEnd2[m]));
    if (FreeIndex(work, DofsOf(j).Rotation) > FreeIndex(work, DofsOf(k).Rotation)) std::swap(j, k);
    const JointDofs jd = DofsOf(j);
    const JointDofs kd = DofsOf(k);
    int demand = 0;
    if (fullyRestrained(j)) {
      demand = FreeIndex(work, kd.Rotation) - FreeIndex(work, kd.X) + 1;
    } else if (fullyRestrained(k)) {
      demand = FreeIndex(work, jd.Rotation) - FreeIndex(work, jd.X) + 1;
    } else {
      int lo = jd.X;
      while (IsRestrained(work, lo)) ++lo;
      int hi = kd.Rotation;
      while (IsRestrained(work, hi)) --hi;
      demand = FreeIndex(work, hi) - FreeIndex(work, lo) + 1;
    }
    width = std::max(width, demand);
  }
  return width;
}

void SetBandWidth(const FrameModel& frame, AnalysisWork& work) {
  work.Band.Release();
  const int width = BandWidthOf(frame, work);
  work.BandWidth = width;
  const long long entries = static_cast<long long>(work.FreeDofCount) * width;
  if (work.MemoryLimitBytes >= 0 &&
      entries > work.MemoryLimitBytes / static_cast<long long>(sizeof(double))) {
    RaiseError(ErrOutOfMemory, LocBandTooLarge);
  }
  AllocateOrRaise(LocBandStorage,
                  [&] { work.Band.AssignZeros(static_cast<std::size_t>(entries)); });
}

}  // namespace kestrel
