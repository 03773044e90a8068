// The text of the critical load factors, the second-order account and the
// natural frequencies, in lines of the report's width.
#include <algorithm>
#include <cmath>

#include "format/masks.h"
#include "output/stability_output.h"
#include "report/report_pages.h"

namespace kestrel {
namespace {

// A mode and one value, in the columns of the joint displacement table.
constexpr std::string_view ValueRowMask = "###   +########.####";
// A mode and three values: omega, frequency, period.
constexpr std::string_view FrequencyRowMask =
    "###   +########.####  +########.####  +########.####";
// A mode, its participation factor and effective mass, their shares.
constexpr std::string_view ParticipationRowMask =
    "###   +########.####  +##########.####   ###.##  ###.##";

// The value is narrowed to float before formatting, so numbers set inside sentences and titles
// carry single precision only. Row takes its values without this narrowing.
std::string Text(double x) { return NumberText(static_cast<float>(x)); }

// Builds one table line: ReportLeftMargin - 1 blanks, then the mask filled by AppendRowMask with
// the values in order. The list must match the number fields of the mask: ValueRowMask has two,
// FrequencyRowMask four and ParticipationRowMask five.
std::string Row(std::string_view mask, std::initializer_list<MaskValue> values) {
  std::string line(ReportLeftMargin - 1, ' ');
  AppendRowMask(line, mask, values);
  return line;
}

// The joint displacements of a mode shape, as the displacement table.
void ShapeLines(const FrameModel& frame, const ModeShape& shape, const std::string& title,
                std::vector<std::string>& lines) {
  lines.push_back("");
  lines.push_back(Margin(title));
  lines.push_back(Margin("Joint    ---- X ----     ---- Y ----  -- Rotation --"));
  const auto& d = shape.JointDisplacement;
  // Joints count from 1, and the shape is indexed by degree of freedom number through DofsOf, not
  // by joint. JointDisplacement must therefore reach the rotation of the frame's last joint, so
  // the shape has to come from this same frame.
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs dofs = DofsOf(j);
    lines.push_back(Row(DisplacementMask, {j, d[static_cast<std::size_t>(dofs.X)],
                                           d[static_cast<std::size_t>(dofs.Y)],
                                           d[static_cast<std::size_t>(dofs.Rotation)]}));
  }
}

// "=== title ===" centred in rules to width.
std::string Titled(const std::string& title, std::size_t width) {
  const std::string inner = " " + title + " ";
  // A title too long for rules within the width still gets two signs on each side, and the line
  // then runs past width: with width 56, an inner text of 54 characters gives a line of 58.
  if (inner.size() + 2 >= width) return "==" + inner + "==";
  // An odd remainder goes to the right. "Natural Frequencies" with its two blanks is 21
  // characters; of the 35 left in a width of 56, 17 go before it and 18 after, so the line is
  // exactly 56 long.
  const std::size_t left = (width - inner.size()) / 2;
  return std::string(left, '=') + inner + std::string(width - inner.size() - left, '=');
}

constexpr std::size_t TitleWidth = 56;

// The counts are taken as the analysis reports them: subdivided is the number of members that were
// divided, and segments is printed only when that is not 0. SecondOrderLines has its own shorter
// wording, without the total of segments.
void SegmentLine(int subdivided, int members, int segments, std::vector<std::string>& lines) {
  if (subdivided == 0) {
    lines.push_back(Margin("Every member in one segment."));
  } else {
    lines.push_back(Margin("Members in segments inside: " + std::to_string(subdivided) + " of " +
                           std::to_string(members) + " (" + std::to_string(segments) +
                           " segments)."));
  }
}

// Says how a shape was scaled by looking at its joint translations. It scales nothing itself and
// only tests whether any translation differs from 0.
void ScaleLine(const ModeShape& shape, std::vector<std::string>& lines) {
  double largest = 0;
  for (std::size_t d = 1; d < shape.JointDisplacement.size(); ++d) {
    // Direction 2 is the rotation, which is left out because it is not a length. Degrees of
    // freedom are numbered from 1, so the loop passes over element 0.
    if (DirectionOfDof(static_cast<int>(d)) != 2) {
      largest = std::max(largest, std::fabs(shape.JointDisplacement[d]));
    }
  }
  lines.push_back(Margin(largest > 0 ? "Scaled to a largest joint translation of 1."
                                     : "No joint moves: scaled to a largest translation of 1"));
  // This completes the sentence begun on the line before, so its condition must stay the exact
  // opposite of the one that chose that wording.
  if (!(largest > 0)) lines.push_back(Margin("along the members."));
}

}  // namespace

// Call this once BucklingRefusal has returned an empty text. Only NoCompression is told apart
// here; any other status is written as a list of modes, even if that list is empty.
std::vector<std::string> BucklingLines(const FrameModel& frame, const BucklingResult& buckling,
                                       int asked) {
  std::vector<std::string> lines = {
      Margin(Titled("Elastic Critical Load Factors", TitleWidth)),
      Margin("The loads times a factor make the frame buckle elastically:"),
      Margin("(K + factor Kg) phi = 0, Kg from the first-order axial forces."),
  };
  // A loading without compression is an answer and not a refusal: BucklingRefusal lets it pass,
  // and the text ends here because there are no factors, segments or shapes to show.
  if (buckling.Status == BucklingStatus::NoCompression) {
    lines.push_back(Margin("No member is in compression: the frame does not buckle under"));
    lines.push_back(Margin("this loading."));
    return lines;
  }
  lines.push_back(Margin("Mode   --- Factor ---"));
  int mode = 0;
  for (const CriticalMode& m : buckling.Modes)
    lines.push_back(Row(ValueRowMask, {++mode, m.Factor}));
  // Finding fewer modes than asked for is not an error. With 3 modes found and 5 asked for, the
  // lines read "Only 3 of the 5 factors asked for exist in the frame as modelled."
  if (static_cast<int>(buckling.Modes.size()) < asked) {
    lines.push_back(Margin("Only " + std::to_string(buckling.Modes.size()) + " of the " +
                           std::to_string(asked) + " factors asked for exist in the"));
    lines.push_back(Margin("frame as modelled."));
  }
  SegmentLine(buckling.SubdividedMembers, MemberTotal(frame), buckling.Segments, lines);
  // Numbering starts again so that each shape carries the number its factor has in the table
  // above.
  mode = 0;
  for (const CriticalMode& m : buckling.Modes) {
    ++mode;
    ShapeLines(
        frame, m.Shape,
        Titled("Buckling Mode " + std::to_string(mode) + ", Factor " + Text(m.Factor), TitleWidth),
        lines);
    ScaleLine(m.Shape, lines);
  }
  return lines;
}

// The wording states convergence without looking at Status, so SecondOrderRefusal must have
// returned an empty text first. The closing blank line sets the account apart from the result
// tables that follow it.
std::vector<std::string> SecondOrderLines(const SecondOrderResult& r,
                                          const SecondOrderOptions& options) {
  std::vector<std::string> lines = {
      Margin(Titled("Second-Order Analysis (P-Delta and P-delta)", TitleWidth)),
      Margin("Equilibrium of the deformed frame: the geometric stiffness of"),
      Margin("the members' axial forces updated until the displacements"),
      Margin("settled. These results are the loading's own: second-order"),
      Margin("results do not superpose."),
      Margin("Converged in " + std::to_string(r.Iterations) +
             " iterations: the displacements last changed by"),
      Margin(Text(r.Change) + " of the largest, within the tolerance of " +
             Text(options.Tolerance) + "."),
  };
  lines.push_back(
      r.SubdividedMembers == 0
          ? Margin("Every member in one segment.")
          : Margin("Members in segments inside: " + std::to_string(r.SubdividedMembers) + "."));
  // CriticalFactor is read only when Buckles is set, here and in the formula further down.
  if (r.Buckles) {
    lines.push_back(Margin("Elastic critical load factor alpha_cr: " + Text(r.CriticalFactor)));
  } else {
    lines.push_back(Margin("No member is in compression: no critical load factor."));
  }
  // Joint 0 stands for no swaying joint. The test for a first-order sway of 0 also guards the
  // division that gives the amplification.
  if (r.Sway.Joint == 0 || r.Sway.First == 0) {
    lines.push_back(Margin("No joint sways in X in the first-order analysis."));
  } else {
    lines.push_back(Margin("Largest first-order sway: joint " + std::to_string(r.Sway.Joint) +
                           " X " + Text(r.Sway.First) + ", second"));
    // The quotient keeps its sign: a sway of 0.02 that grows to 0.025 is an amplification of 1.25,
    // and a value below 1 means the second-order sway is the smaller.
    lines.push_back(Margin("order " + Text(r.Sway.Second) + ": amplification " +
                           Text(r.Sway.Second / r.Sway.First) + ";"));
    // A critical factor of 5 gives 1 / (1 - 0.2) = 1.25, the estimate to compare with the computed
    // amplification just above.
    lines.push_back(
        Margin(r.Buckles ? "1 / (1 - 1 / alpha_cr) = " + Text(1 / (1 - 1 / r.CriticalFactor)) + "."
                         : "1 / (1 - 1 / alpha_cr): none, nothing buckles."));
  }
  lines.push_back(Margin("The equilibrium check takes each force at its displaced point."));
  lines.push_back("");
  return lines;
}

// Status is not looked at, so VibrationRefusal comes first. Every table and shape runs through
// v.Modes in its stored order, which is what makes mode numbers agree between them.
std::vector<std::string> VibrationLines(const FrameModel& frame, const VibrationResult& v,
                                        int asked) {
  std::vector<std::string> lines = {
      Margin(Titled("Natural Frequencies", TitleWidth)),
      Margin("K phi = omega^2 M phi, the mass matrix " + std::string(MassMatrixKind) +
             ": each member's"),
      Margin("mass (mass density times area, and mass per length) spread"),
      Margin("along it as its displacements are, the joint masses at their"),
      Margin("joints."),
      Margin("Mass that moves with the frame in X: " + Text(v.TotalMassX) +
             ", in Y: " + Text(v.TotalMassY) + "."),
      Margin("Mode   --- Omega ----  - Frequency --  --- Period ---"),
  };
  int mode = 0;
  for (const VibrationMode& m : v.Modes) {
    lines.push_back(Row(FrequencyRowMask, {++mode, m.CircularFrequency, m.Frequency, m.Period}));
  }
  lines.push_back(Margin("Omega in radians, frequency in cycles, per unit of time."));
  if (static_cast<int>(v.Modes.size()) < asked) {
    lines.push_back(Margin("Only " + std::to_string(v.Modes.size()) + " of the " +
                           std::to_string(asked) + " modes asked for exist in the"));
    lines.push_back(Margin("frame as modelled."));
  }
  SegmentLine(v.SubdividedMembers, MemberTotal(frame), v.Segments, lines);
  // One table for each direction, 0 for X and 1 for Y. Each has its own total mass, and its
  // running sum starts again from 0.
  for (int direction = 0; direction < 2; ++direction) {
    const char* axis = direction == 0 ? "X" : "Y";
    const double total = direction == 0 ? v.TotalMassX : v.TotalMassY;
    lines.push_back("");
    lines.push_back(
        Margin(Titled(std::string("Participation and Effective Mass in ") + axis, TitleWidth)));
    lines.push_back(Margin("Mode   --- Factor ---  -- Effective mass -  % mass  Sum %"));
    double sum = 0;
    mode = 0;
    for (const VibrationMode& m : v.Modes) {
      const double mass = direction == 0 ? m.EffectiveMassX : m.EffectiveMassY;
      const double factor = direction == 0 ? m.ParticipationX : m.ParticipationY;
      // The sum adds the masses themselves, and its share is rounded only when shown. "Sum %" may
      // therefore differ in the last digit from the sum of the rounded shares above it.
      sum += mass;
      // Shares to the hundredth they are shown to: the round-off of a mode
      // that moves nothing in the direction is 0.00, never 1E-16.
      auto percent = [total](double part) {
        // A mass of 1 in a total of 3 gives 3333.33, rounded to 3333 and shown as 33.33. When no
        // mass moves in this direction the share is 0, which avoids a division by zero.
        return total > 0 ? std::round(10000 * part / total) / 100 : 0.0;
      };
      lines.push_back(
          Row(ParticipationRowMask, {++mode, factor, mass, percent(mass), percent(sum)}));
    }
  }
  lines.push_back(Margin("Factor: of the shape as scaled below. % of the mass that moves."));
  mode = 0;
  for (const VibrationMode& m : v.Modes) {
    ++mode;
    ShapeLines(
        frame, m.Shape,
        Titled("Vibration Mode " + std::to_string(mode) + ", Omega " + Text(m.CircularFrequency),
               TitleWidth),
        lines);
    ScaleLine(m.Shape, lines);
  }
  return lines;
}

namespace {

// What refuses an analysis of a frame with an inclined support.
std::string InclinedRefusal(int joint, std::string_view analysis) {
  // The analysis must be named in the plural, as in "second-order analyses", because the sentence
  // goes on with "do not take: they need".
  return "joint " + std::to_string(joint) + " has an inclined support, which " +
         std::string(analysis) +
         " do not take: they need the supports along X and Y (a restraint or a spring)";
}

}  // namespace

std::string BucklingRefusal(const BucklingResult& b, const std::string& loading) {
  // The name goes in front as "Load case G: "; for a frame by itself the message begins without a
  // prefix.
  const std::string named = loading.empty() ? "" : loading + ": ";
  switch (b.Status) {
    case BucklingStatus::Unstiffened:
      return named + DescribeDof(b.Held.Dof) +
             " is stiffened by no member, and the axial force of member " +
             std::to_string(b.Held.Member) +
             " acts on it: the frame is a mechanism under this loading";
    case BucklingStatus::NotConverged:
      return named + "the critical load factors did not settle in the iteration";
    case BucklingStatus::InclinedSupport:
      return named + InclinedRefusal(b.InclinedJoint, "the critical load factors");
    // Every status not named above counts as no refusal, NoCompression among them. A new failing
    // status needs its own case here, or it would pass as a success.
    default:
      return {};
  }
}

std::string SecondOrderRefusal(const SecondOrderResult& r, const SecondOrderOptions& options,
                               const std::string& loading) {
  // An empty name becomes "the loading" here, since two of the messages use the name as the
  // subject of their sentence.
  const std::string named = loading.empty() ? "the loading" : loading;
  switch (r.Status) {
    case SecondOrderStatus::Converged:
      return {};
    case SecondOrderStatus::AboveCritical:
      // The factor is quoted only when it explains the refusal: 0.8 means the frame already
      // buckles at 80 % of the loads. With a factor above 1, or none, the message speaks of the
      // stiffness lost during the analysis instead.
      return r.Buckles && r.CriticalFactor <= 1
                 ? named + " lies above its elastic critical load (critical load factor " +
                       Text(r.CriticalFactor) + "): it has no second-order equilibrium"
                 : named +
                       " lies above its critical load: the frame loses its stiffness "
                       "in the second-order analysis";
    case SecondOrderStatus::NotConverged:
      return named + ": the second-order analysis did not converge in " +
             std::to_string(options.MaxIterations) + " iterations (tolerance " +
             Text(options.Tolerance) + ")";
    case SecondOrderStatus::Unstiffened:
      return named + ": " + DescribeDof(r.Held.Dof) +
             " is stiffened by no member, and the axial force of member " +
             std::to_string(r.Held.Member) + " acts on it: the frame is a mechanism";
    case SecondOrderStatus::InclinedSupport:
      return named + ": " + InclinedRefusal(r.InclinedJoint, "second-order analyses");
  }
  return {};
}

// Takes no loading name, unlike the other two, and its messages speak of the frame and its masses
// only.
std::string VibrationRefusal(const VibrationResult& v) {
  switch (v.Status) {
    case VibrationStatus::NoMass:
      return "no mass moves: the natural frequencies need masses at joints or along members "
             "that are free to move";
    case VibrationStatus::Unstiffened:
      return DescribeDof(v.Held.Dof) + " is stiffened by no member, and the mass of member " +
             std::to_string(v.Held.Member) + " moves it: the frame is a mechanism there";
    case VibrationStatus::NotConverged:
      return "the natural frequencies did not settle in the iteration";
    case VibrationStatus::InclinedSupport:
      return InclinedRefusal(v.InclinedJoint, "the natural frequencies");
    default:
      return {};
  }
}

// The member lookup holds a reference to result, so result must outlive the returned value; do not
// pass a temporary whose members are looked up later. The member number is used directly as the
// index into Members.
SolvedResults ResultsOfSecondOrder(const SecondOrderResult& result) {
  return SolvedResults{result.Frame,
                       [&result](int m) { return result.Members[static_cast<std::size_t>(m)]; },
                       result.Diagnostics};
}

}  // namespace kestrel
