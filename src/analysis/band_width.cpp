// Stage 2: the band width of the free degrees of freedom and the band itself.
#include <algorithm>
#include <cstddef>

#include "analysis/stages.h"
#include "core/allocation.h"
#include "core/errors.h"

namespace kestrel {

void SetBandWidth(const FrameModel& frame, AnalysisWork& work) {
  auto fullyRestrained = [&work](int joint) {
    const JointDofs jd = DofsOf(joint);
    return IsRestrained(work, jd.X) && IsRestrained(work, jd.Y) && IsRestrained(work, jd.Rotation);
  };
  int width = 0;
  for (int m = 1; m <= work.MemberCount; ++m) {
    // The band runs from the lower-numbered joint, whichever end it is.
    const int a = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    const int b = static_cast<int>(WholeNumber(frame.MemberEnd2[m]));
    const int j = std::min(a, b);
    const int k = std::max(a, b);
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
  work.BandWidth = width;

  work.Band.Release();
  const long long entries = static_cast<long long>(work.FreeDofCount) * width;
  if (work.MemoryLimitBytes >= 0 &&
      entries > work.MemoryLimitBytes / static_cast<long long>(sizeof(double))) {
    RaiseError(ErrOutOfMemory, LocBandTooLarge);
  }
  AllocateOrRaise(LocBandStorage,
                  [&] { work.Band.AssignZeros(static_cast<std::size_t>(entries)); });
}

}  // namespace kestrel
