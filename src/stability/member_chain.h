// A member inside, as the second-order analysis and the eigenvalue iterations
// model it: a chain of segments between its two ends, node 0 at end 1 and
// node S at end 2. Each node has an axial displacement u, and a member that
// bends (E*I > 0) a transverse displacement v and a rotation r at each node;
// one that does not stays straight between its ends (v at the two ends only).
// In member axes the axial chain and the transverse one do not couple.
//
// A chain's own unknowns are the chain's values at its inner nodes and the
// rotation of a pinned end; the others are the joints' (turned into member
// axes). In the full vector of an iteration the joints' free degrees of
// freedom come first, by equation number (FreeIndex - 1), then each member's
// own unknowns from its Offset: its axial ones, then its transverse ones, each
// in chain order.
#pragma once

#include <array>
#include <vector>

#include "analysis/member_forces.h"
#include "analysis/stages.h"
#include "model/frame_model.h"

namespace kestrel {

struct MemberChain {
  int Member = 0;
  int Segments = 1;  // S
  double Length = 0;
  double Cos = 1, Sin = 0;
  double FlexuralRigidity = 0;  // E*I
  double AxialRigidity = 0;     // E*A
  bool Pinned1 = false, Pinned2 = false;
  // Distance of node 0..S from end 1, each a float as a member load's start
  // is, so that loads placed at the nodes lie on them exactly.
  std::vector<double> Nodes;
  // Full-vector index of the joint degrees of freedom X1, Y1, R1, X2, Y2, R2,
  // or -1 for a restrained one and for the rotation at a pinned end (the
  // member has its own there). A straight member's chain has no rotations:
  // its end rotations take only the clamped moments of its loads.
  std::array<int, 6> End{};
  int Offset = 0;         // the member's first own unknown in the full vector
  int AxialOwn = 0;       // inner axial unknowns
  int TransverseOwn = 0;  // inner transverse unknowns and pinned-end rotations
};

inline bool Bends(const MemberChain& c) { return c.FlexuralRigidity > 0; }
inline int OwnUnknowns(const MemberChain& c) { return c.AxialOwn + c.TransverseOwn; }
// Values in the axial chain (u at each node) and in the transverse one (v and
// r at each node, v0, r0, v1, r1, ...; for a straight member v0, vS).
inline int AxialSize(const MemberChain& c) { return c.AxialOwn + 2; }
inline int TransverseSize(const MemberChain& c) { return Bends(c) ? 2 * (c.Segments + 1) : 2; }

// The chain of member m (1..MemberCount) of the frame in S segments (at least
// 1; a member that does not bend takes 1), its ends numbered by the work's
// equations and its own unknowns from offset.
MemberChain ChainOf(const FrameModel& frame, const AnalysisWork& work, int member, int segments,
                    int offset);

// Where each chain value lives: the local end value it is (0..5: u1, v1, r1,
// u2, v2, r2 in member axes), or -1 for one of the member's own unknowns.
std::vector<int> AxialEnds(const MemberChain& c);
std::vector<int> TransverseEnds(const MemberChain& c);

// The chain values of the member from the full vector z: the joints' turned
// into member axes (0 where restrained), its own from its Offset.
void GatherChain(const MemberChain& c, const double* z, double* axial, double* transverse);
// Adds chain forces to the full vector out: the end ones turned into global
// axes at the joints' free degrees of freedom, the own ones at its Offset.
void ScatterChain(const MemberChain& c, const double* axial, const double* transverse, double* out);
// The six local end values (u1, v1, r1, u2, v2, r2) of the joints from z.
std::array<double, 6> LocalEnds(const MemberChain& c, const double* z);
// A local end force vector in global axes (X1, Y1, M1, X2, Y2, M2).
std::array<double, 6> GlobalEnds(const MemberChain& c, const std::array<double, 6>& local);

// The segment matrices, in member axes. Transverse ones on (v1, r1, v2, r2)
// of a segment of length h, axial ones on (u1, u2); row-major.
using Segment4 = std::array<double, 16>;
using Segment2 = std::array<double, 4>;
Segment4 BendingStiffness(double ei, double h);
// Under N(x) = n + step (x / h - 1/2), tension positive, linear along the
// segment: n / (30 h) times the matrix of the header, plus
// step / (60 h) * [0 3h 0 -3h; 3h -2h2 -3h 0; 0 -3h 0 3h; -3h 0 3h 2h2].
Segment4 GeometricStiffness(double n, double h, double step = 0);
Segment4 TransverseMass(double mass, double h);  // mass per length, consistent
Segment2 AxialStiffness(double ea, double h);
Segment2 AxialMass(double mass, double h);
Segment2 StringStiffness(double n, double h);  // a straight member under N
Segment2 StraightMass(double mass, double h);  // across a straight member

// The axial force along a chain's segments, tension positive, linear in each:
// N(x) = Mean + Step (x / h - 1/2) over segment k of length h. Step is empty
// where the force is taken as constant in each segment.
struct SegmentForces {
  std::vector<double> Mean;
  std::vector<double> Step;
  double StepOf(std::size_t k) const { return Step.empty() ? 0.0 : Step[k]; }
};

// What one segment of a chain contributes: its transverse and axial
// matrices, given the segment's index (0..S-1) and length.
struct ChainMatrices {
  std::vector<double> Axial;       // AxialSize x AxialSize
  std::vector<double> Transverse;  // TransverseSize x TransverseSize
};
// The chain's stiffness (E*I and E*A) plus factor times its geometric
// stiffness under the segments' axial forces (by segment, may be empty).
ChainMatrices ChainStiffness(const MemberChain& c, const SegmentForces& axialForce, double factor);
ChainMatrices ChainMass(const MemberChain& c, double massPerLength);

// Adds the product of the chain's geometric stiffness (segment axial forces,
// times factor) or mass with chain values to chain forces, segment by segment.
void AddGeometricProduct(const MemberChain& c, const SegmentForces& axialForce, double factor,
                         const double* transverse, double* out);
void AddMassProduct(const MemberChain& c, double massPerLength, const double* axial,
                    const double* transverse, double* axialOut, double* transverseOut);

// One part of a chain matrix eliminated: the member's own unknowns of that
// chain (Own of them) factorised, their coupling with the six local end
// values, and the end block that is left (K_ee - K_eo K_oo^-1 K_oe).
struct EliminatedPart {
  int Own = 0;
  std::vector<double> Factor;     // Own x Own, FactoriseDense
  std::vector<double> Coupling;   // Own x 6: K_oe
  std::array<double, 36> Ends{};  // 6 x 6, member axes
};
// False when the own block is not positive definite.
bool Eliminate(const std::vector<double>& matrix, const std::vector<int>& ends,
               EliminatedPart& part);

// The fixed-end forces of the member's loads on each segment, as chain
// vectors (forces of the nodes' clamps on the segments, summed at each node).
struct ChainLoads {
  std::vector<double> Axial;
  std::vector<double> Transverse;
  // End forces in member axes that no chain value carries: the clamped end
  // moments of a straight member's loads, which go to the joints as the
  // linear analysis sends them.
  std::array<double, 6> Direct{};
};
ChainLoads ChainLoadsOf(const MemberChain& c, const std::vector<FactoredLoad>& loads);

// The axial force of each segment (tension positive) of a member state, its
// statics from the end forces and the loads: its mean and the step of the
// straight line nearest to it (least squares), exact where the member's axial
// loads are spread evenly.
SegmentForces SegmentAxialForces(const MemberChain& c, const MemberState& state);

// The loads along the member that the axial forces (by segment, times factor)
// on its deflected chain amount to: (N v')' across each segment (as a linear
// load of its total and moment), N v' at the ends and the steps of N v' where
// N steps; with them, the statics of the end forces give M1 + integral of
// N dv at the nodes, and to the third order of the segments between.
std::vector<FactoredLoad> AxialForceLoads(const MemberChain& c, const SegmentForces& axialForce,
                                          double factor, const double* transverse);

// The loads along the member that the inertia of its deflected chain amounts
// to at circular frequency omega (omega^2 times mass times displacement), each
// segment's as a linear load of the same total and moment, and its axial part
// at each segment's middle.
std::vector<FactoredLoad> InertiaLoads(const MemberChain& c, double massPerLength, double omega,
                                       const double* axial, const double* transverse);

}  // namespace kestrel
