// Supports beyond restraints: inclined supports, springs and prescribed
// displacements (settlements), in the stages that take them.
//
// An inclined support holds its joint along a direction N and lets it roll
// along T, N turned 90 degrees clockwise. The joint's X and Y equations are
// those of T and N instead: its rows and columns of the members' stiffness,
// its loads and its displacements are turned into those axes and back, and N
// is restrained like any support. A spring adds its stiffness to its DOF; its
// force on the frame, -k * u, is reported as that DOF's reaction. A prescribed
// displacement at a restrained DOF enters the loads of the free DOF as the
// forces the members need to follow it, and the joint's displacement there.
#include <cmath>
#include <string>

#include "analysis/band_solver.h"
#include "analysis/stages.h"
#include "core/allocation.h"
#include "core/errors.h"

namespace kestrel {
namespace {

constexpr const char* Directions[] = {"X", "Y", "rotation"};

std::string JointText(int joint) { return "Joint " + std::to_string(joint); }

// The member-axis end forces of member m under the displacements d (1..6,
// global axes, local DOF order) of its ends.
EndForces EndForcesOfDisplacements(const FrameModel& frame, int member, const double d[7]) {
  const StiffnessFactors f = MemberStiffnessFactors(frame, member, LocZeroLengthLoading);
  const EndForceMatrix s =
      MemberEndForceMatrix(f, frame.MemberDirCos[member].Cos, frame.MemberDirCos[member].Sin);
  EndForces out{};
  for (int i = 1; i <= 6; ++i) {
    double sum = 0;
    for (int p = 1; p <= 6; ++p) sum += s[i][p] * d[p];
    out[i] = sum;
  }
  return out;
}

}  // namespace

void GatherSupports(const FrameModel& frame, AnalysisWork& work) {
  work.Inclined.clear();
  work.Spring.clear();
  for (int j = 1; j <= work.JointCount; ++j) {
    const DirectionCosines& held = frame.JointSupportDirection[j];
    if (held.Cos == 0 && held.Sin == 0) continue;
    if (work.Inclined.empty()) {
      AllocateOrRaise(LocAnalysisStorage, [&] {
        work.Inclined.assign(static_cast<std::size_t>(work.JointCount) + 1, {});
      });
    }
    // Made a unit vector again: the stored cosines are rounded.
    const double nx = held.Cos, ny = held.Sin;
    const double size = std::hypot(nx, ny);
    work.Inclined[static_cast<std::size_t>(j)] = {true, nx / size, ny / size};
  }
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    if (frame.DofSpring[dof] == 0) continue;
    if (work.Spring.empty()) {
      AllocateOrRaise(LocAnalysisStorage, [&] {
        work.Spring.assign(static_cast<std::size_t>(work.DofCount) + 1, 0.0);
      });
    }
    work.Spring[static_cast<std::size_t>(dof)] = frame.DofSpring[dof];
  }
}

bool HeldBySupport(const FrameModel& frame, const AnalysisWork& work, int dof) {
  if (frame.DofRestrained[dof] != 0) return true;
  return DirectionOfDof(dof) == 1 && IsInclined(work, JointOfDof(dof));
}

void ToEquationAxes(const AnalysisWork& work, int joint, double& x, double& y) {
  if (!IsInclined(work, joint)) return;
  const SupportAxes& a = work.Inclined[static_cast<std::size_t>(joint)];
  const double t = a.Ny * x - a.Nx * y;
  const double n = a.Nx * x + a.Ny * y;
  x = t;
  y = n;
}

void ToGlobalAxes(const AnalysisWork& work, int joint, double& x, double& y) {
  if (!IsInclined(work, joint)) return;
  const SupportAxes& a = work.Inclined[static_cast<std::size_t>(joint)];
  const double t = x, n = y;
  x = a.Ny * t + a.Nx * n;
  y = -a.Nx * t + a.Ny * n;
}

void PlaceSupports(const FrameModel& frame, AnalysisWork& work) {
  work.Settlement.clear();
  work.SettlementForce.clear();
  for (int j = 1; j <= work.JointCount && work.Status == AnalysisStatus::Solved; ++j) {
    const JointDofs d = DofsOf(j);
    if (IsInclined(work, j) && (frame.DofRestrained[d.X] != 0 || frame.DofRestrained[d.Y] != 0)) {
      RefuseRun(work, AnalysisStatus::SupportRefused,
                JointText(j) + ": an inclined support needs X and Y free - recheck input", 0, 0, j);
      return;
    }
    const int dofs[] = {d.X, d.Y, d.Rotation};
    for (int i = 0; i < 3; ++i) {
      const double k = frame.DofSpring[dofs[i]];
      if (k == 0) continue;
      if (!(k > 0) || !std::isfinite(k)) {
        RefuseRun(work, AnalysisStatus::SupportRefused,
                  JointText(j) + ": the spring in " + Directions[i] +
                      " must be 0 or more - recheck input",
                  0, 0, j);
        return;
      }
      if (frame.DofRestrained[dofs[i]] != 0) {
        RefuseRun(work, AnalysisStatus::SupportRefused,
                  JointText(j) + ": a spring in " + Directions[i] + " needs " + Directions[i] +
                      " free - recheck input",
                  0, 0, j);
        return;
      }
    }
    for (int i = 0; i < 3; ++i) {
      if (frame.DofSettlement[dofs[i]] == 0) continue;
      // At an inclined support the support itself moves, in X and Y.
      const bool held = (IsInclined(work, j) && i < 2) || IsRestrained(work, dofs[i]);
      if (!held) {
        RefuseRun(work, AnalysisStatus::SettlementRefused,
                  JointText(j) + ": a settlement in " + Directions[i] + " needs a restraint in " +
                      Directions[i] + " - recheck input",
                  0, 0, j);
        return;
      }
      if (work.Settlement.empty()) {
        AllocateOrRaise(LocAnalysisStorage, [&] {
          work.Settlement.assign(static_cast<std::size_t>(work.DofCount) + 1, 0.0);
        });
      }
    }
  }
  if (work.Settlement.empty()) return;
  for (int j = 1; j <= work.JointCount; ++j) {
    const JointDofs d = DofsOf(j);
    double x = frame.DofSettlement[d.X], y = frame.DofSettlement[d.Y];
    // Only the support's movement along N moves the joint; along T it rolls.
    ToEquationAxes(work, j, x, y);
    if (IsInclined(work, j)) x = 0;
    work.Settlement[static_cast<std::size_t>(d.X)] = x;
    work.Settlement[static_cast<std::size_t>(d.Y)] = y;
    work.Settlement[static_cast<std::size_t>(d.Rotation)] = frame.DofSettlement[d.Rotation];
  }
}

void AssembleSprings(AnalysisWork& work) {
  if (work.Spring.empty()) return;
  double* band = work.Band.data();
  const int w = work.BandWidth;
  for (int j = 1; j <= work.JointCount; ++j) {
    const JointDofs d = DofsOf(j);
    double kx = work.Spring[static_cast<std::size_t>(d.X)];
    double ky = work.Spring[static_cast<std::size_t>(d.Y)];
    if (IsInclined(work, j)) {
      // What the springs in X and Y give along T: kx Tx^2 + ky Ty^2 (N is held).
      const SupportAxes& a = work.Inclined[static_cast<std::size_t>(j)];
      kx = kx * a.Ny * a.Ny + ky * a.Nx * a.Nx;
      ky = 0;
    }
    const double k[] = {kx, ky, work.Spring[static_cast<std::size_t>(d.Rotation)]};
    const int dofs[] = {d.X, d.Y, d.Rotation};
    for (int i = 0; i < 3; ++i) {
      if (k[i] == 0 || IsRestrained(work, dofs[i])) continue;
      const int e = FreeIndex(work, dofs[i]);
      band[BandIndex(e, 1, w)] += k[i];
    }
  }
}

void StoreSettlementLoads(const FrameModel& frame, AnalysisWork& work) {
  if (work.Settlement.empty()) return;
  AllocateOrRaise(LocAnalysisStorage, [&] {
    work.SettlementForce.assign(static_cast<std::size_t>(work.DofCount) + 1, 0.0);
  });
  double* load = work.CombinedLoad.data();
  for (int m = 1; m <= work.MemberCount; ++m) {
    if (m % InterruptCheckInterval == 0) CheckInterrupted();
    const int ends[2] = {static_cast<int>(WholeNumber(frame.MemberEnd1[m])),
                         static_cast<int>(WholeNumber(frame.MemberEnd2[m]))};
    // The prescribed displacements of the member's ends, in global axes.
    double d[7] = {};
    bool moved = false;
    for (int end = 0; end < 2; ++end) {
      const JointDofs jd = DofsOf(ends[end]);
      double x = IsRestrained(work, jd.X) ? work.Settlement[static_cast<std::size_t>(jd.X)] : 0;
      double y = IsRestrained(work, jd.Y) ? work.Settlement[static_cast<std::size_t>(jd.Y)] : 0;
      ToGlobalAxes(work, ends[end], x, y);
      const double r = IsRestrained(work, jd.Rotation)
                           ? work.Settlement[static_cast<std::size_t>(jd.Rotation)]
                           : 0;
      d[3 * end + 1] = x;
      d[3 * end + 2] = y;
      d[3 * end + 3] = r;
      moved = moved || x != 0 || y != 0 || r != 0;
    }
    if (!moved) continue;
    const EndForces f = EndForcesOfDisplacements(frame, m, d);
    const double c = frame.MemberDirCos[m].Cos;
    const double s = frame.MemberDirCos[m].Sin;
    for (int end = 0; end < 2; ++end) {
      const JointDofs jd = DofsOf(ends[end]);
      const int o = 3 * end;
      double gx = c * f[o + 1] - s * f[o + 2];
      double gy = s * f[o + 1] + c * f[o + 2];
      ToEquationAxes(work, ends[end], gx, gy);
      // Only the free DOF: a restrained one takes its share through its
      // displacement in the final calculations.
      const int dofs[] = {jd.X, jd.Y, jd.Rotation};
      const double g[] = {gx, gy, f[o + 3]};
      for (int i = 0; i < 3; ++i) {
        if (IsRestrained(work, dofs[i])) continue;
        load[EquationNumber(work, dofs[i])] -= g[i];
        work.SettlementForce[static_cast<std::size_t>(dofs[i])] += g[i];
      }
    }
  }
}

EndForceMatrix MemberEndForceMatrix(const StiffnessFactors& f, double c, double s) {
  const double a = f.AxialStiffness;
  const double h = f.ShearStiffness;
  const double r1 = f.ShearRotEnd1;
  const double r2 = f.ShearRotEnd2;
  const double k1 = f.RotStiffEnd1;
  const double k2 = f.RotStiffEnd2;
  const double co = f.CarryOverStiff;
  return EndForceMatrix{{
      {},
      {0, c * a, s * a, 0, -c * a, -s * a, 0},
      {0, -s * h, c * h, r1, s * h, -c * h, r2},
      {0, -s * r1, c * r1, k1, s * r1, -c * r1, co},
      {0, -c * a, -s * a, 0, c * a, s * a, 0},
      {0, s * h, -c * h, -r1, -s * h, c * h, -r2},
      {0, -s * r2, c * r2, co, s * r2, -c * r2, k2},
  }};
}

}  // namespace kestrel
