#include "stability/mode_shapes.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"

namespace kestrel {
namespace {

// A joint translation at or below this share of the largest translation
// inside the members counts as none.
constexpr double NoJointMovement = 1.0E-9;

}  // namespace

void CheckLoading(const FactorisedStructure& structure, const Loading& loading) {
  if (structure.Outcome.Status != AnalysisStatus::Solved || structure.Outcome.LastStage < 4) {
    RaiseError(ErrInvalidArgument, LocStabilityFrame, "the structure was not solved");
  }
  const AnalysisWork& work = structure.Work;
  if (loading.JointLoad.size() != static_cast<std::size_t>(work.DofCount) + 1 ||
      loading.Displacement.size() != loading.JointLoad.size() ||
      loading.Members.size() != static_cast<std::size_t>(work.MemberCount) + 1) {
    RaiseError(ErrInvalidArgument, LocStabilityFrame, "a loading of another frame");
  }
}

std::array<double, 6> ChainEndForces(const MemberChain& c, const ChainMatrices& k,
                                     const ChainValues& v, const ChainLoads* loads) {
  std::array<double, 6> f{};
  auto add = [&f](const std::vector<double>& matrix, const std::vector<double>& values,
                  const std::vector<int>& ends, const std::vector<double>* fixed) {
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (ends[i] < 0) continue;
      double sum = fixed != nullptr ? (*fixed)[i] : 0.0;
      for (std::size_t j = 0; j < n; ++j) sum += matrix[i * n + j] * values[j];
      f[static_cast<std::size_t>(ends[i])] += sum;
    }
  };
  add(k.Axial, v.Axial, AxialEnds(c), loads != nullptr ? &loads->Axial : nullptr);
  add(k.Transverse, v.Transverse, TransverseEnds(c), loads != nullptr ? &loads->Transverse : nullptr);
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
  const long ends[2] = {WholeNumber(frame.MemberEnd1[member]), WholeNumber(frame.MemberEnd2[member])};
  for (int end = 0; end < 2; ++end) {
    const JointDofs jd = DofsOf(static_cast<int>(ends[end]));
    const double dx = jointValues[static_cast<std::size_t>(jd.X)];
    const double dy = jointValues[static_cast<std::size_t>(jd.Y)];
    d[static_cast<std::size_t>(3 * end + 1)] = c * dx + s * dy;
    d[static_cast<std::size_t>(3 * end + 2)] = -s * dx + c * dy;
    d[static_cast<std::size_t>(3 * end + 3)] = jointValues[static_cast<std::size_t>(jd.Rotation)];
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
  for (std::size_t i = 0; i < 6; ++i) state.EndForce[i + 1] = endForces[i];
  state.EndDisplacement = endDisplacements;
  state.Loads = std::move(loads);
  return state;
}

double ShapeScale(const StructureSystem& system, const std::vector<double>& y) {
  const AnalysisWork& work = system.Structure->Work;
  double joint = 0, jointSigned = 0;
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    if (DirectionOfDof(dof) == 2 || IsRestrained(work, dof)) continue;
    const double v = y[static_cast<std::size_t>(FreeIndex(work, dof) - 1)];
    if (std::fabs(v) > joint) {
      joint = std::fabs(v);
      jointSigned = v;
    }
  }
  double inside = 0, insideSigned = 0;
  for (std::size_t m = 1; m < system.Chains.size(); ++m) {
    const MemberChain& c = system.Chains[m];
    if (OwnUnknowns(c) == 0) continue;
    const ChainValues v = ValuesOf(c, y.data());
    auto consider = [&](double value) {
      if (std::fabs(value) > inside) {
        inside = std::fabs(value);
        insideSigned = value;
      }
    };
    for (double u : v.Axial) consider(u);
    for (std::size_t i = 0; i < v.Transverse.size(); i += Bends(c) ? 2 : 1) consider(v.Transverse[i]);
  }
  if (joint > NoJointMovement * inside) return 1 / jointSigned;
  return insideSigned != 0 ? 1 / insideSigned : 1;
}

ModeShape ShapeOf(
    const StructureSystem& system, const std::vector<double>& y, double scale,
    const std::function<MemberState(const MemberChain&, const ChainValues&,
                                    const std::vector<double>& joints)>& stateOf) {
  std::vector<double> scaled(y);
  for (double& v : scaled) v *= scale;
  ModeShape shape;
  shape.JointDisplacement = JointValues(system, scaled.data());
  shape.Members.resize(system.Chains.size());
  for (std::size_t m = 1; m < system.Chains.size(); ++m) {
    const MemberChain& c = system.Chains[m];
    shape.Members[m] = stateOf(c, ValuesOf(c, scaled.data()), shape.JointDisplacement);
  }
  return shape;
}

}  // namespace kestrel
