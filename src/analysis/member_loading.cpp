// Stage 5: the fixed-end forces of the member loads and their equivalent joint loads.
#include "analysis/stages.h"
#include "analysis/stored_value.h"
#include "core/errors.h"

namespace kestrel {
namespace {

// E*I times the end rotations of the member simply supported at both ends under
// one load, each end's rotation taken with x measured from the load's resultant
// to the other end: the distance itself for the point and uniform loads, that
// distance over the length for the triangles. End 1 is therefore taken with
// x = b (resultant to end 2), end 2 with x = a (end 1 to resultant). For a
// positive load (+y) both are positive: end 1 turns counter-clockwise, end 2
// clockwise.
struct SlopeTerms {
  double L;  // member length
  double W;  // the load's total (resultant) value
  double B;  // loaded length (uniform and triangles)
  double Q;  // B / L
  double Point(double x) const { return x * W * (L * L - x * x) / (6 * L); }
  double Uniform(double x) const { return x * W * (4 * (L * L - x * x) - B * B) / (24 * L); }
  // A triangle, at the end on the side of its zero intensity.
  double TriangleZeroSide(double x) const {
    return L * L * W * (270 * (x - x * x * x) - Q * Q * (45 * x + 2 * Q)) / 1620;
  }
  // A triangle, at the end on the side of its greatest intensity.
  double TrianglePeakSide(double x) const {
    return L * L * W * (270 * (x - x * x * x) - Q * Q * (45 * x - 2 * Q)) / 1620;
  }
};

}  // namespace

EndForces FixedEndForces(const MemberLoad& load, double length, bool pinned1, bool pinned2) {
  EndForces f{};
  const double L = length;
  const double w = load.LoadWeight;
  const double start = load.LoadStart;
  const double span = load.LoadLength;
  const SlopeTerms slope{L, w, span, span / L};
  const long type = WholeNumber(load.LoadType);
  if (type == AxialLoad) {
    // The two clamps share the load as a lever would, each pushing against it:
    // end 1 takes W * b / L, end 2 W * a / L.
    const double toLoad = start;       // a: end 1 to the load
    const double beyond = L - toLoad;  // b: the load to end 2
    f[AxialEnd1] = -w * beyond / L;
    f[AxialEnd2] = -w * toLoad / L;
    return f;
  }
  if (type < PointLoad || type > AxialLoad) return f;

  double toResultant = 0;   // a: end 1 to the load's resultant
  double rotationEnd1 = 0;  // E*I times the simply supported rotation of end 1
  double rotationEnd2 = 0;  // and of end 2
  switch (type) {
    case PointLoad:
      toResultant = start;
      rotationEnd1 = slope.Point(L - toResultant);
      rotationEnd2 = slope.Point(toResultant);
      break;
    case UniformLoad:
      toResultant = start + span / 2;
      rotationEnd1 = slope.Uniform(L - toResultant);
      rotationEnd2 = slope.Uniform(toResultant);
      break;
    case IncreasingToEnd2:  // zero at the start, end 1's side
      toResultant = start + 2 * span / 3;
      rotationEnd1 = slope.TriangleZeroSide((L - toResultant) / L);
      rotationEnd2 = slope.TrianglePeakSide(toResultant / L);
      break;
    default:  // IncreasingToEnd1: greatest at the start, end 1's side
      toResultant = start + span / 3;
      rotationEnd1 = slope.TrianglePeakSide((L - toResultant) / L);
      rotationEnd2 = slope.TriangleZeroSide(toResultant / L);
      break;
  }
  const double beyondResultant = L - toResultant;  // b: the resultant to end 2
  // The clamp moments that turn both ends back (4EI/L and 2EI/L per unit
  // rotation of the near and the far end).
  double momentEnd1 = (2 * rotationEnd2 - 4 * rotationEnd1) / L;
  double momentEnd2 = (4 * rotationEnd2 - 2 * rotationEnd1) / L;
  // A pinned end carries no moment: its clamped moment is released and half
  // of it carried over to the other end, if that one is fixed.
  if (pinned1 && pinned2) {
    momentEnd1 = 0;
    momentEnd2 = 0;
  } else if (pinned1) {
    momentEnd2 -= momentEnd1 / 2;
    momentEnd1 = 0;
  } else if (pinned2) {
    momentEnd1 -= momentEnd2 / 2;
    momentEnd2 = 0;
  }
  f[MomentEnd1] = momentEnd1;
  f[MomentEnd2] = momentEnd2;
  // Each shear: the simply supported reaction against the load (-W * b / L at
  // end 1, -W * a / L at end 2) and the shear of the two end moments.
  f[ShearEnd1] = (momentEnd2 + momentEnd1 - beyondResultant * w) / L;
  f[ShearEnd2] = (-momentEnd1 - momentEnd2 - toResultant * w) / L;
  return f;
}

void StoreMemberLoading(FrameModel& frame, AnalysisWork& work) {
  double* load = work.CombinedLoad.data();
  for (int m = 1; m <= work.MemberCount; ++m) {
    if (m % InterruptCheckInterval == 0) CheckInterrupted();
    const int count = LoadTotal(frame, m);
    if (count == 0) continue;
    const double length = frame.MemberLength[m];
    if (length == 0) RaiseError(ErrDivisionByZero, LocZeroLengthLoading);
    const bool pinned1 = frame.MemberPinned[m].End1 != 0;
    const bool pinned2 = frame.MemberPinned[m].End2 != 0;
    const double c = frame.MemberDirCos[m].Cos;
    const double s = frame.MemberDirCos[m].Sin;
    const JointDofs j = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd1[m])));
    const JointDofs k = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd2[m])));
    EndForces& total = work.MemberFixedEndForce[m];
    for (int n = 1; n <= count; ++n) {
      const EndForces f = FixedEndForces(MemberLoadAt(frame, m, n), length, pinned1, pinned2);
      for (int i = 1; i <= 6; ++i) total[i] = f[i] + total[i];
      load[EquationNumber(work, j.X)] += -c * f[1] + s * f[2];
      load[EquationNumber(work, k.X)] += -c * f[4] + s * f[5];
      load[EquationNumber(work, j.Y)] += -s * f[1] - c * f[2];
      load[EquationNumber(work, k.Y)] += -s * f[4] - c * f[5];
      load[EquationNumber(work, j.Rotation)] += -f[3];
      load[EquationNumber(work, k.Rotation)] += -f[6];
    }
    for (int i = 1; i <= 6; ++i) {
      frame.MemberFixedEndForce[m][i] = StoredValue(total[i], LocLoadingOverflow);
    }
  }
  for (int d = 1; d <= work.DofCount; ++d) {
    frame.CombinedLoad[DofOrderEquation(work, d)] =
        StoredValue(load[EquationNumber(work, d)], LocLoadingOverflow);
  }
  for (int e : work.UnstiffenedEquations) {
    if (load[e] != 0) {
      work.Status = AnalysisStatus::UnstiffenedLoad;
      work.Message = std::string(FrameFailsMessage);
      return;
    }
  }
}

}  // namespace kestrel
