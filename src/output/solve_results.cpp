#include "output/solve_results.h"

#include <ostream>

#include "core/errors.h"

namespace kestrel {

SolvedResults ResultsOfFrame(const FrameModel& frame, const AnalysisDiagnostics& diagnostics) {
  return SolvedResults{frame, [&frame](int m) { return MemberStateOf(frame, m); }, diagnostics};
}

AlongMembers AlongMembersOf(const SolvedResults& results, bool deflections) {
  const int members = MemberTotal(results.Frame);
  AlongMembers along;
  along.Extremes.resize(static_cast<std::size_t>(members) + 1);
  if (deflections) along.Deflections.resize(static_cast<std::size_t>(members) + 1);
  for (int m = 1; m <= members; ++m) {
    const MemberState state = results.StateOf(m);
    const auto i = static_cast<std::size_t>(m);
    along.Extremes[i] = ExtremesOf(state);
    if (deflections) along.Deflections[i] = DeflectionsOf(state);
  }
  return along;
}

RoundOffScales ScalesOf(const SolvedResults& results, const AlongMembers& along) {
  const FrameModel& frame = results.Frame;
  RoundOffScales scales;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs d = DofsOf(j);
    scales.Take(ValueGroup::Translation, frame.JointDisplacement[d.X]);
    scales.Take(ValueGroup::Translation, frame.JointDisplacement[d.Y]);
    scales.Take(ValueGroup::Rotation, frame.JointDisplacement[d.Rotation]);
    if (!JointIsSupported(frame, j)) continue;
    scales.Take(ValueGroup::Force, frame.SupportReaction[d.X]);
    scales.Take(ValueGroup::Force, frame.SupportReaction[d.Y]);
    scales.Take(ValueGroup::Moment, frame.SupportReaction[d.Rotation]);
    scales.Take(ValueGroup::Force, frame.InclinedReaction[j]);
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    const EndValues& f = frame.MemberEndForce[m];
    for (int i : {AxialEnd1, ShearEnd1, AxialEnd2, ShearEnd2}) {
      scales.Take(ValueGroup::Force, f[static_cast<std::size_t>(i)]);
    }
    scales.Take(ValueGroup::Moment, f[MomentEnd1]);
    scales.Take(ValueGroup::Moment, f[MomentEnd2]);
    if (static_cast<std::size_t>(m) < along.Extremes.size()) {
      const MemberExtremes& e = along.Extremes[static_cast<std::size_t>(m)];
      scales.Take(ValueGroup::Moment, e.MaxMoment.Value);
      scales.Take(ValueGroup::Moment, e.MinMoment.Value);
    }
  }
  return scales;
}

double ShownSum(const RoundOffScales& scales, const AnalysisDiagnostics& d, int direction,
                double sum) {
  const auto of = [direction](const EquilibriumSums& s) {
    return direction == 0 ? s.X : direction == 1 ? s.Y : s.Moment;
  };
  RoundOffScales own = scales;
  const ValueGroup group = direction == 2 ? ValueGroup::Moment : ValueGroup::Force;
  for (const EquilibriumSums* s : {&d.JointLoads, &d.MemberLoads, &d.Reactions}) {
    own.Take(group, of(*s));
  }
  return own.Shown(group, sum);
}

void Send(std::ostream& out, std::string_view bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (!out) RaiseError(ErrDeviceIo, LocOutputWrite, "standard output could not be written");
}

void ForEachCombination(const LoadCaseRun& run,
                        const std::function<void(const Combination& combination,
                                                 const SolvedResults& results)>& write) {
  if (run.Combinations.empty()) return;
  FrameModel frame = run.Cases.front().Frame;
  for (const Combination& combination : run.Combinations) {
    WithCombinationResults(run.Cases, combination, frame,
                           [&](const SolvedResults& results) { write(combination, results); });
  }
}

void WithCombinationResults(const std::vector<LoadCase>& cases, const Combination& combination,
                            FrameModel& frame,
                            const std::function<void(const SolvedResults& results)>& use) {
  StoreCombination(cases, combination, frame);
  const AnalysisDiagnostics diagnostics = CombinationDiagnostics(cases, combination);
  const SolvedResults results{
      frame,
      [&cases, &combination](int m) { return CombinationMemberState(cases, combination, m); },
      diagnostics};
  use(results);
}

ShownEnvelope ShownEnvelopeValue(const EnvelopeValue& e, ValueGroup group,
                                 std::span<const RoundOffScales> scales) {
  const auto shown = [&](double value, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= scales.size()) return value + 0.0;
    return scales[static_cast<std::size_t>(index)].Shown(group, value);
  };
  return {shown(e.Max, e.MaxOf), shown(e.Min, e.MinOf)};
}

std::string EnvelopeName(std::span<const std::string> names, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < names.size()
             ? names[static_cast<std::size_t>(index)]
             : std::string();
}

}  // namespace kestrel
