// The numerical pieces under the analyses: the small dense solvers, the
// Lanczos iteration on pencils whose eigenvalues are known, and the band
// solved for several sides at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "analysis/band_kernel.h"
#include "stability/dense.h"
#include "stability/lanczos.h"
#include "stability/structure_system.h"

namespace kestrel {
namespace {

// Draws the lower triangle and mirrors it, so the matrix is exactly symmetric. A seed gives the
// same matrix on every run, and diagonal is added to the diagonal entries to make the matrix
// positive definite when it is large enough.
std::vector<double> RandomSymmetric(int n, unsigned seed, double diagonal = 0) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      const double v = unit(random) + (i == j ? diagonal : 0);
      a[static_cast<std::size_t>(i) * n + j] = v;
      a[static_cast<std::size_t>(j) * n + i] = v;
    }
  }
  return a;
}

TEST(Dense, EigenvaluesAndVectorsOfASymmetricMatrix) {
  for (int n : {1, 2, 7, 30}) {
    const std::vector<double> a = RandomSymmetric(n, static_cast<unsigned>(n));
    std::vector<double> values, vectors;
    ASSERT_TRUE(SymmetricEigen(a, n, values, vectors));
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    for (int k = 0; k < n; ++k) {
      for (int i = 0; i < n; ++i) {
        double av = 0;
        // Eigenvector k is column k of the row-by-row array, so its entry j lies at j * n + k. The
        // loop forms A v to compare with lambda v; the dot products below check that the columns
        // are orthonormal.
        for (int j = 0; j < n; ++j) av += a[i * n + j] * vectors[j * n + k];
        EXPECT_NEAR(av, values[k] * vectors[i * n + k], 1.0E-12) << "n " << n;
      }
      for (int l = 0; l < n; ++l) {
        double dot = 0;
        for (int i = 0; i < n; ++i) dot += vectors[i * n + k] * vectors[i * n + l];
        EXPECT_NEAR(dot, k == l ? 1 : 0, 1.0E-12);
      }
    }
  }
  // Equal eigenvalues: the identity.
  std::vector<double> values, vectors;
  // Compared exactly, so the repeated value must come back without rounding.
  ASSERT_TRUE(SymmetricEigen({2, 0, 0, 0, 2, 0, 0, 0, 2}, 3, values, vectors));
  EXPECT_EQ(values, (std::vector<double>{2, 2, 2}));
}

TEST(Dense, CholeskySolvesAndRefusesWhatIsNotPositiveDefinite) {
  const int n = 9;
  // Adding 18 keeps the diagonal at 17 or more, while the 8 other entries of a row sum to at most
  // 8 in size. Such a matrix is positive definite, so the factorisation has to succeed.
  std::vector<double> a = RandomSymmetric(n, 3, 2.0 * n);
  // The factorisation works in place, so the product that checks the solution needs the matrix as
  // it was.
  const std::vector<double> original = a;
  ASSERT_TRUE(FactoriseDense(a, n, 1.0E-12));
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = i + 1.0;
  SolveDense(a, n, x.data());
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += original[i * n + j] * x[j];
    EXPECT_NEAR(sum, i + 1.0, 1.0E-12);
  }
  // Eliminating the first row leaves 1 - 1 * 1 = 0 as the second pivot, which the tolerance
  // refuses. In the next matrix the second pivot is -1.
  std::vector<double> singular = {1, 1, 1, 1};
  EXPECT_FALSE(FactoriseDense(singular, 2, 1.0E-12));
  std::vector<double> indefinite = {1, 0, 0, -1};
  EXPECT_FALSE(FactoriseDense(indefinite, 2, 1.0E-12));
}

// The diagonal pencil B = diag(b), K = diag(k): mu_i = b_i / k_i.
SymmetricPencil DiagonalPencil(const std::vector<double>& b, const std::vector<double>& k) {
  SymmetricPencil pencil;
  pencil.Size = static_cast<int>(b.size());
  // The vectors are captured by value, so the pencil stays usable after the caller's vectors are
  // gone. Both functions take count separate vectors by pointer, and SolveK needs every k to be
  // nonzero.
  pencil.MultiplyB = [b](int count, const double* const* x, double* const* out) {
    for (int c = 0; c < count; ++c) {
      for (std::size_t i = 0; i < b.size(); ++i) out[c][i] = b[i] * x[c][i];
    }
  };
  pencil.SolveK = [k](int count, const double* const* rhs, double* const* out) {
    for (int c = 0; c < count; ++c) {
      for (std::size_t i = 0; i < k.size(); ++i) out[c][i] = rhs[c][i] / k[i];
    }
  };
  return pencil;
}

TEST(Lanczos, FindsTheLargestPositiveEigenvalues) {
  // mu = 1 / (i + 1) for 400 values, B indefinite (every third one negative),
  // K not the identity.
  const int n = 400;
  std::vector<double> b(n), k(n), expected;
  for (int i = 0; i < n; ++i) {
    k[i] = 1 + i % 7;
    // Choosing mu first and setting b = mu * k makes the answer known in advance. Entries 2, 5, 8
    // and so on are negative, so the five wanted are 1, 1/2, 1/4, 1/5 and 1/7.
    const double mu = (i % 3 == 2 ? -1.0 : 1.0) / (i + 1);
    b[i] = mu * k[i];
    if (mu > 0) expected.push_back(mu);
  }
  std::sort(expected.rbegin(), expected.rend());
  for (int block : {1, 3}) {
    LanczosOptions options;
    options.Wanted = 5;
    options.BlockSize = block;
    const LanczosResult r = LargestEigenvalues(DiagonalPencil(b, k), options);
    ASSERT_TRUE(r.Converged) << "block " << block;
    ASSERT_EQ(r.Values.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(r.Values[i], expected[i], 1.0E-12) << "block " << block << ", value " << i;
      // K-normalised eigenvector: one entry only, y' K y = 1.
      double kNorm = 0;
      // K is diagonal, so y' K y is a plain weighted sum of squares. A vector scaled to unit
      // length without K would fail wherever its entry has k other than 1.
      for (int j = 0; j < n; ++j) kNorm += r.Vectors[i][j] * k[j] * r.Vectors[i][j];
      EXPECT_NEAR(kNorm, 1, 1.0E-9);
    }
  }
}

TEST(Lanczos, AnEigenvalueTwiceIsFoundTwiceByABlock) {
  const int n = 200;
  std::vector<double> b(n), k(n, 1.0);
  for (int i = 0; i < n; ++i) b[i] = 1.0 / (i + 3);
  // The largest value left after these two is b[0] = 1/3, the third one expected.
  b[7] = b[11] = 1.0;  // twice the largest
  LanczosOptions options;
  options.Wanted = 3;
  // In exact arithmetic a single starting vector reaches just one direction of a repeated
  // eigenvalue's space. A block of two can reach both.
  options.BlockSize = 2;
  const LanczosResult r = LargestEigenvalues(DiagonalPencil(b, k), options);
  ASSERT_EQ(r.Values.size(), 3u);
  EXPECT_NEAR(r.Values[0], 1, 1.0E-12);
  EXPECT_NEAR(r.Values[1], 1, 1.0E-12);
  EXPECT_NEAR(r.Values[2], 1.0 / 3, 1.0E-12);
}

TEST(Lanczos, AClusterConvergesThroughThickRestarts) {
  // 600 eigenvalues crowded toward 1 from below (gaps of 1/100 at the top):
  // a basis of 24 must restart many times, keeping what it has found.
  const int n = 600;
  std::vector<double> b(n), k(n, 1.0);
  // The values fall steadily from 1 to about 0.806, so b[i] is itself the expected value number i
  // and no sorting is needed.
  for (int i = 0; i < n; ++i) b[i] = 1 - 0.01 * i / (1 + 0.05 * i);
  LanczosOptions options;
  options.Wanted = 6;
  options.BlockSize = 2;
  options.MaxBasis = 24;
  options.Tolerance = 1.0E-8;
  const LanczosResult r = LargestEigenvalues(DiagonalPencil(b, k), options);
  ASSERT_TRUE(r.Converged);
  // Makes sure that the restart path was really taken; converging within the first basis would
  // test nothing new.
  EXPECT_GT(r.Restarts, 0);
  ASSERT_EQ(r.Values.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.Values[i], b[i], 1.0E-12) << "value " << i;
}

TEST(Lanczos, SmallAndEmptyProblems) {
  // Fewer positive eigenvalues than wanted: all of them, the space spanned.
  LanczosOptions options;
  options.Wanted = 4;
  // The values are 2, -1 and 0.5. The negative one is not returned, so two come back although four
  // were wanted.
  const LanczosResult few = LargestEigenvalues(DiagonalPencil({2, -1, 0.5}, {1, 1, 1}), options);
  EXPECT_TRUE(few.Exhausted);
  ASSERT_EQ(few.Values.size(), 2u);
  EXPECT_NEAR(few.Values[0], 2, 1.0E-14);
  EXPECT_NEAR(few.Values[1], 0.5, 1.0E-14);
  // B nothing at all.
  const LanczosResult none = LargestEigenvalues(
      DiagonalPencil(std::vector<double>(50, 0.0), std::vector<double>(50, 1.0)), options);
  EXPECT_TRUE(none.Exhausted);
  EXPECT_TRUE(none.Values.empty());
  // This pencil was given neither a product nor a solve, so the call has to end without needing
  // them.
  EXPECT_TRUE(LargestEigenvalues(SymmetricPencil{}, options).Values.empty());
}

TEST(BandBlock, SeveralSidesAtOnceAreTheOneSideSolution) {
  // A positive definite band of 40 equations, width 5.
  const int n = 40, w = 5;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<double> band(static_cast<std::size_t>(n) * w, 0.0);
  for (int i = 0; i < n; ++i) {
    // Row i keeps its diagonal at i * w and the entry c columns to the right at i * w + c. With 10
    // on the diagonal and at most 8 neighbours no larger than 1, the matrix is positive definite.
    band[static_cast<std::size_t>(i) * w] = 10;
    // The second condition stops at the last column; the unused places at the end of the last rows
    // stay zero.
    for (int c = 1; c < w && i + c < n; ++c)
      band[static_cast<std::size_t>(i) * w + c] = unit(random);
  }
  ASSERT_EQ(FactoriseBand(band.data(), n, w, 1.0E-12, 0, 0), 0);
  for (int count : {1, 2, 3, 4, 6}) {
    std::vector<double> sides(static_cast<std::size_t>(n) * count);
    for (double& v : sides) v = unit(random);
    // The solve overwrites its sides, so the originals are kept for the one-side solutions. The
    // factorised band serves both.
    std::vector<double> together = sides;
    SolveBandBlock(band.data(), n, w, count, together.data());
    for (int k = 0; k < count; ++k) {
      std::vector<double> one(n);
      // The sides are interleaved by equation: with 3 sides, equation 2 of side 1 lies at 2 * 3 +
      // 1 = 7.
      for (int i = 0; i < n; ++i) one[i] = sides[static_cast<std::size_t>(i) * count + k];
      SolveFactorisedBand(band.data(), n, w, one.data());
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(together[static_cast<std::size_t>(i) * count + k], one[i], 1.0E-13)
            << count << " sides";
      }
    }
  }
}

}  // namespace
}  // namespace kestrel
