// Stage 1: the restraint list, the equation numbering and the joint loads, and
// the checks of the members before any band is formed.
#include <string>
#include <utility>
#include <vector>

#include "analysis/stages.h"
#include "analysis/stored_value.h"
#include "core/allocation.h"
#include "core/errors.h"

namespace kestrel {
namespace {

// Numbers the degrees of freedom of a frame so that the free ones take the first equations and the
// restrained ones the last, then places one load case on that numbering and refuses input the
// later stages cannot work with. InitRestraintsAndLoads builds the running count RestraintsUpTo,
// from which the numbering functions derive their answers, and ends in PlaceCaseLoads. That can
// run again alone for a further case, since it leaves the numbering untouched. A refusal is
// recorded in work by RefuseRun, not thrown, so work.Status has to be read before going on. Tables
// count from 1, hence the extra element 0 that Fill adds.
template <class T>
void Fill(std::vector<T>& table, std::size_t count, const T& value = T{}) {
  table.assign(count + 1, value);
}

// Free degrees of freedom need members to stiffen them; every member must join
// two described joints, have a length and carry its loads on itself. Refused
// here, before any band is formed, rather than divided by in a later stage.
void CheckMembers(const FrameModel& frame, AnalysisWork& work) {
  if (work.MemberCount == 0 && work.FreeDofCount > 0) {
    RefuseRun(work, AnalysisStatus::NoMembers, std::string(NoMembersMessage));
    return;
  }
  // The ends of all members are checked before any length or load, so a bad joint number in the
  // last member is reported ahead of a zero length in the first.
  for (int m = 1; m <= work.MemberCount; ++m) {
    const long end1 = WholeNumber(frame.MemberEnd1[m]);
    const long end2 = WholeNumber(frame.MemberEnd2[m]);
    if (end1 < 1 || end1 > work.JointCount || end2 < 1 || end2 > work.JointCount) {
      RefuseRun(work, AnalysisStatus::Incomplete, std::string(IncompleteFrameMessage), m);
      return;
    }
  }
  for (int m = 1; m <= work.MemberCount; ++m) {
    const double length = frame.MemberLength[m];
    if (length == 0) {
      RefuseRun(work, AnalysisStatus::ZeroLengthMember,
                "Member " + std::to_string(m) + " has zero length - recheck input", m);
      return;
    }
    // Without a gradient or a thermal coefficient there is no thermal end moment, so the depth may
    // stay 0. The negated comparison also refuses a depth that is not a number.
    if (frame.MemberTempGradient[m] != 0 && frame.MemberThermalCoeff[m] != 0 &&
        !(frame.MemberDepth[m] > 0)) {
      RefuseRun(work, AnalysisStatus::TemperatureRefused,
                "Member " + std::to_string(m) +
                    ": a temperature gradient needs the depth of its section - recheck input",
                m);
      return;
    }
    const int loads = LoadTotal(frame, m);
    for (int n = 1; n <= loads; ++n) {
      if (!LoadLiesOnMember(MemberLoadAt(frame, m, n), length)) {
        RefuseRun(work, AnalysisStatus::LoadOffMember,
                  "Member " + std::to_string(m) + ": load " + std::to_string(n) +
                      " lies outside the member - recheck input",
                  m, n);
        return;
      }
    }
  }
}

}  // namespace

// Overwrites whatever refusal was there, and arguments left out reset their fields to 0. The
// checks return right after calling it, so the first fault found is the one reported.
void RefuseRun(AnalysisWork& work, AnalysisStatus status, std::string message, int member, int load,
               int joint) {
  work.Status = status;
  work.Message = std::move(message);
  work.RefusedMember = member;
  work.RefusedLoad = load;
  work.RefusedJoint = joint;
}

bool LoadLiesOnMember(const MemberLoad& load, double length) {
  const LoadKindInfo* kind = FindLoadKind(load.LoadType);
  if (kind == nullptr) return true;  // contributes nothing
  // On a member of length 10 the slack is 0.0001: a start at 10.00005 passes, one at 10.001 does
  // not.
  const double slack = LoadPositionTolerance * length;
  const double start = load.LoadStart;
  if (start < -slack || start > length + slack) return false;
  if (!UsesLength(*kind)) return true;
  const double span = load.LoadLength;
  return span >= -slack && start + span <= length + slack;
}

// The running count steps up exactly at a restrained DOF. Element 0 holds 0, which makes the
// comparison work for DOF 1 as well.
bool IsRestrained(const AnalysisWork& work, int dof) {
  return work.RestraintsUpTo[dof] != work.RestraintsUpTo[dof - 1];
}

int FreeIndex(const AnalysisWork& work, int dof) {
  const int shift = work.EquationShift.empty() ? 0 : work.EquationShift[JointOfDof(dof)];
  return dof - work.RestraintsUpTo[dof] + shift;
}

// With joint 1 fully fixed and joint 2 free, FreeDofCount is 3: DOF 4 gets equation 4 - 3 = 1, and
// DOF 2 gets 3 + 2 = 5.
int EquationNumber(const AnalysisWork& work, int dof) {
  return IsRestrained(work, dof) ? work.FreeDofCount + work.RestraintsUpTo[dof]
                                 : FreeIndex(work, dof);
}

int DofOrderEquation(const AnalysisWork& work, int dof) {
  return IsRestrained(work, dof) ? work.FreeDofCount + work.RestraintsUpTo[dof]
                                 : dof - work.RestraintsUpTo[dof];
}

void InitRestraintsAndLoads(FrameModel& frame, AnalysisWork& work) {
  work.Status = AnalysisStatus::Solved;
  work.Message.clear();
  work.RefusedMember = work.RefusedLoad = work.RefusedJoint = 0;
  work.DecompositionFailed = false;
  work.FailedEquation = 0;
  work.BandWidth = 0;
  // FreeIndex adds this shift, so one left from an earlier run would misplace the entries of
  // DofOfEquation below.
  work.EquationShift.clear();
  work.UnstiffenedEquations.clear();
  if (!StorageFitsCounts(frame)) {
    RefuseRun(work, AnalysisStatus::Incomplete, std::string(IncompleteFrameMessage));
    return;
  }
  const int joints = JointTotal(frame);
  const int members = MemberTotal(frame);
  // Three per joint, whatever DofCount holds; the storage check makes sure they are there.
  const int dofs = DofsOf(joints).Rotation;
  work.JointCount = joints;
  work.MemberCount = members;
  work.DofCount = dofs;
  const auto d = static_cast<std::size_t>(dofs);
  AllocateOrRaise(LocAnalysisStorage, [&] {
    Fill(work.RestraintsUpTo, d, 0);
    Fill(work.DofOfEquation, d, 0);
  });

  // Has to follow the counts, which bound its loops, and precede HeldBySupport, which reads
  // work.Inclined.
  GatherSupports(frame, work);
  for (int dof = 1; dof <= dofs; ++dof) {
    const int restrained = HeldBySupport(frame, work, dof) ? 1 : 0;
    work.RestraintsUpTo[dof] = work.RestraintsUpTo[dof - 1] + restrained;
  }
  // Needed before the next loop, because EquationNumber places restrained DOF after the free ones.
  work.FreeDofCount = dofs - work.RestraintsUpTo[d];
  for (int dof = 1; dof <= dofs; ++dof) work.DofOfEquation[EquationNumber(work, dof)] = dof;

  PlaceCaseLoads(frame, work);
}

// Status is not reset here: a refusal still standing from an earlier case would keep PlaceSupports
// from running.
void PlaceCaseLoads(FrameModel& frame, AnalysisWork& work) {
  const int joints = work.JointCount;
  const int members = work.MemberCount;
  const int dofs = work.DofCount;
  const auto d = static_cast<std::size_t>(dofs);
  const auto m = static_cast<std::size_t>(members);
  AllocateOrRaise(LocAnalysisStorage, [&] {
    Fill(work.CombinedLoad, d, 0.0);
    Fill(work.JointDisplacement, d, 0.0);
    Fill(work.SupportReaction, d, 0.0);
    Fill(work.MemberForceSum, d, 0.0);
    Fill(work.MemberFixedEndForce, m, EndForces{});
    Fill(work.MemberEndForce, m, EndForces{});
    Fill(work.FreeDisplacement, static_cast<std::size_t>(work.FreeDofCount), 0.0);
  });

  for (int dof = 1; dof <= dofs; ++dof) {
    frame.RestraintsUpTo[dof] = static_cast<float>(work.RestraintsUpTo[dof]);
    frame.SupportReaction[dof] = 0;
    frame.JointDisplacement[dof] = 0;
  }
  frame.SupportRestraintCount = static_cast<float>(work.RestraintsUpTo[d]);
  frame.FreeDofCount = static_cast<float>(work.FreeDofCount);

  // The frame's table keeps ascending DOF order whatever order stage 2 chose,
  // which a later case finds already in work.
  for (int dof = 1; dof <= dofs; ++dof) {
    work.CombinedLoad[EquationNumber(work, dof)] = frame.DofLoad[dof];
    frame.CombinedLoad[DofOrderEquation(work, dof)] = frame.DofLoad[dof];
  }
  // At an inclined support the joint's forces in X and Y act along T and N.
  for (int j = 1; !work.Inclined.empty() && j <= joints; ++j) {
    if (!IsInclined(work, j)) continue;
    const JointDofs jd = DofsOf(j);
    double x = frame.DofLoad[jd.X], y = frame.DofLoad[jd.Y];
    ToEquationAxes(work, j, x, y);
    work.CombinedLoad[EquationNumber(work, jd.X)] = x;
    work.CombinedLoad[EquationNumber(work, jd.Y)] = y;
    // A turned component can be larger than either stored load, so it may overflow single
    // precision even though both loads fitted.
    frame.CombinedLoad[DofOrderEquation(work, jd.X)] = StoredValue(x, LocLoadingOverflow);
    frame.CombinedLoad[DofOrderEquation(work, jd.Y)] = StoredValue(y, LocLoadingOverflow);
  }

  // The joints with a support: a restraint, an inclined support or a spring.
  auto sprung = [&work](int dof) {
    return !work.Spring.empty() && work.Spring[static_cast<std::size_t>(dof)] != 0;
  };
  int listed = 0;
  for (int j = 1; j <= joints; ++j) {
    const JointDofs jd = DofsOf(j);
    // An inclined support needs no test of its own, since the numbering already counts its Y
    // equation as restrained.
    if (IsRestrained(work, jd.X) || IsRestrained(work, jd.Y) || IsRestrained(work, jd.Rotation) ||
        sprung(jd.X) || sprung(jd.Y) || sprung(jd.Rotation)) {
      frame.SupportJointList[++listed] = static_cast<float>(j);
    }
  }
  for (int j = listed + 1; j <= joints; ++j) frame.SupportJointList[j] = 0;
  frame.RestrainedJointCount = static_cast<float>(listed);

  for (int member = 1; member <= members; ++member) {
    frame.MemberFixedEndForce[member] = EndValues{};
    frame.MemberEndForce[member] = EndValues{};
  }
  for (int dof = 1; dof <= dofs; ++dof) frame.FreeDisplacement[dof] = 0;
  for (int j = 1; j <= joints; ++j) frame.InclinedReaction[j] = 0;
  frame.MemberDispForce = EndValues{};

  // Runs after the clearing above, so a refused frame shows no results of an earlier run.
  CheckMembers(frame, work);
  if (work.Status == AnalysisStatus::Solved) PlaceSupports(frame, work);
}

}  // namespace kestrel
