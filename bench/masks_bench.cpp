// Times the number text of the masks, number by number and as whole result
// tables: the per-number cost of a field of each kind of value, NumberText and
// FittedNumber, and the report's and kestrel solve's tables of a building frame
// of 20 bays x 780 storeys (kN and m).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "format/masks.h"
#include "report/report_body.h"

namespace kestrel {
namespace {

constexpr std::size_t PoolSize = 4096;  // fits the caches, defeats the branch predictor

// PoolSize floats of random sign with magnitudes spread evenly over the powers
// of ten from 10^low to 10^high.
std::vector<float> LogUniform(double low, double high, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> power(low, high);
  std::vector<float> values(PoolSize);
  for (float& x : values) {
    x = static_cast<float>(std::pow(10.0, power(random)));
    if (random() % 2 != 0) x = -x;
  }
  return values;
}

void SetPerNumber(benchmark::State& state, double numbersPerIteration) {
  const double numbers = static_cast<double>(state.iterations()) * numbersPerIteration;
  state.SetItemsProcessed(static_cast<std::int64_t>(numbers));
  state.counters["per_number"] =
      benchmark::Counter(numbers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Formats the values in turn, one text per iteration.
template <typename Format>
void EachValue(benchmark::State& state, const std::vector<float>& values, const Format& format) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = format(values[i]);
    benchmark::DoNotOptimize(text.data());
    i = (i + 1) % PoolSize;
  }
  SetPerNumber(state, 1);
}

// One field of a table row (FormatRowMask, as the tables write them). Arg: the
// value class. 0 results of ordinary size (1E-3 to 1E+3) in a result field, 1
// small results (1E-7 to 1E-3, such as the rotations of a building in kN and
// m, written in exponent form), 2 inputs (1E-1 to 1E+3) in an input field, 3
// values too large for the field ("%" form).
void MaskField(benchmark::State& state) {
  struct Kind {
    std::string_view Mask;
    double Low, High;
  };
  const Kind kinds[] = {{"+#########.####", -3, 3},
                        {"+#########.####", -7, -3},
                        {"#####.##", -1, 3},
                        {"#####.##", 5, 7}};
  const Kind& kind = kinds[state.range(0)];
  EachValue(state, LogUniform(kind.Low, kind.High, 1),
            [&kind](float x) { return FormatRowMask(kind.Mask, {x}); });
}

void NumberTextOf(benchmark::State& state) {
  EachValue(state, LogUniform(-6, 8, 2), [](float x) { return NumberText(x); });
}

void FittedNumberOf(benchmark::State& state) {
  EachValue(state, LogUniform(-6, 8, 3), [](float x) { return FittedNumber(x, 8); });
}

const FrameModel& AnalysedBuilding() {
  static const std::unique_ptr<FrameModel> frame = [] {
    auto built = std::make_unique<FrameModel>(frames::BuildingFrame(20, 780));
    AnalyseFrame(*built);
    return built;
  }();
  return *frame;
}

// Numbers in the result tables: the joint number and three values per joint
// and per supported joint, the member number and six forces per member.
double ResultNumbers(const FrameModel& frame) {
  int supported = 0;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    const JointDofs d = DofsOf(j);
    if (frame.DofRestrained[d.X] + frame.DofRestrained[d.Y] + frame.DofRestrained[d.Rotation] > 0) {
      ++supported;
    }
  }
  return 4.0 * (JointTotal(frame) + supported) + 7.0 * MemberTotal(frame);
}

// The four result tables of kestrel solve and the report.
void ResultTables(benchmark::State& state) {
  const FrameModel& frame = AnalysedBuilding();
  std::size_t bytes = 0;
  for (auto _ : state) {
    ResultTableLines(frame, [&bytes](std::string_view line) { bytes += line.size(); });
  }
  benchmark::DoNotOptimize(bytes);
  SetPerNumber(state, ResultNumbers(frame));
}

// The report's frame description: counts, joint rows and member rows.
void FrameDescription(benchmark::State& state) {
  const FrameModel& frame = AnalysedBuilding();
  std::size_t bytes = 0;
  for (auto _ : state) {
    FrameDescriptionLines(frame, [&bytes](std::string_view line) { bytes += line.size(); });
  }
  benchmark::DoNotOptimize(bytes);
  SetPerNumber(state, 9.0 * JointTotal(frame) + 7.0 * MemberTotal(frame));
}

BENCHMARK(MaskField)->DenseRange(0, 3)->ArgName("kind");
BENCHMARK(NumberTextOf);
BENCHMARK(FittedNumberOf);
BENCHMARK(ResultTables)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameDescription)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
