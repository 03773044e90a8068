// Stage 7: joint displacements, member end forces and support reactions.
#include "analysis/stages.h"
#include "analysis/stored_value.h"

namespace kestrel {

// Works in double precision inside work and copies to the single-precision tables of frame only at
// the end. Displacements come first, because each member's end forces are computed from them, and
// the joint sums of those forces then give the reactions.
void FinalCalculations(FrameModel& frame, AnalysisWork& work) {
  for (int d = 1; d <= work.DofCount; ++d) {
    // A restrained degree of freedom has no entry among the free displacements, so FreeIndex is
    // asked only for free ones.
    work.JointDisplacement[d] =
        IsRestrained(work, d) ? 0 : work.FreeDisplacement[FreeIndex(work, d)];
    work.MemberForceSum[d] = 0;
  }
  // Declared outside the loop because its last contents are stored too: MemberDispForce receives
  // the values of the last member, or zeros when there are no members.
  EndForces displacementForce{};
  for (int m = 1; m <= work.MemberCount; ++m) {
    if (m % InterruptCheckInterval == 0) CheckInterrupted();
    const StiffnessFactors f = MemberStiffnessFactors(frame, m, LocZeroLengthFinal);
    const double c = frame.MemberDirCos[m].Cos;
    const double s = frame.MemberDirCos[m].Sin;
    const double a = f.AxialStiffness;
    const double h = f.ShearStiffness;
    const double r1 = f.ShearRotEnd1;
    const double r2 = f.ShearRotEnd2;
    const double k1 = f.RotStiffEnd1;
    const double k2 = f.RotStiffEnd2;
    const double co = f.CarryOverStiff;
    // Member-axis end forces per unit global end displacement.
    const double stiffness[7][7] = {
        {},
        {0, c * a, s * a, 0, -c * a, -s * a, 0},
        {0, -s * h, c * h, r1, s * h, -c * h, r2},
        {0, -s * r1, c * r1, k1, s * r1, -c * r1, co},
        {0, -c * a, -s * a, 0, c * a, s * a, 0},
        {0, s * h, -c * h, -r1, -s * h, c * h, -r2},
        {0, -s * r2, c * r2, co, s * r2, -c * r2, k2},
    };
    const JointDofs j = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd1[m])));
    const JointDofs k = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd2[m])));
    const int dofs[7] = {0, j.X, j.Y, j.Rotation, k.X, k.Y, k.Rotation};
    double d[7] = {};
    for (int p = 1; p <= 6; ++p) d[p] = work.JointDisplacement[dofs[p]];
    for (int i = 1; i <= 6; ++i) {
      const double* row = stiffness[i];
      double sum = d[1] * row[1] + d[2] * row[2] + d[3] * row[3];
      sum = d[4] * row[4] + sum + d[5] * row[5] + d[6] * row[6];
      displacementForce[i] = sum;
      // The fixed-end part is added here only. The joint sums below take the displacement part
      // alone, since the member loads already reach the reactions through CombinedLoad and would
      // otherwise count twice.
      work.MemberEndForce[m][i] = sum + work.MemberFixedEndForce[m][i];
    }
    const EndForces& F = displacementForce;
    // Turns member-axis forces back to global axes. For an upright member with c = 0 and s = 1, X
    // receives -F[2] and Y receives F[1].
    work.MemberForceSum[j.X] += c * F[1] - s * F[2];
    work.MemberForceSum[j.Y] += s * F[1] + c * F[2];
    work.MemberForceSum[j.Rotation] += F[3];
    work.MemberForceSum[k.X] += c * F[4] - s * F[5];
    work.MemberForceSum[k.Y] += s * F[4] + c * F[5];
    work.MemberForceSum[k.Rotation] += F[6];
  }
  // The member-load part of a reaction comes through the restrained entries of
  // the load vector: joint load minus the equivalent joint loads.
  for (int d = 1; d <= work.DofCount; ++d) {
    // With a member sum of 2 and a combined load of -10 at a support, the reaction is 2 - (-10) =
    // 12.
    work.SupportReaction[d] =
        IsRestrained(work, d) ? work.MemberForceSum[d] - work.CombinedLoad[EquationNumber(work, d)]
                              : 0;
  }

  // Nothing is stored unless every result fits.
  bool fits = true;
  // Free displacements need no check of their own, as JointDisplacement holds the same values.
  for (int d = 1; d <= work.DofCount; ++d) {
    fits = fits && FitsStoredValue(work.JointDisplacement[d]) &&
           FitsStoredValue(work.SupportReaction[d]);
  }
  for (int m = 1; m <= work.MemberCount; ++m) {
    for (int i = 1; i <= 6; ++i) fits = fits && FitsStoredValue(work.MemberEndForce[m][i]);
  }
  for (int i = 1; i <= 6; ++i) fits = fits && FitsStoredValue(displacementForce[i]);
  if (!fits) RaiseError(ErrOverflow, LocResultOverflow);

  for (int d = 1; d <= work.DofCount; ++d) {
    frame.JointDisplacement[d] = static_cast<float>(work.JointDisplacement[d]);
    frame.SupportReaction[d] = static_cast<float>(work.SupportReaction[d]);
  }
  // The two sides use different numberings: work is indexed by FreeIndex, frame by
  // DofOrderEquation.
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
