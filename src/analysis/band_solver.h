// Factorisation of the banded stiffness matrix as U'U and the two substitutions.
#pragma once

#include "analysis/analysis.h"

namespace kestrel {

// Stage 4. Factorises work.Band in place, row by row. A pivot that is not
// positive, or not above PivotTolerance times its diagonal entry as assembled,
// sets DecompositionFailed and FailedEquation and ends the stage there (the
// rows from that one on are left as assembled), with work.Status PivotFailed.
// Raises 6 when a pivot is not finite.
void DecomposeBand(AnalysisWork& work);

// Stage 6. Solves U'U x = CombinedLoad(1..FreeDofCount) into FreeDisplacement
// by forward and back substitution; requires a successful DecomposeBand.
// Raises 6 when the solution is not finite.
void SolveBand(AnalysisWork& work);

}  // namespace kestrel
