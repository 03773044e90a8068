// The table of member load kinds and the formulas beside it, every kind of the
// table taken in turn: its numbering and where it is taken, the resultant of
// its intensity, and fixed-end forces that balance the load and, by beam
// theory, hold the clamped ends still.
#include "model/load_kinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "support/member_load_statics.h"

namespace kestrel {
namespace {

using testing::BreaksOf;
using testing::ForcesFromEnd1;
using testing::Integral;
using testing::PartsOfAll;

constexpr double L = 6;
constexpr float W = -12;

// Loads of a kind on a member of length L: part of it, all of it, a loaded
// length of 0 (a point kind ignores every length).
std::vector<MemberLoad> LoadsOf(const LoadKindInfo& kind) {
  const auto type = static_cast<float>(kind.Number);
  return {{type, W, 1, 3.5f}, {type, W, 0, static_cast<float>(L)}, {type, W, 2.75f, 0}};
}

struct EndCondition {
  const char* Name;
  bool Pinned1, Pinned2;
};
constexpr EndCondition EndConditions[] = {
    {"clamped", false, false},
    {"pinned at end 1", true, false},
    {"pinned at end 2", false, true},
    {"pinned at both ends", true, true},
};

std::string Describe(const LoadKindInfo& kind, const MemberLoad& load) {
  return std::string(kind.Name) + " at " + std::to_string(load.LoadStart) + " over " +
         std::to_string(load.LoadLength);
}

// Calls check(load, end condition, its fixed-end forces) for every load of
// every kind under every end condition, with a trace that names them.
template <class Check>
void ForEveryLoadAndEnd(Check&& check) {
  for (const LoadKindInfo& kind : LoadKinds()) {
    for (const MemberLoad& load : LoadsOf(kind)) {
      for (const EndCondition& end : EndConditions) {
        SCOPED_TRACE(Describe(kind, load) + ", " + end.Name);
        check(load, end, FixedEndForces(load, {L, end.Pinned1, end.Pinned2, {}}));
      }
    }
  }
}

TEST(LoadKinds, AreNumberedFromOneInTheirOrderAndFoundByTheNearestWholeNumber) {
  const auto kinds = LoadKinds();
  ASSERT_FALSE(kinds.empty());
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(kinds[i].Number, static_cast<int>(i) + 1);
    EXPECT_EQ(FindLoadKind(static_cast<long>(i) + 1), &kinds[i]);
    EXPECT_TRUE(names.insert(kinds[i].Name).second) << "two kinds named " << kinds[i].Name;
  }
  EXPECT_EQ(FindLoadKind(0L), nullptr);
  EXPECT_EQ(FindLoadKind(static_cast<long>(kinds.size()) + 1), nullptr);
  EXPECT_EQ(FindLoadKind(2.5f)->Number, 2);  // ties to even
  EXPECT_EQ(FindLoadKind(3.5f)->Number, 4);
  EXPECT_EQ(FindLoadKind(1.4f)->Number, 1);
  EXPECT_EQ(FindLoadKind(0.4f), nullptr);
  EXPECT_EQ(FindLoadKind(-1.0f), nullptr);
  // A type no kind has loads nothing and takes the common bounds.
  EXPECT_EQ(PartsOf(MemberLoad{0, 100, 1, 2}, {}).Count, 0);
  EXPECT_EQ(PartsOf(MemberLoad{static_cast<float>(kinds.size() + 1), 100, 1, 2}, {}).Count, 0);
  EXPECT_EQ(&LoadBoundsOf(0), &MemberLoadBounds);
}

// Frame files and the member screen take LoadType 1 to 5 with any weight and a
// start and length that are not negative; kinds added after those five are
// not theirs.
TEST(LoadKinds, FrameFilesAndTheDialogueTakeTheFiveKindsOfTheFrameFile) {
  EXPECT_EQ(HighestLoadType(LoadUse::FrameFile), 5);
  EXPECT_EQ(HighestLoadType(LoadUse::Dialogue), 5);
  for (const LoadKindInfo& kind : LoadKinds()) {
    SCOPED_TRACE(kind.Name);
    const bool original = kind.Number <= 5;
    EXPECT_EQ(kind.InFrameFiles, original);
    EXPECT_EQ(kind.InDialogue, original);
    if (!original) continue;
    const LoadBounds& bounds = LoadBoundsOf(static_cast<float>(kind.Number));
    EXPECT_EQ(&bounds, &kind.Bounds);
    EXPECT_EQ(bounds.Weight.Lower, -1.0E+32f);
    EXPECT_EQ(bounds.Weight.Upper, 1.0E+32f);
    EXPECT_EQ(bounds.Start.Lower, 0);
    EXPECT_EQ(bounds.Start.Upper, 1.0E+32f);
    EXPECT_EQ(bounds.Length.Lower, 0);
    EXPECT_EQ(bounds.Length.Upper, 1.0E+32f);
  }
}

// What one part must hold: its spread integrates to its weight, its first
// moment puts the resultant where ResultantAt says, and its profile is the
// relative intensity the drawing shows.
void ExpectSpreadOfPart(const LoadKindInfo& kind, const LoadPart& part) {
  EXPECT_EQ(part.Spread, kind.Spread);
  if (!UsesLength(kind)) {
    EXPECT_EQ(ResultantAt(part), part.Start);
    return;
  }
  const LoadDistribution d = DistributionOf(part);
  auto q = [&](double x) { return d.Intensity + d.Slope * (x - part.Start); };
  const double from = part.Start, to = part.Start + part.Length;
  const double a = ResultantAt(part);
  const double scale = std::fabs(part.Weight) * L * L * L;
  EXPECT_NEAR(Integral(q, from, to, {}), part.Weight, 1e-12 * scale);
  EXPECT_NEAR(Integral([&](double x) { return q(x) * x; }, from, to, {}), part.Weight * a,
              1e-12 * scale);
  EXPECT_NEAR(Integral([&](double x) { return q(x) * (x - a) * (x - a); }, from, to, {}),
              d.SecondMoment, 1e-10 * scale);
  EXPECT_NEAR(Integral([&](double x) { return q(x) * (x - a) * (x - a) * (x - a); }, from, to, {}),
              d.ThirdMoment, 1e-10 * scale);
  const double peak = std::max(std::fabs(q(from)), std::fabs(q(to)));
  for (const double t : {0.0, 0.25, 0.5, 1.0}) {
    EXPECT_NEAR(std::fabs(q(from + t * part.Length)) / peak, RelativeIntensity(kind.Spread, t),
                1e-12)
        << "at " << t;
  }
}

// A kind in member axes is one part of its own axis and spread, whatever the
// member's direction. A kind in a global direction is two, across and along
// the member, which add up to a force in its direction: its LoadWeight for a
// point, else its intensity (LoadWeight at its greatest) integrated over the
// loaded length, or over its projection across the load's direction.
TEST(LoadKinds, EverySpreadLoadsItsWeightAtItsResultant) {
  const double c = 0.6, s = 0.8;
  for (const LoadKindInfo& kind : LoadKinds()) {
    const MemberLoad load = LoadsOf(kind)[0];
    SCOPED_TRACE(Describe(kind, load));
    const LoadParts parts = PartsOf(load, {c, s});
    for (const LoadPart& part : parts) {
      EXPECT_EQ(part.Start, load.LoadStart);
      ExpectSpreadOfPart(kind, part);
    }
    if (kind.Direction == LoadDirection::MemberAxes) {
      ASSERT_EQ(parts.Count, 1);
      EXPECT_EQ(parts.Items[0].Axis, kind.Axis);
      EXPECT_EQ(parts.Items[0].Weight, load.LoadWeight);
      continue;
    }
    ASSERT_EQ(parts.Count, 2);
    EXPECT_EQ(parts.Items[0].Axis, LoadAxis::Across);
    EXPECT_EQ(parts.Items[1].Axis, LoadAxis::Along);
    const double across = parts.Items[0].Weight, along = parts.Items[1].Weight;
    const double fx = -s * across + c * along, fy = c * across + s * along;
    const bool inX = kind.Direction == LoadDirection::GlobalX;
    double total = load.LoadWeight;
    if (kind.Measure != LoadMeasure::Total) {
      auto intensity = [&](double x) {
        return load.LoadWeight *
               RelativeIntensity(kind.Spread, (x - load.LoadStart) / load.LoadLength);
      };
      total = Integral(intensity, load.LoadStart, load.LoadStart + load.LoadLength, {});
      if (kind.Measure == LoadMeasure::PerProjection) total *= inX ? s : c;
    }
    EXPECT_NEAR(fx, inX ? total : 0, 1e-12 * std::fabs(total));
    EXPECT_NEAR(fy, inX ? 0 : total, 1e-12 * std::fabs(total));
  }
}

// The supports' forces and the load add up to nothing in x, y and moment, and
// a pinned end takes no moment.
TEST(LoadKinds, EveryKindsFixedEndForcesBalanceItsLoad) {
  ForEveryLoadAndEnd([](const MemberLoad& load, const EndCondition& end, const LoadEndForces& f) {
    double x = f[1] + f[4], y = f[2] + f[5], moment = f[3] + f[6] + f[5] * L;
    for (const LoadPart& part : PartsOf(load, {})) {
      switch (part.Axis) {
        case LoadAxis::Across:
          y += part.Weight;
          moment += part.Weight * ResultantAt(part);
          break;
        case LoadAxis::Along:
          x += part.Weight;
          break;
        case LoadAxis::About:
          moment += part.Weight;
          break;
      }
    }
    const double tolerance = 1e-12 * std::fabs(W) * L;
    EXPECT_NEAR(x, 0, tolerance);
    EXPECT_NEAR(y, 0, tolerance);
    EXPECT_NEAR(moment, 0, tolerance);
    if (end.Pinned1) {
      EXPECT_EQ(f[3], 0);
    }
    if (end.Pinned2) {
      EXPECT_EQ(f[6], 0);
    }
  });
}

// With E*I = E*A = 1 and end 1 held (v = 0, its rotation theta0 0 unless it is
// pinned), the member bent by the moments of its end-1 forces and its load
// must come back to end 2: v(L) = theta0 L + integral of (L - x) M = 0, and,
// where both ends are clamped, v'(L) = integral of M = 0; the bar's stretch,
// the integral of N, is 0 between two clamps.
TEST(LoadKinds, EveryKindsFixedEndForcesHoldTheClampedEndsStill) {
  ForEveryLoadAndEnd([](const MemberLoad& load, const EndCondition& end, const LoadEndForces& f) {
    const std::vector<LoadPart> parts = PartsOfAll({load}, {});
    const std::vector<double> breaks = BreaksOf(parts, L);
    auto along = [&](double x) { return ForcesFromEnd1(f, parts, x); };
    const double bend = Integral([&](double x) { return along(x).Moment; }, 0, L, breaks);
    const double lever =
        Integral([&](double x) { return (L - x) * along(x).Moment; }, 0, L, breaks);
    const double stretch = Integral([&](double x) { return along(x).Axial; }, 0, L, breaks);
    const double tolerance = 1e-9 * std::fabs(W) * L * L * L;
    EXPECT_NEAR(stretch, 0, tolerance);
    if (end.Pinned1 && end.Pinned2) return;  // theta0 is whatever brings v(L) to 0
    if (!end.Pinned1 && !end.Pinned2) {
      EXPECT_NEAR(bend, 0, tolerance) << "rotation at end 2";
    }
    // Pinned at end 1 only, theta0 is what turns end 2 back to 0.
    const double theta0 = end.Pinned1 ? -bend : 0;
    EXPECT_NEAR(theta0 * L + lever, 0, tolerance) << "deflection at end 2";
  });
}

}  // namespace
}  // namespace kestrel
