#include "stability/lanczos.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/interrupt.h"
#include "stability/dense.h"

namespace kestrel {
namespace {

using Vector = std::vector<double>;

// A vector whose part outside the basis is below this share of its length
// lies in the basis: it adds nothing, and a fresh direction takes its place.
constexpr double DeadColumn = 1.0E-9;
// Ritz values at or below this share of the largest count as zero.
constexpr double ZeroValue = 1.0E-12;

double Dot(const Vector& a, const Vector& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

void AddScaled(double factor, const Vector& x, Vector& y) {
  if (factor == 0) return;
  for (std::size_t i = 0; i < x.size(); ++i) y[i] += factor * x[i];
}

void Scale(double factor, Vector& x) {
  for (double& v : x) v *= factor;
}

// The basis: K-orthonormal vectors Q and P = K Q, and the projection
// T = Q' B Q = Q' K (K^-1 B) Q, dense, of as many rows as the basis may hold.
struct Basis {
  std::vector<Vector> Q, P;
  std::vector<double> T;
  std::size_t Capacity = 0;
  double& At(std::size_t i, std::size_t j) { return T[i * Capacity + j]; }
};

class Random {
 public:
  explicit Random(unsigned long long seed) : engine_(seed) {}
  // Uniform in -1..1, the same on every platform.
  double Next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-52 - 1.0; }

 private:
  std::mt19937_64 engine_;
};

// A second pass of orthogonalisation is made when the first took more than
// this share of a vector's length away ("twice is enough").
constexpr double SecondPass = 0.7;

double KLength(const Vector& w, const Vector& kw) { return std::sqrt(std::max(Dot(w, kw), 0.0)); }

// w and kw = K w made K-orthogonal to the whole basis, the coefficients of
// every pass summed into coefficients (when given).
void Orthogonalise(const Basis& basis, Vector& w, Vector& kw, std::vector<double>* coefficients) {
  for (int pass = 0; pass < 2; ++pass) {
    const double before = KLength(w, kw);
    for (std::size_t i = 0; i < basis.Q.size(); ++i) {
      const double c = Dot(basis.P[i], w);
      if (coefficients != nullptr) (*coefficients)[i] += c;
      AddScaled(-c, basis.Q[i], w);
      AddScaled(-c, basis.P[i], kw);
    }
    if (KLength(w, kw) >= SecondPass * before) break;
  }
}

// Appends w (with kw = K w) to the basis unless what is left of it after
// orthogonalising is below DeadColumn times length, its K-length before
// anything was taken from it. Its coefficients on the basis go to
// coefficients, what is left of its length to norm. True when appended.
bool Append(Basis& basis, Vector w, Vector kw, double length,
            std::vector<double>* coefficients = nullptr, double* norm = nullptr) {
  Orthogonalise(basis, w, kw, coefficients);
  const double after = KLength(w, kw);
  if (norm != nullptr) *norm = after;
  if (!(after > DeadColumn * length) || !(after > 0)) return false;
  Scale(1 / after, w);
  Scale(1 / after, kw);
  basis.Q.push_back(std::move(w));
  basis.P.push_back(std::move(kw));
  return true;
}

// A fresh direction K^-1 x for a random x, appended when the basis does not
// already span everything.
bool AppendRandom(const SymmetricPencil& pencil, Random& random, Basis& basis, int& products) {
  Vector x(static_cast<std::size_t>(pencil.Size));
  for (double& v : x) v = random.Next();
  Vector y(x.size());
  const double* in[] = {x.data()};
  double* out[] = {y.data()};
  pencil.SolveK(1, in, out);
  ++products;
  const double length = KLength(y, x);
  return Append(basis, std::move(y), std::move(x), length);
}

struct Ritz {
  std::vector<double> Values;   // ascending, of T
  std::vector<double> Vectors;  // of T, column k with Values[k]
  int Size = 0;
};

// The Ritz values and vectors of the first m rows and columns of T.
bool RitzOf(const Basis& basis, std::size_t m, Ritz& ritz) {
  std::vector<double> t(m * m);
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < m; ++j) t[i * m + j] = basis.T[i * basis.Capacity + j];
  }
  ritz.Size = static_cast<int>(m);
  return SymmetricEigen(t, ritz.Size, ritz.Values, ritz.Vectors);
}

// Indices into ritz of the wanted values: the largest positive ones, at most
// wanted of them, descending.
std::vector<int> WantedOf(const Ritz& ritz, int wanted) {
  double largest = 0;
  for (double v : ritz.Values) largest = std::max(largest, std::fabs(v));
  std::vector<int> chosen;
  for (int k = ritz.Size - 1; k >= 0 && static_cast<int>(chosen.size()) < wanted; --k) {
    if (ritz.Values[k] > ZeroValue * largest) chosen.push_back(k);
  }
  return chosen;
}

// The residual of Ritz pair k: |R s|, s its components on the block last
// multiplied (columns lastFrom..lastTo-1), R that block's coefficients on the
// vectors appended after it (rows lastTo..).
double ResidualOf(const Basis& basis, const Ritz& ritz, int k, std::size_t lastFrom,
                  std::size_t lastTo) {
  const std::size_t m = basis.Q.size();
  const auto size = static_cast<std::size_t>(ritz.Size);
  double sum = 0;
  for (std::size_t row = lastTo; row < m; ++row) {
    double r = 0;
    for (std::size_t col = lastFrom; col < lastTo; ++col) {
      r += basis.T[row * basis.Capacity + col] * ritz.Vectors[col * size + k];
    }
    sum += r * r;
  }
  return std::sqrt(sum);
}

// y = Q s and K y = P s for Ritz vector k (of the first ritz.Size vectors).
void RitzVector(const Basis& basis, const Ritz& ritz, int k, Vector& y, Vector* ky) {
  const std::size_t n = basis.Q.front().size();
  const auto size = static_cast<std::size_t>(ritz.Size);
  y.assign(n, 0.0);
  if (ky != nullptr) ky->assign(n, 0.0);
  for (std::size_t i = 0; i < size; ++i) {
    const double s = ritz.Vectors[i * size + static_cast<std::size_t>(k)];
    AddScaled(s, basis.Q[i], y);
    if (ky != nullptr) AddScaled(s, basis.P[i], *ky);
  }
}

// Multiplies the block from..to-1 of the basis: bq = B q and w = K^-1 B q
// for each of its vectors; T gets the block's own (symmetric) projection.
void MultiplyBlock(const SymmetricPencil& pencil, Basis& basis, std::size_t from, std::size_t to,
                   std::vector<Vector>& bq, std::vector<Vector>& w) {
  const std::size_t count = to - from;
  const auto size = static_cast<std::size_t>(pencil.Size);
  bq.assign(count, Vector(size));
  w.assign(count, Vector(size));
  std::vector<const double*> in(count);
  std::vector<double*> out(count);
  for (std::size_t c = 0; c < count; ++c) {
    in[c] = basis.Q[from + c].data();
    out[c] = bq[c].data();
  }
  pencil.MultiplyB(static_cast<int>(count), in.data(), out.data());
  for (std::size_t c = 0; c < count; ++c) {
    in[c] = bq[c].data();
    out[c] = w[c].data();
  }
  pencil.SolveK(static_cast<int>(count), in.data(), out.data());
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      const double t = (Dot(basis.Q[from + i], bq[j]) + Dot(basis.Q[from + j], bq[i])) / 2;
      basis.At(from + i, from + j) = t;
      basis.At(from + j, from + i) = t;
    }
  }
}

// Takes from each w[c] (and kw[c] = K w[c]) its part on the basis vectors
// from..to-1, by the coefficients c_i = P_i' w[c]: each basis vector is read
// once for the whole block.
void TakeFromBlock(const Basis& basis, std::size_t from, std::size_t to, std::vector<Vector>& w,
                   std::vector<Vector>& kw) {
  const std::size_t count = w.size();
  std::vector<double> c(count);
  for (std::size_t i = from; i < to; ++i) {
    for (std::size_t k = 0; k < count; ++k) c[k] = Dot(basis.P[i], w[k]);
    for (std::size_t k = 0; k < count; ++k) {
      AddScaled(-c[k], basis.Q[i], w[k]);
      AddScaled(-c[k], basis.P[i], kw[k]);
    }
  }
}

// Appends the parts of w (K w = bq) outside the basis as the next block. The
// recurrence's own terms go first: the block multiplied (from..to-1) and the
// one before it (previous..from-1), whose coefficients T already holds; then
// the whole basis as it was, the block at once, twice when the first pass
// took most of a vector; then each vector against those of the new block
// before it. Those last coefficients, and each vector's own length, are the
// block's R, entered in T below and beside the block multiplied.
void AppendBlock(Basis& basis, std::size_t previous, std::size_t from, std::size_t to,
                 std::vector<Vector>& bq, std::vector<Vector>& w) {
  const std::size_t count = w.size();
  std::vector<double> length(count);
  for (std::size_t c = 0; c < count; ++c) {
    length[c] = KLength(w[c], bq[c]);
    for (std::size_t i = previous; i < to; ++i) {
      const double t = basis.At(i, from + c);
      AddScaled(-t, basis.Q[i], w[c]);
      AddScaled(-t, basis.P[i], bq[c]);
    }
  }
  const std::size_t first = basis.Q.size();
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<double> before(count);
    for (std::size_t c = 0; c < count; ++c) before[c] = KLength(w[c], bq[c]);
    TakeFromBlock(basis, 0, first, w, bq);
    bool enough = true;
    for (std::size_t c = 0; c < count; ++c) {
      enough = enough && KLength(w[c], bq[c]) >= SecondPass * before[c];
    }
    if (enough) break;
  }
  for (std::size_t c = 0; c < count; ++c) {
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t k = first; k < basis.Q.size(); ++k) {
        const double r = Dot(basis.P[k], w[c]);
        AddScaled(-r, basis.Q[k], w[c]);
        AddScaled(-r, basis.P[k], bq[c]);
        basis.At(k, from + c) += r;
        basis.At(from + c, k) += r;
      }
    }
    const double after = KLength(w[c], bq[c]);
    if (!(after > DeadColumn * length[c]) || !(after > 0)) continue;
    Scale(1 / after, w[c]);
    Scale(1 / after, bq[c]);
    const std::size_t k = basis.Q.size();
    basis.Q.push_back(std::move(w[c]));
    basis.P.push_back(std::move(bq[c]));
    basis.At(k, from + c) = after;
    basis.At(from + c, k) = after;
  }
}

// A thick restart: the basis becomes the keep largest Ritz vectors of the
// vectors multiplied so far (0..lastTo-1), then the vectors appended after
// them (the block about to be multiplied), T the Ritz values on its diagonal
// and the appended vectors' coupling to each kept vector, R s, beside it.
// The Krylov relation then goes on from the appended block.
void ThickRestart(Basis& basis, const Ritz& ritz, std::size_t keep, std::size_t lastFrom,
                  std::size_t lastTo) {
  const auto size = static_cast<std::size_t>(ritz.Size);
  std::vector<Vector> q, p;
  std::vector<double> values;
  for (std::size_t i = 0; i < keep; ++i) {
    const int k = ritz.Size - 1 - static_cast<int>(i);
    Vector y, ky;
    RitzVector(basis, ritz, k, y, &ky);
    q.push_back(std::move(y));
    p.push_back(std::move(ky));
    values.push_back(ritz.Values[static_cast<std::size_t>(k)]);
  }
  // The coupling of each appended vector to each kept Ritz vector.
  const std::size_t appended = basis.Q.size() - lastTo;
  std::vector<double> coupling(appended * keep, 0.0);
  for (std::size_t r = 0; r < appended; ++r) {
    for (std::size_t i = 0; i < keep; ++i) {
      const std::size_t k = size - 1 - i;
      double sum = 0;
      for (std::size_t col = lastFrom; col < lastTo; ++col) {
        sum += basis.T[(lastTo + r) * basis.Capacity + col] * ritz.Vectors[col * size + k];
      }
      coupling[r * keep + i] = sum;
    }
  }
  for (std::size_t r = 0; r < appended; ++r) {
    q.push_back(std::move(basis.Q[lastTo + r]));
    p.push_back(std::move(basis.P[lastTo + r]));
  }
  basis.Q = std::move(q);
  basis.P = std::move(p);
  std::fill(basis.T.begin(), basis.T.end(), 0.0);
  for (std::size_t i = 0; i < keep; ++i) basis.At(i, i) = values[i];
  for (std::size_t r = 0; r < appended; ++r) {
    for (std::size_t i = 0; i < keep; ++i) {
      basis.At(keep + r, i) = coupling[r * keep + i];
      basis.At(i, keep + r) = coupling[r * keep + i];
    }
  }
}

}  // namespace

LanczosResult LargestEigenvalues(const SymmetricPencil& pencil, const LanczosOptions& options) {
  LanczosResult result;
  const int n = pencil.Size;
  if (n <= 0 || options.Wanted <= 0) {
    result.Exhausted = true;
    result.Converged = options.Wanted <= 0;
    return result;
  }
  const auto size = static_cast<std::size_t>(n);
  const int b = std::clamp(options.BlockSize, 1, std::max(1, n / 8));
  const auto block = static_cast<std::size_t>(b);
  const auto wantedCount = static_cast<std::size_t>(options.Wanted);
  std::size_t maxBasis = options.MaxBasis > 0
                             ? options.MaxBasis
                             : std::max<std::size_t>(48, 4 * wantedCount + 8 * block);
  maxBasis = std::max(maxBasis, wantedCount + 3 * block);
  maxBasis = std::min(maxBasis, size);
  // What a restart keeps: the wanted and as many more of the largest, within
  // half the basis and with room for a block or two to follow.
  const std::size_t keep = std::min(std::max(2 * wantedCount + block, maxBasis / 2),
                                    maxBasis > 2 * block ? maxBasis - 2 * block : 1);

  Random random(options.Seed);
  Basis basis;
  basis.Capacity = maxBasis + block;
  basis.T.assign(basis.Capacity * basis.Capacity, 0.0);
  Ritz ritz;
  std::vector<Vector> bq, w;
  while (basis.Q.size() < block && AppendRandom(pencil, random, basis, result.Products)) {
  }
  std::size_t previous = 0;  // the vectors the recurrence couples to: previous..from-1
  std::size_t from = 0;      // the block to multiply next: basis vectors from..to-1
  std::size_t to = basis.Q.size();
  while (true) {
    CheckInterrupted();
    MultiplyBlock(pencil, basis, from, to, bq, w);
    result.Products += static_cast<int>(to - from);
    ++result.Steps;
    // Random start vectors that B takes to nothing: B is nothing.
    if (result.Steps == 1 && std::all_of(bq.begin(), bq.end(), [](const Vector& v) {
          return std::all_of(v.begin(), v.end(), [](double x) { return x == 0; });
        })) {
      result.Exhausted = true;
      return result;
    }
    const std::size_t first = basis.Q.size();
    AppendBlock(basis, previous, from, to, bq, w);
    // Dead columns give way to fresh directions, outside the recurrence.
    while (basis.Q.size() - first < block && basis.Q.size() < size) {
      if (!AppendRandom(pencil, random, basis, result.Products)) break;
    }
    const bool exhausted = basis.Q.size() == first;
    const std::size_t lastFrom = from, lastTo = to;
    previous = from;
    from = first;
    to = basis.Q.size();

    // The Ritz values of everything multiplied so far (T's first lastTo rows).
    if (!RitzOf(basis, lastTo, ritz)) return result;
    const std::vector<int> wanted = WantedOf(ritz, options.Wanted);
    std::vector<double> residuals;
    bool converged = static_cast<int>(wanted.size()) == options.Wanted || exhausted;
    for (int k : wanted) {
      const double r = exhausted ? 0 : ResidualOf(basis, ritz, k, lastFrom, lastTo);
      residuals.push_back(r);
      if (!(r <= options.Tolerance * ritz.Values[static_cast<std::size_t>(k)])) converged = false;
    }
    const bool full = to + block > maxBasis && maxBasis < size;
    if (!converged && !exhausted && !full) continue;

    if (converged || exhausted || result.Restarts >= options.MaxRestarts) {
      result.Exhausted = exhausted;
      result.Converged = converged;
      for (std::size_t i = 0; i < wanted.size(); ++i) {
        Vector y;
        RitzVector(basis, ritz, wanted[i], y, nullptr);
        result.Values.push_back(ritz.Values[static_cast<std::size_t>(wanted[i])]);
        result.Vectors.push_back(std::move(y));
        result.Residuals.push_back(residuals[i]);
      }
      return result;
    }
    ++result.Restarts;
    const std::size_t kept = std::min(keep, lastTo);
    ThickRestart(basis, ritz, kept, lastFrom, lastTo);
    previous = 0;
    from = kept;
    to = basis.Q.size();
  }
}

}  // namespace kestrel
