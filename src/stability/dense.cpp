/*
 * Factorises, solves and finds the eigenvalues of n x n matrices held row by row in flat vectors.
 * SolveDense needs a factor for which FactoriseDense returned true. SymmetricEigen works on a
 * copy: Tridiagonalise turns it into a diagonal, a subdiagonal and a transformation,
 * DiagonaliseTridiagonal rotates those into eigenvalues and eigenvectors, and the pairs are then
 * sorted. No size is checked, so each vector must hold what n calls for.
 */
#include "stability/dense.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace kestrel {
namespace {

// Steps of the QL iteration allowed for one eigenvalue; two or three are usual.
constexpr int QlStepsPerValue = 60;

std::size_t At(int i, int j, int n) {
  return static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + static_cast<std::size_t>(j);
}

// Householder reduction of the symmetric matrix in v to tridiagonal form:
// diagonal d, subdiagonal e (e[0] = 0), v the orthogonal transformation.
void Tridiagonalise(std::vector<double>& v, int n, std::vector<double>& d, std::vector<double>& e) {
  for (int j = 0; j < n; ++j) d[j] = v[At(n - 1, j, n)];
  for (int i = n - 1; i > 0; --i) {
    double scale = 0;
    double h = 0;
    for (int k = 0; k < i; ++k) scale += std::fabs(d[k]);
    // The row is already zero left of its diagonal: no reflection, and the zero h stored in d[i]
    // tells the accumulation to skip it.
    if (scale == 0) {
      e[i] = d[i - 1];
      for (int j = 0; j < i; ++j) {
        d[j] = v[At(i - 1, j, n)];
        v[At(i, j, n)] = 0;
        v[At(j, i, n)] = 0;
      }
    } else {
      for (int k = 0; k < i; ++k) {
        d[k] /= scale;
        h += d[k] * d[k];
      }
      double f = d[i - 1];
      double g = std::sqrt(h);
      // g takes the sign opposite to f so that f - g cannot cancel. For a row (3, 4): scale 7, f =
      // 4/7, g = -5/7, e[i] = -5.
      if (f > 0) g = -g;
      e[i] = scale * g;
      h -= f * g;
      d[i - 1] = f - g;
      for (int j = 0; j < i; ++j) e[j] = 0;
      for (int j = 0; j < i; ++j) {
        f = d[j];
        // Column i keeps the reflection vector for the accumulation; the products below read only
        // the lower triangle.
        v[At(j, i, n)] = f;
        g = e[j] + v[At(j, j, n)] * f;
        for (int k = j + 1; k <= i - 1; ++k) {
          g += v[At(k, j, n)] * d[k];
          e[k] += v[At(k, j, n)] * f;
        }
        e[j] = g;
      }
      f = 0;
      for (int j = 0; j < i; ++j) {
        e[j] /= h;
        f += e[j] * d[j];
      }
      const double hh = f / (h + h);
      for (int j = 0; j < i; ++j) e[j] -= hh * d[j];
      for (int j = 0; j < i; ++j) {
        f = d[j];
        g = e[j];
        for (int k = j; k <= i - 1; ++k) v[At(k, j, n)] -= f * e[k] + g * d[k];
        d[j] = v[At(i - 1, j, n)];
        v[At(i, j, n)] = 0;
      }
    }
    d[i] = h;
  }
  // The transformations, accumulated.
  for (int i = 0; i < n - 1; ++i) {
    // The last row parks the diagonal of the tridiagonal matrix while v[i][i] turns into part of
    // the transformation; d is filled from it at the end.
    v[At(n - 1, i, n)] = v[At(i, i, n)];
    v[At(i, i, n)] = 1;
    const double h = d[i + 1];
    if (h != 0) {
      for (int k = 0; k <= i; ++k) d[k] = v[At(k, i + 1, n)] / h;
      for (int j = 0; j <= i; ++j) {
        double g = 0;
        for (int k = 0; k <= i; ++k) g += v[At(k, i + 1, n)] * v[At(k, j, n)];
        for (int k = 0; k <= i; ++k) v[At(k, j, n)] -= g * d[k];
      }
    }
    for (int k = 0; k <= i; ++k) v[At(k, i + 1, n)] = 0;
  }
  for (int j = 0; j < n; ++j) {
    d[j] = v[At(n - 1, j, n)];
    v[At(n - 1, j, n)] = 0;
  }
  v[At(n - 1, n - 1, n)] = 1;
  e[0] = 0;
}

// The QL algorithm with implicit shifts on the tridiagonal d, e, the rotations
// applied to v.
bool DiagonaliseTridiagonal(std::vector<double>& v, int n, std::vector<double>& d,
                            std::vector<double>& e) {
  // From here e[i] couples i and i + 1, and the zero at the end stops the search for m.
  for (int i = 1; i < n; ++i) e[i - 1] = e[i];
  e[n - 1] = 0;
  double f = 0;
  double largest = 0;
  const double eps = std::ldexp(1.0, -52);
  for (int l = 0; l < n; ++l) {
    largest = std::max(largest, std::fabs(d[l]) + std::fabs(e[l]));
    int m = l;
    while (m < n - 1 && std::fabs(e[m]) > eps * largest) ++m;
    if (m > l) {
      int steps = 0;
      do {
        if (++steps > QlStepsPerValue || !std::isfinite(e[l])) return false;
        double g = d[l];
        double p = (d[l + 1] - g) / (2 * e[l]);
        double r = std::hypot(p, 1.0);
        if (p < 0) r = -r;
        d[l] = e[l] / (p + r);
        d[l + 1] = e[l] * (p + r);
        const double dl1 = d[l + 1];
        double h = g - d[l];
        for (int i = l + 2; i < n; ++i) d[i] -= h;
        // f sums the shifts taken off all values from l on, so it must outlive the loop over l.
        // With d = (2, 2) and e = 1 the shift is 1, the sweep leaves 0 and 2, and adding f gives 1
        // and 3.
        f += h;
        p = d[m];
        double c = 1, c2 = 1, c3 = 1;
        const double el1 = e[l + 1];
        double s = 0, s2 = 0;
        for (int i = m - 1; i >= l; --i) {
          c3 = c2;
          c2 = c;
          s2 = s;
          g = c * e[i];
          h = c * p;
          r = std::hypot(p, e[i]);
          e[i + 1] = s * r;
          s = e[i] / r;
          c = p / r;
          p = c * d[i] - s * g;
          d[i + 1] = h + s * (c * g + s * d[i]);
          // Turning columns i and i + 1 by the same rotation keeps v orthonormal and its columns
          // in step with d.
          for (int k = 0; k < n; ++k) {
            const double vk = v[At(k, i + 1, n)];
            v[At(k, i + 1, n)] = s * v[At(k, i, n)] + c * vk;
            v[At(k, i, n)] = c * v[At(k, i, n)] - s * vk;
          }
        }
        p = -s * s2 * c3 * el1 * e[l] / dl1;
        e[l] = s * p;
        d[l] = c * p;
      } while (std::fabs(e[l]) > eps * largest);
    }
    d[l] += f;
    e[l] = 0;
  }
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(d[i])) return false;
  }
  return true;
}

}  // namespace

bool FactoriseDense(std::vector<double>& a, int n, double tolerance) {
  for (int j = 0; j < n; ++j) {
    const double diagonal = a[At(j, j, n)];
    double sum = diagonal;
    for (int k = 0; k < j; ++k) sum -= a[At(j, k, n)] * a[At(j, k, n)];
    // The ! form also fails a sum that is not a number. With diagonal 4 and tolerance 1E-10, what
    // is left must exceed 4E-10.
    if (!(sum > tolerance * std::fabs(diagonal)) || !(sum > 0)) return false;
    const double pivot = std::sqrt(sum);
    a[At(j, j, n)] = pivot;
    for (int i = j + 1; i < n; ++i) {
      double s = a[At(i, j, n)];
      for (int k = 0; k < j; ++k) s -= a[At(i, k, n)] * a[At(j, k, n)];
      a[At(i, j, n)] = s / pivot;
    }
  }
  return true;
}

void SolveDense(const std::vector<double>& factor, int n, double* x) {
  for (int i = 0; i < n; ++i) {
    double s = x[i];
    for (int k = 0; k < i; ++k) s -= factor[At(i, k, n)] * x[k];
    x[i] = s / factor[At(i, i, n)];
  }
  for (int i = n - 1; i >= 0; --i) {
    double s = x[i];
    // Reads L' as the mirrored entries (k, i) of the lower triangle, since the upper one still
    // holds the original matrix.
    for (int k = i + 1; k < n; ++k) s -= factor[At(k, i, n)] * x[k];
    x[i] = s / factor[At(i, i, n)];
  }
}

bool SymmetricEigen(const std::vector<double>& a, int n, std::vector<double>& values,
                    std::vector<double>& vectors) {
  values.assign(static_cast<std::size_t>(n), 0.0);
  vectors = a;
  // Tridiagonalise reads row n - 1 and writes e[0], so an empty matrix must not reach it.
  if (n == 0) return true;
  std::vector<double> e(static_cast<std::size_t>(n), 0.0);
  Tridiagonalise(vectors, n, values, e);
  if (!DiagonaliseTridiagonal(vectors, n, values, e)) return false;
  // Ascending, each column with its value.
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int p, int q) { return values[p] < values[q]; });
  std::vector<double> sortedValues(values.size());
  std::vector<double> sortedVectors(vectors.size());
  for (int k = 0; k < n; ++k) {
    sortedValues[k] = values[order[k]];
    // Column order[k] moves with its value; copies are needed because moving in place would
    // overwrite columns still to be read.
    for (int i = 0; i < n; ++i) sortedVectors[At(i, k, n)] = vectors[At(i, order[k], n)];
  }
  values = std::move(sortedValues);
  vectors = std::move(sortedVectors);
  return true;
}

}  // namespace kestrel
