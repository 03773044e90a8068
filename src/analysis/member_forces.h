// Forces and displacements along a member: the axial force, shear and bending
// moment at any distance from end 1, the member's extreme values, and its
// deflected shape, from its end values and its own loads.
//
// A member is described by a MemberState, a plain value: one is built from a
// solved frame by MemberStateOf, or as a factored sum of states of the same
// member (load combinations) by CombineStates. Nothing here reads the frame's
// results after that, so a picture or a combination works on states alone.
// Everything is computed in double precision; nothing allocates per section.
//
// Member axes and signs. x runs from end 1 to end 2 (0 <= x <= Length), y is x
// turned 90 degrees counterclockwise, rotations are counterclockwise. The end
// forces are those the analysis stores (MemberEndForce): the forces the joints
// exert on the member, in member axes. Along the member:
//   N(x) axial force, positive in tension;
//   V(x) shear: the resultant in +y of the forces on the part between end 1
//        and the section (end forces and loads), so that dM/dx = V;
//   M(x) bending moment, positive when it puts the member's -y side in tension:
//        the side on the right looking from end 1 to end 2, the underside of a
//        beam drawn from left to right (sagging positive). Drawn on the
//        tension side, a positive M at x lies towards -y: offset by
//        M * scale * (sin, -cos) from the member, (cos, sin) being its
//        direction from end 1 to end 2 (MemberDirCos).
// At the ends, with F the six end forces (axial, shear, moment at end 1, then
// at end 2):
//   N(0) = -F1   V(0) = F2    M(0) = -F3
//   N(L) =  F4   V(L) = -F5   M(L) =  F6
// Displacements along the member: u(x) along x, v(x) along y (transverse),
// r(x) = dv/dx the rotation of the section; with those sign conventions
// E*I * d2v/dx2 = M and E*A * du/dx = N.
//
// Loads act as the analysis takes them (member loading stage), each in the
// parts its kind gives in member axes (model/load_kinds.h): forces across the
// member (+y) and along it (+x), at a point or spread, and concentrated
// moments (counter-clockwise), which make M drop by their value where they
// act; a load of a type no kind has contributes nothing. A spread load of
// length 0 acts as a point load at its start.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "model/frame_model.h"

namespace kestrel {

// Where forces along members raise run-time errors (05xx, after the stages).
constexpr int LocCombineMismatch = 581;  // 5: states of different members combined
constexpr int LocForcesOverflow = 585;   // 6: a force along a member does not fit a stored number

// Six end values in member axes (1..6, element 0 unused): axial, shear, moment
// (or displacement along x, along y, rotation) at end 1, then at end 2.
using MemberEndValues = std::array<double, 7>;

// One load of a member, with the factor it carries in a combination.
struct FactoredLoad {
  MemberLoad Load;
  double Factor = 1;
};

struct MemberState {
  double Length = 0;
  double AxialRigidity = 0;     // E*A
  double FlexuralRigidity = 0;  // E*I
  bool Pinned1 = false;         // end 1 carries no moment
  bool Pinned2 = false;
  MemberDirection Direction;          // MemberDirCos: resolves loads given in global directions
  MemberEndValues EndForce{};         // as MemberEndForce
  MemberEndValues EndDisplacement{};  // joint displacements in member axes: u, v, rotation
  std::vector<FactoredLoad> Loads;
  // The curvature a temperature gradient gives the member free of stress,
  // -alpha * dT / depth (dT the +y face less the -y face): E*I * d2v/dx2 = M
  // + E*I * ThermalCurvature. A uniform change needs nothing here: the end
  // displacements carry its stretch.
  double ThermalCurvature = 0;
};

// Member m (1..MemberCount) of a solved frame: its length, E*A and E*I, pinned
// ends (non-zero flags, as the analysis takes them), direction, MemberEndForce, the
// displacements of its joints turned into member axes, its loads 1..LoadTotal
// and its self weight (SelfWeightOf) with factor 1, and the curvature of its
// temperature gradient. Reads the frame only.
MemberState MemberStateOf(const FrameModel& frame, int member);

// A part of a combination: factor times a state.
struct ScaledState {
  double Factor = 1;
  const MemberState* State = nullptr;
};

// The state of factor_1 * state_1 + factor_2 * state_2 + ...: end forces and
// end displacements summed with their factors, the loads of every part one
// after the other with their factors multiplied. The parts must describe the
// same member (length, E*A, E*I and pinned ends equal); the thermal
// curvatures are summed with their factors; otherwise raises 5 at
// LocCombineMismatch; the direction is the first part's. No parts give an
// empty state (length 0).
MemberState CombineStates(std::span<const ScaledState> parts);

// The same member described from its other end, as if it had been stored from
// its end 2: x runs the other way and y with it (a half turn, so rotations and
// moments keep their sense). End 1 and end 2 change places; in the new axes the
// axial and shear end forces and the end displacements along x and y change
// sign, the end moments and rotations do not. Each load moves to Length - S (a
// distributed one to Length - S - B), a force in member axes with its weight's
// sign changed (it acts along the old +y or +x; a concentrated moment keeps its
// sense, a load in a global direction its direction), the two triangular kinds
// exchange, and the factors stay; the thermal curvature changes sign. Along the member, at x' =
// Length - x: N'(x') = N(x), V'(x') = V(x), M'(x') = -M(x), u'(x') = -u(x), v'(x') = -v(x), r'(x')
// = r(x). The axial force and the shear are therefore the same from either end (the shear positive
// where it turns the member clockwise), and the moment drawn on its tension
// side lies on the same side of the member.
MemberState ReversedState(const MemberState& state);

// Which limit a section takes at a point where a point load makes N or V jump,
// or a concentrated moment M.
enum class SectionSide {
  Before,  // towards end 1: the load not yet passed
  After,   // towards end 2: the load included
};

struct MemberSection {
  double At = 0;                      // distance from end 1
  double Axial = 0;                   // N
  double Shear = 0;                   // V
  double Moment = 0;                  // M
  double TransverseDisplacement = 0;  // v
  double AxialDisplacement = 0;       // u
  double Rotation = 0;                // dv/dx
};

// The section at distance x from end 1, x cut to 0..Length. Inside the member
// side chooses the limit at a point load; at x = 0 and x = Length the values
// are the end values (the end forces as above and the end displacements),
// whatever side is asked. A pinned end turns through the member's own end
// rotation, the one that leaves its end moment 0 under the end displacements
// and the loads; it is given as Rotation there. With E*I = 0 the transverse
// displacement is the straight line between the ends, with E*A = 0 the axial
// one likewise.
//
// The end forces of a solved frame balance the loads only to the rounding of
// their stored values: what is left over (the end-2 values N(L), V(L), M(L)
// expected from the end forces minus those the end-1 forces and the loads
// give) is spread along the member by a smooth cubic, so that both ends agree
// exactly and dM/dx = V still holds.
MemberSection SectionAt(const MemberState& state, double x, SectionSide side = SectionSide::After);

// The moment M at each place (as SectionAt(state, x).Moment), the loads of
// the state worked out once for all the places: for many sections of one
// member, as an envelope takes them. moments must hold as many as places.
void MomentsAt(const MemberState& state, std::span<const double> places, std::span<double> moments);

// What the end forces leave unbalanced against the loads: the end-2 values
// N(L), V(L), M(L) expected from the end forces minus those the end-1 forces
// and the loads give (Axial, Shear, Moment; the other fields 0, At = Length).
// Rounding-sized for a solved frame; large for a state whose end forces do not
// belong to its loads.
// n + 1 sections at x = i * Length / n, i = 0..n (n >= 1; n < 1 counts as 1),
// each the limit after any point load on it, with the end values at both ends.
std::vector<MemberSection> Stations(const MemberState& state, int n);

// The piece boundaries of the diagrams: 0, the load starts and ends and the
// point loads inside the member, and Length, ascending and without repeats.
// Between two of them N and V are polynomials of degree 2 at most and M of
// degree 3.
std::vector<double> DiagramBreaks(const MemberState& state);

// Where concentrated moments act inside the member (0 < x < Length), the
// places where M jumps, ascending and without repeats.
std::vector<double> MomentJumps(const MemberState& state);

struct ExtremeValue {
  double Value = 0;
  double At = 0;  // distance from end 1
};

// The largest and smallest axial force, shear and moment along a member, with
// where they occur. Candidates are the ends, both sides of every piece
// boundary, the points where the shear is 0 inside a piece (moment) and where
// the intensity of the loads across or along the member is 0 inside a piece
// (shear, axial force). Values equal to within
// rounding go to the candidate nearest end 1.
struct MemberExtremes {
  ExtremeValue MaxMoment, MinMoment;
  ExtremeValue MaxShear, MinShear;
  ExtremeValue MaxAxial, MinAxial;
};
MemberExtremes ExtremesOf(const MemberState& state);

// The largest magnitude of what is written of the forces along a member: its
// extremes (ExtremesOf) and, with stations > 0, every value of its
// Stations(state, stations). Not finite when one is not.
double LargestAlong(const MemberState& state, int stations = 0);

// The forces along every member of a solved frame are results too, written in
// single precision: raises 6 at LocForcesOverflow, before anything is written,
// when LargestAlong of a member (MemberStateOf) does not fit a stored number.
// Returns the largest over the members (0 for none).
double CheckForcesAlongFit(const FrameModel& frame, int stations = 0);

}  // namespace kestrel
