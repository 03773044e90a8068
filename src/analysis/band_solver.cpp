// Stages 4 and 6: the factorisation of the band and the two substitutions.
#include "analysis/band_solver.h"

#include <algorithm>
#include <cmath>

#include "analysis/band_kernel.h"
#include "core/errors.h"

namespace kestrel {

// FactoriseBand returns 0 on success or the 1-based equation whose pivot failed, so its result
// doubles as FailedEquation; success leaves Status as it was.
void DecomposeBand(AnalysisWork& work) {
  work.DecompositionFailed = false;
  work.FailedEquation = 0;
  const int failed = FactoriseBand(work.Band.data(), work.FreeDofCount, work.BandWidth,
                                   PivotTolerance, LocPivotOverflow, LocDecompositionStorage);
  if (failed == 0) return;
  work.DecompositionFailed = true;
  work.FailedEquation = failed;
  work.Status = AnalysisStatus::PivotFailed;
  work.Message = std::string(FrameFailsMessage);
}

void SolveBand(AnalysisWork& work) {
  const int n = work.FreeDofCount;
  if (n == 0) return;
  double* x = work.FreeDisplacement.data();
  // Element 0 of both arrays is unused, so x + 1 gives the kernel equation 1 as its first entry.
  // The solve overwrites this copy, leaving CombinedLoad intact for the residual in
  // ComputeDiagnostics.
  std::copy(work.CombinedLoad.begin() + 1, work.CombinedLoad.begin() + 1 + n, x + 1);
  SolveFactorisedBand(work.Band.data(), n, work.BandWidth, x + 1);
  for (int i = 1; i <= n; ++i) {
    if (!std::isfinite(x[i])) RaiseError(ErrOverflow, LocSolutionOverflow);
  }
}

}  // namespace kestrel
