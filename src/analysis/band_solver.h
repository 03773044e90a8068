// The banded stiffness matrix: its factorisation as U'U and the two
// substitutions.
//
// AnalysisWork::Band holds the stiffness matrix K of the free DOF, which is
// symmetric, and in which no member couples equations more than BandWidth - 1
// apart: FreeDofCount rows of BandWidth entries, laid out as band_kernel.h
// describes, its equations numbered from 1 here. After DecomposeBand the same
// places hold U.
#pragma once

#include <cstddef>

#include "analysis/band_kernel.h"
#include "analysis/stages.h"

namespace kestrel {

// The place in the band of row (equation) 1..FreeDofCount, column 1..width:
// entry (row, row + column - 1) of the matrix, column 1 the diagonal.
constexpr std::ptrdiff_t BandIndex(int row, int column, int width) {
  return BandRowStart(row - 1, width) + (column - 1);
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
