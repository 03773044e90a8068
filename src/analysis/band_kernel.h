// Factorisation of a symmetric positive definite band as U'U in place, and the
// forward and back substitution with the factor, in double precision.
//
// The layout of a band. A symmetric matrix K of n equations whose entries
// K(r, s) are 0 wherever |r - s| >= w is kept as its upper band: n rows of w
// entries, one row after the other, equations numbered from 0. Row e starts at
// BandRowStart(e, w) and its entry c (0..w-1) holds K(e, e + c), so that
// K(r, s) (r <= s < r + w) is at BandEntry(r, s, w). After the factorisation
// entry 0 of row e holds 1 / U(e, e) and entry c > 0 holds U(e, e + c).
// Entries with e + c >= n lie outside the matrix: the assembly leaves them 0,
// and the kernels neither read them as part of it nor write them. Every place
// in a band is found through these two, a row's entries from its start, with
// two exceptions in the kernels' inner loops, which step from a row to the
// rows above it: the row k rows up starts k * w places back, and K(e - d, e),
// d rows up the column of row e's diagonal, lies d * (w - 1) places before
// it. The analysis, which numbers equations from 1, finds its places through
// BandIndex (band_solver.h).
//
// The work is done by one of the kernels below, chosen when the program runs:
// the fastest one the processor can execute, the portable one on any other.
#pragma once

#include <cstddef>
#include <vector>

namespace kestrel {

// Where row e of a band of width w starts.
constexpr std::ptrdiff_t BandRowStart(int e, int w) { return static_cast<std::ptrdiff_t>(e) * w; }

// Where K(r, s), r <= s < r + w, is kept in a band of width w: entry s - r of
// row r.
constexpr std::ptrdiff_t BandEntry(int r, int s, int w) {
  return static_cast<std::ptrdiff_t>(r) * (w - 1) + s;
}

enum class BandKernel {
  Portable,  // plain C++, any processor
  Avx2,      // 256-bit vectors with fused multiply-add (x86-64 with AVX2 and FMA)
};

// How the factorisation is carried out. The defaults suit every band; tests
// shrink the blocks to take every path on small bands.
struct BandKernelOptions {
  BandKernel Kernel = BandKernel::Portable;
  // Bands up to this width are factorised row by row from the rows above;
  // wider ones a block of rows at a time, each finished block taken out of the
  // rows below it as one product.
  int RowByRowMaxWidth = 88;
  int BlockRows = 96;      // rows of a block (at least 1)
  int DepthRows = 256;     // rows of a block applied in one pass (at least 1)
  int PanelColumns = 512;  // columns of those rows packed at a time (at least 1)
};

// The kernels this processor can execute, the portable one first.
std::vector<BandKernel> SupportedBandKernels();
// The fastest supported kernel with its default options.
BandKernelOptions DefaultBandKernelOptions();

// Factorises band (n equations, width w >= 1) in place. Returns 0 when every
// pivot is accepted; otherwise the equation (1..n) of the first pivot that is
// not positive or not above tolerance times its diagonal entry as given, and
// then the rows before it hold the factor; the rows from it on are as given
// when the band is factorised row by row (w <= RowByRowMaxWidth), partly
// reduced when it is factorised in blocks.
// Raises 6 at overflowLocation when a pivot is not finite, 7 at
// storageLocation when the work storage of the kernel cannot be obtained.
int FactoriseBand(double* band, int n, int w, double tolerance, int overflowLocation,
                  int storageLocation,
                  const BandKernelOptions& options = DefaultBandKernelOptions());

// Solves U'U x = b with a band factorised by FactoriseBand: x (0..n-1) holds b
// on entry and the solution on return.
void SolveFactorisedBand(const double* band, int n, int w, double* x,
                         const BandKernelOptions& options = DefaultBandKernelOptions());

}  // namespace kestrel
