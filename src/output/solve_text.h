// The text that "kestrel solve" writes: the report's result tables with the
// span table and the equilibrium check, for one frame or for each load case
// and combination under a heading, and the envelope of the combinations as
// tables.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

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

// The heading of one set of results among several: the title between two
// rules, then an empty line.
std::string ResultsHeading(const std::string& title);

// The envelope tables of one structure (frame) under the heading of title,
// names the combinations its indices refer to.
void SendEnvelopeText(std::ostream& out, const FrameModel& frame, const Envelope& envelope,
                      std::span<const std::string> names, const std::string& title);

}  // namespace kestrel
