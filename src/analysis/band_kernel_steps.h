// The steps of the band factorisation and substitution that each kernel carries
// out in its own instructions; band_kernel.cpp drives them. Shared by the
// kernel files only.
#pragma once

#include <cmath>
#include <cstddef>

#include "analysis/band_kernel.h"
#include "core/errors.h"
#include "core/interrupt.h"

namespace kestrel::band_steps {

// The tile of target entries one product step keeps in registers.
constexpr int TileRows = 6;
constexpr int TileColumns = 8;

// One row of the factor, formed from its entries as they stand and the rows
// above it from FirstSource on (those before FirstSource have already been
// applied to it).
struct RowStep {
  double* Band = nullptr;
  int Equations = 0;
  int Width = 0;
  int Row = 0;          // 0..Equations-1
  int FirstSource = 0;  // rows max(FirstSource, Row - Width + 1) .. Row - 1 are applied
  double AssembledDiagonal = 0;
  double Tolerance = 0;
  int OverflowLocation = 0;
  double* Sums = nullptr;  // Width doubles of scratch
};

// Applies the rows of a packed panel to a region of target rows:
// K(r, c) -= sum over the panel's rows k of U(k, r) * U(k, c), for r in
// [FirstRow, EndRow) and c in [max(r, FirstColumn), EndColumn).
// PackedRows holds the panel's columns FirstRow.. in tiles of TileRows columns,
// each tile Depth x TileRows (k outer); PackedColumns its columns FirstColumn..
// in tiles of TileColumns, each Depth x TileColumns. Panel row 0 is band row
// FirstSource; entries outside the band are packed as zeros, so a tile may skip
// the panel rows that cannot reach it.
struct TileUpdate {
  const double* PackedRows = nullptr;
  const double* PackedColumns = nullptr;
  int Depth = 0;
  int FirstSource = 0;
  double* Band = nullptr;
  int Width = 0;
  int FirstRow = 0, EndRow = 0;
  int FirstColumn = 0, EndColumn = 0;
};

// Columns [FirstColumn, EndColumn) of factor rows [FirstRow, EndRow), for a
// TileUpdate: in tiles of Tile (TileRows or TileColumns) columns, each tile
// row by row into Out; entries past a row's band, or past EndColumn, as zeros.
// FirstColumn >= EndRow.
struct PanelPack {
  const double* Band = nullptr;
  int Width = 0;
  int FirstRow = 0, EndRow = 0;
  int FirstColumn = 0, EndColumn = 0;
  int Tile = 0;
  double* Out = nullptr;
};

// Address of U(k, c) (c >= k) in the band of a PanelPack.
inline const double* PanelEntry(const PanelPack& p, int k, int c) {
  return p.Band + BandEntry(k, c, p.Width);
}

// Pivot test of RowStep: raises 6 when the pivot is not finite; false when it
// is not positive or not above Tolerance times the assembled diagonal.
inline bool PivotAccepted(const RowStep& step, double pivot) {
  if (!std::isfinite(pivot)) RaiseError(ErrOverflow, step.OverflowLocation);
  // A pivot far below its own diagonal has lost all its stiffness to the
  // rows above: the frame is a mechanism, and rounding alone kept it positive.
  if (!(pivot > 0) || pivot <= step.Tolerance * step.AssembledDiagonal) return false;
  return true;
}

// Address of K(r, c) (c >= r, c - r < width) in the band.
inline double* EntryAt(double* band, int width, int r, int c) {
  return band + BandEntry(r, c, width);
}

// Each returns false when the pivot fails, leaving the row as it was.
bool FactorRowPortable(const RowStep& step);
void PackPortable(const PanelPack& pack);
void UpdateTilesPortable(const TileUpdate& update);
void SolvePortable(const double* band, int n, int w, double* x);

bool Avx2Supported();
bool FactorRowAvx2(const RowStep& step);
void PackAvx2(const PanelPack& pack);
void UpdateTilesAvx2(const TileUpdate& update);
void SolveAvx2(const double* band, int n, int w, double* x);

}  // namespace kestrel::band_steps
