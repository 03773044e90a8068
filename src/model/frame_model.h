// The one in-memory description of a plane frame, its analysis storage and the
// values only the frame file carries.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/one_based.h"
#include "core/startup.h"
#include "model/load_kinds.h"

namespace kestrel {

// The degrees of freedom of joint j: 3j - 2 (X), 3j - 1 (Y), 3j (rotation).
struct JointDofs {
  int X;
  int Y;
  int Rotation;
};
constexpr JointDofs DofsOf(int joint) { return {3 * joint - 2, 3 * joint - 1, 3 * joint}; }
// The joint that owns degree of freedom d, and its direction 0 (X), 1 (Y), 2 (rotation).
constexpr int JointOfDof(int dof) { return (dof + 2) / 3; }
constexpr int DirectionOfDof(int dof) { return (dof + 2) % 3; }

// A stored whole-number value (count, joint number, load type) as an index:
// the nearest whole number, ties to even.
inline long WholeNumber(float value) { return std::lrint(value); }
inline long WholeNumber(double value) { return std::lrint(value); }

constexpr int MemberLoadSlots = 10;  // load entries kept per member
constexpr int MaxMemberLoads = 7;    // loads a member may carry on entry
constexpr int AuxRecordLimit = 20;

using MemberLoadSet = std::array<MemberLoad, MemberLoadSlots + 1>;  // entries 1..10

struct EndPair {
  float End1 = 0;
  float End2 = 0;
  friend bool operator==(const EndPair&, const EndPair&) = default;
};

struct DirectionCosines {
  float Cos = 0;  // (X of end 2 - X of end 1) / length
  float Sin = 0;  // (Y of end 2 - Y of end 1) / length
  friend bool operator==(const DirectionCosines&, const DirectionCosines&) = default;
};

// These records value-initialise to zero in every member, so their tables may
// be taken zeroed from the system.
template <>
inline constexpr bool ZeroBitsAreValueInitialised<MemberLoad> = true;
template <>
inline constexpr bool ZeroBitsAreValueInitialised<EndPair> = true;
template <>
inline constexpr bool ZeroBitsAreValueInitialised<DirectionCosines> = true;

// Six end values of a member: axial, shear, moment at end 1, then at end 2 (1..6).
using EndValues = std::array<float, 7>;
enum EndValueIndex : int {
  AxialEnd1 = 1,
  ShearEnd1 = 2,
  MomentEnd1 = 3,
  AxialEnd2 = 4,
  ShearEnd2 = 5,
  MomentEnd2 = 6,
};

struct ProjectInfo {
  std::string ProjectName;                // at most 40 characters
  std::string ProjectLocation;            // 40
  std::string ProjectCode;                // 20
  std::string DesignerName;               // 20
  std::string ProjectDate;                // 15
  std::string FirmName{DefaultFirmName};  // 51
  std::string FrameDesignation;           // 20
  friend bool operator==(const ProjectInfo&, const ProjectInfo&) = default;
};

struct AuxRecord {
  std::string AuxText1, AuxText2, AuxText3;
  float AuxValue1 = 0, AuxValue2 = 0, AuxValue3 = 0, AuxValue4 = 0;
  friend bool operator==(const AuxRecord&, const AuxRecord&) = default;
};

// The kinds of per-item table, by the count that sizes them.
enum class TableKind { Joint, Dof, Member };
// What a table holds: the frame as described (entered, read from a file, or the
// member geometry derived from those), or the results of the last calculation.
enum class TableRole { Description, Result };

struct TableInfo {
  std::string_view Name;
  TableKind Kind;
  TableRole Role;
};

// Items each table holds at program start, before any frame has been sized.
constexpr std::size_t InitialItems(TableKind kind) { return kind == TableKind::Joint ? 15 : 20; }

// Supports, loads and member values beyond those of frame files and the
// dialogue (only a model file fills them; 0 everywhere in a frame of theirs,
// where they change nothing):
// - JointSupportDirection: the direction (cos, sin from +X) in which an
//   inclined support holds joint j, which rolls freely across it; 0, 0 for
//   none. Its reaction along that direction is InclinedReaction.
// - DofSpring: the stiffness of an elastic support of degree of freedom d,
//   force (or moment) per unit displacement (or rotation), 0 for none.
// - DofSettlement: the displacement prescribed at restrained degree of
//   freedom d (a settlement, a rotation); at a joint with an inclined support
//   its X and Y are how far the support moves.
// - MemberUnitWeight: weight per unit volume of the member, for its self
//   weight (SelfWeightFactor times unit weight times area, per length, in -Y).
// - MemberThermalCoeff, MemberDepth: the coefficient of thermal expansion and
//   the depth of the section across y, for its temperature loads.
// - MemberTempChange: a uniform change of the member's temperature.
// - MemberTempGradient: the temperature of its +y face less that of its -y
//   face, varying linearly through the depth.

// Every per-joint, per-degree-of-freedom and per-member table of the frame,
// listed here and nowhere else. X(Kind, Type, Name, Role) declares
// OneBased<Type> Name in FrameModel; ForEachTable hands each one to its caller.
// Sizing (SizeFrame), the storage check (StorageFitsCounts) and the tests' frame
// comparisons all go through ForEachTable, so a table added to this list is
// sized, checked and compared with no other edit.
#define KESTREL_FRAME_TABLES(X)                                            \
  /* Per joint. */                                                         \
  X(Joint, float, JointX, Description)                                     \
  X(Joint, float, JointY, Description)                                     \
  X(Joint, float, SupportJointList, Result)                                \
  X(Joint, DirectionCosines, JointSupportDirection, Description)           \
  X(Joint, float, InclinedReaction, Result)                                \
  /* Per degree of freedom (DofsOf). */                                    \
  X(Dof, float, DofRestrained, Description) /* 0 free, else restrained */  \
  X(Dof, float, DofLoad, Description)                                      \
  X(Dof, float, DofSpring, Description)                                    \
  X(Dof, float, DofSettlement, Description)                                \
  X(Dof, float, RestraintsUpTo, Result)                                    \
  X(Dof, float, CombinedLoad, Result) /* equations in DOF order */         \
  X(Dof, float, SupportReaction, Result)                                   \
  X(Dof, float, JointDisplacement, Result)                                 \
  X(Dof, float, FreeDisplacement, Result) /* equations in DOF order */     \
  /* Per member. */                                                        \
  X(Member, float, MemberEnd1, Description)                                \
  X(Member, float, MemberEnd2, Description)                                \
  X(Member, EndPair, MemberPinned, Description) /* 0 rigid, else pinned */ \
  X(Member, float, MemberInertia, Description)                             \
  X(Member, float, MemberArea, Description)                                \
  X(Member, float, MemberLoadCount, Description)                           \
  X(Member, MemberLoadSet, MemberLoads, Description)                       \
  X(Member, std::vector<MemberLoad>, MemberLoadsBeyond, Description)       \
  X(Member, float, MemberLength, Description)                              \
  X(Member, DirectionCosines, MemberDirCos, Description)                   \
  X(Member, std::string, MemberTag, Description)                           \
  X(Member, float, MemberSpare1, Description)                              \
  X(Member, float, MemberSpare2, Description)                              \
  X(Member, float, MemberUnitWeight, Description)                          \
  X(Member, float, MemberThermalCoeff, Description)                        \
  X(Member, float, MemberDepth, Description)                               \
  X(Member, float, MemberTempChange, Description)                          \
  X(Member, float, MemberTempGradient, Description)                        \
  X(Member, EndValues, MemberEndForce, Result)                             \
  X(Member, EndValues, MemberFixedEndForce, Result)

struct FrameModel {
  // Counts, stored as single-precision numbers like every engineering value.
  // JointCount, MemberCount and DofCount size the tables and change only with
  // them (SizeFrame).
  float JointCount = 0;
  float MemberCount = 0;
  float SupportedJointCount = 0;
  float SupportRestraintCount = 0;
  float DofCount = 0;
  float FreeDofCount = 0;
  double ElasticModulus = 0;

  ProjectInfo Project;

  // The factor on the members' self weight in this frame's loads, 0 for none
  // (only a model file sets it).
  float SelfWeightFactor = 0;

  // The tables of the list above, per joint, per degree of freedom, per member.
#define KESTREL_DECLARE_TABLE(kind, type, name, role) \
  OneBased<type> name = OneBased<type>(InitialItems(TableKind::kind));
  KESTREL_FRAME_TABLES(KESTREL_DECLARE_TABLE)
#undef KESTREL_DECLARE_TABLE

  // Analysis work values kept with the frame.
  EndValues MemberDispForce{};
  float RestrainedJointCount = 0;

  // False until SizeFrame first sizes the tables for counts (a new frame is
  // started or a file is read): at program start there is no frame yet, and
  // nothing to save.
  bool HasFrame = false;

  // Values only the frame file reads and writes.
  std::string FrameFileName;
  int FileFormatNumber = kestrel::FileFormatNumber;
  int HeaderSpare = 0;
  float AuxRecordCount = 0;
  std::array<AuxRecord, AuxRecordLimit + 1> Aux{};  // records 1..20
};

// Calls visit(&FrameModel::Name, TableInfo) for every table of the list, in its
// order: (frame.*table) is then the table itself.
template <class Visit>
void ForEachTable(Visit&& visit) {
#define KESTREL_VISIT_TABLE(kind, type, name, role) \
  visit(&FrameModel::name, TableInfo{#name, TableKind::kind, TableRole::role});
  KESTREL_FRAME_TABLES(KESTREL_VISIT_TABLE)
#undef KESTREL_VISIT_TABLE
}

#undef KESTREL_FRAME_TABLES

// Counts as numbers of items. A count is stored as a float and need not be
// whole, so every count the program sizes tables by or loops over goes through
// this one family.

// Items a table may hold: three degrees of freedom per joint stay inside an int.
constexpr int MaxTableItems = INT_MAX / 3;

// A stored count as a number of items: its nearest whole number, ties to even;
// 0 for a count that is not a finite positive number; at most MaxTableItems.
inline int ItemTotal(float count) {
  if (!(count > 0) || !std::isfinite(count)) return 0;
  if (count >= static_cast<float>(MaxTableItems)) return MaxTableItems;
  return static_cast<int>(WholeNumber(count));
}

inline int JointTotal(const FrameModel& frame) { return ItemTotal(frame.JointCount); }
inline int MemberTotal(const FrameModel& frame) { return ItemTotal(frame.MemberCount); }
inline int DofTotal(const FrameModel& frame) { return ItemTotal(frame.DofCount); }

// The loads member m (1..MemberTotal) carries: MemberLoadCount, cut to the
// entries its ten slots and MemberLoadsBeyond hold. Frame files and the dialogue
// never fill MemberLoadsBeyond, so for their frames this is at most
// MemberLoadSlots; only a model file gives a member more loads. Every reader of
// the loads (the calculation, the report, the file writer, the copy in the
// member grid) takes this many, load n (1..LoadTotal) through MemberLoadAt.
inline int LoadTotal(const FrameModel& frame, int member) {
  const std::size_t beyond = frame.MemberLoadsBeyond[member].size();
  const int held = beyond < static_cast<std::size_t>(MaxTableItems)
                       ? MemberLoadSlots + static_cast<int>(beyond)
                       : MaxTableItems;
  return std::min(ItemTotal(frame.MemberLoadCount[member]), held);
}

// Load n (1..LoadTotal) of member m: a slot up to MemberLoadSlots, beyond them
// an entry of MemberLoadsBeyond.
inline const MemberLoad& MemberLoadAt(const FrameModel& frame, int member, int n) {
  if (n <= MemberLoadSlots) return frame.MemberLoads[member][static_cast<std::size_t>(n)];
  return frame.MemberLoadsBeyond[member][static_cast<std::size_t>(n - MemberLoadSlots - 1)];
}
inline MemberLoad& MemberLoadAt(FrameModel& frame, int member, int n) {
  if (n <= MemberLoadSlots) return frame.MemberLoads[member][static_cast<std::size_t>(n)];
  return frame.MemberLoadsBeyond[member][static_cast<std::size_t>(n - MemberLoadSlots - 1)];
}

// Gives member m exactly these loads, in this order: the first ten in its
// slots (those after them cleared), the rest in MemberLoadsBeyond, and
// MemberLoadCount their number. Raises 7 when the storage cannot be had.
void SetMemberLoads(FrameModel& frame, int member, std::span<const MemberLoad> loads);

// The self weight of member m (1..MemberTotal) as the load it puts on it: a
// uniform load in -Y of SelfWeightFactor * MemberUnitWeight * MemberArea per
// unit length over the whole member; nothing when that is 0.
std::optional<MemberLoad> SelfWeightOf(const FrameModel& frame, int member);

// True when joint j (1..JointTotal) has a support of any kind: a restraint, a
// spring or an inclined support.
bool JointIsSupported(const FrameModel& frame, int joint);

// The items every table of a kind must hold for the frame's counts: JointTotal,
// MemberTotal, and for the degrees of freedom DofTotal and three per joint.
int ItemsOfKind(const FrameModel& frame, TableKind kind);

// True when the counts name numbers of items (none below zero) and every table
// of the list holds at least the items of its kind. The engine refuses a frame
// that fails it; readers that index the tables by the counts assert it.
bool StorageFitsCounts(const FrameModel& frame);

// The counts that size the frame's tables.
struct FrameCounts {
  float JointCount = 0;
  float MemberCount = 0;
  float DofCount = 0;
};

// Bytes the tables of a frame of these counts take (their items, not what
// their items hold elsewhere, such as long texts or loads beyond the slots).
long long FrameStorageBytes(const FrameCounts& counts);

// Gives the frame the size of the counts: builds every table of the list anew
// for them, all zero (texts empty), and only then commits JointCount,
// MemberCount, DofCount and the tables together; clears MemberDispForce and sets
// HasFrame. All new storage is obtained before anything changes: when it cannot
// be had (a count of MaxTableItems or more among them), run-time error 7 (out of
// memory) is raised and the frame is exactly as it was. The other counts, the
// project texts and the file-only values are left alone.
void SizeFrame(FrameModel& frame, const FrameCounts& counts);

// SizeFrame for JointCount, MemberCount and DofCount as they stand: every table
// re-created, all zero, and MemberDispForce cleared.
void ResetFrameStorage(FrameModel& frame);

// The length and direction cosines of a member from (x1, y1) to (x2, y2), as
// ComputeMemberGeometry stores them: computed in double precision from the
// single-precision coordinates and rounded once. A member of length 0 has
// direction cosines 0, 0.
struct MemberGeometry {
  float Length = 0;
  DirectionCosines DirCos;
};
MemberGeometry GeometryBetween(float x1, float y1, float x2, float y2);

// A 64-bit digest of what the calculation reads and writes: the counts, the
// modulus, the self-weight factor, every table of the list (the description
// and the results) and the analysis values kept with the frame. The project texts and the values
// only the frame file carries are left out. A command that leaves the digest as it was has changed
// neither the input nor the results (but for a chance of one in 2^64); -0 and 0 count as the same
// number.
std::uint64_t CalculationDigest(const FrameModel& frame);

// Writes MemberLength and MemberDirCos of every member from the joint
// coordinates and member ends. A member of length 0 keeps its direction cosines.
// A member whose ends do not name joints 1..JointCount is left as it is.
void ComputeMemberGeometry(FrameModel& frame);
// The same for one member, 1..MemberCount.
void ComputeMemberGeometry(FrameModel& frame, int member);

}  // namespace kestrel
