// Load cases built in code for the tests of load cases, combinations and the
// envelope.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/combination_text.h"
#include "analysis/frame_builders.h"
#include "analysis/load_cases.h"

namespace kestrel::testing {

// A generated frame with pinned ends, braces and every load kind, its loads
// dealt out over three cases: member load n of member m goes to case
// (m + n) % 3, the joint loads to cases 0 and 2 (the latter halved).
inline std::vector<LoadCase> ThreeCases(const FrameModel& base = MixedFrame(3, 3, 7)) {
  std::vector<LoadCase> cases(3);
  const char* names[] = {"G", "Q", "W"};
  for (int c = 0; c < 3; ++c) {
    cases[c].Name = names[c];
    FrameModel& f = cases[c].Frame;
    f = base;
    for (int m = 1; m <= MemberTotal(base); ++m) {
      f.MemberLoadCount[m] = 0;
      for (int n = 1; n <= LoadTotal(base, m); ++n) {
        if ((m + n) % 3 != c) continue;
        const MemberLoad& load = base.MemberLoads[m][n];
        AddLoad(f, m, static_cast<LoadKind>(WholeNumber(load.LoadType)), load.LoadWeight,
                load.LoadStart, load.LoadLength);
      }
    }
    for (int d = 1; d <= DofTotal(base); ++d) {
      f.DofLoad[d] = c == 0 ? base.DofLoad[d] : c == 2 ? 0.5f * base.DofLoad[d] : 0.0f;
    }
  }
  return cases;
}

inline LoadCase NamedCase(std::string name, const FrameModel& frame) {
  LoadCase c;
  c.Name = std::move(name);
  c.Frame = frame;
  return c;
}

inline void ExpectSolved(std::vector<LoadCase>& cases) {
  const LoadCasesOutcome outcome = AnalyseLoadCases(cases);
  ASSERT_EQ(outcome.Status, LoadCasesStatus::Solved) << outcome.Message;
}

inline Combination Parsed(const std::string& text, const std::vector<std::string>& names) {
  std::vector<Combination> list;
  const auto fault = ParseCombination(text, names, list);
  EXPECT_FALSE(fault) << text << ": " << fault->Message;
  return list.empty() ? Combination{} : list.front();
}

inline std::vector<std::string> NamesOf(const std::vector<LoadCase>& cases) {
  std::vector<std::string> names;
  for (const LoadCase& c : cases) names.push_back(c.Name);
  return names;
}

}  // namespace kestrel::testing
