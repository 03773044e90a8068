// The structure numbered and factorised once, and the loadings the analyses
// of this folder take.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/errors.h"
#include "stability/stability.h"

namespace kestrel {

// Runs stages 1 to 4 on a copy of the frame and keeps the working storage, so that
// SolveOnStructure can go on from stage 5. A stage that ends with a status other than Solved stops
// the loop and is reported in Outcome: a stop at stage 3 leaves LastStage at 3. Callers have to
// look there before using the factor, as NaturalFrequencies does.
FactorisedStructure FactoriseStructure(const FrameModel& frame, long long memoryLimitBytes) {
  FactorisedStructure s;
  s.Frame = frame;
  s.Work.MemoryLimitBytes = memoryLimitBytes;
  for (int stage = 1; stage <= 4; ++stage) {
    s.Outcome.LastStage = stage;
    RunAnalysisStage(stage, s.Frame, s.Work);
    if (s.Work.Status != AnalysisStatus::Solved) break;
  }
  s.Outcome.Status = s.Work.Status;
  s.Outcome.Message = s.Work.Message;
  s.Outcome.Member = s.Work.RefusedMember;
  s.Outcome.Load = s.Work.RefusedLoad;
  s.Outcome.Diagnostics = ComputeDiagnostics(s.Frame, s.Work);
  return s;
}

// Solves one load case in structure.Work itself, so two cases cannot run on one structure at the
// same time. The frame must share the numbering of the factorised one, because stages 1 to 4 are
// not run again for it.
AnalysisOutcome SolveOnStructure(FrameModel& frame, FactorisedStructure& structure) {
  AnalysisWork& work = structure.Work;
  AnalysisOutcome outcome;
  PlaceCaseLoads(frame, work);
  outcome.LastStage = 1;
  // If the status is not Solved once the loads are placed, no stage runs and LastStage stays 1.
  for (int stage = 5; stage <= StageCount && work.Status == AnalysisStatus::Solved; ++stage) {
    outcome.LastStage = stage;
    RunAnalysisStage(stage, frame, work);
  }
  outcome.Status = work.Status;
  outcome.Message = work.Message;
  outcome.Member = work.RefusedMember;
  outcome.Load = work.RefusedLoad;
  outcome.Diagnostics = ComputeDiagnostics(frame, work);
  return outcome;
}

namespace {

// Adds factor times the frame's settlements and uniform temperature strains to
// the loading's, making room for them at the first one.
void AddSettlementsAndTemperatures(const FrameModel& frame, double factor, Loading& loading) {
  const int dofs = DofTotal(frame);
  for (int d = 1; d <= dofs; ++d) {
    // Zeros are passed over before the vector is sized, so a loading without settlements keeps it
    // empty.
    if (frame.DofSettlement[d] == 0 || factor == 0) continue;
    if (loading.Settlement.empty())
      loading.Settlement.assign(static_cast<std::size_t>(dofs) + 1, 0);
    loading.Settlement[static_cast<std::size_t>(d)] += factor * frame.DofSettlement[d];
  }
  const int members = MemberTotal(frame);
  for (int m = 1; m <= members; ++m) {
    // A coefficient of 1.2e-5 and a change of 30 give a strain of 3.6e-4, of which a factor of 1.5
    // adds 5.4e-4.
    const double strain =
        static_cast<double>(frame.MemberThermalCoeff[m]) * frame.MemberTempChange[m];
    if (strain == 0 || factor == 0) continue;
    if (loading.ThermalStrain.empty()) {
      loading.ThermalStrain.assign(static_cast<std::size_t>(members) + 1, 0);
    }
    loading.ThermalStrain[static_cast<std::size_t>(m)] += factor * strain;
  }
}

}  // namespace

// The frame has to be solved already: displacements and member states are read from it, not worked
// out here.
Loading LoadingOfFrame(const FrameModel& solved, std::string name) {
  Loading loading;
  loading.Name = std::move(name);
  const int dofs = DofTotal(solved);
  loading.JointLoad.assign(static_cast<std::size_t>(dofs) + 1, 0.0);
  loading.Displacement.assign(static_cast<std::size_t>(dofs) + 1, 0.0);
  for (int d = 1; d <= dofs; ++d) {
    loading.JointLoad[static_cast<std::size_t>(d)] = solved.DofLoad[d];
    loading.Displacement[static_cast<std::size_t>(d)] = solved.JointDisplacement[d];
  }
  const int members = MemberTotal(solved);
  loading.Members.resize(static_cast<std::size_t>(members) + 1);
  for (int m = 1; m <= members; ++m)
    loading.Members[static_cast<std::size_t>(m)] = MemberStateOf(solved, m);
  AddSettlementsAndTemperatures(solved, 1, loading);
  return loading;
}

// Superposes the solved cases linearly, each term scaled by its factor. The first case sets the
// vector lengths, so the frames must agree in their numbering.
Loading LoadingOfCombination(const std::vector<LoadCase>& cases, const Combination& combination) {
  Loading loading;
  loading.Name = combination.Name;
  if (cases.empty()) return loading;
  const FrameModel& first = cases.front().Frame;
  const int dofs = DofTotal(first);
  loading.JointLoad.assign(static_cast<std::size_t>(dofs) + 1, 0.0);
  loading.Displacement.assign(static_cast<std::size_t>(dofs) + 1, 0.0);
  for (const CombinationTerm& term : combination.Terms) {
    // Cases count from 0. The sign is tested before the cast, which would turn a negative index
    // into a huge one.
    if (term.Case < 0 || static_cast<std::size_t>(term.Case) >= cases.size()) {
      RaiseError(ErrInvalidArgument, LocStabilityFrame, "a combination names a missing load case");
    }
    const FrameModel& frame = cases[static_cast<std::size_t>(term.Case)].Frame;
    for (int d = 1; d <= dofs; ++d) {
      loading.JointLoad[static_cast<std::size_t>(d)] += term.Factor * frame.DofLoad[d];
      loading.Displacement[static_cast<std::size_t>(d)] +=
          term.Factor * static_cast<double>(frame.JointDisplacement[d]);
    }
    AddSettlementsAndTemperatures(frame, term.Factor, loading);
  }
  // Taken after the loop, when the case indices of the terms have been checked.
  loading.Members = CombinationMemberStates(cases, combination);
  return loading;
}

int SegmentsFor(double share) {
  // Written as a negation so that NaN also gives 1.
  if (!(share > 1.0 / 16)) return 1;
  // Infinity has no int value, so it must be caught before the cast.
  if (!std::isfinite(share)) return MaxSegments;
  return std::min(MaxSegments, static_cast<int>(std::ceil(4 * std::sqrt(share))));
}

}  // namespace kestrel
