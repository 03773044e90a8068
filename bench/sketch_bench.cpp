// Times the sketch of the frame that F9 shows (78 x 22 cells, 156 x 88 dots)
// on the 20 x 780 building (31 980 members): fitting it, drawing it whole with
// its loads, zoomed in at its foot, and with its deflected shape and moments,
// whose results are gathered once when the sketch first shows them.
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "drawing/frame_sketch.h"

namespace kestrel {
namespace {

constexpr int Columns = 78;
constexpr int Rows = 22;

const FrameModel& Building() {
  static const std::unique_ptr<FrameModel> frame = [] {
    auto built = std::make_unique<FrameModel>(frames::BuildingFrame(20, 780));
    AnalyseFrame(*built);
    return built;
  }();
  return *frame;
}

SketchOptions Everything() {
  SketchOptions options;
  options.MemberNumbers = true;
  options.Loads = true;
  return options;
}

void Fit(benchmark::State& state) {
  const FrameModel& frame = Building();
  for (auto _ : state) benchmark::DoNotOptimize(FitSketch(frame, Columns, Rows));
  state.counters["members"] = MemberTotal(frame);
}

// The whole building in view: every member drawn, too many joints for numbers.
void WholeFrame(benchmark::State& state) {
  const FrameModel& frame = Building();
  const SketchView view = FitSketch(frame, Columns, Rows);
  const SketchOptions options = Everything();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawSketch(frame, view, options, Columns, Rows));
  }
  state.counters["members"] = MemberTotal(frame);
}

// Zoomed 64 times at its foot: a few hundred members in view, numbered.
void ZoomedIn(benchmark::State& state) {
  const FrameModel& frame = Building();
  SketchView view = FitSketch(frame, Columns, Rows);
  view = ZoomSketch(frame, view, 64, {}, Columns, Rows);
  view = PanSketch(view, 0, -1000, Columns, Rows);
  const SketchOptions options = Everything();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawSketch(frame, view, options, Columns, Rows));
  }
}

// The deflected shape and the moments of the whole building.
void WholeFrameResults(benchmark::State& state) {
  const FrameModel& frame = Building();
  const std::shared_ptr<const SketchResults> results = GatherSketchResults(frame);
  const SketchView view = FitSketch(frame, Columns, Rows);
  SketchOptions options;
  options.Deflected = true;
  options.Moment = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawSketch(frame, view, options, Columns, Rows, results.get()));
  }
}

void GatherResults(benchmark::State& state) {
  const FrameModel& frame = Building();
  for (auto _ : state) benchmark::DoNotOptimize(GatherSketchResults(frame));
}

BENCHMARK(Fit)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedIn)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeFrameResults)->Unit(benchmark::kMillisecond);
BENCHMARK(GatherResults)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
