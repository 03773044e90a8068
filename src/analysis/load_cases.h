// Load cases and combinations. Each load case is a frame of its own (as a frame
// file holds it); all of them describe one structure and differ only in their
// joint and member loads. The structure is numbered, assembled and factorised
// once, on the first case; each case then has its loads placed and checked, one
// forward and back substitution and its own member loading and final
// calculations, so that its results are exactly those AnalyseFrame gives it.
//
// A combination (combination_text.h) is a factored sum of cases (1.35*G +
// 1.5*Q). The analysis is linear, so its results are the factored sums of the
// cases' results: the joint displacements, member end forces and support
// reactions from the stored (single-precision) case results, summed in double
// precision and rounded once; the forces along a member from its case states
// superposed (CombineStates: factored loads one after the other, end values
// summed), so that a combination's span extremes are those of its own diagram,
// not sums of the cases' extremes. The envelope over the combinations is in
// envelope.h.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/combination_text.h"
#include "analysis/member_forces.h"
#include "analysis/stored_value.h"
#include "model/frame_model.h"

namespace kestrel {

// Where load combinations raise run-time errors (05xx, after the stages).
constexpr int LocCombinationCase = 582;      // 5: a combination names a case that is not there
constexpr int LocCombinationFrame = 583;     // 5: combined into a frame of another structure
constexpr int LocCombinationOverflow = 584;  // 6: a combined result does not fit a stored number

struct LoadCase {
  std::string Name;
  FrameModel Frame;  // as described; AnalyseLoadCases writes its results into it
  // Set by AnalyseLoadCases for a solved case: Status Solved and the case's
  // diagnostics, as AnalyseFrame would give them.
  AnalysisOutcome Outcome;
  // By DOF (1..DofCount), for the residual of combinations: the load on each
  // free DOF and K * x - load there, in double precision; 0 at restrained DOF.
  std::vector<double> FreeLoad;
  std::vector<double> FreeResidual;
};

enum class LoadCasesStatus {
  Solved,
  StructureDiffers,  // a case describes another structure than the first (Case, Message)
  StructureRefused,  // the structure was refused (Analysis): it is that of every case
  CaseRefused,       // the loads of one case were refused (Case, Analysis)
};

struct LoadCasesOutcome {
  LoadCasesStatus Status = LoadCasesStatus::Solved;
  int Case = -1;        // index in the cases of the case that differs or was refused
  std::string Message;  // StructureDiffers: the difference; otherwise Analysis.Message
  AnalysisOutcome Analysis;
};

// The first way in which other describes another structure than first, as a
// text naming the joint or member and both values ("joint 3 Y coordinate is
// 4.5, not 4"); empty when the two are the same structure. Compared in this
// order: storage fitting the counts, joint and member counts, the modulus,
// then joint by joint the coordinates, restraints, springs and inclined
// supports, member by member the ends, pinned ends, inertia and area.
// Restraints and pinned ends are compared as the analysis takes them (0 or
// not), member ends as joint numbers, the numbers exactly. Loads (settlements,
// temperatures and self weight among them), results and texts are not compared.
std::string StructureDifference(const FrameModel& first, const FrameModel& other);

// Solves every case (at least one). Refuses, before anything is calculated, a
// case whose structure differs from the first's; then runs stages 1 to 4 on
// the first case and, for each case in turn, places and checks its loads and
// runs stages 5 to 7 on the shared factorised band, then its diagnostics. A
// refusal of the structure (stages 1 to 4: a mechanism, a member of length 0,
// ...) is reported once, for all cases; a refusal of a case's loads (a load off
// its member, a load on a free DOF that no member stiffens) names that case,
// and the later cases are not solved. Writes each case's Frame results,
// Outcome, FreeLoad and FreeResidual. memoryLimitBytes as for AnalyseFrame.
// Raises RunTimeError 6 or 7 as AnalyseFrame does.
LoadCasesOutcome AnalyseLoadCases(std::vector<LoadCase>& cases, long long memoryLimitBytes = -1);

// ------------------------------------------------------------------ combinations

// Every case as a combination of itself with factor 1, named after it: what
// the envelope takes when there are no combinations.
std::vector<Combination> CasesAsCombinations(const std::vector<LoadCase>& cases);

// Writes the combination's results into frame, which must describe the cases'
// structure (a copy of a case's frame): JointDisplacement, SupportReaction,
// InclinedReaction, MemberEndForce, FreeDisplacement, CombinedLoad,
// MemberFixedEndForce, the joint loads DofLoad and the loads DofSettlement,
// MemberTempChange, MemberTempGradient and SelfWeightFactor, each the factored
// sum of the solved cases' stored values, rounded once. The frame's member loads are cleared: a
// combination's member loads do not fit a frame's load slots, and its forces along members (with
// those loads) come from CombinationMemberState. Raises 6 when a sum does not fit a stored number,
// 5 when a term names a case that is not there.
void StoreCombination(const std::vector<LoadCase>& cases, const Combination& combination,
                      FrameModel& frame);

// The state of member m (1..MemberCount) under the combination: the cases'
// MemberStateOf superposed with the factors.
MemberState CombinationMemberState(const std::vector<LoadCase>& cases,
                                   const Combination& combination, int member);

// The states of member m under each of the combinations, appended to states
// in their order: CombinationMemberState of each, every case's own state made
// once for all of them.
void MemberStatesUnder(const std::vector<LoadCase>& cases,
                       std::span<const Combination> combinations, int member,
                       std::vector<MemberState>& states);

// The same for every member, by member (1..MemberCount; element 0 empty), as
// a drawing of the combination's diagrams takes them.
std::vector<MemberState> CombinationMemberStates(const std::vector<LoadCase>& cases,
                                                 const Combination& combination);

// The diagnostics of the combination: the factored sums of the cases'
// equilibrium sums, the relative residual of the factored sum of their
// residuals and loads, and the structure's unstiffened DOF.
AnalysisDiagnostics CombinationDiagnostics(const std::vector<LoadCase>& cases,
                                           const Combination& combination);

// The results of a run of load cases are checked before anything of them is
// written: raises 6 when a value that solve or plot would write does not fit
// a stored number: of a case, the forces along its members (LocForcesOverflow;
// its own results, sums and residual fit once it is solved), and of each
// combination, its equilibrium sums and residual, its stored results
// (StoreCombination) and the forces along its members (LocCombinationOverflow),
// with stations sections of each member as LargestAlong takes them. The
// results of a combination are made only where its factors times the cases'
// largest values pass a stored number.
void CheckLoadCaseResultsFit(const std::vector<LoadCase>& cases,
                             std::span<const Combination> combinations, int stations = 0);

// ------------------------------------------------------------------ terms

// The index of the case a term names; raises 5 when it is not there.
std::size_t CaseIndex(const std::vector<LoadCase>& cases, const CombinationTerm& term);

// The frames of a combination's cases with their factors, each term's case
// checked once (CaseIndex).
struct FactoredFrame {
  double Factor = 1;
  const FrameModel* Frame = nullptr;
};
std::vector<FactoredFrame> FramesOf(const std::vector<LoadCase>& cases,
                                    const Combination& combination);

// The factored sum of one stored value of the frames, value(frame), rounded
// as stored; raises 6 when it does not fit a stored number.
template <class Value>
float Combined(const std::vector<FactoredFrame>& frames, Value value) {
  double sum = 0;
  for (const FactoredFrame& term : frames) {
    sum += term.Factor * static_cast<double>(value(*term.Frame));
  }
  return StoredValue(sum, LocCombinationOverflow);
}

}  // namespace kestrel
