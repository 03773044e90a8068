// The second-order analysis of a loading: (K + Kg(N)) x = load, Kg from the
// axial forces N of the last solution (the first-order ones to begin with),
// solved again until the displacements settle. Each member's segments are
// eliminated into its two ends with Kg in them, so that the band keeps the
// linear analysis's numbering and width; below the critical load K + Kg stays
// positive definite and is factorised like K.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/band_kernel.h"
#include "analysis/band_solver.h"
#include "analysis/stored_value.h"
#include "core/allocation.h"
#include "core/errors.h"
#include "stability/dense.h"
#include "stability/mode_shapes.h"

namespace kestrel {
namespace {

// The share of SegmentsFor is taken this many times over: twice the segments.
constexpr double SecondOrderRefinement = 4;

// The fewest segments of a member with loads between its ends.
constexpr int LoadedSegments = 4;

// Pieces of a spread load in the equilibrium check of the deformed frame.
constexpr int SpreadPieces = 32;

// A member with its stiffness and loads of one iteration eliminated into its ends.
struct EliminatedMember {
  EliminatedPart Axial, Transverse;
  std::array<double, 36> Ends{};                // member axes, both parts
  std::array<double, 6> Fixed{};                // the loads' end forces with the inside eliminated
  std::vector<double> OwnAxial, OwnTransverse;  // K_oo^-1 times the loads on the inside
};

std::array<double, 6> TimesEnds(const std::array<double, 36>& k, const std::array<double, 6>& d) {
  std::array<double, 6> f{};
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t j = 0; j < 6; ++j) f[i] += k[i * 6 + j] * d[j];
  }
  return f;
}

std::array<double, 6> Plus(std::array<double, 6> a, const std::array<double, 6>& b) {
  for (std::size_t i = 0; i < 6; ++i) a[i] += b[i];
  return a;
}

// The settlements at a member's restrained ends in member axes: 0 at a free
// end, and at a pinned end's rotation, which is the member's own.
std::array<double, 6> PrescribedEnds(const MemberChain& c, const std::array<int, 6>& dofs,
                                     const std::vector<double>& settlement) {
  std::array<double, 6> g{};
  if (settlement.empty()) return g;
  for (std::size_t i = 0; i < 6; ++i) {
    if (c.End[i] >= 0 || (i == 2 && c.Pinned1) || (i == 5 && c.Pinned2)) continue;
    g[i] = settlement[static_cast<std::size_t>(dofs[i])];
  }
  return {c.Cos * g[0] + c.Sin * g[1], -c.Sin * g[0] + c.Cos * g[1], g[2],
          c.Cos * g[3] + c.Sin * g[4], -c.Sin * g[3] + c.Cos * g[4], g[5]};
}

// The fixed-end forces of a temperature on the clamped chain: the strain's
// axial force at the ends, the gradient's moment -E*I*curvature at each end
// rotation (inside they cancel from segment to segment).
void AddTemperature(const MemberChain& c, double strain, double curvature, ChainLoads& loads) {
  const double force = c.AxialRigidity * strain;
  loads.Axial.front() += force;
  loads.Axial.back() -= force;
  if (Bends(c)) {
    const double moment = -c.FlexuralRigidity * curvature;
    loads.Transverse[1] -= moment;
    loads.Transverse.back() += moment;
  }
}

// The own part of a chain vector (its values whose ends are -1), in order.
std::vector<double> OwnPart(const std::vector<double>& chain, const std::vector<int>& ends) {
  std::vector<double> own;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (ends[i] < 0) own.push_back(chain[i]);
  }
  return own;
}

// The part's loads eliminated: end forces (the fixed ones at end rows, less
// K_eo K_oo^-1 of the own ones) added to fixed; K_oo^-1 of the own loads kept.
void EliminateLoads(const EliminatedPart& part, const std::vector<double>& chain,
                    const std::vector<int>& ends, std::array<double, 6>& fixed,
                    std::vector<double>& own) {
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (ends[i] >= 0) fixed[static_cast<std::size_t>(ends[i])] += chain[i];
  }
  own = OwnPart(chain, ends);
  if (part.Own == 0) return;
  SolveDense(part.Factor, part.Own, own.data());
  for (int a = 0; a < part.Own; ++a) {
    for (std::size_t e = 0; e < 6; ++e) {
      fixed[e] -=
          part.Coupling[static_cast<std::size_t>(a) * 6 + e] * own[static_cast<std::size_t>(a)];
    }
  }
}

// The chain vector of a part from the local end values and the own values:
// K_oe d_e + K_oo d_o + loads_o = 0, ownLoads being K_oo^-1 loads_o.
std::vector<double> PartValues(const EliminatedPart& part, const std::vector<int>& ends,
                               const std::array<double, 6>& d,
                               const std::vector<double>& ownLoads) {
  std::vector<double> own(static_cast<std::size_t>(part.Own), 0.0);
  for (int a = 0; a < part.Own; ++a) {
    double sum = 0;
    for (std::size_t e = 0; e < 6; ++e)
      sum += part.Coupling[static_cast<std::size_t>(a) * 6 + e] * d[e];
    own[static_cast<std::size_t>(a)] = sum;
  }
  if (part.Own > 0) SolveDense(part.Factor, part.Own, own.data());
  std::vector<double> chain(ends.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (ends[i] >= 0) {
      chain[i] = d[static_cast<std::size_t>(ends[i])];
    } else {
      chain[i] = -ownLoads[next] - own[next];
      ++next;
    }
  }
  return chain;
}

// The frame DOF of each of a member's six end values.
std::array<int, 6> EndDofs(const FrameModel& frame, int m) {
  const JointDofs a = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd1[m])));
  const JointDofs b = DofsOf(static_cast<int>(WholeNumber(frame.MemberEnd2[m])));
  return {a.X, a.Y, a.Rotation, b.X, b.Y, b.Rotation};
}

// Adds a member's 6 x 6 global stiffness to the band as the assembly of the
// linear analysis places it.
void AddToBand(const AnalysisWork& work, const std::array<int, 6>& dofs,
               const std::array<double, 36>& k, double* band) {
  int equation[6];
  for (int p = 0; p < 6; ++p) {
    equation[p] = IsRestrained(work, dofs[static_cast<std::size_t>(p)])
                      ? 0
                      : FreeIndex(work, dofs[static_cast<std::size_t>(p)]);
  }
  for (int p = 0; p < 6; ++p) {
    if (equation[p] == 0) continue;
    for (int q = p; q < 6; ++q) {
      if (equation[q] == 0) continue;
      const int row = std::min(equation[p], equation[q]);
      const int column = std::max(equation[p], equation[q]) - row + 1;
      band[BandIndex(row, column, work.BandWidth)] +=
          k[static_cast<std::size_t>(p) * 6 + static_cast<std::size_t>(q)];
    }
  }
}

// The global form T' k T of a member-axes matrix.
std::array<double, 36> GlobalMatrix(const MemberChain& c, const std::array<double, 36>& k) {
  const double r[6][6] = {{c.Cos, c.Sin, 0, 0, 0, 0},  {-c.Sin, c.Cos, 0, 0, 0, 0},
                          {0, 0, 1, 0, 0, 0},          {0, 0, 0, c.Cos, c.Sin, 0},
                          {0, 0, 0, -c.Sin, c.Cos, 0}, {0, 0, 0, 0, 0, 1}};
  std::array<double, 36> kr{}, out{};
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t j = 0; j < 6; ++j) {
      double sum = 0;
      for (std::size_t l = 0; l < 6; ++l) sum += k[i * 6 + l] * r[l][j];
      kr[i * 6 + j] = sum;
    }
  }
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t j = 0; j < 6; ++j) {
      double sum = 0;
      for (std::size_t l = 0; l < 6; ++l) sum += r[l][i] * kr[l * 6 + j];
      out[i * 6 + j] = sum;
    }
  }
  return out;
}

// Equilibrium in the deformed geometry: each force at its displaced point.
void AddAt(EquilibriumSums& sums, double x, double y, double fx, double fy, double moment) {
  sums.X += fx;
  sums.Y += fy;
  sums.Moment += x * fy - y * fx + moment;
}

struct Iteration {
  std::vector<EliminatedMember> Members;  // by member
  std::vector<double> Displacement;       // free DOFs, by equation - 1
};

}  // namespace

SecondOrderResult SecondOrderAnalysis(const FactorisedStructure& structure, const Loading& loading,
                                      const SecondOrderOptions& options,
                                      const BucklingResult* known) {
  CheckLoading(structure, loading);
  const AnalysisWork& work = structure.Work;
  const FrameModel& frame = structure.Frame;
  const int members = work.MemberCount;
  const int n = work.FreeDofCount;
  SecondOrderResult result;

  const BucklingResult buckling =
      known != nullptr ? *known : CriticalLoadFactors(structure, loading, {1, false});
  if (buckling.Status == BucklingStatus::InclinedSupport) {
    result.Status = SecondOrderStatus::InclinedSupport;
    result.InclinedJoint = buckling.InclinedJoint;
    return result;
  }
  if (buckling.Status == BucklingStatus::Unstiffened) {
    result.Status = SecondOrderStatus::Unstiffened;
    result.Held = buckling.Held;
    return result;
  }
  result.Buckles = !buckling.Modes.empty();
  result.CriticalFactor = result.Buckles ? buckling.Modes.front().Factor : 0;
  if (result.Buckles && result.CriticalFactor <= 1) {
    result.Status = SecondOrderStatus::AboveCritical;
    return result;
  }

  // The members in segments as their first-order compression asks.
  std::vector<MemberChain> chains(static_cast<std::size_t>(members) + 1);
  std::vector<SegmentForces> forces(chains.size());
  std::vector<ChainLoads> loads(chains.size());
  std::vector<std::array<double, 6>> prescribed(chains.size());  // settlements, member axes
  std::vector<double> strains(chains.size(), 0.0);  // of a uniform change of temperature
  for (int m = 1; m <= members; ++m) {
    const MemberState& state = loading.Members[static_cast<std::size_t>(m)];
    MemberChain c = ChainOf(frame, work, m, 1, 0);
    // Tension changes a member's stiffness as much as compression does.
    const SegmentForces whole = SegmentAxialForces(c, state);
    const double compression = std::fabs(whole.Mean.front()) + std::fabs(whole.StepOf(0)) / 2;
    // A member loaded between its ends bends in more than a cubic: the
    // axial force acting through that bending (and its loads moving with it)
    // wants a few segments however little it is compressed.
    const bool loaded = !state.Loads.empty() || state.ThermalCurvature != 0;
    if (Bends(c) && (compression > 0 || loaded)) {
      const double euler =
          std::numbers::pi * std::numbers::pi * c.FlexuralRigidity / (c.Length * c.Length);
      // Twice as fine as for the critical factor: the amplified result is
      // wanted to a few digits more than the factor that amplifies it.
      const int segments = SegmentsFor(SecondOrderRefinement * compression / euler);
      c = ChainOf(frame, work, m, std::max(loaded ? LoadedSegments : 1, segments), 0);
    }
    if (c.Segments > 1) ++result.SubdividedMembers;
    forces[static_cast<std::size_t>(m)] = SegmentAxialForces(c, state);
    loads[static_cast<std::size_t>(m)] = ChainLoadsOf(c, state.Loads);
    const double strain =
        loading.ThermalStrain.empty() ? 0.0 : loading.ThermalStrain[static_cast<std::size_t>(m)];
    AddTemperature(c, strain, state.ThermalCurvature, loads[static_cast<std::size_t>(m)]);
    strains[static_cast<std::size_t>(m)] = strain;
    prescribed[static_cast<std::size_t>(m)] =
        PrescribedEnds(c, EndDofs(frame, m), loading.Settlement);
    chains[static_cast<std::size_t>(m)] = std::move(c);
  }

  Iteration it;
  it.Members.resize(chains.size());
  std::vector<double> previous;
  BandStorage band;
  std::vector<double> rhs;
  bool converged = false;
  for (int iteration = 1; iteration <= options.MaxIterations; ++iteration) {
    result.Iterations = iteration;
    AllocateOrRaise(LocStabilityStorage, [&] {
      band.AssignZeros(static_cast<std::size_t>(n) * static_cast<std::size_t>(work.BandWidth));
      rhs.assign(static_cast<std::size_t>(n), 0.0);
    });
    for (int dof = 1; dof <= work.DofCount; ++dof) {
      if (!IsRestrained(work, dof)) {
        rhs[static_cast<std::size_t>(FreeIndex(work, dof) - 1)] +=
            loading.JointLoad[static_cast<std::size_t>(dof)];
      }
    }
    for (int m = 1; m <= members; ++m) {
      if (m % InterruptCheckInterval == 0) CheckInterrupted();
      const MemberChain& c = chains[static_cast<std::size_t>(m)];
      EliminatedMember& e = it.Members[static_cast<std::size_t>(m)];
      const ChainMatrices k = ChainStiffness(c, forces[static_cast<std::size_t>(m)], 1.0);
      if (!Eliminate(k.Axial, AxialEnds(c), e.Axial) ||
          !Eliminate(k.Transverse, TransverseEnds(c), e.Transverse)) {
        // A member compressed past its own buckling load between its joints.
        result.Status = SecondOrderStatus::AboveCritical;
        return result;
      }
      for (std::size_t i = 0; i < 36; ++i) e.Ends[i] = e.Axial.Ends[i] + e.Transverse.Ends[i];
      const ChainLoads& l = loads[static_cast<std::size_t>(m)];
      e.Fixed = l.Direct;
      EliminateLoads(e.Axial, l.Axial, AxialEnds(c), e.Fixed, e.OwnAxial);
      EliminateLoads(e.Transverse, l.Transverse, TransverseEnds(c), e.Fixed, e.OwnTransverse);
      AddToBand(work, EndDofs(frame, m), GlobalMatrix(c, e.Ends), band.data());
      const std::array<double, 6> fixed =
          GlobalEnds(c, Plus(e.Fixed, TimesEnds(e.Ends, prescribed[static_cast<std::size_t>(m)])));
      const std::array<int, 6> dofs = EndDofs(frame, m);
      for (std::size_t i = 0; i < 6; ++i) {
        if (!IsRestrained(work, dofs[i]))
          rhs[static_cast<std::size_t>(FreeIndex(work, dofs[i]) - 1)] -= fixed[i];
      }
    }
    for (int dof = 1; !work.Spring.empty() && dof <= work.DofCount; ++dof) {
      const double k = work.Spring[static_cast<std::size_t>(dof)];
      if (k != 0 && !IsRestrained(work, dof)) {
        band[static_cast<std::size_t>(BandIndex(FreeIndex(work, dof), 1, work.BandWidth))] += k;
      }
    }
    for (int e = 1; e <= n; ++e) {
      double& diagonal = band[static_cast<std::size_t>(BandIndex(e, 1, work.BandWidth))];
      if (!std::isfinite(diagonal)) RaiseError(ErrOverflow, LocStabilityOverflow);
      if (diagonal == 0) diagonal = 1;
    }
    if (n > 0 && FactoriseBand(band.data(), n, work.BandWidth, PivotTolerance, LocStabilityOverflow,
                               LocStabilityStorage) != 0) {
      result.Status = SecondOrderStatus::AboveCritical;
      return result;
    }
    it.Displacement = rhs;
    if (n > 0) SolveFactorisedBand(band.data(), n, work.BandWidth, it.Displacement.data());
    for (double x : it.Displacement) {
      if (!std::isfinite(x)) RaiseError(ErrOverflow, LocStabilityOverflow);
    }

    // The axial forces of this solution, for the next.
    std::vector<SegmentForces> next = forces;
    for (int m = 1; m <= members; ++m) {
      const MemberChain& c = chains[static_cast<std::size_t>(m)];
      if (!(c.AxialRigidity > 0)) continue;
      const EliminatedMember& e = it.Members[static_cast<std::size_t>(m)];
      const std::array<double, 6> d =
          Plus(LocalEnds(c, it.Displacement.data()), prescribed[static_cast<std::size_t>(m)]);
      const std::vector<double> u = PartValues(e.Axial, AxialEnds(c), d, e.OwnAxial);
      // The means from the strains; the steps along each segment are the
      // axial loads', the same in every iteration.
      std::vector<double>& f = next[static_cast<std::size_t>(m)].Mean;
      for (std::size_t k = 0; k < f.size(); ++k) {
        // The axial chain has the segments' nodes, or only the two ends.
        const std::size_t a = u.size() == 2 ? 0 : k;
        const std::size_t b = u.size() == 2 ? 1 : k + 1;
        const double h = u.size() == 2 ? c.Length : c.Nodes[k + 1] - c.Nodes[k];
        // A warmed member is strained by its temperature without a force.
        f[k] = c.AxialRigidity * ((u[b] - u[a]) / h - strains[static_cast<std::size_t>(m)]);
      }
    }
    // The change of the displacements, translations and rotations apart.
    double change = 0;
    if (!previous.empty()) {
      for (int kind = 0; kind < 2; ++kind) {
        double largest = 0, moved = 0;
        for (int dof = 1; dof <= work.DofCount; ++dof) {
          if (IsRestrained(work, dof) || (DirectionOfDof(dof) == 2) != (kind == 1)) continue;
          const std::size_t i = static_cast<std::size_t>(FreeIndex(work, dof) - 1);
          largest = std::max(largest, std::fabs(it.Displacement[i]));
          moved = std::max(moved, std::fabs(it.Displacement[i] - previous[i]));
        }
        if (largest > 0) change = std::max(change, moved / largest);
      }
      result.Change = change;
    }
    previous = it.Displacement;
    if (iteration >= 2 && change <= options.Tolerance) {
      converged = true;
      break;
    }
    forces = std::move(next);
  }
  result.Status = converged ? SecondOrderStatus::Converged : SecondOrderStatus::NotConverged;

  // The results: displacements, end forces, reactions; the states along the members.
  result.Frame = frame;
  FrameModel& out = result.Frame;
  const std::vector<double>& x = it.Displacement;
  std::vector<double> joints(static_cast<std::size_t>(work.DofCount) + 1, 0.0);
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    if (!IsRestrained(work, dof)) {
      joints[static_cast<std::size_t>(dof)] = x[static_cast<std::size_t>(FreeIndex(work, dof) - 1)];
    } else if (!loading.Settlement.empty()) {
      joints[static_cast<std::size_t>(dof)] = loading.Settlement[static_cast<std::size_t>(dof)];
    }
  }
  std::vector<double> forceSum(joints.size(), 0.0);
  result.Members.resize(chains.size());
  for (int m = 1; m <= members; ++m) {
    const MemberChain& c = chains[static_cast<std::size_t>(m)];
    const EliminatedMember& e = it.Members[static_cast<std::size_t>(m)];
    const std::array<double, 6> d =
        Plus(LocalEnds(c, x.data()), prescribed[static_cast<std::size_t>(m)]);
    std::array<double, 6> f = TimesEnds(e.Ends, d);
    for (std::size_t i = 0; i < 6; ++i) f[i] += e.Fixed[i];
    const std::array<double, 6> g = GlobalEnds(c, f);
    const std::array<int, 6> dofs = EndDofs(frame, m);
    for (std::size_t i = 0; i < 6; ++i) forceSum[static_cast<std::size_t>(dofs[i])] += g[i];
    for (std::size_t i = 0; i < 6; ++i) {
      out.MemberEndForce[m][i + 1] = StoredValue(f[i], LocStabilityOverflow);
      out.MemberFixedEndForce[m][i + 1] = StoredValue(e.Fixed[i], LocStabilityOverflow);
    }
    const std::vector<double> transverse =
        PartValues(e.Transverse, TransverseEnds(c), d, e.OwnTransverse);
    std::vector<FactoredLoad> along = loading.Members[static_cast<std::size_t>(m)].Loads;
    for (FactoredLoad& l :
         AxialForceLoads(c, forces[static_cast<std::size_t>(m)], 1.0, transverse.data())) {
      along.push_back(l);
    }
    MemberState& state = result.Members[static_cast<std::size_t>(m)];
    state = ChainState(c, f, EndDisplacementsOf(frame, m, joints), std::move(along));
    state.ThermalCurvature = loading.Members[static_cast<std::size_t>(m)].ThermalCurvature;
    out.MemberLoadCount[m] = 0;
  }
  double largestLoad = 0, largestResidual = 0;
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    const std::size_t d = static_cast<std::size_t>(dof);
    const double load = loading.JointLoad[d];
    out.DofLoad[dof] = StoredValue(load, LocStabilityOverflow);
    out.JointDisplacement[dof] = StoredValue(joints[d], LocStabilityOverflow);
    if (IsRestrained(work, dof)) {
      out.SupportReaction[dof] = StoredValue(forceSum[d] - load, LocStabilityOverflow);
    } else {
      // A spring's force on the frame, -k x, is its reaction.
      const double spring = work.Spring.empty() ? 0.0 : -work.Spring[d] * joints[d];
      out.SupportReaction[dof] = StoredValue(spring, LocStabilityOverflow);
      largestLoad =
          std::max(largestLoad, std::fabs(rhs[static_cast<std::size_t>(FreeIndex(work, dof) - 1)]));
      largestResidual = std::max(largestResidual, std::fabs(forceSum[d] - spring - load));
    }
  }

  // Checks, in the deformed geometry.
  AnalysisDiagnostics& diagnostics = result.Diagnostics;
  diagnostics.UnstiffenedDofs = structure.Outcome.Diagnostics.UnstiffenedDofs;
  diagnostics.RelativeResidual = largestLoad > 0 ? largestResidual / largestLoad : largestResidual;
  for (int j = 1; j <= work.JointCount; ++j) {
    const JointDofs jd = DofsOf(j);
    const double px = frame.JointX[j] + joints[static_cast<std::size_t>(jd.X)];
    const double py = frame.JointY[j] + joints[static_cast<std::size_t>(jd.Y)];
    AddAt(diagnostics.JointLoads, px, py, out.DofLoad[jd.X], out.DofLoad[jd.Y],
          out.DofLoad[jd.Rotation]);
    AddAt(diagnostics.Reactions, px, py, out.SupportReaction[jd.X], out.SupportReaction[jd.Y],
          out.SupportReaction[jd.Rotation]);
  }
  for (int m = 1; m <= members; ++m) {
    const MemberChain& c = chains[static_cast<std::size_t>(m)];
    const MemberState& state = result.Members[static_cast<std::size_t>(m)];
    const int end1 = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    // A force w of the part at x along the member, at its displaced point.
    auto add = [&](const LoadPart& part, double along, double w) {
      const MemberSection s = SectionAt(state, along);
      const double px = frame.JointX[end1] + along * c.Cos + c.Cos * s.AxialDisplacement -
                        c.Sin * s.TransverseDisplacement;
      const double py = frame.JointY[end1] + along * c.Sin + c.Sin * s.AxialDisplacement +
                        c.Cos * s.TransverseDisplacement;
      switch (part.Axis) {
        case LoadAxis::Across:
          AddAt(diagnostics.MemberLoads, px, py, -c.Sin * w, c.Cos * w, 0);
          break;
        case LoadAxis::Along:
          AddAt(diagnostics.MemberLoads, px, py, c.Cos * w, c.Sin * w, 0);
          break;
        case LoadAxis::About:
          AddAt(diagnostics.MemberLoads, px, py, 0, 0, w);
          break;
      }
    };
    for (const FactoredLoad& load : loading.Members[static_cast<std::size_t>(m)].Loads) {
      for (const LoadPart& part : PartsOf(load.Load, {c.Cos, c.Sin})) {
        if (part.Spread == LoadSpread::Point || !(part.Length > 0)) {
          add(part, ResultantAt(part), load.Factor * part.Weight);
          continue;
        }
        // A spread load piece by piece (Simpson's rule), each piece moved as
        // the member moves there.
        const LoadDistribution d = DistributionOf(part);
        const double h = part.Length / SpreadPieces;
        for (int i = 0; i <= 2 * SpreadPieces; ++i) {
          const double along = part.Start + i * h / 2;
          const double weight = (i == 0 || i == 2 * SpreadPieces) ? 1 : (i % 2 == 1 ? 4 : 2);
          const double q = d.Intensity + d.Slope * (along - part.Start);
          add(part, along, load.Factor * q * weight * h / 6);
        }
      }
    }
  }

  // The largest first-order sway and what the second order makes of it.
  double largest = 0;
  for (int j = 1; j <= work.JointCount; ++j) {
    const int dof = DofsOf(j).X;
    if (IsRestrained(work, dof)) continue;
    const double first = loading.Displacement[static_cast<std::size_t>(dof)];
    if (std::fabs(first) > largest) {
      largest = std::fabs(first);
      result.Sway = {j, first, joints[static_cast<std::size_t>(dof)]};
    }
  }
  return result;
}

void CheckSecondOrderFits(const SecondOrderResult& result, int stations) {
  for (std::size_t m = 1; m < result.Members.size(); ++m) {
    if (!FitsStoredValue(LargestAlong(result.Members[m], stations))) {
      RaiseError(ErrOverflow, LocStabilityOverflow, "a second-order force does not fit");
    }
  }
}

Envelope EnvelopeOfResults(const std::vector<const SecondOrderResult*>& results) {
  Envelope envelope;
  if (results.empty()) return envelope;
  const FrameModel& structure = results.front()->Frame;
  const int dofs = DofsOf(JointTotal(structure)).Rotation;
  const int members = MemberTotal(structure);
  envelope.Displacement.assign(static_cast<std::size_t>(dofs) + 1, EnvelopeValue{});
  envelope.Reaction.assign(static_cast<std::size_t>(dofs) + 1, EnvelopeValue{});
  envelope.Members.assign(static_cast<std::size_t>(members) + 1, MemberEnvelope{});
  for (std::size_t k = 0; k < results.size(); ++k) {
    const SecondOrderResult& r = *results[k];
    const int of = static_cast<int>(k);
    for (int d = 1; d <= dofs; ++d) {
      TakeIntoEnvelope(envelope.Displacement[static_cast<std::size_t>(d)],
                       r.Frame.JointDisplacement[d], of);
      TakeIntoEnvelope(envelope.Reaction[static_cast<std::size_t>(d)], r.Frame.SupportReaction[d],
                       of);
    }
    for (int m = 1; m <= members; ++m) {
      MemberEnvelope& member = envelope.Members[static_cast<std::size_t>(m)];
      for (std::size_t i = 1; i <= 6; ++i)
        TakeIntoEnvelope(member.EndForce[i], r.Frame.MemberEndForce[m][i], of);
      const MemberExtremes e = ExtremesOf(r.Members[static_cast<std::size_t>(m)]);
      TakeIntoEnvelope(member.Moment, e.MaxMoment.Value, of, e.MaxMoment.At);
      TakeIntoEnvelope(member.Moment, e.MinMoment.Value, of, e.MinMoment.At);
      TakeIntoEnvelope(member.Shear, e.MaxShear.Value, of, e.MaxShear.At);
      TakeIntoEnvelope(member.Shear, e.MinShear.Value, of, e.MinShear.At);
    }
  }
  return envelope;
}

}  // namespace kestrel
