/*
 * Solves several load cases of one structure and forms factored combinations of their results
 * without solving again, which holds because the analysis is linear. Before anything is solved,
 * the frames are compared with the first one. The structure is then numbered and factorised once
 * in a shared AnalysisWork, and the cases go through the later stages one after another, leaving
 * their results in their own frame, outcome and residual vectors. The combination functions read
 * only those kept results, so they need cases that AnalyseLoadCases has solved. A combination can
 * be written into a frame as rounded tables, built as member states, or judged by its diagnostics,
 * and the last function checks that all this fits the stored number range.
 */
#include "analysis/load_cases.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "analysis/stages.h"
#include "analysis/stored_value.h"
#include "core/decimal.h"
#include "core/errors.h"

namespace kestrel {
namespace {

// ------------------------------------------------------------------ same structure

std::string Differs(const std::string& what, const std::string& value, const std::string& first) {
  // The other case's value comes before the first case's, as in "the number of joints is 5, not
  // 4"; swapping the arguments would reverse the message.
  return what + " is " + value + ", not " + first;
}

const char* Restraint(float flag) { return flag != 0 ? "restrained" : "free"; }
const char* EndFixity(float flag) { return flag != 0 ? "pinned" : "rigid"; }

// Gives the text of the first difference found at joint j, or an empty string when there is none.
// Both frames must already be known to hold joint j, since their tables are read without a check
// here.
std::string JointDifference(const FrameModel& first, const FrameModel& other, int j) {
  // The label is made only for a difference: most calls find none.
  auto joint = [j] { return "joint " + std::to_string(j); };
  // Written as a negated equality so that a NaN counts as a difference; with != the result is the
  // same, but a < or > test would let it pass.
  if (!(other.JointX[j] == first.JointX[j])) {
    return Differs(joint() + " X coordinate", ShortestText(other.JointX[j]),
                   ShortestText(first.JointX[j]));
  }
  if (!(other.JointY[j] == first.JointY[j])) {
    return Differs(joint() + " Y coordinate", ShortestText(other.JointY[j]),
                   ShortestText(first.JointY[j]));
  }
  static constexpr const char* Directions[] = {"X", "Y", "rotation"};
  const JointDofs d = DofsOf(j);
  const int dofs[] = {d.X, d.Y, d.Rotation};
  for (int i = 0; i < 3; ++i) {
    const float a = first.DofRestrained[dofs[i]];
    const float b = other.DofRestrained[dofs[i]];
    // Restraints are flags, so only zero against nonzero matters: 1 and -1 both mean restrained
    // and do not differ. The springs below are stiffness values and are compared as numbers.
    if ((a != 0) != (b != 0)) {
      return joint() + " is " + Restraint(b) + " in " + Directions[i] + ", not " + Restraint(a);
    }
  }
  for (int i = 0; i < 3; ++i) {
    const float a = first.DofSpring[dofs[i]];
    const float b = other.DofSpring[dofs[i]];
    if (!(a == b)) {
      return Differs(joint() + " spring in " + Directions[i], ShortestText(b), ShortestText(a));
    }
  }
  const DirectionCosines& a = first.JointSupportDirection[j];
  const DirectionCosines& b = other.JointSupportDirection[j];
  if (!(a.Cos == b.Cos) || !(a.Sin == b.Sin)) {
    // A direction with both cosines zero stands for no inclined support, so it is worded as "none"
    // rather than as (0, 0).
    auto held = [](const DirectionCosines& n) {
      std::string text = "none";
      if (n.Cos != 0 || n.Sin != 0) {
        text = "(";
        text.append(ShortestText(n.Cos)).append(", ").append(ShortestText(n.Sin)).append(")");
      }
      return text;
    };
    return Differs(joint() + " inclined support", held(b), held(a));
  }
  return {};
}

std::string MemberDifference(const FrameModel& first, const FrameModel& other, int m) {
  auto member = [m] { return "member " + std::to_string(m); };
  // Joint numbers are compared as whole numbers, first index 0 for the first case and 1 for the
  // other, the same layout as pins below. The end number in the message is the loop index plus
  // one.
  const long ends[2][2] = {{WholeNumber(first.MemberEnd1[m]), WholeNumber(first.MemberEnd2[m])},
                           {WholeNumber(other.MemberEnd1[m]), WholeNumber(other.MemberEnd2[m])}};
  for (int end = 0; end < 2; ++end) {
    if (ends[0][end] != ends[1][end]) {
      return Differs(member() + " end " + std::to_string(end + 1),
                     "joint " + std::to_string(ends[1][end]),
                     "joint " + std::to_string(ends[0][end]));
    }
  }
  const float pins[2][2] = {{first.MemberPinned[m].End1, first.MemberPinned[m].End2},
                            {other.MemberPinned[m].End1, other.MemberPinned[m].End2}};
  for (int end = 0; end < 2; ++end) {
    if ((pins[0][end] != 0) != (pins[1][end] != 0)) {
      return Differs(member() + " end " + std::to_string(end + 1), EndFixity(pins[1][end]),
                     EndFixity(pins[0][end]));
    }
  }
  if (!(other.MemberInertia[m] == first.MemberInertia[m])) {
    return Differs(member() + " moment of inertia", ShortestText(other.MemberInertia[m]),
                   ShortestText(first.MemberInertia[m]));
  }
  if (!(other.MemberArea[m] == first.MemberArea[m])) {
    return Differs(member() + " area", ShortestText(other.MemberArea[m]),
                   ShortestText(first.MemberArea[m]));
  }
  return {};
}

// ------------------------------------------------------------------ solving

// The loads and residuals by DOF that a combination's residual is formed from.
void KeepResidual(const AnalysisWork& work, LoadCase& c) {
  // Indexed by DOF rather than by equation, with entry 0 unused. Restrained DOF keep the zero, so
  // they never raise the maxima that CombinationDiagnostics takes.
  c.FreeLoad.assign(static_cast<std::size_t>(work.DofCount) + 1, 0.0);
  c.FreeResidual.assign(static_cast<std::size_t>(work.DofCount) + 1, 0.0);
  for (int dof = 1; dof <= work.DofCount; ++dof) {
    if (IsRestrained(work, dof)) continue;
    const double load = work.CombinedLoad[EquationNumber(work, dof)];
    c.FreeLoad[dof] = load;
    // Kept with its sign, not as a magnitude, so that the residuals of several cases can be
    // factored and added DOF by DOF.
    c.FreeResidual[dof] = SolutionForce(work, dof) - load;
  }
}

AnalysisOutcome OutcomeOf(const FrameModel& frame, const AnalysisWork& work, int lastStage) {
  AnalysisOutcome outcome;
  outcome.Status = work.Status;
  outcome.Message = work.Message;
  outcome.Member = work.RefusedMember;
  outcome.Load = work.RefusedLoad;
  outcome.Joint = work.RefusedJoint;
  outcome.LastStage = lastStage;
  outcome.Diagnostics = ComputeDiagnostics(frame, work);
  return outcome;
}

// The case index c is -1 when the structure itself is refused. The message is copied before
// analysis is moved from; in the other order it could be read from an emptied object.
LoadCasesOutcome Refused(LoadCasesStatus status, int c, AnalysisOutcome analysis) {
  LoadCasesOutcome outcome;
  outcome.Status = status;
  outcome.Case = c;
  outcome.Message = analysis.Message;
  outcome.Analysis = std::move(analysis);
  return outcome;
}

// Runs stages first..last on the frame; the last stage run, or 0 when all passed.
int RunStages(int first, int last, FrameModel& frame, AnalysisWork& work) {
  for (int stage = first; stage <= last; ++stage) {
    RunAnalysisStage(stage, frame, work);
    // Stops at the first stage that leaves any status but Solved, so later stages do not work on
    // incomplete data. Stage numbers start at 1, which leaves 0 free to mean success.
    if (work.Status != AnalysisStatus::Solved) return stage;
  }
  return 0;
}

// ------------------------------------------------------------------ combining

const LoadCase& CaseOf(const std::vector<LoadCase>& cases, const CombinationTerm& term) {
  return cases[CaseIndex(cases, term)];
}

// Items 1..count of a table of frame: the factored sums of the cases' items,
// summed term by term in sum and rounded as stored. An item is a number or
// six end values (1..6).
template <class Item>
void CombineTable(const std::vector<FactoredFrame>& terms, OneBased<Item> FrameModel::*table,
                  std::size_t count, std::vector<double>& sum, FrameModel& frame) {
  constexpr bool Ends = std::is_same_v<Item, EndValues>;
  // Six end values take seven places so that k can run from 1 to 6 as in the tables: member 2, end
  // value 3 is at 2 * 7 + 3 = 17. A plain number takes one place.
  constexpr std::size_t Width = Ends ? 7 : 1;
  // Clears what the previous table left in the shared scratch. A combination without terms
  // therefore stores zeros.
  sum.assign((count + 1) * Width, 0.0);
  for (const FactoredFrame& term : terms) {
    const OneBased<Item>& items = term.Frame->*table;
    for (std::size_t i = 1; i <= count; ++i) {
      if constexpr (Ends) {
        for (std::size_t k = 1; k <= 6; ++k) sum[i * Width + k] += term.Factor * items[i][k];
      } else {
        sum[i] += term.Factor * items[i];
      }
    }
  }
  // Output starts only after the last term is summed in double precision, so each item is rounded
  // once and not once per term.
  OneBased<Item>& out = frame.*table;
  for (std::size_t i = 1; i <= count; ++i) {
    if constexpr (Ends) {
      for (std::size_t k = 1; k <= 6; ++k) {
        out[i][k] = StoredValue(sum[i * Width + k], LocCombinationOverflow);
      }
    } else {
      out[i] = StoredValue(sum[i], LocCombinationOverflow);
    }
  }
}

EquilibriumSums Scaled(const EquilibriumSums& sums, double factor) {
  return {factor * sums.X, factor * sums.Y, factor * sums.Moment};
}

void Add(EquilibriumSums& total, const EquilibriumSums& part) {
  total.X += part.X;
  total.Y += part.Y;
  total.Moment += part.Moment;
}

// The largest magnitude among the stored values that a combination sums
// (StoreCombination) of a solved case.
double LargestStored(const FrameModel& frame) {
  double largest = 0;
  const auto take = [&largest](float v) { largest = std::max(largest, std::fabs(double{v})); };
  const int dofs = DofsOf(JointTotal(frame)).Rotation;
  for (int d = 1; d <= dofs; ++d) {
    // These five tables share the DOF range 1..dofs, so one loop can go through them by pointer.
    for (const OneBased<float>* table :
         {&frame.JointDisplacement, &frame.SupportReaction, &frame.CombinedLoad, &frame.DofLoad,
          &frame.FreeDisplacement}) {
      take((*table)[d]);
    }
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    for (int i = 1; i <= 6; ++i) {
      take(frame.MemberEndForce[m][i]);
      take(frame.MemberFixedEndForce[m][i]);
    }
  }
  for (int i = 1; i <= 6; ++i) take(frame.MemberDispForce[i]);
  return largest;
}

}  // namespace

std::string StructureDifference(const FrameModel& first, const FrameModel& other) {
  if (!StorageFitsCounts(first)) return {};  // refused by the first case's own calculation
  // Storage is checked before the counts are trusted, and the counts before the tables are read:
  // the loops below index both frames with the first one's joint and member numbers.
  if (!StorageFitsCounts(other)) return "its description is incomplete";
  const int joints = JointTotal(first);
  const int members = MemberTotal(first);
  if (JointTotal(other) != joints) {
    return Differs("the number of joints", std::to_string(JointTotal(other)),
                   std::to_string(joints));
  }
  if (MemberTotal(other) != members) {
    return Differs("the number of members", std::to_string(MemberTotal(other)),
                   std::to_string(members));
  }
  if (!(other.ElasticModulus == first.ElasticModulus)) {
    return Differs("the modulus of elasticity", ShortestText(other.ElasticModulus),
                   ShortestText(first.ElasticModulus));
  }
  for (int j = 1; j <= joints; ++j) {
    std::string difference = JointDifference(first, other, j);
    if (!difference.empty()) return difference;
  }
  for (int m = 1; m <= members; ++m) {
    std::string difference = MemberDifference(first, other, m);
    if (!difference.empty()) return difference;
  }
  return {};
}

// An empty list returns the default outcome. Otherwise the run ends at the first refusal; cases
// solved before it keep their results, and those after it are not calculated.
LoadCasesOutcome AnalyseLoadCases(std::vector<LoadCase>& cases, long long memoryLimitBytes) {
  LoadCasesOutcome outcome;
  if (cases.empty()) return outcome;
  for (std::size_t c = 1; c < cases.size(); ++c) {
    const std::string difference = StructureDifference(cases[0].Frame, cases[c].Frame);
    if (difference.empty()) continue;
    outcome.Status = LoadCasesStatus::StructureDiffers;
    outcome.Case = static_cast<int>(c);
    outcome.Message = "Load case " + cases[c].Name +
                      " does not describe the structure of load case " + cases[0].Name + ": " +
                      difference;
    return outcome;
  }

  // The structure, once: numbering, band, stiffness and factorisation on the
  // first case, which also places the first case's joint loads.
  AnalysisWork work;
  // Set before stage 1 so that the limit is in force for the whole run.
  work.MemoryLimitBytes = memoryLimitBytes;
  FrameModel& first = cases[0].Frame;
  if (const int stage = RunStages(1, 4, first, work); stage != 0) {
    // Stages 1 to 4 also handle the first case's loads, so a failure there may not be the
    // structure's fault. These three statuses are charged to case 0; the others are reported for
    // the structure, with case -1.
    const bool loads = work.Status == AnalysisStatus::LoadOffMember ||
                       work.Status == AnalysisStatus::SettlementRefused ||
                       work.Status == AnalysisStatus::TemperatureRefused;
    return Refused(loads ? LoadCasesStatus::CaseRefused : LoadCasesStatus::StructureRefused,
                   loads ? 0 : -1, OutcomeOf(first, work, stage));
  }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    LoadCase& loadCase = cases[c];
    FrameModel& frame = loadCase.Frame;
    int stage = 0;
    // Case 0 had its loads placed by stages 1 to 4. Later cases only replace the loads in work and
    // reuse the factorisation: for three cases, stages 1 to 4 run once and the rest three times.
    if (c > 0) {
      PlaceCaseLoads(frame, work);
      // A refusal while placing loads is reported as stage 1, although RunStages was not called
      // for it; the nonzero value also keeps stage 5 from starting.
      if (work.Status != AnalysisStatus::Solved) stage = 1;
    }
    if (stage == 0) stage = RunStages(5, StageCount, frame, work);
    if (stage != 0) {
      return Refused(LoadCasesStatus::CaseRefused, static_cast<int>(c),
                     OutcomeOf(frame, work, stage));
    }
    // The outcome and residuals are taken from work now, because the next pass of the loop
    // overwrites it with another case's loads and solution.
    loadCase.Outcome = OutcomeOf(frame, work, StageCount);
    KeepResidual(work, loadCase);
  }
  return outcome;
}

std::size_t CaseIndex(const std::vector<LoadCase>& cases, const CombinationTerm& term) {
  // Case counts from zero: with three cases, 0 to 2 are accepted, and -1 or 3 raises the error.
  // The other combination functions reach their cases through this check.
  if (term.Case < 0 || static_cast<std::size_t>(term.Case) >= cases.size()) {
    RaiseError(ErrInvalidArgument, LocCombinationCase, "a combination names a missing load case");
  }
  return static_cast<std::size_t>(term.Case);
}

std::vector<FactoredFrame> FramesOf(const std::vector<LoadCase>& cases,
                                    const Combination& combination) {
  std::vector<FactoredFrame> frames;
  for (const CombinationTerm& term : combination.Terms) {
    // Holds a pointer into cases, so the list must not be resized or destroyed while the result is
    // in use. A case named twice gives two entries whose factors add up: 1.2 and 0.3 act as 1.5.
    frames.push_back({term.Factor, &CaseOf(cases, term).Frame});
  }
  return frames;
}

std::vector<Combination> CasesAsCombinations(const std::vector<LoadCase>& cases) {
  std::vector<Combination> list;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    // One term with factor 1.0 lets code written for combinations treat a single case in the same
    // way.
    list.push_back(Combination{cases[c].Name, {{static_cast<int>(c), 1.0}}});
  }
  return list;
}

void StoreCombination(const std::vector<LoadCase>& cases, const Combination& combination,
                      FrameModel& frame) {
  // The emptiness test must come first, as cases[0] is read next. The storage of frame is tested
  // again because StructureDifference returns empty, without looking at frame, when the first
  // case's own storage does not fit.
  if (cases.empty() || !StructureDifference(cases[0].Frame, frame).empty() ||
      !StorageFitsCounts(frame)) {
    RaiseError(ErrInvalidArgument, LocCombinationFrame,
               "a combination is stored in a frame of another structure");
  }
  const std::vector<FactoredFrame> terms = FramesOf(cases, combination);
  const auto dofs = static_cast<std::size_t>(DofsOf(JointTotal(frame)).Rotation);
  const auto members = static_cast<std::size_t>(MemberTotal(frame));
  // Kept within 0..dofs because it is used as a table length below; a stored count outside that
  // range would index past FreeDisplacement.
  const auto free = static_cast<std::size_t>(
      std::clamp(ItemTotal(frame.FreeDofCount), 0, static_cast<int>(dofs)));
  std::vector<double> sum;
  CombineTable(terms, &FrameModel::JointDisplacement, dofs, sum, frame);
  CombineTable(terms, &FrameModel::SupportReaction, dofs, sum, frame);
  CombineTable(terms, &FrameModel::CombinedLoad, dofs, sum, frame);
  CombineTable(terms, &FrameModel::DofLoad, dofs, sum, frame);
  CombineTable(terms, &FrameModel::FreeDisplacement, free, sum, frame);
  // What only a model gives: each a table of zeros for a frame file's cases.
  const auto joints = static_cast<std::size_t>(JointTotal(frame));
  CombineTable(terms, &FrameModel::InclinedReaction, joints, sum, frame);
  CombineTable(terms, &FrameModel::DofSettlement, dofs, sum, frame);
  CombineTable(terms, &FrameModel::MemberTempChange, members, sum, frame);
  CombineTable(terms, &FrameModel::MemberTempGradient, members, sum, frame);
  frame.SelfWeightFactor = Combined(terms, [](const FrameModel& f) { return f.SelfWeightFactor; });
  // Only the first free entries were combined above, so the tail is cleared of whatever frame held
  // before.
  for (std::size_t d = free + 1; d <= dofs; ++d) frame.FreeDisplacement[d] = 0;
  CombineTable(terms, &FrameModel::MemberEndForce, members, sum, frame);
  CombineTable(terms, &FrameModel::MemberFixedEndForce, members, sum, frame);
  for (int i = 1; i <= 6; ++i) {
    frame.MemberDispForce[i] =
        Combined(terms, [i](const FrameModel& f) { return f.MemberDispForce[i]; });
  }
  // Any member loads still in frame describe what it held earlier, not the factored sum. The
  // combination's loads are represented by the fixed-end forces combined above.
  for (std::size_t m = 1; m <= members; ++m) {
    if (frame.MemberLoadCount[m] == 0) continue;
    frame.MemberLoadCount[m] = 0;
    frame.MemberLoads[m] = MemberLoadSet{};
    frame.MemberLoadsBeyond[m].clear();
  }
}

MemberState CombinationMemberState(const std::vector<LoadCase>& cases,
                                   const Combination& combination, int member) {
  std::vector<MemberState> states;
  states.reserve(combination.Terms.size());
  for (const CombinationTerm& term : combination.Terms) {
    states.push_back(MemberStateOf(CaseOf(cases, term).Frame, member));
  }
  // A second loop, because parts points into states: the addresses are taken only once states has
  // stopped growing.
  std::vector<ScaledState> parts;
  for (std::size_t t = 0; t < states.size(); ++t) {
    parts.push_back({combination.Terms[t].Factor, &states[t]});
  }
  return CombineStates(parts);
}

void MemberStatesUnder(const std::vector<LoadCase>& cases,
                       std::span<const Combination> combinations, int member,
                       std::vector<MemberState>& states) {
  // Each case's state of this member is made on first use and then shared: five combinations of
  // two terms over three cases need at most three MemberStateOf calls, not ten. The vector has its
  // full size from the start, so pointers into it stay valid.
  std::vector<MemberState> own(cases.size());
  std::vector<bool> made(cases.size(), false);
  std::vector<ScaledState> parts;
  for (const Combination& combination : combinations) {
    parts.clear();
    for (const CombinationTerm& term : combination.Terms) {
      const LoadCase& c = CaseOf(cases, term);
      // Recovers the case's index from its address, after CaseOf has checked the term.
      const auto k = static_cast<std::size_t>(&c - cases.data());
      if (!made[k]) {
        own[k] = MemberStateOf(c.Frame, member);
        made[k] = true;
      }
      parts.push_back({term.Factor, &own[k]});
    }
    // Appends in the order of combinations and does not clear states first, so the caller decides
    // whether earlier entries stay.
    states.push_back(CombineStates(parts));
  }
}

std::vector<MemberState> CombinationMemberStates(const std::vector<LoadCase>& cases,
                                                 const Combination& combination) {
  // Starts with one blank entry so that states[m] belongs to member m; without cases, that entry
  // is the whole result.
  std::vector<MemberState> states(1);
  if (cases.empty()) return states;
  const int members = MemberTotal(cases[0].Frame);
  states.reserve(static_cast<std::size_t>(members) + 1);
  for (int m = 1; m <= members; ++m)
    states.push_back(CombinationMemberState(cases, combination, m));
  return states;
}

AnalysisDiagnostics CombinationDiagnostics(const std::vector<LoadCase>& cases,
                                           const Combination& combination) {
  AnalysisDiagnostics d;
  if (cases.empty()) return d;
  // Taken from the first case and not summed, since it depends on the structure that the cases
  // share.
  d.UnstiffenedDofs = cases[0].Outcome.Diagnostics.UnstiffenedDofs;
  for (const CombinationTerm& term : combination.Terms) {
    const AnalysisDiagnostics& part = CaseOf(cases, term).Outcome.Diagnostics;
    Add(d.JointLoads, Scaled(part.JointLoads, term.Factor));
    Add(d.MemberLoads, Scaled(part.MemberLoads, term.Factor));
    Add(d.Reactions, Scaled(part.Reactions, term.Factor));
  }
  const std::size_t dofs = cases[0].FreeLoad.size();
  double largestLoad = 0;
  double largestResidual = 0;
  for (std::size_t dof = 1; dof < dofs; ++dof) {
    double load = 0;
    double residual = 0;
    // Loads and residuals are summed with their signs before the maxima are taken. Loads of 10 and
    // -4 with factors 1 and 2 give 2 at this DOF, not 18, so the cases' own relative residuals
    // could not simply be added.
    for (const CombinationTerm& term : combination.Terms) {
      const LoadCase& c = CaseOf(cases, term);
      // A case without vectors of the expected length, such as one that was never solved, adds
      // nothing instead of being read out of range.
      if (c.FreeLoad.size() != dofs || c.FreeResidual.size() != dofs) continue;
      load += term.Factor * c.FreeLoad[dof];
      residual += term.Factor * c.FreeResidual[dof];
    }
    largestLoad = std::max(largestLoad, std::fabs(load));
    largestResidual = std::max(largestResidual, std::fabs(residual));
  }
  // With no load on any free DOF, the residual is given as an absolute value, which avoids
  // dividing by zero.
  d.RelativeResidual = largestLoad > 0 ? largestResidual / largestLoad : largestResidual;
  return d;
}

void CheckLoadCaseResultsFit(const std::vector<LoadCase>& cases,
                             std::span<const Combination> combinations, int stations) {
  if (cases.empty()) return;
  std::vector<double> largest;
  for (const LoadCase& c : cases) {
    // Covers the values along the members as well as the stored tables, so that the bound below
    // holds for both.
    largest.push_back(std::max(LargestStored(c.Frame), CheckForcesAlongFit(c.Frame, stations)));
  }
  // A combination's value is at most the sum of its factors' sizes times the
  // largest value of each case (the analysis is linear), so only where that
  // bound passes a stored number are its results made to see.
  std::optional<FrameModel> scratch;
  const int members = MemberTotal(cases[0].Frame);
  for (const Combination& combination : combinations) {
    CheckDiagnosticsFit(CombinationDiagnostics(cases, combination), LocCombinationOverflow);
    double bound = 0;
    for (const CombinationTerm& term : combination.Terms) {
      // Magnitudes are used so that cancellation cannot hide a large term: factors 1.2 and -1.5 on
      // cases whose largest values are 100 and 40 give 120 + 60 = 180.
      bound += std::fabs(term.Factor) * largest[CaseIndex(cases, term)];
    }
    if (FitsStoredValue(bound)) continue;
    // Copied once, on first need, since a frame is large and most checks may end at the bound. A
    // copy of the first case has the structure that StoreCombination demands.
    if (!scratch) scratch = cases[0].Frame;
    StoreCombination(cases, combination, *scratch);
    for (int m = 1; m <= members; ++m) {
      const MemberState state = CombinationMemberState(cases, combination, m);
      // Checked apart from the stored tables because a member's forces between its ends can be
      // larger than its end forces.
      if (!FitsStoredValue(LargestAlong(state, stations))) {
        RaiseError(ErrOverflow, LocCombinationOverflow);
      }
    }
  }
}

}  // namespace kestrel
