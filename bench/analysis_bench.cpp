// Times the seven stages of the calculation one by one on building frames of
// B bays x S storeys (6 m bays, 3.5 m storeys, fixed bases, joints numbered
// storey by storey), up to 20 x 780 (16401 joints, 31980 members).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>
#include <memory>
#include <utility>

#include "analysis/analysis.h"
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

constexpr std::pair<int, int> Sizes[] = {{3, 5}, {10, 20}, {10, 100}, {20, 780}};

void StageArguments(benchmark::internal::Benchmark* b) {
  for (auto [bays, storeys] : Sizes) {
    for (int stage = 1; stage <= StageCount; ++stage) b->Args({bays, storeys, stage});
  }
}

void WholeArguments(benchmark::internal::Benchmark* b) {
  for (auto [bays, storeys] : Sizes) b->Args({bays, storeys});
}

BENCHMARK(Stage)
    ->Apply(StageArguments)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"bays", "storeys", "stage"});
BENCHMARK(WholeCalculation)
    ->Apply(WholeArguments)
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"bays", "storeys"});

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
