// Natural frequencies: K phi = omega^2 M phi taken as M phi = (1 / omega^2)
// K phi, whose largest eigenvalues are the reciprocals of the lowest squared
// circular frequencies, by the Lanczos iteration with the factorised linear
// stiffness. As for the critical factors, a first pass with every member in
// one segment finds the frequencies roughly, and the members whose own first
// frequency is not far above them are subdivided for the next pass.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/errors.h"
#include "stability/lanczos.h"
#include "stability/mode_shapes.h"

namespace kestrel {
namespace {

constexpr int MaxPasses = 5;
// The first frequency of a beam clamped at both ends: (4.730)^2 sqrt(EI / (m L^4)).
constexpr double ClampedBeamFactor = 22.3733;

// The masses as the iteration takes them: by member its mass per length, by
// joint degree of freedom (1..DofCount) the joint masses there.
struct Masses {
  std::vector<double> PerLength;  // by member
  std::vector<double> AtDof;      // by DOF
};

Masses MassesOf(const FactorisedStructure& structure, const FrameMasses& given) {
  const FrameModel& frame = structure.Frame;
  const AnalysisWork& work = structure.Work;
  const int members = work.MemberCount;
  if (!given.Members.empty() && given.Members.size() != static_cast<std::size_t>(members) + 1) {
    RaiseError(ErrInvalidArgument, LocStabilityFrame, "masses of another frame");
  }
  Masses out;
  out.PerLength.assign(static_cast<std::size_t>(members) + 1, 0.0);
  out.AtDof.assign(static_cast<std::size_t>(work.DofCount) + 1, 0.0);
  auto check = [](double v) {
    if (!(v >= 0) || !std::isfinite(v)) {
      RaiseError(ErrInvalidArgument, LocStabilityFrame, "a mass that is negative or not finite");
    }
  };
  for (std::size_t m = 1; m < given.Members.size(); ++m) {
    const MemberMass& mass = given.Members[m];
    check(mass.MassDensity);
    check(mass.MassPerLength);
    out.PerLength[m] =
        mass.MassDensity * static_cast<double>(frame.MemberArea[static_cast<int>(m)]) +
        mass.MassPerLength;
    check(out.PerLength[m]);
  }
  for (const JointMass& j : given.Joints) {
    if (j.Joint < 1 || j.Joint > work.JointCount) {
      RaiseError(ErrInvalidArgument, LocStabilityFrame,
                 "a mass at joint " + std::to_string(j.Joint) + ", which is not there");
    }
    check(j.X);
    check(j.Y);
    check(j.Rotation);
    const JointDofs d = DofsOf(j.Joint);
    out.AtDof[static_cast<std::size_t>(d.X)] += j.X;
    out.AtDof[static_cast<std::size_t>(d.Y)] += j.Y;
    out.AtDof[static_cast<std::size_t>(d.Rotation)] += j.Rotation;
  }
  return out;
}

// The full-vector index of each free joint DOF that carries a joint mass
// and that a member stiffens (a mass at a DOF only the unit diagonal holds
// would vibrate against nothing), with that mass.
std::vector<std::pair<int, double>> JointMassEntries(const StructureSystem& system,
                                                     const Masses& masses) {
  const AnalysisWork& work = system.Structure->Work;
  std::vector<bool> unstiffened(static_cast<std::size_t>(system.Joints) + 1, false);
  for (int e : work.UnstiffenedEquations) unstiffened[static_cast<std::size_t>(e)] = true;
  std::vector<std::pair<int, double>> entries;
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    const double mass = masses.AtDof[static_cast<std::size_t>(dof)];
    if (mass == 0 || IsRestrained(work, dof)) continue;
    const int e = FreeIndex(work, dof);
    if (unstiffened[static_cast<std::size_t>(e)]) continue;
    entries.emplace_back(e - 1, mass);
  }
  return entries;
}

// out = M x over the full vector.
void MultiplyMass(const StructureSystem& system, const Masses& masses,
                  const std::vector<std::pair<int, double>>& joints, const double* x, double* out) {
  std::fill(out, out + system.Size, 0.0);
  std::vector<double> axial, transverse, axialOut, transverseOut;
  for (std::size_t m = 1; m < system.Chains.size(); ++m) {
    const double mass = masses.PerLength[m];
    if (mass == 0) continue;
    const MemberChain& c = system.Chains[m];
    axial.assign(static_cast<std::size_t>(AxialSize(c)), 0.0);
    transverse.assign(static_cast<std::size_t>(TransverseSize(c)), 0.0);
    axialOut.assign(axial.size(), 0.0);
    transverseOut.assign(transverse.size(), 0.0);
    GatherChain(c, x, axial.data(), transverse.data());
    AddMassProduct(c, mass, axial.data(), transverse.data(), axialOut.data(), transverseOut.data());
    ScatterChain(c, axialOut.data(), transverseOut.data(), out);
  }
  for (const auto& [at, mass] : joints) out[at] += mass * x[at];
}

// M r over the full vector for r a unit translation of the whole frame in X
// (direction 0) or Y (1), its supports moving with it: the inertia loads on
// the free degrees of freedom of a frame whose ground moves. Each member's
// chain translates as a whole (in member axes (cos, -sin) for X, (sin, cos)
// for Y at every node, no rotation), its consistent mass times that scattered
// to the free degrees of freedom; the joint masses add theirs. Also gives
// r' M r, the mass that moves with the translation: every member's mass and
// the joint masses at free, stiffened degrees of freedom.
std::vector<double> TranslationLoad(const StructureSystem& system, const Masses& masses,
                                    const std::vector<std::pair<int, double>>& joints,
                                    int direction, double& total) {
  std::vector<double> out(static_cast<std::size_t>(system.Size), 0.0);
  total = 0;
  std::vector<double> axial, transverse, axialOut, transverseOut;
  for (std::size_t m = 1; m < system.Chains.size(); ++m) {
    const double mass = masses.PerLength[m];
    if (mass == 0) continue;
    const MemberChain& c = system.Chains[m];
    const double u = direction == 0 ? c.Cos : c.Sin;
    const double v = direction == 0 ? -c.Sin : c.Cos;
    axial.assign(static_cast<std::size_t>(AxialSize(c)), u);
    transverse.assign(static_cast<std::size_t>(TransverseSize(c)), v);
    if (Bends(c)) {
      for (std::size_t i = 1; i < transverse.size(); i += 2) transverse[i] = 0;
    }
    axialOut.assign(axial.size(), 0.0);
    transverseOut.assign(transverse.size(), 0.0);
    AddMassProduct(c, mass, axial.data(), transverse.data(), axialOut.data(), transverseOut.data());
    for (std::size_t i = 0; i < axial.size(); ++i) total += axial[i] * axialOut[i];
    for (std::size_t i = 0; i < transverse.size(); ++i) total += transverse[i] * transverseOut[i];
    ScatterChain(c, axialOut.data(), transverseOut.data(), out.data());
  }
  const AnalysisWork& work = system.Structure->Work;
  for (const auto& [at, mass] : joints) {
    const int dof = work.DofOfEquation[static_cast<std::size_t>(at) + 1];
    if (DirectionOfDof(dof) != direction) continue;
    out[static_cast<std::size_t>(at)] += mass;
    total += mass;
  }
  return out;
}

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

// Whether any mass can move: a joint mass at a free, stiffened DOF, or a
// member with mass that bends or has a free value (its own, or a joint's).
bool AnyMassMoves(const StructureSystem& system, const Masses& masses,
                  const std::vector<std::pair<int, double>>& joints) {
  if (!joints.empty()) return true;
  for (std::size_t m = 1; m < system.Chains.size(); ++m) {
    if (masses.PerLength[m] == 0) continue;
    const MemberChain& c = system.Chains[m];
    // A member that bends can always move between its joints, once subdivided.
    if (OwnUnknowns(c) > 0 || Bends(c)) return true;
    const int translations[] = {0, 1, 3, 4};
    for (int i : translations) {
      if (c.End[static_cast<std::size_t>(i)] >= 0) return true;
    }
    if (Bends(c) && (c.End[2] >= 0 || c.End[5] >= 0)) return true;
  }
  return false;
}

// The first frequency sought over member c's own first as a clamped beam.
double FrequencyShare(const MemberChain& c, double mass, double omega) {
  if (!(mass > 0) || !Bends(c)) return 0;
  const double own =
      ClampedBeamFactor * std::sqrt(c.FlexuralRigidity / (mass * std::pow(c.Length, 4)));
  return omega / own;
}

MemberState VibrationState(const MemberChain& c, const ChainValues& v, double mass, double omega,
                           const FrameModel& frame, const std::vector<double>& joints) {
  const ChainMatrices k = ChainStiffness(c, {}, 0);
  return ChainState(c, ChainEndForces(c, k, v), EndDisplacementsOf(frame, c.Member, joints),
                    InertiaLoads(c, mass, omega, v.Axial.data(), v.Transverse.data()));
}

}  // namespace

VibrationResult NaturalFrequencies(const FactorisedStructure& structure, const FrameMasses& given,
                                   const VibrationOptions& options) {
  if (structure.Outcome.Status != AnalysisStatus::Solved || structure.Outcome.LastStage < 4) {
    RaiseError(ErrInvalidArgument, LocStabilityFrame, "the structure was not solved");
  }
  const Masses masses = MassesOf(structure, given);
  VibrationResult result;
  result.InclinedJoint = FirstInclinedJoint(structure);
  if (result.InclinedJoint != 0) {
    result.Status = VibrationStatus::InclinedSupport;
    return result;
  }
  const int wanted = std::max(options.Modes, 1);
  const int members = structure.Work.MemberCount;
  std::vector<int> segments(static_cast<std::size_t>(members) + 1, 1);

  for (int pass = 1; pass <= MaxPasses; ++pass) {
    const StructureSystem system = BuildSystem(structure, segments);
    const std::vector<std::pair<int, double>> joints = JointMassEntries(system, masses);
    if (!AnyMassMoves(system, masses, joints)) {
      result.Status = VibrationStatus::NoMass;
      return result;
    }
    result.Held = FindHeldByNothing(
        system, [&](int m) { return masses.PerLength[static_cast<std::size_t>(m)] > 0; });
    if (result.Held.Member != 0) {
      result.Status = VibrationStatus::Unstiffened;
      return result;
    }
    SymmetricPencil pencil;
    pencil.Size = system.Size;
    pencil.MultiplyB = [&](int count, const double* const* x, double* const* out) {
      for (int k = 0; k < count; ++k) MultiplyMass(system, masses, joints, x[k], out[k]);
    };
    pencil.SolveK = [&system](int count, const double* const* rhs, double* const* out) {
      SolveStructure(system, count, rhs, out);
    };
    PassTally tally{result.Passes, result.Steps, 0, 0, 0};
    const LanczosResult found = RunPass(system, pencil, wanted, options.Tolerance, tally);
    result.Passes = tally.Passes;
    result.Steps = tally.Steps;
    result.Unknowns = tally.Unknowns;
    result.Segments = tally.Segments;
    result.SubdividedMembers = tally.SubdividedMembers;

    const int count = static_cast<int>(found.Values.size());
    const double omega = count > 0 ? 1 / std::sqrt(found.Values.back()) : 0;
    bool finer = false;
    std::vector<int> next = segments;
    for (int m = 1; m <= members; ++m) {
      const MemberChain& c = system.Chains[static_cast<std::size_t>(m)];
      const double mass = masses.PerLength[static_cast<std::size_t>(m)];
      if (!(mass > 0) || !Bends(c)) continue;
      int need = count > 0 ? SegmentsFor(FrequencyShare(c, mass, omega)) : 2;
      if (count < wanted) need = std::max(need, 2 * segments[static_cast<std::size_t>(m)]);
      need = std::min(need, MaxSegments);
      if (need > segments[static_cast<std::size_t>(m)]) {
        next[static_cast<std::size_t>(m)] = need;
        finer = true;
      }
    }
    if (finer && pass < MaxPasses) {
      segments = std::move(next);
      continue;
    }

    result.Status = count == wanted && found.Converged ? VibrationStatus::Found
                    : count < wanted                   ? VibrationStatus::FewerModes
                                                       : VibrationStatus::NotConverged;
    const std::vector<double> mrx = TranslationLoad(system, masses, joints, 0, result.TotalMassX);
    const std::vector<double> mry = TranslationLoad(system, masses, joints, 1, result.TotalMassY);
    for (int i = 0; i < count; ++i) {
      const double mu = found.Values[static_cast<std::size_t>(i)];  // 1 / omega^2 = y' M y
      const std::vector<double>& y = found.Vectors[static_cast<std::size_t>(i)];
      VibrationMode mode;
      mode.CircularFrequency = 1 / std::sqrt(mu);
      mode.Frequency = mode.CircularFrequency / (2 * std::numbers::pi);
      mode.Period = 1 / mode.Frequency;
      double scale = 1;
      mode.Shape = ShapeOf(
          system, y, scale,
          [&](const MemberChain& c, const ChainValues& v, const std::vector<double>& jointValues) {
            return VibrationState(c, v, masses.PerLength[static_cast<std::size_t>(c.Member)],
                                  mode.CircularFrequency, structure.Frame, jointValues);
          },
          options.AlongMembers);
      const double lx = Dot(y, mrx);
      const double ly = Dot(y, mry);
      mode.ParticipationX = lx / (scale * mu);
      mode.ParticipationY = ly / (scale * mu);
      mode.EffectiveMassX = lx * lx / mu;
      mode.EffectiveMassY = ly * ly / mu;
      result.Modes.push_back(std::move(mode));
    }
    return result;
  }
  return result;
}

}  // namespace kestrel
