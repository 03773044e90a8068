// Stage 7: joint displacements, member end forces and support reactions.
#include <vector>

#include "analysis/stages.h"
#include "analysis/stored_value.h"
#include "core/allocation.h"

namespace kestrel {

namespace {

// After the member forces: the stiffness forces in the equations' axes (the
// members' sum turned at inclined supports, the springs' k * u added), the
// reactions of the restrained DOF from them, then each inclined support's
// reaction along N (into normal, by joint) turned back into X and Y and each
// spring's force on the frame, -k * u, added to its DOF's reaction.
void SupportReactions(AnalysisWork& work, std::vector<double>& normal) {
  std::vector<double>& sum = work.MemberForceSum;
  for (int j = 1; !work.Inclined.empty() && j <= work.JointCount; ++j) {
    const JointDofs d = DofsOf(j);
    ToEquationAxes(work, j, sum[d.X], sum[d.Y]);
  }
  std::vector<double> springForce;
  if (!work.Spring.empty()) {
    springForce.assign(static_cast<std::size_t>(work.DofCount) + 1, 0.0);
    for (int j = 1; j <= work.JointCount; ++j) {
      const JointDofs d = DofsOf(j);
      for (const int dof : {d.X, d.Y, d.Rotation}) {
        springForce[dof] = work.Spring[dof] * work.JointDisplacement[dof];
      }
      double x = springForce[d.X], y = springForce[d.Y];
      ToEquationAxes(work, j, x, y);
      sum[d.X] += x;
      sum[d.Y] += y;
      sum[d.Rotation] += springForce[d.Rotation];
    }
  }
  for (int d = 1; d <= work.DofCount; ++d) {
    work.SupportReaction[d] =
        IsRestrained(work, d) ? sum[d] - work.CombinedLoad[EquationNumber(work, d)] : 0;
  }
  for (int j = 1; !work.Inclined.empty() && j <= work.JointCount; ++j) {
    if (!IsInclined(work, j)) continue;
    const JointDofs d = DofsOf(j);
    normal[j] = work.SupportReaction[d.Y];
    work.SupportReaction[d.X] = 0;
    ToGlobalAxes(work, j, work.SupportReaction[d.X], work.SupportReaction[d.Y]);
  }
  for (std::size_t d = 1; d < springForce.size(); ++d) work.SupportReaction[d] -= springForce[d];
}

}  // namespace

void FinalCalculations(FrameModel& frame, AnalysisWork& work) {
  for (int d = 1; d <= work.DofCount; ++d) {
    work.JointDisplacement[d] = IsRestrained(work, d)
                                    ? (work.Settlement.empty() ? 0 : work.Settlement[d])
                                    : work.FreeDisplacement[FreeIndex(work, d)];
    work.MemberForceSum[d] = 0;
  }
  for (int j = 1; !work.Inclined.empty() && j <= work.JointCount; ++j) {
    const JointDofs d = DofsOf(j);
    ToGlobalAxes(work, j, work.JointDisplacement[d.X], work.JointDisplacement[d.Y]);
  }
  EndForces displacementForce{};
  for (int m = 1; m <= work.MemberCount; ++m) {
    if (m % InterruptCheckInterval == 0) CheckInterrupted();
    const StiffnessFactors f = MemberStiffnessFactors(frame, m, LocZeroLengthFinal);
    const double c = frame.MemberDirCos[m].Cos;
    const double s = frame.MemberDirCos[m].Sin;
    // Member-axis end forces per unit global end displacement.
    const EndForceMatrix stiffness = MemberEndForceMatrix(f, c, s);
    const JointDofs j = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd1[m])));
    const JointDofs k = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd2[m])));
    const int dofs[7] = {0, j.X, j.Y, j.Rotation, k.X, k.Y, k.Rotation};
    double d[7] = {};
    for (int p = 1; p <= 6; ++p) d[p] = work.JointDisplacement[dofs[p]];
    for (int i = 1; i <= 6; ++i) {
      const auto& row = stiffness[i];
      double sum = d[1] * row[1] + d[2] * row[2] + d[3] * row[3];
      sum = d[4] * row[4] + sum + d[5] * row[5] + d[6] * row[6];
      displacementForce[i] = sum;
      work.MemberEndForce[m][i] = sum + work.MemberFixedEndForce[m][i];
    }
    const EndForces& F = displacementForce;
    work.MemberForceSum[j.X] += c * F[1] - s * F[2];
    work.MemberForceSum[j.Y] += s * F[1] + c * F[2];
    work.MemberForceSum[j.Rotation] += F[3];
    work.MemberForceSum[k.X] += c * F[4] - s * F[5];
    work.MemberForceSum[k.Y] += s * F[4] + c * F[5];
    work.MemberForceSum[k.Rotation] += F[6];
  }
  // The member-load part of a reaction comes through the restrained entries of
  // the load vector: joint load minus the equivalent joint loads.
  std::vector<double> normal;
  AllocateOrRaise(LocAnalysisStorage,
                  [&] { normal.assign(static_cast<std::size_t>(work.JointCount) + 1, 0.0); });
  SupportReactions(work, normal);

  // Nothing is stored unless every result fits.
  bool fits = true;
  for (int d = 1; d <= work.DofCount; ++d) {
    fits = fits && FitsStoredValue(work.JointDisplacement[d]) &&
           FitsStoredValue(work.SupportReaction[d]);
  }
  for (int m = 1; m <= work.MemberCount; ++m) {
    for (int i = 1; i <= 6; ++i) fits = fits && FitsStoredValue(work.MemberEndForce[m][i]);
  }
  for (int i = 1; i <= 6; ++i) fits = fits && FitsStoredValue(displacementForce[i]);
  for (const double r : normal) fits = fits && FitsStoredValue(r);
  if (!fits) RaiseError(ErrOverflow, LocResultOverflow);

  for (int j = 1; j <= work.JointCount; ++j)
    frame.InclinedReaction[j] = static_cast<float>(normal[j]);

  for (int d = 1; d <= work.DofCount; ++d) {
    frame.JointDisplacement[d] = static_cast<float>(work.JointDisplacement[d]);
    frame.SupportReaction[d] = static_cast<float>(work.SupportReaction[d]);
  }
  for (int d = 1; d <= work.DofCount; ++d) {
    if (IsRestrained(work, d)) continue;
    frame.FreeDisplacement[DofOrderEquation(work, d)] =
        static_cast<float>(work.FreeDisplacement[FreeIndex(work, d)]);
  }
  for (int m = 1; m <= work.MemberCount; ++m) {
    for (int i = 1; i <= 6; ++i) {
      frame.MemberEndForce[m][i] = static_cast<float>(work.MemberEndForce[m][i]);
    }
  }
  for (int i = 1; i <= 6; ++i) {
    frame.MemberDispForce[i] = static_cast<float>(displacementForce[i]);
  }
}

}  // namespace kestrel
