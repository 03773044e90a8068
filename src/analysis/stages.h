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
// and diagnostics.cpp checks what they left (ComputeDiagnostics).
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
  bool DecompositionFailed = false;
  int FailedEquation = 0;  // equation whose pivot failed

  // Refusal found by a stage (Solved while none).
  AnalysisStatus Status = AnalysisStatus::Solved;
  std::string Message;
  int RefusedMember = 0;
  int RefusedLoad = 0;
};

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
