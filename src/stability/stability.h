// Beyond the linear first-order analysis: the elastic critical load factors of
// a loading and its buckling modes, the second-order (P-Delta and P-delta)
// analysis of a loading, and the natural frequencies and vibration modes of a
// frame with masses. Each starts from the structure numbered, assembled and
// factorised as the linear analysis does it (FactoriseStructure), and from the
// first-order results of the loading.
//
// Members inside. A member is a chain of equal segments between its ends, each
// segment a beam with the cubic transverse shape of the linear analysis and a
// straight axial one; a pinned end has a rotation of its own, not the joint's.
// A member of one segment is what the linear analysis takes it to be, and
// since the cubic is exact for a member loaded at its ends, so is a member of
// several segments once its inner joints are eliminated: the factorised band
// of the linear analysis remains the stiffness of the subdivided frame, and
// the inner joints of each member are solved member by member beside it. A
// member is subdivided where its axial force or its mass makes the straight
// cubic too coarse (SegmentsFor), so that a pinned column's critical factor is
// within 0.1 % of Euler's and a beam's first frequency within 0.5 %.
//
// Axes and signs (beside those of analysis/analysis.h and
// analysis/member_forces.h, which hold here unchanged):
// - Axial force N: tension positive, from the end forces N = -F1 at end 1,
//   less the axial loads passed, taken as straight along each segment (the
//   line nearest it: its mean N and its step dN from start to end).
// - Geometric stiffness of a segment of length h under N, on its transverse
//   displacements and rotations (v1, r1, v2, r2) in member axes:
//     N / (30 h) * [ 36   3h  -36   3h ]
//                  [ 3h  4h2  -3h  -h2 ]
//                  [-36  -3h   36  -3h ]
//                  [ 3h  -h2  -3h  4h2 ]
//   plus, for the step, dN / (60 h) * [0 3h 0 -3h; 3h -2h2 -3h 0;
//   0 -3h 0 3h; -3h 0 3h 2h2] (the consistent ones of the cubic, so that the
//   axial loads spread along a member act through its bending): tension
//   stiffens a member against deflecting across its axis, compression
//   softens it. A member with I = 0 stays straight between its joints and
//   takes N / h * [1 -1; -1 1] on v1, v2. Axial displacements get no
//   geometric term: the shortening of a member by its own curvature is left
//   out, as second-order frame theory does.
// - Elastic critical load factor lambda: (K + lambda Kg) phi = 0 with Kg from
//   the loading's first-order axial forces; the loading's loads (all of them,
//   in proportion) times lambda make the frame buckle. Only positive factors
//   are sought: the loads as they act, not reversed. A factor below 1 means the
//   loading itself lies above the critical load.
// - Mode shapes (buckling and vibration): joint displacements in global axes
//   (X, Y, counter-clockwise rotation), scaled so that the largest joint
//   translation is +1; when the joints hardly move (a member bending between
//   them, its joints' largest translation below 1/1000 of its own), so that
//   the largest translation along the members is +1. Along a
//   member, the shape is the state of MemberStates (forces along it in the
//   shape's own scale).
// - Second-order analysis: equilibrium in the deformed geometry to first order
//   in the displacements, the axial forces taken from the deformed frame and
//   the displacements iterated until they settle. The end forces are in the
//   undeformed member axes, as first-order ones; along a member the moment is
//   M(x) = M1(x) + integral of N dv from 0 to x (M1 the first-order statics of
//   the end forces and loads, v the transverse displacement), the shear
//   V = dM/dx, across the undeformed axis. The results of a combination are
//   its own: second-order results do not superpose.
// - Supports and loads beyond the frame file's: springs stiffen their degrees
//   of freedom in all three analyses (the band holds them); a settlement is the
//   prescribed displacement of its restrained DOF, and a temperature the
//   fixed-end forces of a clamped member (a uniform change E*A*alpha*dT along
//   the whole member, a gradient the moment -E*I*ThermalCurvature), in the
//   second-order analysis as in the first; the critical load factors take the
//   axial forces they give, and scale them with the loads (a factor of a
//   loading whose axial forces come from a settlement or a temperature is the
//   factor on those too). An inclined support is refused by all three
//   (InclinedSupport, naming its joint).
// - Sway: a joint's translation in X. The amplification of a loading is that
//   of its largest first-order sway, second-order over first-order at the same
//   joint, beside the estimate 1 / (1 - 1 / alpha_cr).
// - Natural frequencies: K phi = omega^2 M phi, the mass matrix M consistent
//   (from the same cubic and straight shapes as the stiffness), with the joint
//   masses added at their degrees of freedom. omega in radians per unit of
//   time, f = omega / (2 pi), period T = 1 / f; in kN, m and tonnes a second.
//   Participation factor of a shape phi (scaled as above) in X:
//   Gamma = phi' M r / phi' M phi, r a unit translation in X of the whole
//   frame, its supports and every member's inside with it (the ground moving
//   by 1 in X); effective mass (phi' M r)^2 / phi' M phi, whatever the scale:
//   for a beam on two supports 8 / pi^2 of its mass in its first mode.
//   TotalMass is r' M r, every member's mass and the joint masses at free
//   degrees of freedom; the effective masses of all the modes add up to it
//   less the share of the members' mass that the supports carry directly
//   (none with joint masses alone). Likewise in Y.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/envelope.h"
#include "analysis/load_cases.h"
#include "analysis/member_forces.h"
#include "analysis/stages.h"
#include "model/frame_model.h"
#include "model/masses.h"

namespace kestrel {

// Where these analyses raise run-time errors (059x, after the stages).
constexpr int LocStabilityStorage = 591;   // 7: work storage of an iteration
constexpr int LocStabilityOverflow = 592;  // 6: a result that is not finite or does not fit
constexpr int LocStabilityFrame = 593;     // 5: a loading of another structure, or unsolved

// The structure of a frame as the linear analysis numbers, assembles and
// factorises it: a copy of the frame (its structure: joints, restraints,
// members; its loads and results are not used) and the work record of stages
// 1 to 4. Outcome is that of stage 1 to 4: a structure that is refused there
// (a mechanism, a member of length 0, no members) has Outcome.Status other
// than Solved and cannot be used further.
struct FactorisedStructure {
  FrameModel Frame;
  AnalysisWork Work;
  AnalysisOutcome Outcome;
};

// Runs stages 1 to 4 on a copy of frame. memoryLimitBytes as for AnalyseFrame.
// Raises RunTimeError 6 or 7 as the stages do.
FactorisedStructure FactoriseStructure(const FrameModel& frame, long long memoryLimitBytes = -1);

// Solves the frame the structure was factorised from (or one of its load
// cases) on that factorisation: its loads placed and stages 5 to 7 run, the
// results exactly AnalyseFrame's, the band not formed again. The structure's
// work record takes the frame's loads; its band and numbering stay. Returns
// the outcome as AnalyseFrame would.
AnalysisOutcome SolveOnStructure(FrameModel& frame, FactorisedStructure& structure);

// A loading as the linear analysis left it: what the frame carries, and the
// first-order state of every member under it.
struct Loading {
  std::string Name;
  std::vector<double> JointLoad;     // by DOF, 1..DofCount: applied joint loads
  std::vector<double> Displacement;  // by DOF, 1..DofCount: first-order joint displacements
  std::vector<MemberState> Members;  // by member, 1..MemberCount (element 0 empty): first order
  // By DOF, the settlement prescribed at a restrained DOF (DofSettlement);
  // empty when there is none.
  std::vector<double> Settlement;
  // By member, the strain alpha * dT of a uniform change of temperature; empty
  // when there is none. (A gradient is each member's ThermalCurvature.)
  std::vector<double> ThermalStrain;
};

// The loading of a frame solved by AnalyseFrame: its joint loads and
// displacements and MemberStateOf of every member.
Loading LoadingOfFrame(const FrameModel& solved, std::string name = {});

// The loading of a combination of solved load cases: the factored sums of the
// joint loads and displacements, and CombinationMemberState of every member.
Loading LoadingOfCombination(const std::vector<LoadCase>& cases, const Combination& combination);

// ------------------------------------------------------------ member segments

// How many segments a member needs: for a member of flexural rigidity EI and
// length L, with share the larger of lambda * |N| / (pi^2 EI / L^2) (its
// compression at the factor sought, over its own Euler load as a pinned
// column) and omega / omega1 (the frequency sought over its own first one as a
// clamped beam, 22.37 sqrt(EI / (m L^4))): 1 for a share up to 1/16, then
// ceil(4 sqrt(share)), at most MaxSegments. The cubic of one segment is
// exact to second order in share; its error falls with the fourth power of
// the segments.
constexpr int MaxSegments = 16;
int SegmentsFor(double share);

// ------------------------------------------------------------ buckling

struct ModeShape {
  std::vector<double> JointDisplacement;  // by DOF, 1..DofCount, scaled as above
  // By member (1..MemberCount, element 0 empty): the shape along the member,
  // end displacements and end forces of the shape with the loads that make
  // SectionAt follow it between the joints. Empty when not asked for
  // (AlongMembers off) and not needed to scale the shape.
  std::vector<MemberState> Members;
};

struct CriticalMode {
  double Factor = 0;  // lambda
  ModeShape Shape;
};

enum class BucklingStatus {
  Found,            // Modes holds the factors asked for, ascending
  NoCompression,    // no member is in compression: the frame does not buckle under the loading
  FewerModes,       // fewer factors than asked exist in the model of the frame (Modes holds them)
  NotConverged,     // the iteration did not settle (Modes holds what it found)
  Unstiffened,      // a member's axial force acts on a DOF that no member stiffens (Held)
  InclinedSupport,  // the frame has an inclined support (InclinedJoint): not taken
};

// A degree of freedom that only the unit diagonal of the linear analysis
// holds (no member stiffens it), on which a member's axial force or mass
// acts: the frame is a mechanism there, which its axial forces or masses would
// move against nothing.
struct HeldByNothing {
  DofName Dof;
  int Member = 0;
};

struct BucklingOptions {
  int Modes = 1;  // the lowest factors sought, 1 and up
  // Whether ModeShape::Members is wanted (the shapes along the members, for
  // pictures and stations); without it only the joints' are given.
  bool AlongMembers = true;
  // Relative residual of each mode at which the iteration stops (the factor is
  // exact to about its square).
  double Tolerance = 1.0E-6;
};

struct BucklingResult {
  BucklingStatus Status = BucklingStatus::Found;
  std::vector<CriticalMode> Modes;
  HeldByNothing Held;     // Unstiffened
  int InclinedJoint = 0;  // InclinedSupport: the first joint with one
  int CompressedMembers = 0;
  int SubdividedMembers = 0;  // members of more than one segment in the last pass
  int Segments = 0;           // segments of all members in the last pass
  int Unknowns = 0;           // free degrees of freedom and members' inner ones, last pass
  int Passes = 0;             // eigenvalue iterations (each pass may subdivide more)
  int Steps = 0;              // blocks of the iterations, all passes
};

// The lowest elastic critical load factors of the loading on the structure,
// with their mode shapes. Raises 5 at LocStabilityFrame when the structure was
// refused or the loading is of another size; 6 or 7 as the stages do.
BucklingResult CriticalLoadFactors(const FactorisedStructure& structure, const Loading& loading,
                                   const BucklingOptions& options = {});

// ------------------------------------------------------------ second order

enum class SecondOrderStatus {
  Converged,
  AboveCritical,    // the critical load factor is 1 or less, or K + Kg lost its stiffness
  NotConverged,     // the displacements did not settle in MaxIterations
  Unstiffened,      // as BucklingStatus::Unstiffened (Held)
  InclinedSupport,  // as BucklingStatus::InclinedSupport (InclinedJoint)
};

struct SecondOrderOptions {
  // The iteration stops when no displacement changed by more than Tolerance
  // times the largest displacement since the iteration before.
  double Tolerance = 1.0E-6;
  int MaxIterations = 50;
};

struct SwayOf {
  int Joint = 0;      // 0: nothing sways
  double First = 0;   // first-order X translation
  double Second = 0;  // second-order X translation of the same joint
};

struct SecondOrderResult {
  SecondOrderStatus Status = SecondOrderStatus::Converged;
  HeldByNothing Held;     // Unstiffened
  int InclinedJoint = 0;  // InclinedSupport
  int Iterations = 0;
  double Change = 0;  // the last relative change of the displacements
  // The lowest critical load factor of the loading, and whether there is one
  // (NoCompression: none).
  bool Buckles = false;
  double CriticalFactor = 0;
  // The results: a copy of the structure whose result tables (JointDisplacement,
  // MemberEndForce, SupportReaction, MemberFixedEndForce, CombinedLoad) hold the
  // second-order results and whose DofLoad holds the joint loads (its member
  // loads cleared, as a combination's); by member the second-order states
  // (their loads with the P-delta loads that the axial forces on the deflected
  // member amount to); equilibrium sums in the deformed geometry and the
  // residual of (K + Kg) x - load.
  FrameModel Frame;
  std::vector<MemberState> Members;
  AnalysisDiagnostics Diagnostics;
  SwayOf Sway;
  int SubdividedMembers = 0;
};

// The second-order analysis of the loading. Its critical load factor is the
// first of buckling when given (the loading's, found with as many modes as
// were asked for), else found here. Raises as CriticalLoadFactors.
SecondOrderResult SecondOrderAnalysis(const FactorisedStructure& structure, const Loading& loading,
                                      const SecondOrderOptions& options = {},
                                      const BucklingResult* buckling = nullptr);

// Raises 6 at LocStabilityOverflow, before anything is written, when the
// forces along a member of the result (its extremes and, with stations > 0,
// its Stations) do not fit a stored number, as CheckForcesAlongFit does for
// first-order results.
void CheckSecondOrderFits(const SecondOrderResult& result, int stations = 0);

// The envelope (load_cases.h) of second-order results of one structure, over
// their stored values and member states.
Envelope EnvelopeOfResults(const std::vector<const SecondOrderResult*>& results);

// ------------------------------------------------------------ vibration

struct VibrationMode {
  double CircularFrequency = 0;  // omega
  double Frequency = 0;          // f
  double Period = 0;             // T
  ModeShape Shape;
  double ParticipationX = 0, ParticipationY = 0;  // Gamma of the shape as scaled
  double EffectiveMassX = 0, EffectiveMassY = 0;
};

enum class VibrationStatus {
  Found,
  NoMass,      // no mass moves: none given, or all at restrained degrees of freedom
  FewerModes,  // fewer modes than asked exist (as many as the moving masses allow)
  NotConverged,
  Unstiffened,      // a member's mass moves a DOF that no member stiffens (Held)
  InclinedSupport,  // as BucklingStatus::InclinedSupport (InclinedJoint)
};

struct VibrationOptions {
  int Modes = 1;
  bool AlongMembers = true;  // as BucklingOptions::AlongMembers
  double Tolerance = 1.0E-6;
};

struct VibrationResult {
  VibrationStatus Status = VibrationStatus::Found;
  std::vector<VibrationMode> Modes;  // ascending frequencies
  HeldByNothing Held;                // Unstiffened
  int InclinedJoint = 0;             // InclinedSupport
  double TotalMassX = 0, TotalMassY = 0;
  int SubdividedMembers = 0;
  int Segments = 0;
  int Unknowns = 0;
  int Passes = 0;
  int Steps = 0;
};

// The lowest natural frequencies of the structure with the masses (consistent
// mass matrix). Raises as CriticalLoadFactors, and 5 at LocStabilityFrame for
// masses of another frame (a joint that is not there, members of another
// count) or a negative mass.
VibrationResult NaturalFrequencies(const FactorisedStructure& structure, const FrameMasses& masses,
                                   const VibrationOptions& options = {});

// "consistent": how the mass matrix is formed, as the output says.
constexpr std::string_view MassMatrixKind = "consistent";

}  // namespace kestrel
