// What a calculation leaves for checking: equilibrium sums, the residual of the
// solution and the degrees of freedom that no member stiffens.
#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/stages.h"
#include "analysis/stored_value.h"

namespace kestrel {
namespace {

// Adds a force and a moment acting at (x, y), with the moment taken about the origin: fy = -10 at
// x = 3, y = 0 adds -30 to Moment.
void AddAt(EquilibriumSums& sums, double x, double y, double fx, double fy, double moment) {
  sums.X += fx;
  sums.Y += fy;
  sums.Moment += x * fy - y * fx + moment;
}

bool SumsFit(const EquilibriumSums& sums) {
  return FitsStoredValue(sums.X) && FitsStoredValue(sums.Y) && FitsStoredValue(sums.Moment);
}

}  // namespace

// Works in two parts. The unstiffened DOF and the failed pivot are reported whatever the outcome;
// the sums and the residual need a solved frame. CombinedLoad and DofOfEquation are indexed by
// equation number, DofLoad and SupportReaction by DOF.
AnalysisDiagnostics ComputeDiagnostics(const FrameModel& frame, const AnalysisWork& work) {
  AnalysisDiagnostics diagnostics;
  for (int e : work.UnstiffenedEquations) {
    const DofName name = NameOfDof(work.DofOfEquation[e]);
    diagnostics.UnstiffenedDofs.push_back(name);
    if (work.CombinedLoad[e] != 0) diagnostics.LoadedUnstiffenedDofs.push_back(name);
  }
  // Listed by DOF, whichever order the equations took.
  auto byDof = [](const DofName& a, const DofName& b) { return a.Dof < b.Dof; };
  std::sort(diagnostics.UnstiffenedDofs.begin(), diagnostics.UnstiffenedDofs.end(), byDof);
  std::sort(diagnostics.LoadedUnstiffenedDofs.begin(), diagnostics.LoadedUnstiffenedDofs.end(),
            byDof);
  if (work.DecompositionFailed) {
    diagnostics.FailedPivot = NameOfDof(work.DofOfEquation[work.FailedEquation]);
  }
  // From here on reactions and the solution are used, so for an unsolved frame the sums and the
  // residual keep their initial values.
  if (work.Status != AnalysisStatus::Solved) return diagnostics;

  for (int j = 1; j <= work.JointCount; ++j) {
    const JointDofs jd = DofsOf(j);
    const double x = frame.JointX[j];
    const double y = frame.JointY[j];
    AddAt(diagnostics.JointLoads, x, y, frame.DofLoad[jd.X], frame.DofLoad[jd.Y],
          frame.DofLoad[jd.Rotation]);
    AddAt(diagnostics.Reactions, x, y, work.SupportReaction[jd.X], work.SupportReaction[jd.Y],
          work.SupportReaction[jd.Rotation]);
  }
  for (int m = 1; m <= work.MemberCount; ++m) {
    const int end1 = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    const double c = frame.MemberDirCos[m].Cos;
    const double s = frame.MemberDirCos[m].Sin;
    // A member without length adds nothing to the load sums.
    if (frame.MemberLength[m] == 0) continue;
    const int loads = LoadTotal(frame, m);
    const std::optional<MemberLoad> selfWeight = SelfWeightOf(frame, m);
    // Self weight is taken as one more load after the listed ones: with 2 loads and self weight, n
    // runs to 3 and n = 3 picks it.
    for (int n = 1; n <= loads + (selfWeight ? 1 : 0); ++n) {
      const MemberLoad& load = n <= loads ? MemberLoadAt(frame, m, n) : *selfWeight;
      for (const LoadPart& part : PartsOf(load, {c, s})) {
        const double w = part.Weight;
        const double at = ResultantAt(part);  // distance of the resultant from end 1
        double fx = 0;
        double fy = 0;
        double moment = 0;
        switch (part.Axis) {
          case LoadAxis::Across:
            // Turns the part into global axes: across is (-s, c) and along is (c, s). On a level
            // member (c = 1, s = 0) a weight across it goes wholly into fy.
            fx = -s * w;
            fy = c * w;
            break;
          case LoadAxis::Along:
            fx = c * w;
            fy = s * w;
            break;
          case LoadAxis::About:
            // fx and fy stay 0, so the place of a concentrated moment does not affect the sums.
            moment = w;
            break;
        }
        AddAt(diagnostics.MemberLoads, frame.JointX[end1] + at * c, frame.JointY[end1] + at * s, fx,
              fy, moment);
      }
    }
  }

  double largestLoad = 0;
  double largestResidual = 0;
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    // A restrained DOF has no equation and so no entry in CombinedLoad to compare with.
    if (IsRestrained(work, dof)) continue;
    const double load = work.CombinedLoad[FreeIndex(work, dof)];
    largestLoad = std::max(largestLoad, std::fabs(load));
    largestResidual = std::max(largestResidual, std::fabs(SolutionForce(work, dof) - load));
  }
  // Relative to the largest load: a residual of 2e-9 under a load of 10 gives 2e-10. With no load
  // at all the residual stands as it is, which avoids dividing by 0.
  diagnostics.RelativeResidual = largestLoad > 0 ? largestResidual / largestLoad : largestResidual;
  CheckDiagnosticsFit(diagnostics, LocDiagnosticsOverflow);
  return diagnostics;
}

// Raises the overflow error at location when a sum or the residual does not fit a stored value, so
// even a solved frame can end in an error here.
void CheckDiagnosticsFit(const AnalysisDiagnostics& diagnostics, int location) {
  if (!SumsFit(diagnostics.JointLoads) || !SumsFit(diagnostics.MemberLoads) ||
      !SumsFit(diagnostics.Reactions) || !FitsStoredValue(diagnostics.RelativeResidual)) {
    RaiseError(ErrOverflow, location);
  }
}

}  // namespace kestrel
