// The band kernels against a plain dense factorisation, on every kernel this
// processor runs and on every path through the blocked factorisation.
#include "analysis/band_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/frame_builders.h"
#include "analysis/stages.h"
#include "core/errors.h"

namespace kestrel {
namespace {

constexpr int OverflowSite = 4101;
constexpr int StorageSite = 4102;
constexpr double NotInMatrix = std::numeric_limits<double>::quiet_NaN();

struct Band {
  int N = 0;
  int W = 0;
  std::vector<double> Entries;  // N rows of W, as the kernels take them
  double& At(int r, int c) { return Entries[static_cast<std::size_t>(r) * W + (c - r)]; }
  double At(int r, int c) const { return Entries[static_cast<std::size_t>(r) * W + (c - r)]; }
};

// A random diagonally dominant band; the entries past the end of the matrix
// are NaN, so that a kernel that took one of them would spoil its result.
Band RandomBand(int n, int w, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  Band band{n, w, std::vector<double>(static_cast<std::size_t>(n) * w, NotInMatrix)};
  std::vector<double> offDiagonal(static_cast<std::size_t>(n), 0.0);
  for (int r = 0; r < n; ++r) {
    for (int c = r + 1; c < std::min(n, r + w); ++c) {
      band.At(r, c) = entry(random);
      offDiagonal[r] += std::abs(band.At(r, c));
      offDiagonal[c] += std::abs(band.At(r, c));
    }
  }
  for (int r = 0; r < n; ++r) band.At(r, r) = offDiagonal[r] + 1.0 + std::abs(entry(random));
  return band;
}

// U'U = K by the textbook formula on a dense matrix, U(i, j) for j >= i.
std::vector<double> DenseFactor(const Band& k) {
  const int n = k.N;
  std::vector<double> u(static_cast<std::size_t>(n) * n, 0.0);
  auto at = [&](int i, int j) -> double& { return u[static_cast<std::size_t>(i) * n + j]; };
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < std::min(n, i + k.W); ++j) {
      double sum = k.At(i, j);
      for (int m = 0; m < i; ++m) sum -= at(m, i) * at(m, j);
      at(i, j) = j == i ? std::sqrt(sum) : sum / at(i, i);
    }
  }
  return u;
}

std::vector<BandKernelOptions> EveryPath() {
  std::vector<BandKernelOptions> paths;
  for (BandKernel kernel : SupportedBandKernels()) {
    BandKernelOptions defaults;
    defaults.Kernel = kernel;
    BandKernelOptions rowByRow = defaults;
    rowByRow.RowByRowMaxWidth = std::numeric_limits<int>::max();
    BandKernelOptions smallBlocks = defaults;  // blocks, depth passes and panels on any width
    smallBlocks.RowByRowMaxWidth = 0;
    smallBlocks.BlockRows = 21;
    smallBlocks.DepthRows = 5;
    smallBlocks.PanelColumns = 13;
    paths.insert(paths.end(), {defaults, rowByRow, smallBlocks});
  }
  return paths;
}

std::string Describe(const BandKernelOptions& o, int n, int w) {
  return std::string(o.Kernel == BandKernel::Avx2 ? "avx2" : "portable") +
         " rowByRow<=" + std::to_string(o.RowByRowMaxWidth) + " block " +
         std::to_string(o.BlockRows) + " depth " + std::to_string(o.DepthRows) + " panel " +
         std::to_string(o.PanelColumns) + ", n " + std::to_string(n) + ", w " + std::to_string(w);
}

// Factorises and solves one band on one path and checks both against the
// dense factor and against K x = b.
void CheckAgainstDense(int n, int w, const BandKernelOptions& options) {
  SCOPED_TRACE(Describe(options, n, w));
  const Band k = RandomBand(n, w, static_cast<unsigned>(n * 1000 + w));
  const std::vector<double> u = DenseFactor(k);
  Band f = k;
  ASSERT_EQ(FactoriseBand(f.Entries.data(), n, w, 1e-12, OverflowSite, StorageSite, options), 0);
  double worst = 0;
  for (int i = 0; i < n; ++i) {
    const double diagonal = u[static_cast<std::size_t>(i) * n + i];
    worst = std::max(worst, std::abs(f.At(i, i) * diagonal - 1.0));
    for (int j = i + 1; j < std::min(n, i + w); ++j) {
      const double expected = u[static_cast<std::size_t>(i) * n + j];
      worst = std::max(worst, std::abs(f.At(i, j) - expected) / diagonal);
    }
  }
  EXPECT_LT(worst, 1e-13);
  for (int i = std::max(0, n - w + 1); i < n; ++i) {
    for (int c = n - i; c < w; ++c) {
      ASSERT_TRUE(std::isnan(f.Entries[static_cast<std::size_t>(i) * w + c]))
          << "written past the matrix";
    }
  }

  std::mt19937 random(static_cast<unsigned>(w));
  std::uniform_real_distribution<double> load(-10.0, 10.0);
  std::vector<double> b(static_cast<std::size_t>(n));
  for (double& v : b) v = load(random);
  std::vector<double> x = b;
  SolveFactorisedBand(f.Entries.data(), n, w, x.data(), options);
  double residual = 0, scale = 0;
  for (int i = 0; i < n; ++i) {
    double kx = 0;
    for (int j = std::max(0, i - w + 1); j < std::min(n, i + w); ++j) {
      kx += (j >= i ? k.At(i, j) : k.At(j, i)) * x[static_cast<std::size_t>(j)];
    }
    residual = std::max(residual, std::abs(kx - b[static_cast<std::size_t>(i)]));
    scale = std::max(scale, std::abs(b[static_cast<std::size_t>(i)]));
  }
  EXPECT_LT(residual / scale, 1e-13);
}

TEST(BandKernel, AgreesWithADenseFactorisationOnEveryWidthUpTo40) {
  for (const BandKernelOptions& options : EveryPath()) {
    for (int w = 1; w <= 40; ++w) {
      for (int n : {1, w / 2 + 1, w, 3 * w + 5}) CheckAgainstDense(n, w, options);
    }
  }
}

TEST(BandKernel, AgreesWithADenseFactorisationOnWideBands) {
  for (const BandKernelOptions& options : EveryPath()) {
    for (int w : {47, 48, 49, 64, 65, 97, 150, 255, 256, 257, 300, 400}) {
      for (int n : {w - 3, w + 37}) CheckAgainstDense(n, w, options);
    }
  }
}

TEST(BandKernel, NoEquationsNoWork) {
  for (const BandKernelOptions& options : EveryPath()) {
    EXPECT_EQ(FactoriseBand(nullptr, 0, 5, 1e-12, OverflowSite, StorageSite, options), 0);
    SolveFactorisedBand(nullptr, 0, 5, nullptr, options);
  }
}

// K = U'U for a U of unit diagonal and entries -1, 0, 1: every step of every
// kernel is exact, so the pivot of equation p can be set to exactly what a
// test needs. Row p of U is coupled to row p - 1 and to no row below it, so
// that its pivot changes nothing after it.
Band ExactBand(int n, int w, int p) {
  std::mt19937 random(static_cast<unsigned>(n + 7 * w));
  std::uniform_int_distribution<int> entry(-1, 1);
  std::vector<double> u(static_cast<std::size_t>(n) * n, 0.0);
  auto at = [&](int i, int j) -> double& { return u[static_cast<std::size_t>(i) * n + j]; };
  for (int i = 0; i < n; ++i) {
    at(i, i) = 1;
    for (int j = i + 1; j < std::min(n, i + w); ++j) at(i, j) = i == p ? 0 : entry(random);
  }
  if (p > 0 && w > 1) at(p - 1, p) = 1;
  Band k{n, w, std::vector<double>(static_cast<std::size_t>(n) * w, NotInMatrix)};
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < std::min(n, i + w); ++j) {
      double sum = 0;
      for (int m = 0; m <= i; ++m) sum += at(m, i) * at(m, j);
      k.At(i, j) = sum;
    }
  }
  return k;
}

struct PivotCase {
  const char* Name;
  double Pivot;     // the pivot of equation p (1 in the band as built)
  bool Fails;       // when p is coupled to the rows above it
  bool FailsAlone;  // when its diagonal is all there is to it
};

TEST(BandKernel, StopsAtTheEquationWhosePivotIsNotPositiveOrTiny) {
  const PivotCase cases[] = {
      {"zero", 0.0, true, true},
      {"negative", -0.5, true, true},
      {"tiny against its diagonal", std::ldexp(1.0, -42), true, false},
      {"small but accepted", std::ldexp(1.0, -30), false, false},
  };
  for (const BandKernelOptions& options : EveryPath()) {
    for (int w : {1, 3, 9, 30, 60}) {
      const int n = 2 * w + 31;
      for (int p : {0, 1, w, n - 1}) {
        for (const PivotCase& c : cases) {
          SCOPED_TRACE(Describe(options, n, w) + ", pivot " + c.Name + " at " + std::to_string(p));
          Band k = ExactBand(n, w, p);
          k.At(p, p) -= 1.0 - c.Pivot;
          Band f = k;
          const int failed =
              FactoriseBand(f.Entries.data(), n, w, 1e-12, OverflowSite, StorageSite, options);
          const bool alone = p == 0 || w == 1;
          if (!(alone ? c.FailsAlone : c.Fails)) {
            EXPECT_EQ(failed, 0);
            continue;
          }
          ASSERT_EQ(failed, p + 1);
          for (int i = 0; i < p; ++i) EXPECT_EQ(f.At(i, i), 1.0) << "row " << i << " factorised";
          if (w > options.RowByRowMaxWidth) continue;  // blocks leave later rows reduced
          for (std::size_t e = static_cast<std::size_t>(p) * w; e < f.Entries.size(); ++e) {
            if (!std::isnan(k.Entries[e])) {
              ASSERT_EQ(f.Entries[e], k.Entries[e]) << "entry " << e;
            }
          }
        }
      }
    }
  }
}

TEST(BandKernel, RaisesOverflowOnAPivotThatIsNotFinite) {
  for (const BandKernelOptions& options : EveryPath()) {
    for (double bad : {std::numeric_limits<double>::infinity(), NotInMatrix}) {
      Band k = ExactBand(80, 20, 33);
      k.At(33, 33) = bad;
      try {
        FactoriseBand(k.Entries.data(), 80, 20, 1e-12, OverflowSite, StorageSite, options);
        ADD_FAILURE() << Describe(options, 80, 20) << ": no error";
      } catch (const RunTimeError& e) {
        EXPECT_EQ(e.Code, ErrOverflow);
        EXPECT_EQ(e.Location, OverflowSite);
      }
    }
  }
}

// On building frames, stiff and far from diagonally dominant, every path gives
// the displacements of the calculation as it always ran (portable, row by
// row) to the rounding the frame's conditioning allows; a frame numbered by
// column lines, its equations kept in DOF order, has a band wide enough for
// the blocks.
TEST(BandKernel, BuildingFramesSolveAlikeOnEveryPath) {
  BandKernelOptions reference;
  reference.RowByRowMaxWidth = std::numeric_limits<int>::max();
  struct Case {
    const char* Name;
    FrameModel Frame;
  };
  Case cases[] = {
      {"mixed 5 x 8 by floors", testing::MixedFrame(5, 8, 3)},
      {"building 4 x 40 by column lines",
       testing::RenumberJoints(testing::BuildingFrame(4, 40), testing::ColumnLineNumbering(4, 40))},
  };
  for (Case& c : cases) {
    AnalysisWork work;
    work.ReorderEquations = false;
    for (int stage : {1, 2, 3, 5}) RunAnalysisStage(stage, c.Frame, work);  // all but the factor
    ASSERT_EQ(work.Status, AnalysisStatus::Solved) << c.Name;
    const int n = work.FreeDofCount, w = work.BandWidth;
    const std::vector<double> load(work.CombinedLoad.begin() + 1,
                                   work.CombinedLoad.begin() + 1 + n);
    auto solve = [&](const BandKernelOptions& options) {
      std::vector<double> band = work.Band, x = load;
      EXPECT_EQ(
          FactoriseBand(band.data(), n, w, PivotTolerance, OverflowSite, StorageSite, options), 0);
      SolveFactorisedBand(band.data(), n, w, x.data(), options);
      return x;
    };
    const std::vector<double> expected = solve(reference);
    double largest = 0;
    for (double v : expected) largest = std::max(largest, std::abs(v));
    for (const BandKernelOptions& options : EveryPath()) {
      const std::vector<double> x = solve(options);
      double worst = 0;
      for (int i = 0; i < n; ++i) worst = std::max(worst, std::abs(x[i] - expected[i]));
      EXPECT_LT(worst / largest, 1e-10) << c.Name << ", " << Describe(options, n, w);
    }
  }
}

TEST(BandKernel, TheProcessorsKernelIsTheDefault) {
  const std::vector<BandKernel> kernels = SupportedBandKernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_EQ(kernels.front(), BandKernel::Portable);
  EXPECT_EQ(DefaultBandKernelOptions().Kernel, kernels.back());
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
    EXPECT_EQ(kernels.back(), BandKernel::Avx2);
  }
#endif
}

}  // namespace
}  // namespace kestrel
