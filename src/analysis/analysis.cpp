/*
 * Drives a frame through the numbered stages and turns the way the run ended into an outcome. One
 * work record, created afresh for each run, goes with the frame from stage to stage, so a later
 * stage builds on what earlier ones left there. A stage refuses by setting the record's status,
 * which ends the run.
 */
#include "analysis/analysis.h"

#include <algorithm>
#include <string>

#include "analysis/band_solver.h"
#include "analysis/stages.h"

namespace kestrel {
namespace {

// The empty entry 0 lets a stage number index the table directly.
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

}  // namespace

std::string_view StageStatusText(int stage) {
  return stage >= 1 && stage <= StageCount ? StageTexts[stage] : std::string_view{};
}

DofName NameOfDof(int dof) { return DofName{dof, JointOfDof(dof), DirectionOfDof(dof)}; }

std::string DescribeDof(const DofName& dof) {
  static constexpr std::string_view Directions[] = {"X", "Y", "rotation"};
  // The clamp keeps the index inside the table: a direction of 3 reads as "rotation", -1 as "X".
  return "joint " + std::to_string(dof.Joint) + " " +
         std::string(Directions[std::clamp(dof.Direction, 0, 2)]);
}

void RunAnalysisStage(int stage, FrameModel& frame, AnalysisWork& work) {
  switch (stage) {
    case 1:
      InitRestraintsAndLoads(frame, work);
      break;
    case 2:
      // The band width depends on the equation order, so the order is settled first.
      OrderEquations(frame, work);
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
    // A refusal in stage 4 leaves LastStage at 4, and stages 5 to 7 do not run.
    if (work.Status != AnalysisStatus::Solved) break;
  }
  outcome.Status = work.Status;
  outcome.Message = work.Message;
  outcome.Member = work.RefusedMember;
  outcome.Load = work.RefusedLoad;
  outcome.Joint = work.RefusedJoint;
  // Reached after a refusal too, but not when a stage throws.
  outcome.Diagnostics = ComputeDiagnostics(frame, work);
  return outcome;
}

}  // namespace kestrel
