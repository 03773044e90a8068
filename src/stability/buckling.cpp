// The elastic critical load factors of a loading: (K + lambda Kg) phi = 0
// taken as -Kg phi = (1 / lambda) K phi, whose largest eigenvalues are the
// reciprocals of the lowest positive factors, by the Lanczos iteration with
// the factorised linear stiffness. A first pass with every member in one
// segment finds the factors roughly; the members that they compress near
// their own buckling load are then subdivided (SegmentsFor) and the factors
// found again, until no member needs more segments.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "stability/lanczos.h"
#include "stability/mode_shapes.h"

namespace kestrel {
namespace {

// Passes with more segments before the iteration gives up refining.
constexpr int MaxPasses = 5;

struct Compression {
  std::vector<SegmentForces> Forces;  // by member: N of the loading
  double Largest = 0;                 // the largest |N| of any segment
};

// The axial force at both ends of every segment.
std::vector<double> SegmentEndForces(const SegmentForces& forces) {
  std::vector<double> ends;
  for (std::size_t k = 0; k < forces.Mean.size(); ++k) {
    ends.push_back(forces.Mean[k] - forces.StepOf(k) / 2);
    ends.push_back(forces.Mean[k] + forces.StepOf(k) / 2);
  }
  return ends;
}

Compression ForcesOf(const StructureSystem& system, const Loading& loading) {
  Compression out;
  out.Forces.resize(system.Chains.size());
  for (std::size_t m = 1; m < system.Chains.size(); ++m) {
    out.Forces[m] = SegmentAxialForces(system.Chains[m], loading.Members[m]);
    for (double n : SegmentEndForces(out.Forces[m]))
      out.Largest = std::max(out.Largest, std::fabs(n));
  }
  return out;
}

// The largest compression of member m over its own Euler load as a pinned
// column, pi^2 E I / L^2; 0 when it is not compressed or does not bend.
double CompressionShare(const MemberChain& c, const SegmentForces& forces, double tiny) {
  double compression = 0;
  for (double n : SegmentEndForces(forces)) compression = std::max(compression, -n);
  if (!(compression > tiny) || !Bends(c)) return 0;
  const double euler =
      std::numbers::pi * std::numbers::pi * c.FlexuralRigidity / (c.Length * c.Length);
  return compression / euler;
}

SymmetricPencil PencilOf(const StructureSystem& system, const Compression& compression) {
  SymmetricPencil pencil;
  pencil.Size = system.Size;
  pencil.MultiplyB = [&system, &compression](int count, const double* const* x,
                                             double* const* out) {
    std::vector<double> axial, transverse, zero, product;
    for (int k = 0; k < count; ++k) {
      std::fill(out[k], out[k] + system.Size, 0.0);
      for (std::size_t m = 1; m < system.Chains.size(); ++m) {
        const MemberChain& c = system.Chains[m];
        axial.assign(static_cast<std::size_t>(AxialSize(c)), 0.0);
        transverse.assign(static_cast<std::size_t>(TransverseSize(c)), 0.0);
        zero.assign(axial.size(), 0.0);
        product.assign(transverse.size(), 0.0);
        GatherChain(c, x[k], axial.data(), transverse.data());
        AddGeometricProduct(c, compression.Forces[m], -1.0, transverse.data(), product.data());
        ScatterChain(c, zero.data(), product.data(), out[k]);
      }
    }
  };
  pencil.SolveK = [&system](int count, const double* const* rhs, double* const* out) {
    SolveStructure(system, count, rhs, out);
  };
  return pencil;
}

// The state along member c of a buckling mode at factor lambda: its end
// forces under K + lambda Kg and the loads N v'' that the compression on the
// buckled member amounts to.
MemberState BucklingState(const MemberChain& c, const ChainValues& v, const SegmentForces& forces,
                          double lambda, const FrameModel& frame,
                          const std::vector<double>& joints) {
  const ChainMatrices k = ChainStiffness(c, forces, lambda);
  return ChainState(c, ChainEndForces(c, k, v), EndDisplacementsOf(frame, c.Member, joints),
                    AxialForceLoads(c, forces, lambda, v.Transverse.data()));
}

}  // namespace

BucklingResult CriticalLoadFactors(const FactorisedStructure& structure, const Loading& loading,
                                   const BucklingOptions& options) {
  CheckLoading(structure, loading);
  BucklingResult result;
  result.InclinedJoint = FirstInclinedJoint(structure);
  if (result.InclinedJoint != 0) {
    result.Status = BucklingStatus::InclinedSupport;
    return result;
  }
  const int wanted = std::max(options.Modes, 1);
  const int members = structure.Work.MemberCount;
  std::vector<int> segments(static_cast<std::size_t>(members) + 1, 1);

  for (int pass = 1; pass <= MaxPasses; ++pass) {
    const StructureSystem system = BuildSystem(structure, segments);
    const Compression compression = ForcesOf(system, loading);
    const double tiny = 1.0E-12 * compression.Largest;
    std::vector<double> shares(segments.size(), 0.0);
    result.CompressedMembers = 0;
    for (int m = 1; m <= members; ++m) {
      const MemberChain& c = system.Chains[static_cast<std::size_t>(m)];
      const std::vector<double> forces =
          SegmentEndForces(compression.Forces[static_cast<std::size_t>(m)]);
      shares[static_cast<std::size_t>(m)] =
          CompressionShare(c, compression.Forces[static_cast<std::size_t>(m)], tiny);
      if (std::any_of(forces.begin(), forces.end(), [tiny](double n) { return n < -tiny; })) {
        ++result.CompressedMembers;
      }
    }
    if (result.CompressedMembers == 0) {
      result.Status = BucklingStatus::NoCompression;
      return result;
    }
    result.Held = FindHeldByNothing(system, [&](int m) {
      const std::vector<double> forces =
          SegmentEndForces(compression.Forces[static_cast<std::size_t>(m)]);
      return std::any_of(forces.begin(), forces.end(),
                         [tiny](double n) { return std::fabs(n) > tiny; });
    });
    if (result.Held.Member != 0) {
      result.Status = BucklingStatus::Unstiffened;
      return result;
    }

    PassTally tally{result.Passes, result.Steps, 0, 0, 0};
    const LanczosResult found =
        RunPass(system, PencilOf(system, compression), wanted, options.Tolerance, tally);
    result.Passes = tally.Passes;
    result.Steps = tally.Steps;
    result.Unknowns = tally.Unknowns;
    result.Segments = tally.Segments;
    result.SubdividedMembers = tally.SubdividedMembers;

    // The segments the factors found ask for; with fewer factors than
    // sought, more segments in every compressed member, which then has more
    // ways to buckle between its joints.
    const int count = static_cast<int>(found.Values.size());
    const double reference = count > 0 ? 1 / found.Values.back() : 0;
    bool finer = false;
    std::vector<int> next = segments;
    for (int m = 1; m <= members; ++m) {
      const double share = shares[static_cast<std::size_t>(m)];
      if (!(share > 0)) continue;
      int need =
          count > 0 ? SegmentsFor(reference * share) : 2 * segments[static_cast<std::size_t>(m)];
      if (count < wanted) need = std::max(need, 2 * segments[static_cast<std::size_t>(m)]);
      need = std::min(need, MaxSegments);
      if (need > segments[static_cast<std::size_t>(m)]) {
        next[static_cast<std::size_t>(m)] = need;
        finer = true;
      }
    }
    const bool last = !finer || pass == MaxPasses;
    if (!last) {
      segments = std::move(next);
      continue;
    }
    result.Status = count == wanted && found.Converged  ? BucklingStatus::Found
                    : found.Exhausted || count < wanted ? BucklingStatus::FewerModes
                                                        : BucklingStatus::NotConverged;
    if (count == wanted && !found.Converged) result.Status = BucklingStatus::NotConverged;
    for (int i = 0; i < count; ++i) {
      CriticalMode mode;
      mode.Factor = 1 / found.Values[static_cast<std::size_t>(i)];
      const std::vector<double>& y = found.Vectors[static_cast<std::size_t>(i)];
      double scale = 1;
      mode.Shape = ShapeOf(
          system, y, scale,
          [&](const MemberChain& c, const ChainValues& v, const std::vector<double>& joints) {
            return BucklingState(c, v, compression.Forces[static_cast<std::size_t>(c.Member)],
                                 mode.Factor, structure.Frame, joints);
          },
          options.AlongMembers);
      result.Modes.push_back(std::move(mode));
    }
    return result;
  }
  return result;
}

}  // namespace kestrel
