// Stage 5: the fixed-end forces of the member loads, the self weight and the
// temperature loads, and their equivalent joint loads; then the loads of the
// prescribed displacements.
#include <optional>

#include "analysis/stages.h"
#include "analysis/stored_value.h"
#include "core/errors.h"

namespace kestrel {
namespace {

// Takes the global components of the fixed-end forces f of a member from j to
// k off the load vector (at a joint with an inclined support, in its axes).
void AddEquivalentJointLoads(AnalysisWork& work, const JointDofs& j, const JointDofs& k, double c,
                             double s, const EndForces& f) {
  double* load = work.CombinedLoad.data();
  const int jointJ = JointOfDof(j.X), jointK = JointOfDof(k.X);
  if (IsInclined(work, jointJ) || IsInclined(work, jointK)) {
    double xj = -c * f[1] + s * f[2], yj = -s * f[1] - c * f[2];
    double xk = -c * f[4] + s * f[5], yk = -s * f[4] - c * f[5];
    ToEquationAxes(work, jointJ, xj, yj);
    ToEquationAxes(work, jointK, xk, yk);
    load[EquationNumber(work, j.X)] += xj;
    load[EquationNumber(work, k.X)] += xk;
    load[EquationNumber(work, j.Y)] += yj;
    load[EquationNumber(work, k.Y)] += yk;
  } else {
    load[EquationNumber(work, j.X)] += -c * f[1] + s * f[2];
    load[EquationNumber(work, k.X)] += -c * f[4] + s * f[5];
    load[EquationNumber(work, j.Y)] += -s * f[1] - c * f[2];
    load[EquationNumber(work, k.Y)] += -s * f[4] - c * f[5];
  }
  load[EquationNumber(work, j.Rotation)] += -f[3];
  load[EquationNumber(work, k.Rotation)] += -f[6];
}

bool HasTemperatureLoad(const FrameModel& frame, int m) {
  return frame.MemberTempChange[m] != 0 || frame.MemberTempGradient[m] != 0;
}

}  // namespace

EndForces TemperatureFixedEndForces(const FrameModel& frame, int member) {
  EndForces f{};
  const double alpha = frame.MemberThermalCoeff[member];
  if (alpha == 0 || !HasTemperatureLoad(frame, member)) return f;
  const double e = frame.ElasticModulus;
  // Held at both ends, a uniform change alpha * dT of the bar's length is
  // pushed back by the axial force -E*A*alpha*dT (compression when warmed).
  const double strain = alpha * frame.MemberTempChange[member];
  if (strain != 0) {
    const double force = e * static_cast<double>(frame.MemberArea[member]) * strain;
    f[AxialEnd1] = force;
    f[AxialEnd2] = -force;
  }
  // A gradient bends the free member to the curvature -alpha * dT / depth
  // (warmer on +y: concave toward -y). Clamped, it stays straight under the
  // sagging moment E*I*alpha*dT/depth along its whole length: end moments
  // -that at end 1 and +that at end 2 in member axes.
  if (frame.MemberTempGradient[member] != 0) {
    const double moment = e * static_cast<double>(frame.MemberInertia[member]) * alpha *
                          frame.MemberTempGradient[member] / frame.MemberDepth[member];
    const LoadedMember loaded{frame.MemberLength[member],
                              frame.MemberPinned[member].End1 != 0,
                              frame.MemberPinned[member].End2 != 0,
                              {}};
    const EndForces bent = ReleasedEndMoments(-moment, moment, loaded);
    for (int i = 1; i <= 6; ++i) f[i] += bent[i];
  }
  return f;
}

void StoreMemberLoading(FrameModel& frame, AnalysisWork& work) {
  double* load = work.CombinedLoad.data();
  for (int m = 1; m <= work.MemberCount; ++m) {
    if (m % InterruptCheckInterval == 0) CheckInterrupted();
    const int count = LoadTotal(frame, m);
    const std::optional<MemberLoad> selfWeight = SelfWeightOf(frame, m);
    const bool heated = HasTemperatureLoad(frame, m);
    if (count == 0 && !selfWeight && !heated) continue;
    const double length = frame.MemberLength[m];
    if (length == 0) RaiseError(ErrDivisionByZero, LocZeroLengthLoading);
    const double c = frame.MemberDirCos[m].Cos;
    const double s = frame.MemberDirCos[m].Sin;
    const LoadedMember member{
        length, frame.MemberPinned[m].End1 != 0, frame.MemberPinned[m].End2 != 0, {c, s}};
    const JointDofs j = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd1[m])));
    const JointDofs k = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd2[m])));
    EndForces& total = work.MemberFixedEndForce[m];
    auto store = [&](const EndForces& f) {
      for (int i = 1; i <= 6; ++i) total[i] = f[i] + total[i];
      AddEquivalentJointLoads(work, j, k, c, s, f);
    };
    for (int n = 1; n <= count; ++n) store(FixedEndForces(MemberLoadAt(frame, m, n), member));
    if (selfWeight) store(FixedEndForces(*selfWeight, member));
    if (heated) store(TemperatureFixedEndForces(frame, m));
    for (int i = 1; i <= 6; ++i) {
      frame.MemberFixedEndForce[m][i] = StoredValue(total[i], LocLoadingOverflow);
    }
  }
  StoreSettlementLoads(frame, work);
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
