// What the analyses of this folder share about the vectors they find: the
// scale of a mode shape, the state of a member from its chain values, and the
// check that a loading or masses belong to the structure.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "stability/lanczos.h"
#include "stability/structure_system.h"

namespace kestrel {

// Raises 5 at LocStabilityFrame unless the structure was solved through stage
// 4 and the loading has a joint load for every DOF and a state for every
// member.
void CheckLoading(const FactorisedStructure& structure, const Loading& loading);

// The first joint of the structure with an inclined support, 0 when none has
// one: the analyses of this folder take the joints' equations in global axes.
int FirstInclinedJoint(const FactorisedStructure& structure);

// The first member for which acts(member) holds whose chain reaches a DOF
// that no member stiffens (the unit diagonal of the linear analysis), with
// that DOF; Member 0 when there is none.
HeldByNothing FindHeldByNothing(const StructureSystem& system,
                                const std::function<bool(int member)>& acts);

// How a pass of an eigenvalue iteration went, as the results report it.
struct PassTally {
  int Passes = 0;
  int Steps = 0;
  int Unknowns = 0;
  int Segments = 0;           // of every member, in the last pass
  int SubdividedMembers = 0;  // of more than one segment, in the last pass
};

// One pass: the wanted largest eigenvalues of the pencil on the system, in
// blocks of up to two vectors (two equal eigenvalues both found), to the
// tolerance; tally takes its steps, unknowns and segments.
LanczosResult RunPass(const StructureSystem& system, const SymmetricPencil& pencil, int wanted,
                      double tolerance, PassTally& tally);

// The end forces (member axes, 0..5: axial, shear, moment at end 1, then at
// end 2; the joints' forces on the member) of chain values under the chain
// matrices, plus the chain's loads when given.
std::array<double, 6> ChainEndForces(const MemberChain& c, const ChainMatrices& k,
                                     const ChainValues& v, const ChainLoads* loads = nullptr);

// The joints' displacements of member m (frame's joints, by DOF in values)
// turned into member axes, as MemberState::EndDisplacement (1..6).
MemberEndValues EndDisplacementsOf(const FrameModel& frame, int member,
                                   const std::vector<double>& jointValues);

// A member's state: its section and ends from the chain, with end forces,
// end displacements and loads.
MemberState ChainState(const MemberChain& c, const std::array<double, 6>& endForces,
                       const MemberEndValues& endDisplacements, std::vector<FactoredLoad> loads);

// The mode shape of the full vector y (its sign and size arbitrary) as it is
// shown: the joints' displacements and, by member, stateOf(chain, its values,
// joint displacements), scaled so that the largest joint translation (X or Y)
// is +1; when the joints hardly move, so that the largest translation along
// the members (X or Y, at 16 stations of each) is +1. scale is the factor that
// took y there.
// alongMembers: whether the members' states are kept (they are formed anyway
// when the joints hardly move, to scale the shape).
ModeShape ShapeOf(const StructureSystem& system, const std::vector<double>& y, double& scale,
                  const std::function<MemberState(const MemberChain&, const ChainValues&,
                                                  const std::vector<double>& joints)>& stateOf,
                  bool alongMembers = true);

}  // namespace kestrel
