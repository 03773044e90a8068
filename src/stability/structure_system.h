// The full vector of an iteration and the solution with the linear stiffness
// in it: the joints' free degrees of freedom (the factorised band of the
// linear analysis) and every member's own unknowns (member_chain.h). Since
// the band is the stiffness of the joints with every member's inside
// eliminated, K^-1 of the whole is the band's solution between two passes
// over the members: each member's inside solved for the loads on it, then
// again for the joints' displacements.
#pragma once

#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "stability/member_chain.h"
#include "stability/stability.h"

namespace kestrel {

// A member's linear stiffness with its own unknowns eliminated, alike for all
// members of one length, section, ends and segments.
struct LinearChain {
  EliminatedPart Axial;
  EliminatedPart Transverse;
};

struct StructureSystem {
  const FactorisedStructure* Structure = nullptr;
  int Joints = 0;  // the joints' free degrees of freedom: the first entries of the full vector
  int Size = 0;    // the full vector
  std::vector<MemberChain> Chains;         // by member, 1..MemberCount
  std::vector<const LinearChain*> Linear;  // by member, 1..MemberCount
  std::map<std::tuple<double, double, double, bool, bool, int>, LinearChain> Kinds;
};

// The chains of the members with the given segments (by member, 1..MemberCount)
// on the structure. Raises 7 at LocStabilityStorage when the storage cannot be
// had, 6 at LocStabilityOverflow when a member's inside has no stiffness.
StructureSystem BuildSystem(const FactorisedStructure& structure, const std::vector<int>& segments);

// out[k] = K^-1 rhs[k] over the full vector, k = 0..count-1.
void SolveStructure(const StructureSystem& system, int count, const double* const* rhs,
                    double* const* out);

// Solves the factorised band (as band_solver.h lays it out: n rows of w, the
// reciprocal of the diagonal first) for count right-hand sides at once, held
// interleaved in x: value i of side k at x[i * count + k].
void SolveBandBlock(const double* band, int n, int w, int count, double* x);

// The joint displacement of every DOF (1..DofCount) in a full vector: its
// free entry, 0 where restrained.
std::vector<double> JointValues(const StructureSystem& system, const double* z);

// A chain's values from the full vector z, as chain vectors.
struct ChainValues {
  std::vector<double> Axial, Transverse;
};
ChainValues ValuesOf(const MemberChain& c, const double* z);

}  // namespace kestrel
