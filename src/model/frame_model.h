// The one in-memory description of a plane frame, its analysis storage and the
// values only the frame file carries.
#pragma once

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "core/one_based.h"
#include "core/startup.h"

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

enum LoadKind : int {
  PointLoad = 1,
  UniformLoad = 2,
  IncreasingToEnd2 = 3,
  IncreasingToEnd1 = 4,
  AxialLoad = 5,
};

struct MemberLoad {
  float LoadType = 0;    // a LoadKind, 1 to 5
  float LoadWeight = 0;  // total (resultant) value of the load
  float LoadStart = 0;   // distance from end 1
  float LoadLength = 0;  // loaded length, 0 for point loads
  friend bool operator==(const MemberLoad&, const MemberLoad&) = default;
};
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

// Six end values of a member: axial, shear, moment at end 1, then at end 2 (1..6).
using EndValues = std::array<float, 7>;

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

struct FrameModel {
  // Counts, stored as single-precision numbers like every engineering value.
  float JointCount = 0;
  float MemberCount = 0;
  float SupportedJointCount = 0;
  float SupportRestraintCount = 0;
  float DofCount = 0;
  float FreeDofCount = 0;
  double ElasticModulus = 0;

  ProjectInfo Project;

  // Per joint.
  OneBased<float> JointX = OneBased<float>(15);
  OneBased<float> JointY = OneBased<float>(15);
  // Per degree of freedom (DofsOf).
  OneBased<float> DofRestrained = OneBased<float>(20);  // 0 free, non-zero restrained
  OneBased<float> DofLoad = OneBased<float>(20);
  // Per member.
  OneBased<float> MemberEnd1 = OneBased<float>(20);
  OneBased<float> MemberEnd2 = OneBased<float>(20);
  OneBased<EndPair> MemberPinned = OneBased<EndPair>(20);  // 0 rigid, non-zero pinned
  OneBased<float> MemberInertia = OneBased<float>(20);
  OneBased<float> MemberArea = OneBased<float>(20);
  OneBased<float> MemberLoadCount = OneBased<float>(20);
  OneBased<MemberLoadSet> MemberLoads = OneBased<MemberLoadSet>(20);
  OneBased<float> MemberLength = OneBased<float>(20);
  OneBased<DirectionCosines> MemberDirCos = OneBased<DirectionCosines>(20);
  OneBased<std::string> MemberTag = OneBased<std::string>(20);
  OneBased<float> MemberSpare1 = OneBased<float>(20);
  OneBased<float> MemberSpare2 = OneBased<float>(20);

  // Analysis storage, sized with the frame.
  OneBased<float> SupportJointList = OneBased<float>(15);  // per joint
  OneBased<float> RestraintsUpTo = OneBased<float>(20);    // per degree of freedom
  OneBased<float> CombinedLoad = OneBased<float>(20);
  OneBased<float> SupportReaction = OneBased<float>(20);
  OneBased<float> JointDisplacement = OneBased<float>(20);
  OneBased<float> FreeDisplacement = OneBased<float>(20);  // by equation number
  OneBased<EndValues> MemberEndForce = OneBased<EndValues>(20);
  OneBased<EndValues> MemberFixedEndForce = OneBased<EndValues>(20);
  EndValues MemberDispForce{};
  float RestrainedJointCount = 0;

  // Values only the frame file reads and writes.
  std::string FrameFileName;
  int FileFormatNumber = kestrel::FileFormatNumber;
  int HeaderSpare = 0;
  float AuxRecordCount = 0;
  std::array<AuxRecord, AuxRecordLimit + 1> Aux{};  // records 1..20
};

// The loads member m carries, entries 1..count of its ten slots: MemberLoadCount
// as a whole number, cut to 0..MemberLoadSlots. Every reader of the loads (the
// calculation, the report, the file writer, the copy in the member grid) takes this many.
inline int LoadCountOf(const FrameModel& frame, int member) {
  const long count = WholeNumber(frame.MemberLoadCount[member]);
  return static_cast<int>(count < 0 ? 0 : count > MemberLoadSlots ? MemberLoadSlots : count);
}

inline int JointTotal(const FrameModel& frame) {
  return static_cast<int>(WholeNumber(frame.JointCount));
}
inline int MemberTotal(const FrameModel& frame) {
  return static_cast<int>(WholeNumber(frame.MemberCount));
}
inline int DofTotal(const FrameModel& frame) {
  return static_cast<int>(WholeNumber(frame.DofCount));
}

// Re-creates every per-joint, per-degree-of-freedom and per-member table, the
// analysis storage included, for JointCount, MemberCount and DofCount as they
// stand, all zero (texts empty), and clears MemberDispForce. Counts, project
// texts and the file-only values are left alone. The new storage is obtained
// before the old is released: when it cannot be had, the frame is unchanged and
// the run-time error 7 (out of memory) is raised.
void ResetFrameStorage(FrameModel& frame);

// Writes MemberLength and MemberDirCos of every member from the joint
// coordinates and member ends. A member of length 0 keeps its direction cosines.
// A member whose ends do not name joints 1..JointCount is left as it is.
void ComputeMemberGeometry(FrameModel& frame);
// The same for one member, 1..MemberCount.
void ComputeMemberGeometry(FrameModel& frame, int member);

}  // namespace kestrel
