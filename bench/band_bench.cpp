// Stage 4 (band decomposition) and stage 6 (forward and back substitution)
// beside LAPACK's dpbtrf and dpbtrs (OpenBLAS, one thread) on the same band in
// the same run, for building frames numbered floor by floor and column line by
// column line, their equations in the order of that numbering. The band's rows
// of width w are LAPACK's lower band storage (UPLO = 'L', LDAB = w,
// KD = w - 1), so both factorise the same array.
#include <benchmark/benchmark.h>
#include <lapack.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/stages.h"
#include "bench/frame_builders.h"

extern "C" void openblas_set_num_threads(int threads);

namespace kestrel {
namespace {

enum Numbering { FloorByFloor = 0, ColumnByColumn = 1 };

FrameModel& NumberedBuilding(int bays, int storeys, int numbering) {
  static std::map<std::tuple<int, int, int>, std::unique_ptr<FrameModel>> frames;
  auto& frame = frames[{bays, storeys, numbering}];
  if (!frame) {
    FrameModel building = frames::BuildingFrame(bays, storeys);
    if (numbering == ColumnByColumn) {
      building = frames::RenumberJoints(building, frames::ColumnLineNumbering(bays, storeys));
    }
    frame = std::make_unique<FrameModel>(std::move(building));
  }
  return *frame;
}

// Floating-point operations of the factorisation: two per multiply-add.
double FactorisationFlops(int n, int w) {
  double multiplyAdds = 0;
  for (int i = 0; i < n; ++i) {
    const int last = std::min(n - i, w);
    const int above = std::min(w - 1, i);
    for (int k = 1; k <= above; ++k) multiplyAdds += std::min(w - k, last);
  }
  return 2 * multiplyAdds;
}

double Seconds(std::chrono::steady_clock::time_point from,
               std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Args: bays, storeys, numbering. Iteration time is ours (stages 4 and 6); the
// counters give each step's mean time, LAPACK's, and ours over LAPACK's.
void BandAgainstLapack(benchmark::State& state) {
  openblas_set_num_threads(1);
  FrameModel& frame =
      NumberedBuilding(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       static_cast<int>(state.range(2)));
  using Clock = std::chrono::steady_clock;
  double ours4 = 0, lapack4 = 0, ours6 = 0, lapack6 = 0, difference = 0;
  int n = 0, w = 0;
  long long round = 0;
  for (auto _ : state) {
    AnalysisWork work;
    work.ReorderEquations = false;  // the band as numbered, wide by column lines
    for (int s = 1; s <= 3; ++s) RunAnalysisStage(s, frame, work);
    n = work.FreeDofCount;
    w = work.BandWidth;
    int kd = w - 1, ldab = w, nrhs = 1, info = 0;
    std::vector<double> ab = work.Band;
    // Alternate which goes first, so that neither always finds the other's
    // last rows in the cache.
    const bool lapackFirst = (round++ % 2) == 1;
    auto runLapack4 = [&] {
      const auto t0 = Clock::now();
      LAPACK_dpbtrf("L", &n, &kd, ab.data(), &ldab, &info);
      lapack4 += Seconds(t0, Clock::now());
    };
    if (lapackFirst) runLapack4();
    const auto t0 = Clock::now();
    RunAnalysisStage(4, frame, work);
    const double our4 = Seconds(t0, Clock::now());
    if (!lapackFirst) runLapack4();
    if (work.Status != AnalysisStatus::Solved || info != 0) {
      state.SkipWithError("band not factorised");
      break;
    }
    RunAnalysisStage(5, frame, work);
    std::vector<double> b(work.CombinedLoad.begin() + 1, work.CombinedLoad.begin() + 1 + n);
    auto runLapack6 = [&] {
      const auto t1 = Clock::now();
      LAPACK_dpbtrs("L", &n, &kd, &nrhs, ab.data(), &ldab, b.data(), &n, &info);
      lapack6 += Seconds(t1, Clock::now());
    };
    if (lapackFirst) runLapack6();
    const auto t1 = Clock::now();
    RunAnalysisStage(6, frame, work);
    const double our6 = Seconds(t1, Clock::now());
    if (!lapackFirst) runLapack6();
    ours4 += our4;
    ours6 += our6;
    state.SetIterationTime(our4 + our6);
    double largest = 0, worst = 0;
    for (int i = 0; i < n; ++i) {
      largest = std::max(largest, std::abs(b[static_cast<std::size_t>(i)]));
      worst = std::max(worst, std::abs(work.FreeDisplacement[static_cast<std::size_t>(i) + 1] -
                                       b[static_cast<std::size_t>(i)]));
    }
    difference = std::max(difference, largest > 0 ? worst / largest : worst);
  }
  const double runs = static_cast<double>(std::max<long long>(round, 1));
  const double flops = FactorisationFlops(n, w);
  state.counters["equations"] = n;
  state.counters["band_width"] = w;
  state.counters["stage4_ms"] = 1e3 * ours4 / runs;
  state.counters["dpbtrf_ms"] = 1e3 * lapack4 / runs;
  state.counters["stage4_per_dpbtrf"] = lapack4 > 0 ? ours4 / lapack4 : 0;
  state.counters["stage6_ms"] = 1e3 * ours6 / runs;
  state.counters["dpbtrs_ms"] = 1e3 * lapack6 / runs;
  state.counters["stage6_per_dpbtrs"] = lapack6 > 0 ? ours6 / lapack6 : 0;
  state.counters["stage4_GFLOPs"] = ours4 > 0 ? flops * runs / ours4 / 1e9 : 0;
  state.counters["dpbtrf_GFLOPs"] = lapack4 > 0 ? flops * runs / lapack4 / 1e9 : 0;
  state.counters["solution_difference"] = difference;  // largest, relative to the largest value
}

// bays, storeys, numbering: bands 12, 36, 66 and 306 floor by floor; 303, 903
// and 2343 column line by column line.
BENCHMARK(BandAgainstLapack)
    ->Args({2, 400, FloorByFloor})
    ->Args({10, 100, FloorByFloor})
    ->Args({20, 780, FloorByFloor})
    ->Args({100, 150, FloorByFloor})
    ->Args({10, 100, ColumnByColumn})
    ->Args({10, 300, ColumnByColumn})
    ->Args({20, 780, ColumnByColumn})
    ->ArgNames({"bays", "storeys", "by_column"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel
