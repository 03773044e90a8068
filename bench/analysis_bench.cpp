// Times the seven stages of the calculation one by one on building frames of
// B bays x S storeys (6 m bays, 3.5 m storeys, fixed bases, joints numbered
// storey by storey), up to 20 x 780 (16401 joints, 31980 members); then the
// order the program gives the equations, and the whole calculation with that
// order and with the order of the numbering, on the same buildings numbered
// floor by floor, column line by column line and at random; and five load
// cases of such a building with ten combinations, solved with one
// factorisation, against five calculations of their own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/envelope.h"
#include "analysis/load_cases.h"
#include "analysis/stages.h"
#include "bench/frame_builders.h"

namespace kestrel {
namespace {

FrameModel& Building(int bays, int storeys) {
  static std::map<std::pair<int, int>, std::unique_ptr<FrameModel>> frames;
  auto& frame = frames[{bays, storeys}];
  if (!frame) frame = std::make_unique<FrameModel>(frames::BuildingFrame(bays, storeys));
  return *frame;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// How the joints of a building are numbered.
enum Numbering { FloorByFloor, ColumnLines, AtRandom };

// The building with its joints numbered floor by floor (BuildingJoint order),
// column line by column line (ColumnLineNumbering) or shuffled (seeded).
FrameModel& Numbered(int bays, int storeys, int numbering) {
  static std::map<std::tuple<int, int, int>, std::unique_ptr<FrameModel>> frames;
  auto& frame = frames[{bays, storeys, numbering}];
  if (frame) return *frame;
  const FrameModel& floors = Building(bays, storeys);
  std::vector<int> newNumber(static_cast<std::size_t>(JointTotal(floors)) + 1);
  std::iota(newNumber.begin(), newNumber.end(), 0);
  if (numbering == ColumnLines) {
    newNumber = frames::ColumnLineNumbering(bays, storeys);
  } else if (numbering == AtRandom) {
    std::mt19937 random(20240);
    std::shuffle(newNumber.begin() + 1, newNumber.end(), random);
  }
  frame = std::make_unique<FrameModel>(frames::RenumberJoints(floors, newNumber));
  return *frame;
}

void SetCounters(benchmark::State& state, const FrameModel& frame, const AnalysisWork& work) {
  state.counters["members"] = static_cast<double>(MemberTotal(frame));
  state.counters["equations"] = work.FreeDofCount;
  state.counters["band_width"] = work.BandWidth;
  state.counters["band_MB"] = static_cast<double>(work.Band.size() * sizeof(double)) / 1.0E6;
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// Args: bays, storeys, stage (1..7). The stages before it run untimed.
void Stage(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(2));
  FrameModel& frame = Building(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  AnalysisWork work;
  for (auto _ : state) {
    state.PauseTiming();
    work = AnalysisWork{};
    for (int s = 1; s < stage; ++s) RunAnalysisStage(s, frame, work);
    state.ResumeTiming();
    RunAnalysisStage(stage, frame, work);
    benchmark::DoNotOptimize(work.FreeDisplacement.data());
  }
  if (work.Status != AnalysisStatus::Solved) state.SkipWithError("frame not solved");
  state.SetLabel(std::string(StageStatusText(stage)));
  SetCounters(state, frame, work);
}

// Args: bays, storeys. The whole calculation as the command runs it.
void WholeCalculation(benchmark::State& state) {
  FrameModel& frame = Building(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const AnalysisOutcome outcome = AnalyseFrame(frame);
    if (outcome.Status != AnalysisStatus::Solved) state.SkipWithError("frame not solved");
    benchmark::DoNotOptimize(frame.JointDisplacement.Data());
  }
  AnalysisWork work;
  for (int s = 1; s <= 2; ++s) RunAnalysisStage(s, frame, work);
  SetCounters(state, frame, work);
}

// Five load cases of the building and ten combinations of them
// (frames::BuildingCases, frames::BuildingCombinationTexts).
std::vector<LoadCase> BuildingCases(int bays, int storeys) {
  std::vector<LoadCase> cases;
  for (auto& [name, frame] : frames::BuildingCases(bays, storeys)) {
    LoadCase c;
    c.Name = name;
    c.Frame = std::move(frame);
    cases.push_back(std::move(c));
  }
  return cases;
}

std::vector<Combination> BuildingCombinations(const std::vector<LoadCase>& cases) {
  std::vector<std::string> names;
  for (const LoadCase& c : cases) names.push_back(c.Name);
  std::vector<Combination> list;
  for (const char* text : frames::BuildingCombinationTexts()) ParseCombination(text, names, list);
  return list;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Args: bays, storeys. Each iteration solves the five cases as five
// calculations of their own (AnalyseFrame on each), then as load cases of one
// structure (AnalyseLoadCases: one factorisation) followed by the results of
// the ten combinations (StoreCombination); the time reported is the latter,
// the counters give both and their ratio.
void LoadCasesAgainstSeparateSolves(benchmark::State& state) {
  const int bays = static_cast<int>(state.range(0)), storeys = static_cast<int>(state.range(1));
  std::vector<LoadCase> cases = BuildingCases(bays, storeys);
  const std::vector<Combination> combinations = BuildingCombinations(cases);
  if (combinations.size() != 10) state.SkipWithError("combinations not read");
  std::vector<FrameModel> separate;
  for (const LoadCase& c : cases) separate.push_back(c.Frame);
  FrameModel combined = cases[0].Frame;
  double separateMs = 0, togetherMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (FrameModel& frame : separate) {
      if (AnalyseFrame(frame).Status != AnalysisStatus::Solved) state.SkipWithError("not solved");
    }
    const auto middle = std::chrono::steady_clock::now();
    if (AnalyseLoadCases(cases).Status != LoadCasesStatus::Solved)
      state.SkipWithError("not solved");
    for (const Combination& c : combinations) StoreCombination(cases, c, combined);
    benchmark::DoNotOptimize(combined.JointDisplacement.Data());
    const auto end = std::chrono::steady_clock::now();
    separateMs += Milliseconds(middle - start);
    togetherMs += Milliseconds(end - middle);
    state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["cases"] = static_cast<double>(cases.size());
  state.counters["combinations"] = static_cast<double>(combinations.size());
  state.counters["separate_ms"] = separateMs / n;
  state.counters["cases_and_combinations_ms"] = togetherMs / n;
  state.counters["ratio"] = togetherMs > 0 ? separateMs / togetherMs : 0;
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// Args: bays, storeys. The envelope of the ten combinations of solved cases:
// every displacement, end force and reaction, and the span extremes of every
// member under every combination.
void LoadCaseEnvelope(benchmark::State& state) {
  const int bays = static_cast<int>(state.range(0)), storeys = static_cast<int>(state.range(1));
  std::vector<LoadCase> cases = BuildingCases(bays, storeys);
  const std::vector<Combination> combinations = BuildingCombinations(cases);
  if (AnalyseLoadCases(cases).Status != LoadCasesStatus::Solved) state.SkipWithError("not solved");
  for (auto _ : state) {
    const Envelope envelope = EnvelopeOf(cases, combinations);
    benchmark::DoNotOptimize(envelope.Members.data());
  }
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// The band the joints' own numbering gives (equations in DOF order).
int BandAsNumbered(FrameModel& frame) {
  AnalysisWork work;
  work.ReorderEquations = false;
  RunAnalysisStage(1, frame, work);
  return BandWidthOf(frame, work);
}

// Args: bays, storeys, numbering. The order of the equations alone (the first
// step of stage 2), after stage 1 untimed.
void EquationOrder(benchmark::State& state) {
  FrameModel& frame = Numbered(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                               static_cast<int>(state.range(2)));
  AnalysisWork work;
  RunAnalysisStage(1, frame, work);
  const std::vector<double> loads = work.CombinedLoad;
  const std::vector<int> dofs = work.DofOfEquation;
  for (auto _ : state) {
    state.PauseTiming();
    work.CombinedLoad = loads;  // as stage 1 left them
    work.DofOfEquation = dofs;
    state.ResumeTiming();
    OrderEquations(frame, work);
    benchmark::DoNotOptimize(work.EquationShift.data());
  }
  state.counters["band_as_numbered"] = BandAsNumbered(frame);
  state.counters["band_width"] = BandWidthOf(frame, work);
}

// Args: bays, storeys, numbering, reorder. The whole calculation as the
// command runs it (the stages in turn, then the diagnostics), with the order
// of the equations chosen by the program (reorder 1) or kept in DOF order as
// numbered (0).
void WholeCalculationNumbered(benchmark::State& state) {
  FrameModel& frame = Numbered(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                               static_cast<int>(state.range(2)));
  const bool reorder = state.range(3) != 0;
  AnalysisWork work;
  for (auto _ : state) {
    work = AnalysisWork{};
    work.ReorderEquations = reorder;
    for (int s = 1; s <= StageCount && work.Status == AnalysisStatus::Solved; ++s) {
      RunAnalysisStage(s, frame, work);
    }
    if (work.Status != AnalysisStatus::Solved) state.SkipWithError("frame not solved");
    benchmark::DoNotOptimize(ComputeDiagnostics(frame, work).RelativeResidual);
  }
  SetCounters(state, frame, work);
  state.counters["band_as_numbered"] = BandAsNumbered(frame);
}

constexpr std::pair<int, int> Sizes[] = {{3, 5}, {10, 20}, {10, 100}, {20, 780}};
constexpr std::pair<int, int> NumberedSizes[] = {{10, 100}, {10, 300}, {20, 780}};

void StageArguments(benchmark::internal::Benchmark* b) {
  for (auto [bays, storeys] : Sizes) {
    for (int stage = 1; stage <= StageCount; ++stage) b->Args({bays, storeys, stage});
  }
}

void WholeArguments(benchmark::internal::Benchmark* b) {
  for (auto [bays, storeys] : Sizes) b->Args({bays, storeys});
}

void OrderArguments(benchmark::internal::Benchmark* b) {
  for (auto [bays, storeys] : NumberedSizes) {
    for (int numbering : {FloorByFloor, ColumnLines, AtRandom}) b->Args({bays, storeys, numbering});
  }
}

// Every numbering with the program's order; in DOF order as numbered, all but
// the random numberings whose band is nearly the whole matrix (10 x 300: 0.8 GB
// and some 10^12 operations; 20 x 780: 19 GB).
void NumberedArguments(benchmark::internal::Benchmark* b) {
  for (auto [bays, storeys] : NumberedSizes) {
    for (int numbering : {FloorByFloor, ColumnLines, AtRandom}) {
      b->Args({bays, storeys, numbering, 1});
      if (numbering != AtRandom || storeys <= 100) b->Args({bays, storeys, numbering, 0});
    }
  }
}

BENCHMARK(Stage)
    ->Apply(StageArguments)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"bays", "storeys", "stage"});
BENCHMARK(WholeCalculation)
    ->Apply(WholeArguments)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"bays", "storeys"});
// numbering: 0 floor by floor, 1 column line by column line, 2 at random.
BENCHMARK(EquationOrder)
    ->Apply(OrderArguments)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"bays", "storeys", "numbering"});
BENCHMARK(WholeCalculationNumbered)
    ->Apply(NumberedArguments)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"bays", "storeys", "numbering", "reorder"});
BENCHMARK(LoadCasesAgainstSeparateSolves)
    ->Args({10, 20})
    ->Args({20, 780})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"bays", "storeys"});
BENCHMARK(LoadCaseEnvelope)
    ->Args({10, 20})
    ->Args({20, 780})
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"bays", "storeys"});

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
