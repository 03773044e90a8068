// Times the analyses beyond the first order on the building frames of the
// other benchmarks (frames::BuildingFrame: 6 m bays, 3.5 m storeys, fixed
// bases, gravity and wind at the joints), each beside the linear run it
// starts from, in the same iterations:
//   Linear          what "kestrel solve" does once the file is read: the
//                   calculation and the result tables (to a stream that keeps
//                   nothing)
//   CriticalFactor  the same, then the first elastic critical load factor and
//                   its mode (the structure factorised again, as the command
//                   does), with its text
//   Frequencies     the same, then the first ten natural frequencies and their
//                   modes with their text, the masses given here: steel of
//                   7.85 t/m3 in every member and 5 t at every upper joint
//   SecondOrder     the same, then the second-order analysis and its tables
// Counters: the time of each and its ratio to Linear's (ratio), the passes of
// the iteration, its blocks (steps), the unknowns of the last pass, the
// members in more than one segment, and peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "output/solve_text.h"
#include "output/stability_output.h"
#include "stability/stability.h"

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;

const FrameModel& Building(int bays, int storeys) {
  static std::map<std::pair<int, int>, std::unique_ptr<FrameModel>> frames;
  auto& frame = frames[{bays, storeys}];
  if (!frame) frame = std::make_unique<FrameModel>(frames::BuildingFrame(bays, storeys));
  return *frame;
}

FrameMasses SteelAndFloors(const FrameModel& frame) {
  FrameMasses masses;
  masses.Members.assign(static_cast<std::size_t>(MemberTotal(frame)) + 1, MemberMass{7.85, 0});
  for (int j = 1; j <= JointTotal(frame); ++j) {
    if (frame.DofRestrained[DofsOf(j).X] == 0) masses.Joints.push_back({j, 5, 5, 0});
  }
  return masses;
}

// A stream that keeps nothing, as a file that is written and never read.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

enum Analysis { Linear = 0, CriticalFactor = 1, Frequencies = 2, SecondOrder = 3 };

struct Figures {
  int Passes = 0, Steps = 0, Unknowns = 0, Subdivided = 0;
};

// The linear run, and with what != Linear the analysis after it; returns the
// seconds of the whole.
double RunOnce(const FrameModel& building, Analysis what, Figures& figures) {
  NullBuffer nothing;
  std::ostream out(&nothing);
  const auto start = Clock::now();
  FrameModel frame = building;
  if (what == Linear) {
    const AnalysisOutcome outcome = AnalyseFrame(frame);
    SendSolveText(out, ResultsOfFrame(frame, outcome.Diagnostics));
    return Seconds(start, Clock::now());
  }
  // As the command does it: the structure factorised once for both.
  FactorisedStructure structure = FactoriseStructure(frame);
  const AnalysisOutcome outcome = SolveOnStructure(frame, structure);
  if (what == SecondOrder) {
    const SecondOrderResult r = SecondOrderAnalysis(structure, LoadingOfFrame(frame));
    for (const std::string& line : SecondOrderLines(r, {})) out << line << '\n';
    SendSolveText(out, ResultsOfSecondOrder(r));
    figures = {r.Iterations, 0, 0, r.SubdividedMembers};
    return Seconds(start, Clock::now());
  }
  SendSolveText(out, ResultsOfFrame(frame, outcome.Diagnostics));
  if (what == CriticalFactor) {
    const BucklingResult r = CriticalLoadFactors(structure, LoadingOfFrame(frame), {1, false});
    for (const std::string& line : BucklingLines(frame, r, 1)) out << line << '\n';
    figures = {r.Passes, r.Steps, r.Unknowns, r.SubdividedMembers};
  } else if (what == Frequencies) {
    const VibrationResult r = NaturalFrequencies(structure, SteelAndFloors(frame), {10, false});
    for (const std::string& line : VibrationLines(frame, r, 10)) out << line << '\n';
    figures = {r.Passes, r.Steps, r.Unknowns, r.SubdividedMembers};
  }
  return Seconds(start, Clock::now());
}

// Args: bays, storeys, analysis. Each iteration runs the linear run and the
// analysis in turn (in alternating order), so that their ratio holds when the
// machine's speed drifts.
void BeyondFirstOrder(benchmark::State& state) {
  const FrameModel& building =
      Building(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto what = static_cast<Analysis>(state.range(2));
  double linear = 0, analysis = 0;
  long long runs = 0;
  Figures figures, ignored;
  for (auto _ : state) {
    const bool linearFirst = runs % 2 == 0;
    double l = linearFirst ? RunOnce(building, Linear, ignored) : 0;
    const double a = RunOnce(building, what, figures);
    if (!linearFirst) l = RunOnce(building, Linear, ignored);
    state.SetIterationTime(a);
    linear += l;
    analysis += a;
    ++runs;
  }
  const double n = static_cast<double>(runs);
  state.counters["members"] = MemberTotal(building);
  state.counters["ms"] = 1e3 * analysis / n;
  state.counters["linear_ms"] = 1e3 * linear / n;
  state.counters["ratio"] = analysis / linear;
  state.counters["passes"] = figures.Passes;
  state.counters["steps"] = figures.Steps;
  state.counters["unknowns"] = figures.Unknowns;
  state.counters["subdivided"] = figures.Subdivided;
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int what : {CriticalFactor, Frequencies, SecondOrder}) {
    b->Args({10, 100, what});
    b->Args({20, 780, what});
  }
}

BENCHMARK(BeyondFirstOrder)
    ->Apply(Sizes)
    ->ArgNames({"bays", "storeys", "analysis"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
