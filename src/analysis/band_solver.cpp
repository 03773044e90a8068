// Stages 4 and 6: the factorisation of the band and the two substitutions.
#include "analysis/band_solver.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"

namespace kestrel {

// Row i of the factor is formed from the rows above it: entry (i, j) of the
// band loses U(i - k, i) * U(i - k, i + j - 1) for k = 1 .. min(w - j, i - 1),
// in that order of k. The terms are gathered row by row of the rows above, so
// the inner loop runs over contiguous storage; each entry still receives its
// terms in increasing k.
void DecomposeBand(AnalysisWork& work) {
  work.DecompositionFailed = false;
  work.FailedEquation = 0;
  const int n = work.FreeDofCount;
  const int w = work.BandWidth;
  if (n == 0) return;
  double* band = work.Band.data();
  std::vector<double> sums(static_cast<std::size_t>(w));
  double* sum = sums.data();
  for (int i = 1; i <= n; ++i) {
    double* row = band + BandIndex(i, 1, w);
    const int last = std::min(n - i + 1, w);
    for (int j = 0; j < last; ++j) sum[j] = row[j];
    const int above = std::min(w - 1, i - 1);
    for (int k = 1; k <= above; ++k) {
      // Row i - k: column 1 + k is U(i - k, i), column j + k is U(i - k, i + j - 1).
      const double* upper = band + BandIndex(i - k, 1, w);
      const double factor = upper[k];
      const int count = std::min(w - k, last);
      const double* source = upper + k;
      for (int j = 0; j < count; ++j) sum[j] -= source[j] * factor;
    }
    const double pivot = sum[0];
    if (!std::isfinite(pivot)) RaiseError(ErrOverflow, LocPivotOverflow);
    // A pivot far below its own diagonal has lost all its stiffness to the
    // rows above: the frame is a mechanism, and rounding alone kept it positive.
    if (!(pivot > 0) || pivot <= PivotTolerance * row[0]) {
      work.DecompositionFailed = true;
      work.FailedEquation = i;
      work.Status = AnalysisStatus::PivotFailed;
      work.Message = std::string(FrameFailsMessage);
      return;
    }
    const double r = 1.0 / std::sqrt(pivot);
    row[0] = r;
    for (int j = 1; j < last; ++j) row[j] = r * sum[j];
  }
}

void SolveBand(AnalysisWork& work) {
  const int n = work.FreeDofCount;
  const int w = work.BandWidth;
  if (n == 0) return;
  const double* band = work.Band.data();
  const double* load = work.CombinedLoad.data();
  double* x = work.FreeDisplacement.data();
  auto at = [band, w](int e, int c) { return band[BandIndex(e, c, w)]; };
  for (int i = 1; i <= n; ++i) {
    const int j0 = std::max(1, i + 1 - w);
    double sum = load[i];
    for (int k = j0; k < i; ++k) sum -= x[k] * at(k, i - k + 1);
    x[i] = at(i, 1) * sum;
  }
  for (int i = n; i >= 1; --i) {
    const int j1 = std::min(n, w + i - 1);
    const double* row = band + BandIndex(i, 1, w);
    double sum = x[i];
    for (int k = i + 1; k <= j1; ++k) sum -= x[k] * row[k - i];
    x[i] = row[0] * sum;
  }
  for (int i = 1; i <= n; ++i) {
    if (!std::isfinite(x[i])) RaiseError(ErrOverflow, LocSolutionOverflow);
  }
}

}  // namespace kestrel
