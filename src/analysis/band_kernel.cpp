#include "analysis/band_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>

#include "analysis/band_kernel_steps.h"
#include "core/errors.h"

namespace kestrel {

namespace band_steps {

// Row r loses U(r - k, r) * U(r - k, r + j) from entry j for each row r - k
// above it that reaches column r + j, nearest row first.
bool FactorRowPortable(const RowStep& step) {
  const int w = step.Width;
  double* row = step.Band + BandRowStart(step.Row, w);
  const int last = std::min(step.Equations - step.Row, w);
  double* sum = step.Sums;
  for (int j = 0; j < last; ++j) sum[j] = row[j];
  const int above = std::min(w - 1, step.Row - step.FirstSource);
  for (int k = 1; k <= above; ++k) {
    const double* upper = row - static_cast<std::ptrdiff_t>(k) * w;
    const double factor = upper[k];
    const int count = std::min(w - k, last);
    const double* source = upper + k;
    for (int j = 0; j < count; ++j) sum[j] -= source[j] * factor;
  }
  if (!PivotAccepted(step, sum[0])) return false;
  const double r = 1.0 / std::sqrt(sum[0]);
  row[0] = r;
  for (int j = 1; j < last; ++j) row[j] = r * sum[j];
  return true;
}

namespace {

template <int Tile>
void PackTiles(const PanelPack& p) {
  double* out = p.Out;
  for (int cs = p.FirstColumn; cs < p.EndColumn; cs += Tile) {
    // Rows from `whole` on reach every column of the tile.
    const int whole = std::clamp(cs + Tile - p.Width, p.FirstRow, p.EndRow);
    const int valid = std::min(p.EndColumn - cs, Tile);
    for (int k = p.FirstRow; k < p.EndRow; ++k, out += Tile) {
      const double* from = PanelEntry(p, k, cs);
      const int count = k < whole ? std::clamp(std::min(valid, k + p.Width - cs), 0, Tile) : valid;
      if (count == Tile) {
        for (int j = 0; j < Tile; ++j) out[j] = from[j];
      } else {
        for (int j = 0; j < Tile; ++j) out[j] = j < count ? from[j] : 0.0;
      }
    }
  }
}

}  // namespace

void PackPortable(const PanelPack& pack) {
  if (pack.Tile == TileRows) {
    PackTiles<TileRows>(pack);
  } else {
    PackTiles<TileColumns>(pack);
  }
}

void UpdateTilesPortable(const TileUpdate& u) {
  const int w = u.Width;
  const int rowTiles = (u.EndRow - u.FirstRow + TileRows - 1) / TileRows;
  const int columnTiles = (u.EndColumn - u.FirstColumn + TileColumns - 1) / TileColumns;
  for (int s = 0; s < columnTiles; ++s) {
    const int cs = u.FirstColumn + s * TileColumns;
    for (int t = 0; t < rowTiles; ++t) {
      const int rs = u.FirstRow + t * TileRows;
      if (rs >= cs + TileColumns) break;  // the tile lies below the diagonal
      const int skip = std::max(0, std::max(rs, cs) - w + 1 - u.FirstSource);
      if (skip >= u.Depth) continue;
      const double* a = u.PackedRows + (static_cast<std::ptrdiff_t>(t) * u.Depth + skip) * TileRows;
      const double* b =
          u.PackedColumns + (static_cast<std::ptrdiff_t>(s) * u.Depth + skip) * TileColumns;
      double acc[TileRows][TileColumns] = {};
      for (int k = skip; k < u.Depth; ++k, a += TileRows, b += TileColumns) {
        for (int i = 0; i < TileRows; ++i) {
          for (int j = 0; j < TileColumns; ++j) acc[i][j] += a[i] * b[j];
        }
      }
      for (int i = 0; i < TileRows && rs + i < u.EndRow; ++i) {
        const int r = rs + i;
        for (int j = std::max(0, r - cs); j < TileColumns && cs + j < u.EndColumn; ++j) {
          *EntryAt(u.Band, w, r, cs + j) -= acc[i][j];
        }
      }
    }
  }
}

// Forward substitution row by row, each solved value taken out of the rest of
// the right-hand side along its row of U; back substitution as the dot product
// of each row with the values below it.
void SolvePortable(const double* band, int n, int w, double* x) {
  for (int i = 0; i < n; ++i) {
    if (i % InterruptCheckInterval == 0) CheckInterrupted();
    const double* row = band + BandRowStart(i, w);
    const double y = row[0] * x[i];
    x[i] = y;
    const int count = std::min(w, n - i);
    for (int j = 1; j < count; ++j) x[i + j] -= row[j] * y;
  }
  for (int i = n - 1; i >= 0; --i) {
    if (i % InterruptCheckInterval == 0) CheckInterrupted();
    const double* row = band + BandRowStart(i, w);
    const int count = std::min(w, n - i);
    double sum = x[i];
    for (int j = 1; j < count; ++j) sum -= x[i + j] * row[j];
    x[i] = row[0] * sum;
  }
}

}  // namespace band_steps

namespace {

using namespace band_steps;

struct Steps {
  bool (*FactorRow)(const RowStep&);
  void (*Pack)(const PanelPack&);
  void (*UpdateTiles)(const TileUpdate&);
  void (*Solve)(const double*, int, int, double*);
};

Steps StepsOf(BandKernel kernel) {
  if (kernel == BandKernel::Avx2 && Avx2Supported()) {
    return {FactorRowAvx2, PackAvx2, UpdateTilesAvx2, SolveAvx2};
  }
  return {FactorRowPortable, PackPortable, UpdateTilesPortable, SolvePortable};
}

// Rows of a block factorised one by one from the block's own rows above them.
constexpr int BaseRows = 16;
// Target rows of one pass of the tiles (a whole number of tiles).
constexpr int RowPanel = 16 * TileRows;

// Work storage of one factorisation, aligned for whole cache lines.
class Workspace {
 public:
  double* Take(std::size_t count) {
    storage_.resize(count + Align);
    void* p = storage_.data();
    std::size_t space = storage_.size() * sizeof(double);
    return static_cast<double*>(
        std::align(Align * sizeof(double), count * sizeof(double), p, space));
  }

 private:
  static constexpr std::size_t Align = 8;  // doubles in 64 bytes
  std::vector<double> storage_;
};

class Factorisation {
 public:
  Factorisation(double* band, int n, int w, double tolerance, int overflowLocation,
                const BandKernelOptions& options)
      : band_(band), n_(n), w_(w), options_(options), steps_(StepsOf(options.Kernel)) {
    step_.Band = band;
    step_.Equations = n;
    step_.Width = w;
    step_.Tolerance = tolerance;
    step_.OverflowLocation = overflowLocation;
    options_.BlockRows = std::max(1, options_.BlockRows);
    options_.DepthRows = std::max(1, options_.DepthRows);
    options_.PanelColumns = std::max(1, options_.PanelColumns);
  }

  // Takes every work array before the first row changes.
  void Prepare() {
    step_.Sums = sums_.Take(static_cast<std::size_t>(w_));
    if (RowByRow()) return;
    const std::size_t width = static_cast<std::size_t>(w_);
    const std::size_t depth = static_cast<std::size_t>(std::min(options_.DepthRows, w_));
    diagonals_ = diagonalSpace_.Take(static_cast<std::size_t>(n_));
    const auto padded = [](std::size_t count, int tile) {
      return (count + static_cast<std::size_t>(tile) - 1) / tile * tile;
    };
    packedRows_ = rowSpace_.Take(depth * padded(width, TileRows));
    packedColumns_ = columnSpace_.Take(
        depth * padded(static_cast<std::size_t>(std::min(options_.PanelColumns, w_)), TileColumns));
  }

  // The failing row (0-based), or -1.
  int Run() { return RowByRow() ? RunRowByRow() : RunBlocked(); }

 private:
  bool RowByRow() const { return w_ <= options_.RowByRowMaxWidth; }

  int RunRowByRow() {
    step_.FirstSource = 0;
    for (int r = 0; r < n_; ++r) {
      if (r % InterruptCheckInterval == 0) CheckInterrupted();
      step_.Row = r;
      step_.AssembledDiagonal = band_[BandRowStart(r, w_)];
      if (!steps_.FactorRow(step_)) return r;
    }
    return -1;
  }

  // A block of rows is factorised within itself, then taken out of the rows
  // below it that it reaches, as one product. A check between blocks is cheap.
  int RunBlocked() {
    for (int i = 0; i < n_; i += options_.BlockRows) {
      CheckInterrupted();
      const int b = std::min(options_.BlockRows, n_ - i);
      KeepDiagonals(i + b);
      const int failed = FactorBlock(i, b);
      if (failed >= 0) return failed;
      const int end = std::min(n_, i + b + w_ - 1);
      KeepDiagonals(end);
      Update(i, i + b, i + b, end);
    }
    return -1;
  }

  // Keeps the diagonal entries of rows kept_ .. end - 1 as given, before
  // anything changes them: the pivot test weighs each pivot against its own.
  void KeepDiagonals(int end) {
    for (; kept_ < end; ++kept_) diagonals_[kept_] = Row(kept_)[0];
  }

  // Rows [i, i + b) of the current block, which have received every row above i.
  int FactorBlock(int i, int b) {
    if (b <= BaseRows) {
      step_.FirstSource = i;
      for (int r = i; r < i + b; ++r) {
        step_.Row = r;
        step_.AssembledDiagonal = diagonals_[r];
        if (!steps_.FactorRow(step_)) return r;
      }
      return -1;
    }
    const int h = (b + 1) / 2;
    const int failed = FactorBlock(i, h);
    if (failed >= 0) return failed;
    Update(i, i + h, i + h, i + b);
    return FactorBlock(i + h, b - h);
  }

  // Applies factor rows [k0, k1) to target rows [r0, r1) (k1 <= r0).
  void Update(int k0, int k1, int r0, int r1) {
    k0 = std::max(k0, r0 - w_ + 1);
    for (int kc = k0; kc < k1; kc += options_.DepthRows) {
      const int ke = std::min(kc + options_.DepthRows, k1);
      const int reach = std::min(n_, ke - 1 + w_);  // columns the panel reaches
      const int re = std::min(r1, reach);
      if (r0 >= re) continue;
      steps_.Pack({band_, w_, kc, ke, r0, re, TileRows, packedRows_});
      for (int jc = r0; jc < reach; jc += options_.PanelColumns) {
        const int je = std::min(jc + options_.PanelColumns, reach);
        steps_.Pack({band_, w_, kc, ke, jc, je, TileColumns, packedColumns_});
        // Target rows a panel of them at a time, so that their packed columns
        // stay in the cache while the panel's columns pass.
        for (int ic = r0; ic < std::min(re, je); ic += RowPanel) {
          CheckInterrupted();  // a block of a wide band takes long
          TileUpdate u;
          u.PackedRows = packedRows_ + static_cast<std::ptrdiff_t>(ic - r0) * (ke - kc);
          u.PackedColumns = packedColumns_;
          u.Depth = ke - kc;
          u.FirstSource = kc;
          u.Band = band_;
          u.Width = w_;
          u.FirstRow = ic;
          u.EndRow = std::min(re, ic + RowPanel);
          u.FirstColumn = jc;
          u.EndColumn = je;
          steps_.UpdateTiles(u);
        }
      }
    }
  }

  double* Row(int e) const { return band_ + BandRowStart(e, w_); }

  double* band_;
  int n_;
  int w_;
  BandKernelOptions options_;
  Steps steps_;
  RowStep step_;
  Workspace sums_, diagonalSpace_, rowSpace_, columnSpace_;
  double* diagonals_ = nullptr;  // diagonal entries as given
  int kept_ = 0;                 // rows 0 .. kept_ - 1 have their diagonal kept
  double* packedRows_ = nullptr;
  double* packedColumns_ = nullptr;
};

}  // namespace

std::vector<BandKernel> SupportedBandKernels() {
  std::vector<BandKernel> kernels{BandKernel::Portable};
  if (Avx2Supported()) kernels.push_back(BandKernel::Avx2);
  return kernels;
}

BandKernelOptions DefaultBandKernelOptions() {
  BandKernelOptions options;
  options.Kernel = SupportedBandKernels().back();
  return options;
}

int FactoriseBand(double* band, int n, int w, double tolerance, int overflowLocation,
                  int storageLocation, const BandKernelOptions& options) {
  if (n <= 0) return 0;
  if (w < 1) return 1;  // no diagonal, so no pivot to accept
  Factorisation factorisation(band, n, w, tolerance, overflowLocation, options);
  try {
    factorisation.Prepare();
  } catch (const std::bad_alloc&) {
    RaiseError(ErrOutOfMemory, storageLocation);
  } catch (const std::length_error&) {
    RaiseError(ErrOutOfMemory, storageLocation);
  }
  return factorisation.Run() + 1;
}

void SolveFactorisedBand(const double* band, int n, int w, double* x,
                         const BandKernelOptions& options) {
  if (n <= 0 || w < 1) return;
  StepsOf(options.Kernel).Solve(band, n, w, x);
}

}  // namespace kestrel
