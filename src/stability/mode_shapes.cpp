/*
 * Runs one pass of an eigenvalue search and turns the vectors found into mode shapes of a chosen
 * size and sign. ShapeOf splits a full vector into joint displacements and chain values and hands
 * them to the caller's stateOf, which can build its result from ChainEndForces, EndDisplacementsOf
 * and ChainState. Nothing is kept between calls; running counts live in the caller's PassTally.
 * Members, degrees of freedom and equations count from 1, while full vectors and local end arrays
 * count from 0, so the shifts by one matter throughout.
 */
#include "stability/mode_shapes.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"

namespace kestrel {
namespace {

// Vectors of a block: two equal eigenvalues (two identical columns side by
// side) are both found, and the band is passed once for both.
constexpr int PassBlock = 2;

// Joints whose largest translation is at or below this share of the largest
// translation inside the members count as not moving: a shape that bends
// members between joints that hardly move is scaled by the members' bending,
// not by what the iteration's tolerance leaves at the joints.
constexpr double NoJointMovement = 1.0E-3;

}  // namespace

void CheckLoading(const FactorisedStructure& structure, const Loading& loading) {
  if (structure.Outcome.Status != AnalysisStatus::Solved || structure.Outcome.LastStage < 4) {
    RaiseError(ErrInvalidArgument, LocStabilityFrame, "the structure was not solved");
  }
  const AnalysisWork& work = structure.Work;
  // The vectors are indexed directly by DOF or member number, so each has one entry more than the
  // count and entry 0 stands for nothing.
  if (loading.JointLoad.size() != static_cast<std::size_t>(work.DofCount) + 1 ||
      loading.Displacement.size() != loading.JointLoad.size() ||
      loading.Members.size() != static_cast<std::size_t>(work.MemberCount) + 1) {
    RaiseError(ErrInvalidArgument, LocStabilityFrame, "a loading of another frame");
  }
}

int FirstInclinedJoint(const FactorisedStructure& structure) {
  const AnalysisWork& work = structure.Work;
  for (int j = 1; j <= work.JointCount; ++j) {
    if (IsInclined(work, j)) return j;
  }
  return 0;
}

LanczosResult RunPass(const StructureSystem& system, const SymmetricPencil& pencil, int wanted,
                      double tolerance, PassTally& tally) {
  LanczosOptions lanczos;
  lanczos.Wanted = wanted;
  // A block is never wider than the number of values sought: wanted 1 gives a block of 1, wanted 5
  // a block of 2.
  lanczos.BlockSize = std::min(wanted, PassBlock);
  lanczos.Tolerance = tolerance;
  LanczosResult found = LargestEigenvalues(pencil, lanczos);
  // Passes and Steps add up over calls with the same tally, while the sizes below are overwritten
  // and so describe the latest pass.
  ++tally.Passes;
  tally.Steps += found.Steps;
  tally.Unknowns = system.Size;
  tally.Segments = 0;
  tally.SubdividedMembers = 0;
  for (std::size_t m = 1; m < system.Chains.size(); ++m) {
    tally.Segments += system.Chains[m].Segments;
    if (system.Chains[m].Segments > 1) ++tally.SubdividedMembers;
  }
  return found;
}

HeldByNothing FindHeldByNothing(const StructureSystem& system,
                                const std::function<bool(int member)>& acts) {
  const AnalysisWork& work = system.Structure->Work;
  if (work.UnstiffenedEquations.empty()) return {};
  std::vector<bool> unstiffened(static_cast<std::size_t>(system.Joints), false);
  // Equation e sits at index e - 1 of the full vector, the numbering that MemberChain::End uses
  // too.
  for (int e : work.UnstiffenedEquations) unstiffened[static_cast<std::size_t>(e - 1)] = true;
  for (std::size_t m = 1; m < system.Chains.size(); ++m) {
    const MemberChain& c = system.Chains[m];
    for (std::size_t i = 0; i < 6; ++i) {
      // Being one of the six end values, at is either negative or a joint index, so it stays
      // within the system.Joints flags.
      const int at = c.End[i];
      // A straight member's chain has no rotations.
      if (at < 0 || !unstiffened[static_cast<std::size_t>(at)] || (!Bends(c) && i % 3 == 2))
        continue;
      // acts depends on the member alone, so one refusal rules out its remaining ends as well.
      if (!acts(c.Member)) break;
      // Back from vector index to equation number: index 7 is equation 8.
      return {NameOfDof(work.DofOfEquation[static_cast<std::size_t>(at) + 1]), c.Member};
    }
  }
  return {};
}

// Multiplies the chain matrices by the chain values and keeps just the rows that belong to a local
// end value. A pinned end's rotation is the member's own unknown, so its row is skipped and the
// matrices add no moment there. A straight member has no rotation rows either; its end moments
// come from loads->Direct alone.
std::array<double, 6> ChainEndForces(const MemberChain& c, const ChainMatrices& k,
                                     const ChainValues& v, const ChainLoads* loads) {
  std::array<double, 6> f{};
  auto add = [&f](const std::vector<double>& matrix, const std::vector<double>& values,
                  const std::vector<int>& ends, const std::vector<double>* fixed) {
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (ends[i] < 0) continue;
      double sum = fixed != nullptr ? (*fixed)[i] : 0.0;
      // The sum runs over all columns, because inner nodes also exert force on the end rows.
      for (std::size_t j = 0; j < n; ++j) sum += matrix[i * n + j] * values[j];
      f[static_cast<std::size_t>(ends[i])] += sum;
    }
  };
  add(k.Axial, v.Axial, AxialEnds(c), loads != nullptr ? &loads->Axial : nullptr);
  add(k.Transverse, v.Transverse, TransverseEnds(c),
      loads != nullptr ? &loads->Transverse : nullptr);
  if (loads != nullptr) {
    for (std::size_t i = 0; i < 6; ++i) f[i] += loads->Direct[i];
  }
  return f;
}

MemberEndValues EndDisplacementsOf(const FrameModel& frame, int member,
                                   const std::vector<double>& jointValues) {
  MemberEndValues d{};
  const double c = frame.MemberDirCos[member].Cos;
  const double s = frame.MemberDirCos[member].Sin;
  const long ends[2] = {WholeNumber(frame.MemberEnd1[member]),
                        WholeNumber(frame.MemberEnd2[member])};
  for (int end = 0; end < 2; ++end) {
    const JointDofs jd = DofsOf(static_cast<int>(ends[end]));
    const double dx = jointValues[static_cast<std::size_t>(jd.X)];
    const double dy = jointValues[static_cast<std::size_t>(jd.Y)];
    // Rotation from global into member axes: for an upright member (Cos 0, Sin 1), dy = 2 gives an
    // axial value of 2 and a transverse one of 0. End 1 fills entries 1 to 3, end 2 entries 4 to
    // 6.
    d[3 * static_cast<std::size_t>(end) + 1] = c * dx + s * dy;
    d[3 * static_cast<std::size_t>(end) + 2] = -s * dx + c * dy;
    d[3 * static_cast<std::size_t>(end) + 3] = jointValues[static_cast<std::size_t>(jd.Rotation)];
  }
  return d;
}

MemberState ChainState(const MemberChain& c, const std::array<double, 6>& endForces,
                       const MemberEndValues& endDisplacements, std::vector<FactoredLoad> loads) {
  MemberState state;
  state.Length = c.Length;
  state.AxialRigidity = c.AxialRigidity;
  state.FlexuralRigidity = c.FlexuralRigidity;
  state.Pinned1 = c.Pinned1;
  state.Pinned2 = c.Pinned2;
  state.Direction = {c.Cos, c.Sin};
  // The forces arrive as 0..5 but are stored as 1..6; endDisplacements already has the latter
  // numbering.
  for (std::size_t i = 0; i < 6; ++i) state.EndForce[i + 1] = endForces[i];
  state.EndDisplacement = endDisplacements;
  state.Loads = std::move(loads);
  return state;
}

// Stations of a member at which the largest translation of a shape whose
// joints do not move is sought.
constexpr int ShapeStations = 16;

namespace {

// The largest joint translation of y (X or Y), with its sign; 0 for none.
double LargestJointTranslation(const StructureSystem& system, const std::vector<double>& y) {
  const AnalysisWork& work = system.Structure->Work;
  double largest = 0, signedLargest = 0;
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    // Direction 2 is the rotation, which has no common unit with translations; a restrained DOF
    // has no entry in y.
    if (DirectionOfDof(dof) == 2 || IsRestrained(work, dof)) continue;
    const double v = y[static_cast<std::size_t>(FreeIndex(work, dof) - 1)];
    if (std::fabs(v) > largest) {
      largest = std::fabs(v);
      signedLargest = v;
    }
  }
  return signedLargest;
}

// The largest translation (X or Y) along the members' states, with its sign.
double LargestMemberTranslation(const std::vector<MemberState>& states) {
  double largest = 0, signedLargest = 0;
  for (const MemberState& state : states) {
    if (!(state.Length > 0)) continue;
    const double c = state.Direction.Cos, s = state.Direction.Sin;
    for (const MemberSection& section : Stations(state, ShapeStations)) {
      const double u = section.AxialDisplacement, v = section.TransverseDisplacement;
      // Turned back into global X and Y, so that members are measured by the same components as
      // joints.
      for (double t : {c * u - s * v, s * u + c * v}) {
        if (std::fabs(t) > largest) {
          largest = std::fabs(t);
          signedLargest = t;
        }
      }
    }
  }
  return signedLargest;
}

// Forces, displacements and loads must grow by the same factor, or the state would no longer
// satisfy its own statics; length and rigidities stay as they are.
void ScaleState(MemberState& state, double factor) {
  for (std::size_t i = 1; i <= 6; ++i) {
    state.EndForce[i] *= factor;
    state.EndDisplacement[i] *= factor;
  }
  for (FactoredLoad& load : state.Loads) load.Factor *= factor;
}

}  // namespace

// Scales in one step when the joints move, otherwise in two. With joint -0.5 and inside 2, the
// limit is 0.002, so scale is -2 and the joint becomes +1. With joint 1e-6 and inside 0.4, the
// first scale is 2.5; if the members' largest translation is then -0.8, the factor -1.25 brings
// scale to -3.125.
ModeShape ShapeOf(const StructureSystem& system, const std::vector<double>& y, double& scale,
                  const std::function<MemberState(const MemberChain&, const ChainValues&,
                                                  const std::vector<double>& joints)>& stateOf,
                  bool alongMembers) {
  const double joint = LargestJointTranslation(system, y);
  double inside = 0;
  // Taken over the whole vector, joint values and rotations included.
  for (double v : y) inside = std::max(inside, std::fabs(v));
  const bool jointsMove = std::fabs(joint) > NoJointMovement * inside;
  // A zero vector lands in the last branch and keeps scale 1, since the strict comparison above
  // fails for 0 > 0.
  scale = jointsMove ? 1 / joint : (inside > 0 ? 1 / inside : 1);
  std::vector<double> scaled(y);
  for (double& v : scaled) v *= scale;
  ModeShape shape;
  shape.JointDisplacement = JointValues(system, scaled.data());
  if (jointsMove && !alongMembers) return shape;
  // Indexed by member number; entry 0 keeps its default state.
  shape.Members.resize(system.Chains.size());
  for (std::size_t m = 1; m < system.Chains.size(); ++m) {
    const MemberChain& c = system.Chains[m];
    shape.Members[m] = stateOf(c, ValuesOf(c, scaled.data()), shape.JointDisplacement);
  }
  // The first scale only brought the vector to a moderate size; the true largest translation is
  // known once the states can be sampled between nodes.
  if (!jointsMove) {
    const double largest = LargestMemberTranslation(shape.Members);
    if (largest != 0) {
      const double factor = 1 / largest;
      // scale has to follow every later factor, because the caller receives it as the whole ratio
      // between y and the shape.
      scale *= factor;
      for (double& v : shape.JointDisplacement) v *= factor;
      for (MemberState& state : shape.Members) ScaleState(state, factor);
    }
  }
  if (!alongMembers) shape.Members.clear();
  return shape;
}

}  // namespace kestrel
