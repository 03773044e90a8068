// Times the model file in one process on the benchmarks' building frames: its
// text read (ReadModelText), its frames made (LoadCasesOf) and its text
// written (ModelText), up to 100 040 members, beyond a frame file's limit.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "bench/building_model.h"

namespace kestrel {
namespace {

// Keeps one text per size for the whole process, so the benchmarks of the same size share it and
// building it stays outside their timed loops. An empty string marks a size not made yet.
// References into a std::map survive later insertions, so a returned text stays valid when other
// sizes are added.
const std::string& BuildingText(int bays, int storeys) {
  static std::map<std::pair<int, int>, std::string> texts;
  std::string& text = texts[{bays, storeys}];
  if (text.empty()) text = ModelText(frames::BuildingModel(bays, storeys));
  return text;
}

void Counters(benchmark::State& state, const std::string& text, const Model& model) {
  state.counters["members"] = static_cast<double>(model.Members.size());
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  // Inverted rate: time / (members x iterations), in seconds. For example, 10 iterations taking 2
  // s on 100 000 members give 2e-6.
  state.counters["us_per_member"] = benchmark::Counter(
      static_cast<double>(model.Members.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Args: bays, storeys.
void ReadModel(benchmark::State& state) {
  const std::string& text =
      BuildingText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  // Destroying each returned model is timed too, as the temporary dies inside the loop.
  for (auto _ : state) benchmark::DoNotOptimize(ReadModelText(text));
  // Read once more, untimed, only to count the members.
  Counters(state, text, ReadModelText(text));
}

void FramesOfModel(benchmark::State& state) {
  const std::string& text =
      BuildingText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  // Parsed before the loop, so that only LoadCasesOf is timed.
  const Model model = ReadModelText(text);
  for (auto _ : state) benchmark::DoNotOptimize(LoadCasesOf(model));
  Counters(state, text, model);
}

void WriteModel(benchmark::State& state) {
  const std::string& text =
      BuildingText(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const Model model = ReadModelText(text);
  for (auto _ : state) benchmark::DoNotOptimize(ModelText(model));
  Counters(state, text, model);
}

// Each storey adds 21 columns and 20 beams: 41 x 780 = 31 980 members, 41 x 1560 = 63 960 and 41 x
// 2440 = 100 040.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({20, 780})->Args({20, 1560})->Args({20, 2440})->ArgNames({"bays", "storeys"});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(ReadModel)->Apply(Sizes);
BENCHMARK(FramesOfModel)->Apply(Sizes);
BENCHMARK(WriteModel)->Apply(Sizes);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
