// Small dense matrices of the eigenvalue iterations and of the members'
// internal models: a Cholesky factor of a symmetric positive definite matrix,
// and the eigenvalues and eigenvectors of a symmetric matrix. Row-major, n x n,
// element (i, j) at i * n + j, double precision throughout.
#pragma once

#include <vector>

namespace kestrel {

// Factorises the symmetric positive definite a (n x n, both triangles given)
// in place as L L' (L lower triangular, in the lower triangle; the upper one
// is left as it was). False, with a partly factorised, when a pivot is not
// above tolerance times its diagonal entry as given (a not positive definite).
bool FactoriseDense(std::vector<double>& a, int n, double tolerance);

// Solves L L' x = b with a factor of FactoriseDense; x holds b on entry.
void SolveDense(const std::vector<double>& factor, int n, double* x);

// The eigenvalues of the symmetric a (n x n, both triangles given), ascending,
// and an orthonormal eigenvector of each: column k of vectors (n x n, row-major)
// belongs to values[k]. By Householder reduction to tridiagonal form and the QL
// algorithm with implicit shifts. False when the iteration does not settle
// (a value that is not finite).
bool SymmetricEigen(const std::vector<double>& a, int n, std::vector<double>& values,
                    std::vector<double>& vectors);

}  // namespace kestrel
