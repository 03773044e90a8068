// What a member state's end forces leave unbalanced against its loads, by the
// tests' own statics: the end-2 forces less those that the end-1 forces and
// every load give there.
#pragma once

#include <vector>

#include "analysis/member_forces.h"
#include "support/member_load_statics.h"

namespace kestrel::testing {

inline SectionForces EndImbalance(const MemberState& state) {
  std::vector<LoadPart> parts;
  for (const FactoredLoad& load : state.Loads) {
    for (LoadPart part : PartsOf(load.Load, state.Direction)) {
      part.Weight *= load.Factor;
      parts.push_back(part);
    }
  }
  LoadEndForces f{};
  for (int i = 1; i <= 6; ++i) f[i] = state.EndForce[i];
  // Just past end 2, so that a point load on the end counts.
  const SectionForces reached = ForcesFromEnd1(f, parts, state.Length * (1 + 1.0E-12));
  return {f[4] - reached.Axial, -f[5] - reached.Shear, f[6] - reached.Moment};
}

}  // namespace kestrel::testing
