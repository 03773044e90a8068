// The text that "kestrel solve" writes: the report's result tables with the
// span table and the equilibrium check, for one frame or for each load case
// and combination under a heading, and the envelope of the combinations as
// tables. Round-off is written as zero (RoundOffScales); with units named,
// every table has a row of its units under its column heads.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "output/solve_results.h"
#include "report/table_style.h"

namespace kestrel {

// Receives each line of a table, without its line end.
using LineOut = std::function<void(std::string_view line)>;

// The four result tables, the span maxima and minima and the equilibrium
// check, each line with its line end, sent to out as they are made, in pieces
// of about a megabyte. Returns the scales its round-off was measured against.
RoundOffScales SendSolveText(std::ostream& out, const SolvedResults& results,
                             const Units& units = {});

// Each case under a heading naming it and its file, then each combination
// under a heading with its terms (both with the tables of SendSolveText), then the
// envelope tables (headed with the group's name for a group's envelope), each
// envelope value with the round-off of the combination or case that gives it.
void SendLoadCaseText(std::ostream& out, const LoadCaseRun& run);

// The span table of the results: each member's largest and smallest moment
// and shear (along's extremes) with their places, an empty line before it.
void SpanLines(const SolvedResults& results, const AlongMembers& along, const TableStyle& style,
               const LineOut& out);

// How envelope tables are written: the names of the combinations (or cases)
// enveloped, the round-off of each (none: values as they are), the units, and
// whether the members' deflections come with them.
struct EnvelopeText {
  std::span<const std::string> Names;
  std::span<const RoundOffScales> Scales;
  TableStyle Style;
  bool Deflections = false;
};

// The envelope tables: joint displacements, member end forces, support
// reactions, span maxima and minima (and, asked for, the members'
// deflections), each value with its combination.
void EnvelopeTextLines(const FrameModel& frame, const Envelope& envelope, const EnvelopeText& text,
                       const LineOut& out);

// The equilibrium check: the sums of the joint loads, the member loads and
// the reactions, what is left of them, the relative residual and the degrees
// of freedom that no member stiffens, an empty line before it.
void EquilibriumLines(const AnalysisDiagnostics& d, const TableStyle& style, const LineOut& out);

// The heading of one set of results among several: the title between two
// rules, then an empty line.
std::string ResultsHeading(const std::string& title);

// The envelope tables of one structure (frame) under the heading of title.
void SendEnvelopeText(std::ostream& out, const FrameModel& frame, const Envelope& envelope,
                      const EnvelopeText& table, const std::string& title);

}  // namespace kestrel
