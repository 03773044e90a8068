// The analysis engine: from the frame description to joint displacements,
// member end forces and support reactions, in seven stages.
//
// Everything is computed in double precision from the single-precision frame
// and rounded to single precision only where a result is stored in the frame.
// The stages share an AnalysisWork record; AnalyseFrame runs them in order and
// is the one way the dialogue and the command line calculate a frame.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/frame_model.h"

namespace kestrel {

// Where the engine raises run-time errors (05SS, SS = stage * 10 + site).
constexpr int LocAnalysisStorage = 511;      // 7: work storage for the run
constexpr int LocBandTooLarge = 521;         // 7: band larger than the memory available
constexpr int LocBandStorage = 522;          // 7: band storage could not be obtained
constexpr int LocNoBand = 531;               // 5: free degrees of freedom but no band (no members)
constexpr int LocZeroLengthStiffness = 532;  // 11: member of length 0 in the assembly
constexpr int LocStiffnessOverflow = 533;    // 6: stiffness factor not finite
constexpr int LocPivotOverflow = 541;        // 6: pivot not finite
constexpr int LocZeroLengthLoading = 551;    // 11: member of length 0 carrying loads
constexpr int LocLoadingOverflow = 552;      // 6: fixed-end force or load not finite
constexpr int LocSolutionOverflow = 561;     // 6: solution not finite
constexpr int LocZeroLengthFinal = 571;      // 11: member of length 0 in the end forces
constexpr int LocResultOverflow = 572;       // 6: result does not fit a stored number

// The shell's messages 2 and 3.
constexpr std::string_view IncompleteFrameMessage =
    "Frame Description incomplete - Cannot Calculate";
constexpr std::string_view FrameFailsMessage = "BAD INPUT DATA - Frame fails, recheck input";

constexpr int StageCount = 7;
// The status text of stage 1..7, shown while it runs.
std::string_view StageStatusText(int stage);

// A load's start, or start plus length, may pass the member's end by this
// fraction of its length (rounding of typed values) before it is refused.
constexpr double LoadPositionTolerance = 1.0E-5;
// A pivot at or below this fraction of its diagonal entry before the
// decomposition means the frame is a mechanism.
constexpr double PivotTolerance = 1.0E-12;

// Six end values of a member in member axes (1..6): axial, shear, moment at
// end 1, then at end 2.
using EndForces = std::array<double, 7>;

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

// How a calculation ended when it did not raise a run-time error.
enum class AnalysisStatus {
  Solved,
  Incomplete,       // a member end outside 1..JointCount, or storage not sized for the counts
  LoadOffMember,    // a member load does not lie on its member
  PivotFailed,      // stiffness matrix not positive definite (a mechanism)
  UnstiffenedLoad,  // a load on a free degree of freedom that no member stiffens
};

// A degree of freedom by joint and direction (0 X, 1 Y, 2 rotation).
struct DofName {
  int Dof = 0;
  int Joint = 0;
  int Direction = 0;
  friend bool operator==(const DofName&, const DofName&) = default;
};
DofName NameOfDof(int dof);
// "joint 5 rotation", "joint 2 X", ...
std::string DescribeDof(const DofName& dof);

// Sums in global axes: force in X, force in Y, moment about the origin
// (counterclockwise positive).
struct EquilibriumSums {
  double X = 0;
  double Y = 0;
  double Moment = 0;
};

struct AnalysisDiagnostics {
  // Applied joint loads, member loads (their resultants) and support reactions.
  // For a solved frame the three add up to zero.
  EquilibriumSums JointLoads;
  EquilibriumSums MemberLoads;
  EquilibriumSums Reactions;
  // Largest |K*x - load| over the free degrees of freedom divided by the
  // largest |load| there (0 when there is no load), for the double-precision
  // solution before it is rounded.
  double RelativeResidual = 0;
  // Free degrees of freedom that no member stiffens; each got a unit diagonal.
  std::vector<DofName> UnstiffenedDofs;
  // Those of them that carry a load (status UnstiffenedLoad).
  std::vector<DofName> LoadedUnstiffenedDofs;
  // The degree of freedom whose pivot failed (status PivotFailed).
  std::optional<DofName> FailedPivot;
};

struct AnalysisOutcome {
  AnalysisStatus Status = AnalysisStatus::Solved;
  std::string Message;  // the text to show with ShowPanic; empty when solved
  int Member = 0;       // the member refused (Incomplete, LoadOffMember), else 0
  int Load = 0;         // the load refused (LoadOffMember), else 0
  int LastStage = 0;    // the last stage that ran
  AnalysisDiagnostics Diagnostics;
};

// Work values of one calculation, all double precision. Indices from 1 like
// the frame's tables; element 0 is unused.
struct AnalysisWork {
  // Bytes the band may take; negative when the caller knows no limit.
  long long MemoryLimitBytes = -1;

  int JointCount = 0;
  int MemberCount = 0;
  int DofCount = 0;
  int FreeDofCount = 0;
  int BandWidth = 0;
  std::vector<int> RestraintsUpTo;  // 0..DofCount, restrained DOF among 1..d
  std::vector<int> DofOfEquation;   // 1..DofCount
  // Upper band of the free DOF: row e (1..FreeDofCount) starts at
  // (e - 1) * BandWidth, its column c (1..BandWidth) holds K(e, e + c - 1).
  // After DecomposeBand column 1 holds 1 / U(e, e), column c > 1 U(e, e + c - 1).
  std::vector<double> Band;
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

// Reports each stage (1..7) with its status text just before it runs.
using StageObserver = std::function<void(int stage, std::string_view statusText)>;

// Runs the seven stages on the frame: writes SupportRestraintCount,
// FreeDofCount and the result storage (RestraintsUpTo, CombinedLoad,
// SupportJointList, RestrainedJointCount, JointDisplacement, FreeDisplacement,
// MemberFixedEndForce, MemberEndForce, MemberDispForce, SupportReaction); never
// changes an input field. A refusal is returned with its message; stage 1 has
// then cleared the results (except when the storage does not fit the counts).
// memoryLimitBytes is what the machine can give the band (the caller asks the
// system; negative when it cannot tell): a larger band is refused with error 7
// before it is allocated.
// Raises RunTimeError 11 (member of length 0), 6 (a value not finite), 7 (band
// storage), 5 (free degrees of freedom but no members).
AnalysisOutcome AnalyseFrame(FrameModel& frame, const StageObserver& observer = {},
                             long long memoryLimitBytes = -1);

// Runs stage 1..StageCount (the procedures below, in that order) on the frame
// and the work record of the run.
void RunAnalysisStage(int stage, FrameModel& frame, AnalysisWork& work);

// The numbering of stage 1, valid until the next run. d is 1..DofCount.
bool IsRestrained(const AnalysisWork& work, int dof);
// d - RestraintsUpTo(d): the equation of a free DOF, or the free DOF below a restrained one.
int FreeIndex(const AnalysisWork& work, int dof);
// Free DOF take equations 1..FreeDofCount, restrained ones FreeDofCount+1..DofCount,
// both in ascending DOF order.
int EquationNumber(const AnalysisWork& work, int dof);

// Stage 1. Checks that the storage fits the counts, numbers the equations
// (a non-zero restraint flag counts as restrained), places the joint loads,
// lists the supported joints and clears every result of an earlier run; then
// checks every member's ends and loads. Sets work.Status on a refusal.
void InitRestraintsAndLoads(FrameModel& frame, AnalysisWork& work);

// Stage 2. Finds the band width of the free DOF (ends taken in joint order,
// whichever end is named first) and creates the band, all zero. Raises 7 before
// allocating when the band would not fit in work.MemoryLimitBytes.
void SetBandWidth(const FrameModel& frame, AnalysisWork& work);

// The stiffness factors of member m (1..MemberCount). An end counts as pinned
// when its flag is not 0. Raises 11 at location for a member of length 0.
StiffnessFactors MemberStiffnessFactors(const FrameModel& frame, int member, int location);

// Stage 3. Adds every member's stiffness into the band, then gives each free
// DOF that no member stiffens a unit diagonal and lists it.
void AssembleStiffness(const FrameModel& frame, AnalysisWork& work);

// The fixed-end forces (forces of the supports on the member, member axes) of
// one load on a member of length L with the given end conditions: the clamped
// values, with the moment of a pinned end released and carried over.
EndForces FixedEndForces(const MemberLoad& load, double length, bool pinned1, bool pinned2);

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
