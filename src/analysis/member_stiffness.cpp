// Stage 3: the stiffness factors of each member and their assembly into the band.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "analysis/band_solver.h"
#include "analysis/stages.h"
#include "core/errors.h"

namespace kestrel {
namespace {

// Builds each member's stiffness in global axes and adds it into the upper band of the free
// equations. The factors come first in member axes with the pinned ends already released, are then
// turned by the direction cosines, and are placed by equation number. The band is only added to,
// so the numbering, the band width and a zeroed band must be in place beforehand. Equations left
// without stiffness get a unit diagonal and are listed for the loading stage, which refuses a load
// on them.
bool FactorsFinite(const StiffnessFactors& f) {
  return std::isfinite(f.AxialStiffness) && std::isfinite(f.RotStiffEnd1) &&
         std::isfinite(f.RotStiffEnd2) && std::isfinite(f.CarryOverStiff) &&
         std::isfinite(f.ShearRotEnd1) && std::isfinite(f.ShearRotEnd2) &&
         std::isfinite(f.ShearStiffness);
}

// Turns the member's stiffness k (its upper triangle, rows and columns in the
// local DOF order) into the axes of its ends' equations: at an end with an
// inclined support, K' = T' K T, T taking that end's displacements along T
// and N into X and Y. Fills the lower triangle on the way.
void TurnToSupportAxes(const AnalysisWork& work, int joint1, int joint2, double k[7][7]) {
  for (int p = 1; p <= 6; ++p) {
    for (int q = 1; q < p; ++q) k[p][q] = k[q][p];
  }
  const int joints[2] = {joint1, joint2};
  for (int end = 0; end < 2; ++end) {
    if (!IsInclined(work, joints[end])) continue;
    const SupportAxes& a = work.Inclined[static_cast<std::size_t>(joints[end])];
    const double tx = a.Ny, ty = -a.Nx, nx = a.Nx, ny = a.Ny;
    const int x = 3 * end + 1, y = 3 * end + 2;
    for (int q = 1; q <= 6; ++q) {
      const double kx = k[x][q], ky = k[y][q];
      k[x][q] = tx * kx + ty * ky;
      k[y][q] = nx * kx + ny * ky;
    }
    for (int p = 1; p <= 6; ++p) {
      const double kx = k[p][x], ky = k[p][y];
      k[p][x] = tx * kx + ty * ky;
      k[p][y] = nx * kx + ny * ky;
    }
  }
}

}  // namespace

StiffnessFactors MemberStiffnessFactors(const FrameModel& frame, int member, int location) {
  const double length = frame.MemberLength[member];
  if (length == 0) RaiseError(ErrDivisionByZero, location);
  const double e = frame.ElasticModulus;
  const double bending = e * static_cast<double>(frame.MemberInertia[member]) / length;
  const bool pinned1 = frame.MemberPinned[member].End1 != 0;
  const bool pinned2 = frame.MemberPinned[member].End2 != 0;
  StiffnessFactors f;
  // With both ends pinned no branch applies: the bending and shear factors stay 0 and the member
  // resists only along its axis. For E*I/L = 10 and L = 2, fixed ends give 40, 40 and carry-over
  // 20, hence a shear stiffness of 30; one pinned end leaves 30 at the other and a shear stiffness
  // of 7.5.
  if (!pinned1 && !pinned2) {
    f.RotStiffEnd1 = 4 * bending;
    f.RotStiffEnd2 = 4 * bending;
    f.CarryOverStiff = 2 * bending;
  } else if (!pinned1) {
    f.RotStiffEnd1 = 3 * bending;
  } else if (!pinned2) {
    f.RotStiffEnd2 = 3 * bending;
  }
  f.ShearRotEnd1 = (f.CarryOverStiff + f.RotStiffEnd1) / length;
  f.ShearRotEnd2 = (f.CarryOverStiff + f.RotStiffEnd2) / length;
  f.ShearStiffness = (f.ShearRotEnd2 + f.ShearRotEnd1) / length;
  f.AxialStiffness = e * static_cast<double>(frame.MemberArea[member]) / length;
  return f;
}

void AssembleStiffness(const FrameModel& frame, AnalysisWork& work) {
  const int n = work.FreeDofCount;
  const int w = work.BandWidth;
  if (n > 0 && w == 0) RaiseError(ErrInvalidArgument, LocNoBand);
  double* band = work.Band.data();
  for (int m = 1; m <= work.MemberCount; ++m) {
    if (m % InterruptCheckInterval == 0) CheckInterrupted();
    const StiffnessFactors f = MemberStiffnessFactors(frame, m, LocZeroLengthStiffness);
    const double c = frame.MemberDirCos[m].Cos;
    const double s = frame.MemberDirCos[m].Sin;
    if (!FactorsFinite(f) || !std::isfinite(c) || !std::isfinite(s)) {
      RaiseError(ErrOverflow, LocStiffnessOverflow);
    }
    const double a = f.AxialStiffness;
    const double h = f.ShearStiffness;
    const double r1 = f.ShearRotEnd1;
    const double r2 = f.ShearRotEnd2;
    double k[7][7] = {};
    k[1][1] = c * c * a + s * s * h;
    k[1][2] = c * s * a - c * s * h;
    k[1][3] = -r1 * s;
    k[1][4] = -k[1][1];
    k[1][5] = -k[1][2];
    k[1][6] = -r2 * s;
    k[2][2] = s * s * a + c * c * h;
    k[2][3] = c * r1;
    k[2][4] = k[1][5];
    k[2][5] = -k[2][2];
    k[2][6] = c * r2;
    k[3][3] = f.RotStiffEnd1;
    k[3][4] = -k[1][3];
    k[3][5] = -k[2][3];
    k[3][6] = f.CarryOverStiff;
    k[4][4] = -k[1][4];
    k[4][5] = -k[1][5];
    k[4][6] = -k[1][6];
    k[5][5] = k[2][2];
    k[5][6] = -k[2][6];
    k[6][6] = f.RotStiffEnd2;

    const int joint1 = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    const int joint2 = static_cast<int>(WholeNumber(frame.MemberEnd2[m]));
    if (IsInclined(work, joint1) || IsInclined(work, joint2)) {
      TurnToSupportAxes(work, joint1, joint2, k);
    }
    const JointDofs d1 = DofsOf(joint1);
    const JointDofs d2 = DofsOf(joint2);
    const int dofs[7] = {0, d1.X, d1.Y, d1.Rotation, d2.X, d2.Y, d2.Rotation};
    int equation[7] = {};
    for (int p = 1; p <= 6; ++p) {
      equation[p] = IsRestrained(work, dofs[p]) ? 0 : FreeIndex(work, dofs[p]);
    }
    // Every entry is added, the coupling between the two ends included, so two
    // members between the same joints both count. When end 1 has the higher
    // joint number an entry lands below the diagonal; the matrix is symmetric,
    // so it is added at its mirror position in the upper band.
    for (int p = 1; p <= 6; ++p) {
      if (equation[p] == 0) continue;
      for (int q = p; q <= 6; ++q) {
        if (equation[q] == 0) continue;
        const int row = std::min(equation[p], equation[q]);
        const int column = std::max(equation[p], equation[q]) - row + 1;
        assert(column <= w);
        band[BandIndex(row, column, w)] += k[p][q];
      }
    }
  }
  AssembleSprings(work);
  work.UnstiffenedEquations.clear();
  for (int e = 1; e <= n; ++e) {
    double& diagonal = band[BandIndex(e, 1, w)];
    if (!std::isfinite(diagonal)) RaiseError(ErrOverflow, LocStiffnessOverflow);
    if (diagonal == 0) {
      diagonal = 1;
      work.UnstiffenedEquations.push_back(e);
    }
  }
}

}  // namespace kestrel
