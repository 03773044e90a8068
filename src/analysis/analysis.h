// The analysis engine: from the frame description to joint displacements,
// member end forces and support reactions, in seven stages. This is what the
// dialogue and the command line call; the stages and their work record are in
// analysis/stages.h.
//
// Axes and signs
// - Global axes: X positive to the right, Y upward; rotations and moments
//   positive counter-clockwise.
// - Member axes: x runs from end 1 to end 2 (MemberDirCos: c and s, the cosine
//   and sine of its angle from global X); y is x turned 90 degrees
//   counter-clockwise. On a member drawn from left to right y points up; on one
//   drawn upward it points to the left (-X).
// - Member loads: a positive LoadWeight acts in +y for the transverse kinds
//   (point, uniform, the two triangles) and in +x, toward end 2, for the axial
//   kind; LoadStart is measured from end 1 along x. Gravity on a member drawn
//   from left to right is therefore negative. A concentrated moment (a kind
//   only a model file holds) is positive counter-clockwise. The kinds in
//   global directions act in +X or +Y for a positive LoadWeight (gravity is
//   negative whichever way the member is drawn); their spread kinds take
//   LoadWeight as an intensity per unit length of the member, or of its
//   projection (horizontal for Y, vertical for X), and resolve it into member
//   axes by the member's direction. Each kind, and what it does, is described
//   once, in model/load_kinds.h.
// - MemberEndForce (m, 1..6) and MemberFixedEndForce: the forces and moments
//   that the joints exert on the member, in member axes: 1 axial (+x), 2 shear
//   (+y), 3 moment (counter-clockwise) at end 1; 4, 5, 6 the same at end 2. A
//   member in tension has a negative axial force at end 1 and a positive one at
//   end 2. A member fixed at both ends under a downward load has positive
//   shears, a positive moment at end 1 and a negative one at end 2.
// - JointDisplacement: translation in X and Y and counter-clockwise rotation
//   (radians) of each joint, in global axes; 0 at a restrained degree of freedom.
// - SupportReaction: the force in X and Y and the moment that the support
//   exerts on the frame at a restrained degree of freedom, in global axes; 0 at
//   a free one. Joint loads, member loads and reactions add up to zero.
// Supports and loads only a model file gives (model/frame_model.h):
// - Springs (DofSpring): stiffness >= 0 at a free degree of freedom, in
//   global X, Y or rotation. Its force on the frame, -k * displacement, is
//   that degree of freedom's SupportReaction, and the joint is listed among
//   the supported joints.
// - Settlements (DofSettlement): the displacement a restrained degree of
//   freedom is given, positive in +X, +Y or counter-clockwise, as
//   JointDisplacement shows it; the reactions and member forces follow.
// - Inclined supports (JointSupportDirection N = (cos, sin) from +X): the
//   joint is held along N and rolls freely across it. Its reaction along N
//   (positive in +N) is InclinedReaction; SupportReaction gives it in X and
//   Y. A settlement there is the support's movement in X and Y; only its part
//   along N moves the joint.
// - Temperature (per member): a uniform change dT lengthens the free member
//   by alpha * dT per length; a gradient dT (the +y face less the -y face)
//   curves it by -alpha * dT / depth, concave toward the cooler face. Held
//   straight between two clamps they give the axial force -E*A*alpha*dT
//   (compression when warmed: MemberEndForce +E*A*alpha*dT at end 1) and the
//   sagging moment +E*I*alpha*dT/depth.
// - Self weight (SelfWeightFactor): SelfWeightFactor * MemberUnitWeight *
//   MemberArea per unit length of the member, in -Y.
// By hand: a member from joint 1 (fixed) to joint 2 (free) along +X, length L,
// with an upward load P at joint 2, has end forces 0, -P, -P*L at end 1 and
// 0, +P, 0 at end 2; the reactions at joint 1 are X 0, Y -P, moment -P*L.
//
// Everything is computed in double precision from the single-precision frame
// and rounded to single precision only where a result is stored in the frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/frame_model.h"

namespace kestrel {

// Where the engine raises run-time errors (05SS, SS = stage * 10 + site). The
// sites of codes 5 and 11 guard stages run on their own: AnalyseFrame refuses
// such frames in stage 1.
constexpr int LocAnalysisStorage = 511;       // 7: work storage for the run
constexpr int LocBandTooLarge = 521;          // 7: band larger than the memory available
constexpr int LocBandStorage = 522;           // 7: band storage could not be obtained
constexpr int LocEquationOrderStorage = 523;  // 7: work storage for the equation order
constexpr int LocNoBand = 531;                // 5: free degrees of freedom but no band (no members)
constexpr int LocZeroLengthStiffness = 532;   // 11: member of length 0 in the assembly
constexpr int LocStiffnessOverflow = 533;     // 6: stiffness factor not finite
constexpr int LocPivotOverflow = 541;         // 6: pivot not finite
constexpr int LocDecompositionStorage = 542;  // 7: work storage of the decomposition
constexpr int LocZeroLengthLoading = 551;     // 11: member of length 0 carrying loads
constexpr int LocLoadingOverflow = 552;       // 6: fixed-end force or load not finite
constexpr int LocSolutionOverflow = 561;      // 6: solution not finite
constexpr int LocZeroLengthFinal = 571;       // 11: member of length 0 in the end forces
constexpr int LocResultOverflow = 572;        // 6: result does not fit a stored number
constexpr int LocDiagnosticsOverflow = 573;   // 6: an equilibrium sum or the residual does not fit

// The shell's messages 2 and 3.
constexpr std::string_view IncompleteFrameMessage =
    "Frame Description incomplete - Cannot Calculate";
constexpr std::string_view FrameFailsMessage = "BAD INPUT DATA - Frame fails, recheck input";
// Said on the results menu and in the printed report while the results held
// are not those of the frame as it stands.
constexpr std::string_view StaleResultsNotice =
    "Results are not those of the frame as it stands - press R";
// A frame with free degrees of freedom and not one member.
constexpr std::string_view NoMembersMessage = "No members stiffen the free joints - recheck input";

constexpr int StageCount = 7;
// The status text of stage 1..7, shown while it runs.
std::string_view StageStatusText(int stage);

// How a calculation ended when it did not raise a run-time error.
enum class AnalysisStatus {
  Solved,
  Incomplete,          // a member end outside 1..JointCount, or storage not sized for the counts
  LoadOffMember,       // a member load does not lie on its member
  ZeroLengthMember,    // a member whose two ends are at one place
  NoMembers,           // free degrees of freedom but no member at all
  PivotFailed,         // stiffness matrix not positive definite (a mechanism)
  UnstiffenedLoad,     // a load on a free degree of freedom that no member stiffens
  SupportRefused,      // a spring or inclined support that cannot be taken (Joint)
  SettlementRefused,   // a settlement at a degree of freedom not restrained (Joint)
  TemperatureRefused,  // a temperature gradient on a member without a depth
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
  // Applied joint loads, member loads (their resultants, self weight among
  // them) and support reactions (the forces of springs among them). For a
  // solved frame the three add up to zero.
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

// The equilibrium sums and the residual are results too, written as the
// others in single precision: raises 6 at location when one does not fit a
// stored number.
void CheckDiagnosticsFit(const AnalysisDiagnostics& diagnostics, int location);

struct AnalysisOutcome {
  AnalysisStatus Status = AnalysisStatus::Solved;
  std::string Message;  // the text to show with ShowPanic; empty when solved
  int Member = 0;       // the member refused (Incomplete, LoadOffMember, ZeroLengthMember,
                        // TemperatureRefused), else 0
  int Load = 0;         // the load refused (LoadOffMember), else 0
  int Joint = 0;        // the joint refused (SupportRefused, SettlementRefused), else 0
  int LastStage = 0;    // the last stage that ran
  AnalysisDiagnostics Diagnostics;
};

// Reports each stage (1..7) with its status text just before it runs.
using StageObserver = std::function<void(int stage, std::string_view statusText)>;

// Whether a load lies on a member of the length, as the engine checks it
// before a calculation: its start, and a distributed load's end, within the
// member, give or take LoadPositionTolerance of its length. A load of a kind
// that contributes nothing lies anywhere.
bool LoadLiesOnMember(const MemberLoad& load, double length);

// Runs the seven stages on the frame: writes SupportRestraintCount,
// FreeDofCount and the result storage (RestraintsUpTo, CombinedLoad,
// SupportJointList, RestrainedJointCount, JointDisplacement, FreeDisplacement,
// MemberFixedEndForce, MemberEndForce, MemberDispForce, SupportReaction); never
// changes an input field. A refusal is returned with its message; stage 1 has
// then cleared the results (except when the storage does not fit the counts).
// memoryLimitBytes is what the machine can give the band (the caller asks the
// system; negative when it cannot tell): a larger band is refused with error 7
// before it is allocated. A member of length 0 and a frame without members
// that has free degrees of freedom are refused before any band is formed.
// Raises RunTimeError 6 (a value not finite, or a result, equilibrium sum or
// the residual beyond a stored number) or 7 (work or band storage).
AnalysisOutcome AnalyseFrame(FrameModel& frame, const StageObserver& observer = {},
                             long long memoryLimitBytes = -1);

}  // namespace kestrel
