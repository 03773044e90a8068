// Times the forces along members over whole frames: every member's state and
// extremes, and its stations, on generated buildings with every load kind
// (MixedFrame: pinned braces, pinned beam ends, five loads on every beam).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

#include "analysis/analysis.h"
#include "analysis/member_forces.h"
#include "bench/frame_builders.h"

namespace kestrel {
namespace {

const FrameModel& SolvedMixed(int bays, int storeys) {
  static std::map<std::pair<int, int>, std::unique_ptr<FrameModel>> frames;
  auto& frame = frames[{bays, storeys}];
  if (!frame) {
    frame = std::make_unique<FrameModel>(frames::MixedFrame(bays, storeys, 1));
    AnalyseFrame(*frame);
  }
  return *frame;
}

// Args: bays, storeys. MemberStateOf and ExtremesOf for every member.
void Extremes(benchmark::State& state) {
  const FrameModel& frame =
      SolvedMixed(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const int members = MemberTotal(frame);
  for (auto _ : state) {
    double sum = 0;
    for (int m = 1; m <= members; ++m) sum += ExtremesOf(MemberStateOf(frame, m)).MaxMoment.Value;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["members"] = members;
}

// Args: bays, storeys, n. MemberStateOf and Stations(n) for every member.
void StationsOfEveryMember(benchmark::State& state) {
  const FrameModel& frame =
      SolvedMixed(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const int members = MemberTotal(frame);
  const int n = static_cast<int>(state.range(2));
  for (auto _ : state) {
    double sum = 0;
    for (int m = 1; m <= members; ++m) sum += Stations(MemberStateOf(frame, m), n).back().Moment;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["members"] = members;
}

BENCHMARK(Extremes)
    ->Args({3, 5})
    ->Args({20, 620})
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"bays", "storeys"});
BENCHMARK(StationsOfEveryMember)
    ->Args({20, 620, 10})
    ->Args({20, 620, 100})
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({"bays", "storeys", "n"});

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
