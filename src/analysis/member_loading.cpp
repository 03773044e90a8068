// Stage 5: the fixed-end forces of the member loads and their equivalent joint loads.
#include "analysis/stages.h"
#include "analysis/stored_value.h"
#include "core/errors.h"

namespace kestrel {

void StoreMemberLoading(FrameModel& frame, AnalysisWork& work) {
  double* load = work.CombinedLoad.data();
  for (int m = 1; m <= work.MemberCount; ++m) {
    if (m % InterruptCheckInterval == 0) CheckInterrupted();
    const int count = LoadTotal(frame, m);
    if (count == 0) continue;
    const double length = frame.MemberLength[m];
    if (length == 0) RaiseError(ErrDivisionByZero, LocZeroLengthLoading);
    const double c = frame.MemberDirCos[m].Cos;
    const double s = frame.MemberDirCos[m].Sin;
    const LoadedMember member{
        length, frame.MemberPinned[m].End1 != 0, frame.MemberPinned[m].End2 != 0, {c, s}};
    const JointDofs j = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd1[m])));
    const JointDofs k = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd2[m])));
    EndForces& total = work.MemberFixedEndForce[m];
    for (int n = 1; n <= count; ++n) {
      const EndForces f = FixedEndForces(MemberLoadAt(frame, m, n), member);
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
