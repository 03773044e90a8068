/*
 * Wraps solved frames as SolvedResults and gives the writers their way out to a stream. The
 * results only refer to the caller's frame and diagnostics, so they must not outlive them. For
 * combinations, the frame is overwritten and the diagnostics are made anew on each turn of the
 * loop.
 */
#include "output/solve_results.h"

#include <ostream>

#include "core/errors.h"

namespace kestrel {

SolvedResults ResultsOfFrame(const FrameModel& frame, const AnalysisDiagnostics& diagnostics) {
  return SolvedResults{frame, [&frame](int m) { return MemberStateOf(frame, m); }, diagnostics};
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
  // A copy, since StoreCombination writes into it: the first case keeps its own results for
  // whoever reads them later.
  FrameModel frame = run.Cases.front().Frame;
  for (const Combination& combination : run.Combinations) {
    StoreCombination(run.Cases, combination, frame);
    const AnalysisDiagnostics diagnostics = CombinationDiagnostics(run.Cases, combination);
    const SolvedResults results{
        frame,
        [&run, &combination](int m) { return CombinationMemberState(run.Cases, combination, m); },
        diagnostics};
    write(combination, results);
  }
}

std::string EnvelopeName(std::span<const std::string> names, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < names.size()
             ? names[static_cast<std::size_t>(index)]
             : std::string();
}

}  // namespace kestrel
