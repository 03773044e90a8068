// The band steps in 256-bit vectors with fused multiply-add. Every function
// here that executes such instructions carries the target attribute, so that
// the rest of the program (and any inline function of the library it calls)
// stays in the instructions of any x86-64; band_kernel.cpp calls them only
// when the processor has AVX2 and FMA.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "analysis/band_kernel_steps.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KESTREL_AVX2 __attribute__((target("avx2,fma")))
#define KESTREL_AVX2_INLINE __attribute__((target("avx2,fma"), always_inline)) inline
#endif

namespace kestrel::band_steps {

#ifdef KESTREL_AVX2

namespace {

// Lane masks of 0..4 leading lanes.
alignas(32) constexpr std::int64_t LaneMasks[5][4] = {
    {0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}, {-1, -1, -1, -1}};

KESTREL_AVX2_INLINE __m256i MaskOf(int lanes) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(LaneMasks[lanes]));
}

// The first `lanes` (1..4) doubles at p; the others 0 and not read.
KESTREL_AVX2_INLINE __m256d LoadLeading(const double* p, int lanes) {
  return lanes >= 4 ? _mm256_loadu_pd(p) : _mm256_maskload_pd(p, MaskOf(lanes));
}

KESTREL_AVX2_INLINE void StoreLeading(double* p, __m256d v, int lanes) {
  if (lanes >= 4) {
    _mm256_storeu_pd(p, v);
  } else {
    _mm256_maskstore_pd(p, MaskOf(lanes), v);
  }
}

// acc -= factor * source for the entries [0, reach) of V vectors (reach < 4V).
template <int V>
KESTREL_AVX2_INLINE void TakeOutPart(__m256d (&acc)[V], const double* source, __m256d factor,
                                     int reach) {
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) {
    const int lanes = reach - 4 * v;
    if (lanes >= 4) {
      acc[v] = _mm256_fnmadd_pd(_mm256_loadu_pd(source + 4 * v), factor, acc[v]);
    } else if (lanes > 0) {
      acc[v] = _mm256_fnmadd_pd(_mm256_maskload_pd(source + 4 * v, MaskOf(lanes)), factor, acc[v]);
    }
  }
}

template <int V>
KESTREL_AVX2_INLINE void TakeOutWhole(__m256d (&acc)[V], const double* source, __m256d factor) {
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) {
    acc[v] = _mm256_fnmadd_pd(_mm256_loadu_pd(source + 4 * v), factor, acc[v]);
  }
}

// Entries [j0, j0 + count) of a row of the factor (count 4V - 3 .. 4V), held in
// vectors while the rows above are taken out of them, farthest row first, so
// that the nearest row, the last one finished, comes in last. Alternate rows
// go to two sets of sums, to halve the chain of dependent multiply-adds.
template <int V>
KESTREL_AVX2 bool FactorRowPiece(const RowStep& step, int j0, int count, double* reciprocal) {
  const int w = step.Width;
  double* row = step.Band + BandRowStart(step.Row, w);
  const int last = std::min(step.Equations - step.Row, w);
  __m256d acc[V], odd[V];
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) {
    acc[v] = LoadLeading(row + j0 + 4 * v, count - 4 * v);
    odd[v] = _mm256_setzero_pd();
  }
  // Row Row - d reaches entries j < w - d of this row; its entry d is U(Row - d, Row).
  const auto above = [row, w](int d) { return row - static_cast<std::ptrdiff_t>(d) * (w - 1); };
  const auto reach = [w, last, j0, count](int d) {
    return std::min(std::min(w - d, last) - j0, count);
  };
  const int farthest = std::min(step.Row - step.FirstSource, w - 1 - j0);
  const int wholeUpTo = std::min(farthest, w - j0 - 4 * V);  // rows reaching every lane
  int d = farthest;
  for (; d - 1 > wholeUpTo && d >= 2; d -= 2) {
    TakeOutPart(acc, above(d) + j0, _mm256_broadcast_sd(above(d)), reach(d));
    TakeOutPart(odd, above(d - 1) + j0, _mm256_broadcast_sd(above(d - 1)), reach(d - 1));
  }
  if (d > wholeUpTo && d >= 1) {
    TakeOutPart(acc, above(d) + j0, _mm256_broadcast_sd(above(d)), reach(d));
    --d;
  }
  for (; d >= 2; d -= 2) {
    TakeOutWhole(acc, above(d) + j0, _mm256_broadcast_sd(above(d)));
    TakeOutWhole(odd, above(d - 1) + j0, _mm256_broadcast_sd(above(d - 1)));
  }
  if (d == 1) TakeOutWhole(acc, above(1) + j0, _mm256_broadcast_sd(above(1)));
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) acc[v] = _mm256_add_pd(acc[v], odd[v]);
  if (j0 == 0) {
    const double pivot = _mm256_cvtsd_f64(acc[0]);
    if (!PivotAccepted(step, pivot)) return false;
    *reciprocal = 1.0 / std::sqrt(pivot);
  }
  const __m256d r = _mm256_set1_pd(*reciprocal);
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) acc[v] = _mm256_mul_pd(acc[v], r);
  if (j0 == 0) acc[0] = _mm256_blend_pd(acc[0], r, 1);
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v) StoreLeading(row + j0 + 4 * v, acc[v], count - 4 * v);
  return true;
}

constexpr int PieceVectors = 6;  // two sets of six sums, the sixteen registers

KESTREL_AVX2 bool FactorRowPieceOf(const RowStep& step, int j0, int count, double* reciprocal) {
  switch ((count + 3) / 4) {
    case 1:
      return FactorRowPiece<1>(step, j0, count, reciprocal);
    case 2:
      return FactorRowPiece<2>(step, j0, count, reciprocal);
    case 3:
      return FactorRowPiece<3>(step, j0, count, reciprocal);
    case 4:
      return FactorRowPiece<4>(step, j0, count, reciprocal);
    case 5:
      return FactorRowPiece<5>(step, j0, count, reciprocal);
    default:
      return FactorRowPiece<6>(step, j0, count, reciprocal);
  }
}

KESTREL_AVX2_INLINE void SubtractFrom(double* p, __m256d lo, __m256d hi) {
  _mm256_storeu_pd(p, _mm256_sub_pd(_mm256_loadu_pd(p), lo));
  _mm256_storeu_pd(p + 4, _mm256_sub_pd(_mm256_loadu_pd(p + 4), hi));
}

// C(rs + i, cs + j) -= sum over k of a[k][i] * b[k][j] for the whole 6 x 8
// tile; `whole` says that every entry of it is a target entry.
KESTREL_AVX2 void MultiplyTile(const double* a, const double* b, int depth, double* c,
                               std::ptrdiff_t stride, bool whole, double* spill,
                               const double* next) {
  __m256d c00 = _mm256_setzero_pd(), c01 = _mm256_setzero_pd();
  __m256d c10 = _mm256_setzero_pd(), c11 = _mm256_setzero_pd();
  __m256d c20 = _mm256_setzero_pd(), c21 = _mm256_setzero_pd();
  __m256d c30 = _mm256_setzero_pd(), c31 = _mm256_setzero_pd();
  __m256d c40 = _mm256_setzero_pd(), c41 = _mm256_setzero_pd();
  __m256d c50 = _mm256_setzero_pd(), c51 = _mm256_setzero_pd();
  if (next != nullptr) {
    for (int i = 0; i < TileRows; ++i) {
      _mm_prefetch(reinterpret_cast<const char*>(next + i * stride), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(next + i * stride + TileColumns - 1), _MM_HINT_T0);
    }
  }
#pragma GCC unroll 4
  for (int k = 0; k < depth; ++k, a += TileRows, b += TileColumns) {
    const __m256d b0 = _mm256_load_pd(b);
    const __m256d b1 = _mm256_load_pd(b + 4);
    __m256d x = _mm256_broadcast_sd(a);
    c00 = _mm256_fmadd_pd(x, b0, c00);
    c01 = _mm256_fmadd_pd(x, b1, c01);
    x = _mm256_broadcast_sd(a + 1);
    c10 = _mm256_fmadd_pd(x, b0, c10);
    c11 = _mm256_fmadd_pd(x, b1, c11);
    x = _mm256_broadcast_sd(a + 2);
    c20 = _mm256_fmadd_pd(x, b0, c20);
    c21 = _mm256_fmadd_pd(x, b1, c21);
    x = _mm256_broadcast_sd(a + 3);
    c30 = _mm256_fmadd_pd(x, b0, c30);
    c31 = _mm256_fmadd_pd(x, b1, c31);
    x = _mm256_broadcast_sd(a + 4);
    c40 = _mm256_fmadd_pd(x, b0, c40);
    c41 = _mm256_fmadd_pd(x, b1, c41);
    x = _mm256_broadcast_sd(a + 5);
    c50 = _mm256_fmadd_pd(x, b0, c50);
    c51 = _mm256_fmadd_pd(x, b1, c51);
  }
  if (whole) {
    SubtractFrom(c, c00, c01);
    SubtractFrom(c + stride, c10, c11);
    SubtractFrom(c + 2 * stride, c20, c21);
    SubtractFrom(c + 3 * stride, c30, c31);
    SubtractFrom(c + 4 * stride, c40, c41);
    SubtractFrom(c + 5 * stride, c50, c51);
    return;
  }
  _mm256_storeu_pd(spill + 0, c00);
  _mm256_storeu_pd(spill + 4, c01);
  _mm256_storeu_pd(spill + 8, c10);
  _mm256_storeu_pd(spill + 12, c11);
  _mm256_storeu_pd(spill + 16, c20);
  _mm256_storeu_pd(spill + 20, c21);
  _mm256_storeu_pd(spill + 24, c30);
  _mm256_storeu_pd(spill + 28, c31);
  _mm256_storeu_pd(spill + 32, c40);
  _mm256_storeu_pd(spill + 36, c41);
  _mm256_storeu_pd(spill + 40, c50);
  _mm256_storeu_pd(spill + 44, c51);
}

// The substitutions take the rows eight at a time. Within a block the solved
// values stay in registers, so that each row waits only for one multiply-add
// and one multiply after the row before it; the rest of the block's rows of U
// meet the right-hand side (forward) or the solved values (back) as vectors,
// one pass over them for the whole block.
constexpr int SolveRows = 8;

// Lanes of the vector at column c that row e reaches (columns < e + w and < n).
KESTREL_AVX2_INLINE int LanesReached(int e, int w, int n, int c) {
  return std::clamp(std::min(e + w, n) - c, 0, 4);
}

// Rows [lo, hi), any number, one at a time.
KESTREL_AVX2 void ForwardRows(const double* band, int n, int w, double* x, int lo, int hi) {
  for (int e = lo; e < hi; ++e) {
    const double* row = band + BandRowStart(e, w);
    const double y = row[0] * x[e];
    x[e] = y;
    const int end = std::min(n, e + w);
    for (int c = e + 1; c < end; ++c) x[c] -= row[c - e] * y;
  }
}

KESTREL_AVX2 void ForwardEight(const double* band, int n, int w, double* x, int lo) {
  const int hi = lo + SolveRows;
  const double* rows[SolveRows];
  double v[SolveRows];
#pragma GCC unroll 8
  for (int d = 0; d < SolveRows; ++d) {
    rows[d] = band + BandRowStart(lo + d, w);
    v[d] = x[lo + d];
  }
#pragma GCC unroll 8
  for (int d = 0; d < SolveRows; ++d) {
    v[d] *= rows[d][0];
#pragma GCC unroll 8
    for (int j = d + 1; j < SolveRows; ++j) {
      if (j - d < w) v[j] -= rows[d][j - d] * v[d];
    }
  }
  __m256d y[SolveRows];
#pragma GCC unroll 8
  for (int d = 0; d < SolveRows; ++d) {
    x[lo + d] = v[d];
    y[d] = _mm256_set1_pd(v[d]);
  }
  // K(lo + d, c) is at at[d] + c.
  const double* at[SolveRows];
#pragma GCC unroll 8
  for (int d = 0; d < SolveRows; ++d) at[d] = rows[d] - (lo + d);
  const int common = std::min(n, lo + w);   // columns every row of the block reaches
  const int end = std::min(n, hi - 1 + w);  // columns any row reaches
  int c = hi;
  for (; c + 4 <= common; c += 4) {
    __m256d b = _mm256_loadu_pd(x + c);
#pragma GCC unroll 8
    for (int d = 0; d < SolveRows; ++d) b = _mm256_fnmadd_pd(_mm256_loadu_pd(at[d] + c), y[d], b);
    _mm256_storeu_pd(x + c, b);
  }
  for (; c + 4 <= end; c += 4) {
    __m256d b = _mm256_loadu_pd(x + c);
#pragma GCC unroll 8
    for (int d = 0; d < SolveRows; ++d) {
      const int lanes = LanesReached(lo + d, w, n, c);
      if (lanes > 0) b = _mm256_fnmadd_pd(LoadLeading(at[d] + c, lanes), y[d], b);
    }
    _mm256_storeu_pd(x + c, b);
  }
  for (; c < end; ++c) {
    double b = x[c];
    for (int d = 0; d < SolveRows; ++d) {
      if (c < lo + d + w) b -= at[d][c] * v[d];
    }
    x[c] = b;
  }
}

KESTREL_AVX2 void BackRows(const double* band, int n, int w, double* x, int lo, int hi) {
  for (int e = hi - 1; e >= lo; --e) {
    const double* row = band + BandRowStart(e, w);
    const int end = std::min(n, e + w);
    double sum = x[e];
    for (int c = e + 1; c < end; ++c) sum -= row[c - e] * x[c];
    x[e] = row[0] * sum;
  }
}

// Four vectors' lane sums as one vector.
KESTREL_AVX2_INLINE __m256d SumsOfLanes(__m256d a, __m256d b, __m256d c, __m256d d) {
  const __m256d ab = _mm256_hadd_pd(a, b);  // a01 b01 a23 b23
  const __m256d cd = _mm256_hadd_pd(c, d);
  return _mm256_add_pd(_mm256_permute2f128_pd(ab, cd, 0x20), _mm256_permute2f128_pd(ab, cd, 0x31));
}

KESTREL_AVX2 void BackEight(const double* band, int n, int w, double* x, int lo) {
  const int hi = lo + SolveRows;
  const double* rows[SolveRows];
  const double* at[SolveRows];
  __m256d acc[SolveRows];
#pragma GCC unroll 8
  for (int d = 0; d < SolveRows; ++d) {
    rows[d] = band + BandRowStart(lo + d, w);
    at[d] = rows[d] - (lo + d);
    acc[d] = _mm256_setzero_pd();
  }
  // The farthest columns first, so that the values solved last come in last.
  const int common = std::min(n, lo + w);
  const int end = std::min(n, hi - 1 + w);
  const int vectors = std::max(0, end - hi) / 4;
  double tail[SolveRows] = {};
  for (int c = hi + 4 * vectors; c < end; ++c) {
    for (int d = 0; d < SolveRows; ++d) {
      if (c < lo + d + w) tail[d] += at[d][c] * x[c];
    }
  }
  int c = hi + 4 * (vectors - 1);
  for (; c >= hi && c + 4 > common; c -= 4) {
    const __m256d xv = _mm256_loadu_pd(x + c);
#pragma GCC unroll 8
    for (int d = 0; d < SolveRows; ++d) {
      const int lanes = LanesReached(lo + d, w, n, c);
      if (lanes > 0) acc[d] = _mm256_fmadd_pd(LoadLeading(at[d] + c, lanes), xv, acc[d]);
    }
  }
  for (; c >= hi; c -= 4) {
    const __m256d xv = _mm256_loadu_pd(x + c);
#pragma GCC unroll 8
    for (int d = 0; d < SolveRows; ++d)
      acc[d] = _mm256_fmadd_pd(_mm256_loadu_pd(at[d] + c), xv, acc[d]);
  }
  alignas(32) double sums[SolveRows];
  _mm256_store_pd(sums, SumsOfLanes(acc[0], acc[1], acc[2], acc[3]));
  _mm256_store_pd(sums + 4, SumsOfLanes(acc[4], acc[5], acc[6], acc[7]));
  double v[SolveRows];
#pragma GCC unroll 8
  for (int d = 0; d < SolveRows; ++d) v[d] = x[lo + d] - (sums[d] + tail[d]);
#pragma GCC unroll 8
  for (int d = SolveRows - 1; d >= 0; --d) {
#pragma GCC unroll 8
    for (int j = SolveRows - 1; j > d; --j) {
      if (j - d < w) v[d] -= rows[d][j - d] * v[j];
    }
    v[d] *= rows[d][0];
  }
#pragma GCC unroll 8
  for (int d = 0; d < SolveRows; ++d) x[lo + d] = v[d];
}

template <int Tile>
KESTREL_AVX2 void PackTiles(const PanelPack& p) {
  double* out = p.Out;
  for (int cs = p.FirstColumn; cs < p.EndColumn; cs += Tile) {
    const int whole = std::clamp(cs + Tile - p.Width, p.FirstRow, p.EndRow);
    const int valid = std::min(p.EndColumn - cs, Tile);
    for (int k = p.FirstRow; k < p.EndRow; ++k, out += Tile) {
      const double* from = PanelEntry(p, k, cs);
      const int count = k < whole ? std::clamp(std::min(valid, k + p.Width - cs), 0, Tile) : valid;
      if (count == Tile) {
        _mm256_storeu_pd(out, _mm256_loadu_pd(from));
        if constexpr (Tile == 8) {
          _mm256_storeu_pd(out + 4, _mm256_loadu_pd(from + 4));
        } else {
          _mm_storeu_pd(out + 4, _mm_loadu_pd(from + 4));
        }
      } else {
        for (int j = 0; j < Tile; ++j) out[j] = j < count ? from[j] : 0.0;
      }
    }
  }
}

}  // namespace

bool Avx2Supported() {
  static const bool supported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }();
  return supported;
}

KESTREL_AVX2 bool FactorRowAvx2(const RowStep& step) {
  const int last = std::min(step.Equations - step.Row, step.Width);
  double reciprocal = 0;
  for (int j0 = 0; j0 < last; j0 += 4 * PieceVectors) {
    const int count = std::min(4 * PieceVectors, last - j0);
    if (!FactorRowPieceOf(step, j0, count, &reciprocal)) return false;
  }
  return true;
}

KESTREL_AVX2 void PackAvx2(const PanelPack& pack) {
  if (pack.Tile == TileRows) {
    PackTiles<TileRows>(pack);
  } else {
    PackTiles<TileColumns>(pack);
  }
}

KESTREL_AVX2 void UpdateTilesAvx2(const TileUpdate& u) {
  const int w = u.Width;
  const std::ptrdiff_t stride = w - 1;
  const int rowTiles = (u.EndRow - u.FirstRow + TileRows - 1) / TileRows;
  const int columnTiles = (u.EndColumn - u.FirstColumn + TileColumns - 1) / TileColumns;
  alignas(32) double spill[TileRows * TileColumns];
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
      const bool whole =
          rs + TileRows <= u.EndRow && cs + TileColumns <= u.EndColumn && cs >= rs + TileRows - 1;
      double* c = whole ? EntryAt(u.Band, w, rs, cs) : nullptr;
      // The target entries of the next tile down are fetched meanwhile.
      const double* next =
          rs + 2 * TileRows <= u.EndRow ? EntryAt(u.Band, w, rs + TileRows, cs) : nullptr;
      MultiplyTile(a, b, u.Depth - skip, c, stride, whole, spill, next);
      if (whole) continue;
      for (int i = 0; i < TileRows && rs + i < u.EndRow; ++i) {
        const int r = rs + i;
        for (int j = std::max(0, r - cs); j < TileColumns && cs + j < u.EndColumn; ++j) {
          *EntryAt(u.Band, w, r, cs + j) -= spill[i * TileColumns + j];
        }
      }
    }
  }
}

KESTREL_AVX2 void SolveAvx2(const double* band, int n, int w, double* x) {
  const int whole = n / SolveRows * SolveRows;  // rows of the whole blocks
  for (int lo = 0; lo < whole; lo += SolveRows) {
    if (lo % InterruptCheckInterval == 0) CheckInterrupted();
    ForwardEight(band, n, w, x, lo);
  }
  ForwardRows(band, n, w, x, whole, n);
  BackRows(band, n, w, x, whole, n);
  for (int lo = whole - SolveRows; lo >= 0; lo -= SolveRows) {
    if (lo % InterruptCheckInterval == 0) CheckInterrupted();
    BackEight(band, n, w, x, lo);
  }
}

#else

bool Avx2Supported() { return false; }
bool FactorRowAvx2(const RowStep& step) { return FactorRowPortable(step); }
void PackAvx2(const PanelPack& pack) { PackPortable(pack); }
void UpdateTilesAvx2(const TileUpdate& update) { UpdateTilesPortable(update); }
void SolveAvx2(const double* band, int n, int w, double* x) { SolvePortable(band, n, w, x); }

#endif

}  // namespace kestrel::band_steps
