// The banded stiffness matrix: its storage map, its factorisation as U'U and
// the two substitutions.
//
// Storage map of AnalysisWork::Band. The stiffness matrix K of the free DOF is
// symmetric, and no member couples equations more than BandWidth - 1 apart, so
// only its upper band is kept: FreeDofCount rows of BandWidth entries, one row
// after the other. Row e (1..FreeDofCount) holds K(e, e) in its column 1 and
// K(e, e + c - 1) in its column c (1..BandWidth); columns that would pass
// equation FreeDofCount are kept as 0. After DecomposeBand the same places hold
// U: column 1 the reciprocal 1 / U(e, e), column c > 1 U(e, e + c - 1).
// BandIndex is the one way to find an entry.
#pragma once

#include <cstddef>

#include "analysis/stages.h"

namespace kestrel {

// The place in the band of row (equation) 1..FreeDofCount, column 1..width:
// entry (row, row + column - 1) of the matrix.
constexpr std::ptrdiff_t BandIndex(int row, int column, int width) {
  return static_cast<std::ptrdiff_t>(row - 1) * width + (column - 1);
}

// Stage 4. Factorises work.Band in place (FactoriseBand). A pivot that is not
// positive, or not above PivotTolerance times its diagonal entry as assembled,
// sets DecompositionFailed and FailedEquation and ends the stage there (the
// rows from that one on are left as assembled on a band factorised row by row,
// partly reduced on a wider one), with work.Status PivotFailed.
// Raises 6 when a pivot is not finite, 7 when the kernel's work storage
// cannot be obtained.
void DecomposeBand(AnalysisWork& work);

// Stage 6. Solves U'U x = CombinedLoad(1..FreeDofCount) into FreeDisplacement
// by forward and back substitution; requires a successful DecomposeBand.
// Raises 6 when the solution is not finite.
void SolveBand(AnalysisWork& work);

}  // namespace kestrel
