// The seven stages of the calculation and the work record they share. AnalyseFrame
// (analysis.h) runs them in order; tests and benchmarks may run them one by one.
// Each stage is found in the file named after it:
//   1 restraints_and_loads.cpp  InitRestraintsAndLoads, the equation numbering
//   2 equation_order.cpp        OrderEquations, then
//     band_width.cpp            SetBandWidth
//   3 member_stiffness.cpp      MemberStiffnessFactors, AssembleStiffness
//   4 band_solver.cpp           DecomposeBand (band_solver.h)
//   5 member_loading.cpp        StoreMemberLoading (FixedEndForces of each load)
//   6 band_solver.cpp           SolveBand (band_solver.h)
//   7 final_calculations.cpp    FinalCalculations
// and diagnostics.cpp checks what they left (ComputeDiagnostics). The
// supports beyond restraints (springs, settlements, inclined supports) are in
// supports.cpp, which stages 1, 3, 5 and 7 call.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/band_storage.h"
#include "core/interrupt.h"
#include "model/frame_model.h"

namespace kestrel {

// A load's start, or start plus length, may pass the member's end by this
// fraction of its length (rounding of typed values) before it is refused.
constexpr double LoadPositionTolerance = 1.0E-5;
// A pivot at or below this fraction of its diagonal entry before the
// decomposition means the frame is a mechanism.
constexpr double PivotTolerance = 1.0E-12;

// Six end values of a member in member axes (1..6, indexed as EndValues):
// axial, shear, moment at end 1, then at end 2; those of one load are its
// fixed-end forces (FixedEndForces, model/load_kinds.h).
using EndForces = LoadEndForces;

// The seven stiffness factors of one member, its pinned ends taken into account.
struct StiffnessFactors {
  double AxialStiffness = 0;  // E*A/L
  double RotStiffEnd1 = 0;    // moment at end 1 per unit rotation of end 1
  double RotStiffEnd2 = 0;
  double CarryOverStiff = 0;  // moment at one end per unit rotation of the other
  double ShearRotEnd1 = 0;    // (CarryOverStiff + RotStiffEnd1) / L
  double ShearRotEnd2 = 0;
  double ShearStiffness = 0;  // (ShearRotEnd2 + ShearRotEnd1) / L
};

// An inclined support's axes at a joint: it holds the joint along N (a unit
// vector in global axes) and lets it roll along T = (N.Y, -N.X). The joint's
// X and Y equations are then those of T and N, and N is restrained.
struct SupportAxes {
  bool Inclined = false;
  double Nx = 0;
  double Ny = 0;
};

// Work values of one calculation, all double precision. Indices from 1 like
// the frame's tables; element 0 is unused.
struct AnalysisWork {
  // Bytes the band may take; negative when the caller knows no limit.
  long long MemoryLimitBytes = -1;
  // Whether stage 2 may choose the order of the equations (OrderEquations);
  // off, the free DOF keep ascending DOF order. For tests that compare the two.
  bool ReorderEquations = true;

  int JointCount = 0;
  int MemberCount = 0;
  int DofCount = 0;
  int FreeDofCount = 0;
  int BandWidth = 0;
  std::vector<int> RestraintsUpTo;  // 0..DofCount, restrained DOF among 1..d
  // Per joint (1..JointCount), what the order chosen in stage 2 adds to the
  // equation numbers its free DOF take in ascending DOF order; empty while
  // that order is kept. A joint's free DOF stay together, X, Y, rotation.
  std::vector<int> EquationShift;
  std::vector<int> DofOfEquation;  // 1..DofCount
  // The upper band of the stiffness matrix of the free DOF, FreeDofCount rows
  // of BandWidth entries, laid out as band_kernel.h describes (BandIndex).
  BandStorage Band;
  std::vector<double> CombinedLoad;       // 1..DofCount by equation number
  std::vector<double> FreeDisplacement;   // 1..FreeDofCount by equation number
  std::vector<double> JointDisplacement;  // 1..DofCount
  std::vector<double> SupportReaction;    // 1..DofCount
  std::vector<double> MemberForceSum;     // 1..DofCount: global end forces of the displacements
  std::vector<EndForces> MemberFixedEndForce;  // 1..MemberCount
  std::vector<EndForces> MemberEndForce;       // 1..MemberCount
  std::vector<int> UnstiffenedEquations;       // free equations given the unit diagonal
  // Supports beyond restraints, each empty when the frame has none of its
  // kind: per joint (1..JointCount) its inclined support; per DOF
  // (1..DofCount) its spring stiffness in global directions and, for the
  // case being solved, the displacement prescribed at a restrained DOF in its
  // equation's axes (along N at an inclined support, 0 along T).
  std::vector<SupportAxes> Inclined;
  std::vector<double> Spring;
  std::vector<double> Settlement;
  // By DOF, what StoreSettlementLoads took off the loads of the free DOF:
  // the part of MemberForceSum there that the prescribed displacements give.
  std::vector<double> SettlementForce;
  bool DecompositionFailed = false;
  int FailedEquation = 0;  // equation whose pivot failed

  // Refusal found by a stage (Solved while none).
  AnalysisStatus Status = AnalysisStatus::Solved;
  std::string Message;
  int RefusedMember = 0;
  int RefusedLoad = 0;
  int RefusedJoint = 0;
};

// Sets a refusal: status, message and what it names.
void RefuseRun(AnalysisWork& work, AnalysisStatus status, std::string message, int member = 0,
               int load = 0, int joint = 0);

// Runs stage 1..StageCount (the procedures below, in that order) on the frame
// and the work record of the run.
void RunAnalysisStage(int stage, FrameModel& frame, AnalysisWork& work);

// The numbering of stages 1 and 2, valid until the next run. d is 1..DofCount.
// Stage 1 numbers the free DOF in ascending DOF order; stage 2 may then put
// the joints in another order (EquationShift), and these follow it.
bool IsRestrained(const AnalysisWork& work, int dof);
// The free DOF up to and including d in the equation order: the equation of
// a free DOF, or the free DOF before a restrained one. In ascending DOF order
// d - RestraintsUpTo(d).
int FreeIndex(const AnalysisWork& work, int dof);
// Free DOF take equations 1..FreeDofCount (FreeIndex), restrained ones
// FreeDofCount+1..DofCount in ascending DOF order.
int EquationNumber(const AnalysisWork& work, int dof);
// The equation of d with the free DOF in ascending DOF order, whatever order
// stage 2 chose: the numbering of the frame's CombinedLoad and FreeDisplacement.
int DofOrderEquation(const AnalysisWork& work, int dof);

// True when the load lies on a member of the given length: its start, and for
// the distributed kinds its end, within the member up to LoadPositionTolerance
// of its length. A load of no kind (type 0) lies anywhere. Stage 1 refuses a
// frame with a load for which this is false.
bool LoadLiesOnMember(const MemberLoad& load, double length);

// Stage 1. Checks that the storage fits the counts, numbers the equations
// (a non-zero restraint flag counts as restrained), places the joint loads,
// lists the supported joints and clears every result of an earlier run; then
// refuses free degrees of freedom without members, and checks every member's
// ends, length and loads. Sets work.Status on a refusal.
void InitRestraintsAndLoads(FrameModel& frame, AnalysisWork& work);

// The part of stage 1 that belongs to the frame's loads, on the numbering
// already in work (InitRestraintsAndLoads ends with it; load cases of one
// structure run it for each further case): clears the work results, places the
// joint loads, writes the frame's numbering, support list and cleared results,
// and checks the members and their loads. Sets work.Status on a refusal.
void PlaceCaseLoads(FrameModel& frame, AnalysisWork& work);

// ------------------------------------------------------------------ supports

// Stage 1, before the numbering: the inclined supports and springs of the
// frame into work.Inclined and work.Spring (left empty when it has none).
void GatherSupports(const FrameModel& frame, AnalysisWork& work);

// Whether the DOF is restrained as the numbering takes it: a non-zero
// restraint flag, or the Y equation (along N) of a joint with an inclined support.
bool HeldBySupport(const FrameModel& frame, const AnalysisWork& work, int dof);

// Whether joint j has an inclined support.
inline bool IsInclined(const AnalysisWork& work, int joint) {
  return !work.Inclined.empty() && work.Inclined[static_cast<std::size_t>(joint)].Inclined;
}

// A force or displacement (x, y) in global axes at joint j, turned into the
// axes of its equations (T, N at an inclined support; unchanged elsewhere),
// and back.
void ToEquationAxes(const AnalysisWork& work, int joint, double& x, double& y);
void ToGlobalAxes(const AnalysisWork& work, int joint, double& x, double& y);

// Part of stage 1 for each case, after CheckMembers: refuses (work.Status,
// naming the joint) an inclined support at a joint restrained in X or Y, a
// spring that is negative or not finite or at a restrained DOF, and a
// settlement at a DOF that is not restrained; then fills work.Settlement.
void PlaceSupports(const FrameModel& frame, AnalysisWork& work);

// Stage 3, after the members: adds the springs to the diagonal of their free
// DOF (at an inclined support, what acts along T).
void AssembleSprings(AnalysisWork& work);

// Stage 5: the forces the prescribed displacements put on the free DOF
// through the members, taken off their loads and kept in SettlementForce.
void StoreSettlementLoads(const FrameModel& frame, AnalysisWork& work);

// K * x at free DOF d for the solution x of the free DOF alone: the stiffness
// forces of stage 7 there less what the prescribed displacements give.
inline double SolutionForce(const AnalysisWork& work, int dof) {
  return work.SettlementForce.empty() ? work.MemberForceSum[static_cast<std::size_t>(dof)]
                                      : work.MemberForceSum[static_cast<std::size_t>(dof)] -
                                            work.SettlementForce[static_cast<std::size_t>(dof)];
}

// The member-axis end forces of member m per unit global end displacement
// (rows and columns 1..6 in the local DOF order), for its factors and
// direction.
using EndForceMatrix = std::array<std::array<double, 7>, 7>;
EndForceMatrix MemberEndForceMatrix(const StiffnessFactors& f, double c, double s);

// The fixed-end forces of member m's temperature loads (a uniform change:
// axial; a gradient: end moments E*I*alpha*dT/depth, pinned ends released),
// all 0 when it has none.
EndForces TemperatureFixedEndForces(const FrameModel& frame, int member);

// Stage 2, first step. Unless work.ReorderEquations is off, orders the joints
// so that the band is narrow whatever their numbering: of reverse
// Cuthill-McKee on the joints joined by members (each connected part started
// from a joint at the far end of it) and the sweeps floor by floor and column
// line by column line, takes the narrowest band, and only when it is narrower
// than that of ascending DOF order: sets EquationShift and renumbers
// DofOfEquation and CombinedLoad(1..FreeDofCount) to it. Time and storage in
// proportion to joints plus members. Raises 7 when its work storage cannot be
// had.
void OrderEquations(const FrameModel& frame, AnalysisWork& work);

// The band width of the free DOF in the equation order: the largest demand of
// a member, taken from the end whose equations come first (in ascending DOF
// order the lower joint, whichever end is named first).
int BandWidthOf(const FrameModel& frame, const AnalysisWork& work);

// Stage 2. Sets the band width (BandWidthOf) and creates the band, all zero.
// Raises 7 before allocating when the band would not fit in
// work.MemoryLimitBytes.
void SetBandWidth(const FrameModel& frame, AnalysisWork& work);

// The stiffness factors of member m (1..MemberCount). An end counts as pinned
// when its flag is not 0. Raises 11 at location for a member of length 0.
StiffnessFactors MemberStiffnessFactors(const FrameModel& frame, int member, int location);

// Stage 3. Adds every member's stiffness into the band, then gives each free
// DOF that no member stiffens a unit diagonal and lists it.
void AssembleStiffness(const FrameModel& frame, AnalysisWork& work);

// Stage 5. Sums the fixed-end forces of every member's loads into
// MemberFixedEndForce and subtracts their global components from the load
// vector; then refuses (work.Status) when a free DOF without stiffness carries
// a load.
void StoreMemberLoading(FrameModel& frame, AnalysisWork& work);

// Stage 7. Joint displacements, member end forces and support reactions, in
// double precision; every value is checked (6) before any is stored.
void FinalCalculations(FrameModel& frame, AnalysisWork& work);

// Equilibrium sums and residual of a solved frame; the unstiffened and failed
// degrees of freedom of any run.
AnalysisDiagnostics ComputeDiagnostics(const FrameModel& frame, const AnalysisWork& work);

}  // namespace kestrel
