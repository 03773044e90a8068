// The text that "kestrel solve" writes: the report's result tables with the
// span table and the equilibrium check, for one frame or for each load case
// and combination under a heading, and the envelope of the combinations as
// tables.
#pragma once

#include <iosfwd>

#include "output/solve_results.h"

namespace kestrel {

// The four result tables, the span maxima and minima and the equilibrium
// check, each line with its line end, sent to out as they are made, in pieces
// of about a megabyte.
void SendSolveText(std::ostream& out, const SolvedResults& results);

// Each case under a heading naming it and its file, then each combination
// under a heading with its terms (both with the tables of SendSolveText), then the
// envelope tables (headed with the group's name for a group's envelope).
void SendLoadCaseText(std::ostream& out, const LoadCaseRun& run);

}  // namespace kestrel
