#include "analysis/analysis.h"
#include "analysis/stored_value.h"
#include "core/errors.h"

namespace kestrel {
namespace {

// E*I times the end slopes of the simply supported member under one load:
// x is the distance from the other end (point, uniform) or that distance over
// the length (triangles).
struct SlopeTerms {
  double L, W, B, Q;
  double Point(double x) const { return x * W * (L * L - x * x) / (6 * L); }
  double Uniform(double x) const { return x * W * (4 * (L * L - x * x) - B * B) / (24 * L); }
  double TriA(double x) const {
    return L * L * W * (270 * (x - x * x * x) - Q * Q * (45 * x + 2 * Q)) / 1620;
  }
  double TriB(double x) const {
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
    const double a = start;
    const double b = L - a;
    f[1] = -w * b / L;
    f[4] = -w * a / L;
    return f;
  }
  if (type < PointLoad || type > AxialLoad) return f;

  double a = 0;
  double theta1 = 0;
  double theta2 = 0;
  switch (type) {
    case PointLoad:
      a = start;
      theta1 = slope.Point(L - a);
      theta2 = slope.Point(a);
      break;
    case UniformLoad:
      a = start + span / 2;
      theta1 = slope.Uniform(L - a);
      theta2 = slope.Uniform(a);
      break;
    case IncreasingToEnd2:
      a = start + 2 * span / 3;
      theta1 = slope.TriA((L - a) / L);
      theta2 = slope.TriB(a / L);
      break;
    default:  // IncreasingToEnd1
      a = start + span / 3;
      theta1 = slope.TriB((L - a) / L);
      theta2 = slope.TriA(a / L);
      break;
  }
  const double b = L - a;
  double m1 = (2 * theta2 - 4 * theta1) / L;
  double m2 = (4 * theta2 - 2 * theta1) / L;
  // A pinned end carries no moment: its clamped moment is released and half
  // of it carried over to the other end, if that one is fixed.
  if (pinned1 && pinned2) {
    m1 = 0;
    m2 = 0;
  } else if (pinned1) {
    m2 -= m1 / 2;
    m1 = 0;
  } else if (pinned2) {
    m1 -= m2 / 2;
    m2 = 0;
  }
  f[3] = m1;
  f[6] = m2;
  f[2] = (m2 + m1 - b * w) / L;
  f[5] = (-m1 - m2 - a * w) / L;
  return f;
}

void StoreMemberLoading(FrameModel& frame, AnalysisWork& work) {
  double* load = work.CombinedLoad.data();
  for (int m = 1; m <= work.MemberCount; ++m) {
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
      const EndForces f = FixedEndForces(frame.MemberLoads[m][n], length, pinned1, pinned2);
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
  for (int e = 1; e <= work.DofCount; ++e) {
    frame.CombinedLoad[e] = StoredValue(load[e], LocLoadingOverflow);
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
