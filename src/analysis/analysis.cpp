#include "analysis/analysis.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "analysis/band_solver.h"
#include "core/errors.h"

namespace kestrel {
namespace {

constexpr std::string_view StageTexts[StageCount + 1] = {
    "",
    "Initializing Joint Restraint List and Joint Loads",
    "Setting Band Width of Stiffness Matrix",
    "Create Member Stiffness Matrix",
    "Decompose Stiffness Band Matrix",
    "Store Member Loading",
    "Solve Banded Matrix",
    "Final Calculations",
};

template <class T>
void Fill(std::vector<T>& table, std::size_t count, const T& value = T{}) {
  table.assign(count + 1, value);
}

void Refuse(AnalysisWork& work, AnalysisStatus status, std::string message, int member = 0,
            int load = 0) {
  work.Status = status;
  work.Message = std::move(message);
  work.RefusedMember = member;
  work.RefusedLoad = load;
}

bool LoadLiesOnMember(const MemberLoad& load, double length) {
  const long type = WholeNumber(load.LoadType);
  if (type < PointLoad || type > AxialLoad) return true;  // contributes nothing
  const double slack = LoadPositionTolerance * length;
  const double start = load.LoadStart;
  if (start < -slack || start > length + slack) return false;
  if (type == PointLoad || type == AxialLoad) return true;
  const double span = load.LoadLength;
  return span >= -slack && start + span <= length + slack;
}

// Every member must join two described joints, and its loads must lie on it;
// a member of length 0 is left to the stiffness stage.
void CheckMembers(const FrameModel& frame, AnalysisWork& work) {
  for (int m = 1; m <= work.MemberCount; ++m) {
    const long end1 = WholeNumber(frame.MemberEnd1[m]);
    const long end2 = WholeNumber(frame.MemberEnd2[m]);
    if (end1 < 1 || end1 > work.JointCount || end2 < 1 || end2 > work.JointCount) {
      Refuse(work, AnalysisStatus::Incomplete, std::string(IncompleteFrameMessage), m);
      return;
    }
  }
  for (int m = 1; m <= work.MemberCount; ++m) {
    const double length = frame.MemberLength[m];
    if (length == 0) continue;
    const int loads = LoadTotal(frame, m);
    for (int n = 1; n <= loads; ++n) {
      if (!LoadLiesOnMember(frame.MemberLoads[m][n], length)) {
        Refuse(work, AnalysisStatus::LoadOffMember,
               "Member " + std::to_string(m) + ": load " + std::to_string(n) +
                   " lies outside the member - recheck input",
               m, n);
        return;
      }
    }
  }
}

void AddAt(EquilibriumSums& sums, double x, double y, double fx, double fy, double moment) {
  sums.X += fx;
  sums.Y += fy;
  sums.Moment += x * fy - y * fx + moment;
}

}  // namespace

std::string_view StageStatusText(int stage) {
  return stage >= 1 && stage <= StageCount ? StageTexts[stage] : std::string_view{};
}

DofName NameOfDof(int dof) { return DofName{dof, JointOfDof(dof), DirectionOfDof(dof)}; }

std::string DescribeDof(const DofName& dof) {
  static constexpr std::string_view Directions[] = {"X", "Y", "rotation"};
  return "joint " + std::to_string(dof.Joint) + " " +
         std::string(Directions[std::clamp(dof.Direction, 0, 2)]);
}

bool IsRestrained(const AnalysisWork& work, int dof) {
  return work.RestraintsUpTo[dof] != work.RestraintsUpTo[dof - 1];
}

int FreeIndex(const AnalysisWork& work, int dof) { return dof - work.RestraintsUpTo[dof]; }

int EquationNumber(const AnalysisWork& work, int dof) {
  return IsRestrained(work, dof) ? work.FreeDofCount + work.RestraintsUpTo[dof]
                                 : dof - work.RestraintsUpTo[dof];
}

void InitRestraintsAndLoads(FrameModel& frame, AnalysisWork& work) {
  work.Status = AnalysisStatus::Solved;
  work.Message.clear();
  work.RefusedMember = work.RefusedLoad = 0;
  work.DecompositionFailed = false;
  work.FailedEquation = 0;
  work.BandWidth = 0;
  work.UnstiffenedEquations.clear();
  if (!StorageFitsCounts(frame)) {
    Refuse(work, AnalysisStatus::Incomplete, std::string(IncompleteFrameMessage));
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
  const auto m = static_cast<std::size_t>(members);
  try {
    Fill(work.RestraintsUpTo, d, 0);
    Fill(work.DofOfEquation, d, 0);
    Fill(work.CombinedLoad, d, 0.0);
    Fill(work.JointDisplacement, d, 0.0);
    Fill(work.SupportReaction, d, 0.0);
    Fill(work.MemberForceSum, d, 0.0);
    Fill(work.MemberFixedEndForce, m, EndForces{});
    Fill(work.MemberEndForce, m, EndForces{});
  } catch (const std::bad_alloc&) {
    RaiseError(ErrOutOfMemory, LocAnalysisStorage);
  } catch (const std::length_error&) {
    RaiseError(ErrOutOfMemory, LocAnalysisStorage);
  }

  for (int dof = 1; dof <= dofs; ++dof) {
    const int restrained = frame.DofRestrained[dof] != 0 ? 1 : 0;
    work.RestraintsUpTo[dof] = work.RestraintsUpTo[dof - 1] + restrained;
    frame.RestraintsUpTo[dof] = static_cast<float>(work.RestraintsUpTo[dof]);
    frame.SupportReaction[dof] = 0;
    frame.JointDisplacement[dof] = 0;
  }
  const int restraints = work.RestraintsUpTo[d];
  work.FreeDofCount = dofs - restraints;
  frame.SupportRestraintCount = static_cast<float>(restraints);
  frame.FreeDofCount = static_cast<float>(work.FreeDofCount);
  try {
    Fill(work.FreeDisplacement, static_cast<std::size_t>(work.FreeDofCount), 0.0);
  } catch (const std::bad_alloc&) {
    RaiseError(ErrOutOfMemory, LocAnalysisStorage);
  }

  for (int dof = 1; dof <= dofs; ++dof) {
    const int e = EquationNumber(work, dof);
    work.DofOfEquation[e] = dof;
    work.CombinedLoad[e] = frame.DofLoad[dof];
    frame.CombinedLoad[e] = frame.DofLoad[dof];
  }

  int listed = 0;
  for (int j = 1; j <= joints; ++j) {
    const JointDofs jd = DofsOf(j);
    if (IsRestrained(work, jd.X) || IsRestrained(work, jd.Y) || IsRestrained(work, jd.Rotation)) {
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
  frame.MemberDispForce = EndValues{};

  CheckMembers(frame, work);
}

void SetBandWidth(const FrameModel& frame, AnalysisWork& work) {
  auto fullyRestrained = [&work](int joint) {
    const JointDofs jd = DofsOf(joint);
    return IsRestrained(work, jd.X) && IsRestrained(work, jd.Y) && IsRestrained(work, jd.Rotation);
  };
  int width = 0;
  for (int m = 1; m <= work.MemberCount; ++m) {
    // The band runs from the lower-numbered joint, whichever end it is.
    const int a = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    const int b = static_cast<int>(WholeNumber(frame.MemberEnd2[m]));
    const int j = std::min(a, b);
    const int k = std::max(a, b);
    const JointDofs jd = DofsOf(j);
    const JointDofs kd = DofsOf(k);
    int demand = 0;
    if (fullyRestrained(j)) {
      demand = FreeIndex(work, kd.Rotation) - FreeIndex(work, kd.X) + 1;
    } else if (fullyRestrained(k)) {
      demand = FreeIndex(work, jd.Rotation) - FreeIndex(work, jd.X) + 1;
    } else {
      int lo = jd.X;
      while (IsRestrained(work, lo)) ++lo;
      int hi = kd.Rotation;
      while (IsRestrained(work, hi)) --hi;
      demand = FreeIndex(work, hi) - FreeIndex(work, lo) + 1;
    }
    width = std::max(width, demand);
  }
  work.BandWidth = width;

  std::vector<double>().swap(work.Band);
  const long long entries = static_cast<long long>(work.FreeDofCount) * width;
  const long long bytes = entries * static_cast<long long>(sizeof(double));
  if (work.MemoryLimitBytes >= 0 && bytes > work.MemoryLimitBytes) {
    RaiseError(ErrOutOfMemory, LocBandTooLarge);
  }
  try {
    work.Band.assign(static_cast<std::size_t>(entries), 0.0);
  } catch (const std::bad_alloc&) {
    RaiseError(ErrOutOfMemory, LocBandStorage);
  } catch (const std::length_error&) {
    RaiseError(ErrOutOfMemory, LocBandStorage);
  }
}

AnalysisDiagnostics ComputeDiagnostics(const FrameModel& frame, const AnalysisWork& work) {
  AnalysisDiagnostics diagnostics;
  for (int e : work.UnstiffenedEquations) {
    const DofName name = NameOfDof(work.DofOfEquation[e]);
    diagnostics.UnstiffenedDofs.push_back(name);
    if (work.CombinedLoad[e] != 0) diagnostics.LoadedUnstiffenedDofs.push_back(name);
  }
  if (work.DecompositionFailed) {
    diagnostics.FailedPivot = NameOfDof(work.DofOfEquation[work.FailedEquation]);
  }
  if (work.Status != AnalysisStatus::Solved) return diagnostics;

  for (int j = 1; j <= work.JointCount; ++j) {
    const JointDofs jd = DofsOf(j);
    const double x = frame.JointX[j];
    const double y = frame.JointY[j];
    AddAt(diagnostics.JointLoads, x, y, frame.DofLoad[jd.X], frame.DofLoad[jd.Y],
          frame.DofLoad[jd.Rotation]);
    AddAt(diagnostics.Reactions, x, y, work.SupportReaction[jd.X], work.SupportReaction[jd.Y],
          work.SupportReaction[jd.Rotation]);
  }
  for (int m = 1; m <= work.MemberCount; ++m) {
    const int end1 = static_cast<int>(WholeNumber(frame.MemberEnd1[m]));
    const double c = frame.MemberDirCos[m].Cos;
    const double s = frame.MemberDirCos[m].Sin;
    const double length = frame.MemberLength[m];
    const int loads = LoadTotal(frame, m);
    for (int n = 1; n <= loads; ++n) {
      const MemberLoad& load = frame.MemberLoads[m][n];
      const double w = load.LoadWeight;
      const double start = load.LoadStart;
      const double span = load.LoadLength;
      double at = 0;  // distance of the resultant from end 1
      switch (WholeNumber(load.LoadType)) {
        case PointLoad:
        case AxialLoad:
          at = start;
          break;
        case UniformLoad:
          at = start + span / 2;
          break;
        case IncreasingToEnd2:
          at = start + 2 * span / 3;
          break;
        case IncreasingToEnd1:
          at = start + span / 3;
          break;
        default:
          continue;
      }
      if (length == 0) continue;
      const bool axial = WholeNumber(load.LoadType) == AxialLoad;
      const double fx = axial ? c * w : -s * w;
      const double fy = axial ? s * w : c * w;
      AddAt(diagnostics.MemberLoads, frame.JointX[end1] + at * c, frame.JointY[end1] + at * s, fx,
            fy, 0);
    }
  }

  double largestLoad = 0;
  double largestResidual = 0;
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    if (IsRestrained(work, dof)) continue;
    const double load = work.CombinedLoad[FreeIndex(work, dof)];
    largestLoad = std::max(largestLoad, std::fabs(load));
    largestResidual = std::max(largestResidual, std::fabs(work.MemberForceSum[dof] - load));
  }
  diagnostics.RelativeResidual = largestLoad > 0 ? largestResidual / largestLoad : largestResidual;
  return diagnostics;
}

void RunAnalysisStage(int stage, FrameModel& frame, AnalysisWork& work) {
  switch (stage) {
    case 1:
      InitRestraintsAndLoads(frame, work);
      break;
    case 2:
      SetBandWidth(frame, work);
      break;
    case 3:
      AssembleStiffness(frame, work);
      break;
    case 4:
      DecomposeBand(work);
      break;
    case 5:
      StoreMemberLoading(frame, work);
      break;
    case 6:
      SolveBand(work);
      break;
    case 7:
      FinalCalculations(frame, work);
      break;
    default:
      break;
  }
}

AnalysisOutcome AnalyseFrame(FrameModel& frame, const StageObserver& observer,
                             long long memoryLimitBytes) {
  AnalysisWork work;
  work.MemoryLimitBytes = memoryLimitBytes;
  AnalysisOutcome outcome;
  for (int number = 1; number <= StageCount; ++number) {
    if (observer) observer(number, StageStatusText(number));
    outcome.LastStage = number;
    RunAnalysisStage(number, frame, work);
    if (work.Status != AnalysisStatus::Solved) break;
  }
  outcome.Status = work.Status;
  outcome.Message = work.Message;
  outcome.Member = work.RefusedMember;
  outcome.Load = work.RefusedLoad;
  outcome.Diagnostics = ComputeDiagnostics(frame, work);
  return outcome;
}

}  // namespace kestrel
