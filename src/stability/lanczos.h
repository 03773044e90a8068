// The largest eigenvalues mu of a symmetric pencil B x = mu K x, with K
// symmetric positive definite and B symmetric (positive semidefinite or
// indefinite), by block Lanczos iteration on K^-1 B in the K inner product,
// with full reorthogonalisation. K is only ever solved with (its factor is
// the caller's) and B only multiplied: K + lambda B is never formed, so an
// indefinite B costs nothing more. Products with K are never needed either:
// K times each basis vector is carried along, since K (K^-1 B q) = B q.
//
// A block of several vectors finds eigenvalues of multiplicity up to its size
// (two identical columns of a frame buckle at one load) and shares each pass
// through K's factor among its vectors.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace kestrel {

struct SymmetricPencil {
  int Size = 0;  // n, the length of every vector
  // out[k] = B x[k] for k = 0..count-1 (each of Size values).
  std::function<void(int count, const double* const* x, double* const* out)> MultiplyB;
  // out[k] = K^-1 rhs[k].
  std::function<void(int count, const double* const* rhs, double* const* out)> SolveK;
};

struct LanczosOptions {
  int Wanted = 1;     // the largest positive eigenvalues sought
  int BlockSize = 1;  // vectors per block, 1 and up
  // A Ritz pair counts as converged when |K^-1 B y - mu y|_K <= Tolerance * mu
  // (y K-normalised); mu itself is then exact to about Tolerance squared
  // relative to the gap to its neighbours.
  double Tolerance = 1.0E-8;
  // Vectors the basis holds before a thick restart keeps the largest Ritz
  // vectors and goes on from them; 0: chosen from Wanted.
  std::size_t MaxBasis = 0;
  int MaxRestarts = 30;
  unsigned long long Seed = 1;  // of the start vectors: the same problem, the same result
};

struct LanczosResult {
  // The largest positive eigenvalues found, descending, each with its
  // eigenvector (K-normalised: y' K y = 1) and its residual as above.
  std::vector<double> Values;
  std::vector<std::vector<double>> Vectors;
  std::vector<double> Residuals;
  bool Converged = false;  // Wanted values found to the tolerance
  // The whole space was spanned: Values then holds every positive eigenvalue
  // there is, fewer than Wanted when there are fewer.
  bool Exhausted = false;
  int Steps = 0;     // blocks of products with B and solutions with K
  int Products = 0;  // vectors multiplied by B (and solved with K)
  int Restarts = 0;
};

// The Wanted largest positive eigenvalues of the pencil. Values at or below
// 1E-12 times the largest in magnitude count as zero (a massless direction, a
// direction in which nothing is compressed). Checks for a terminating signal
// between blocks (ExitRequested).
LanczosResult LargestEigenvalues(const SymmetricPencil& pencil, const LanczosOptions& options);

}  // namespace kestrel
