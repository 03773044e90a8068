// The one placement step of labels: each label on its member's side, nearer
// its own member than any other, off other labels, obstacles and member
// lines, moved away with a leader where it must, and given back when it
// finds no place at all; the same places whatever order it is asked in, in
// points or in character cells.
#include "drawing/labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kestrel {
namespace {

LabelRequest Request(std::string text, LabelOwner owner, Point base, std::vector<Point> centres,
                     int rank = 0) {
  LabelRequest r;
  r.Text.Text = std::move(text);
  r.Text.Size = 10;
  r.Text.Owner = owner;
  r.Base = base;
  r.Tip = base;
  r.Centres = std::move(centres);
  r.Rank = rank;
  return r;
}

constexpr LabelOwner MemberA{OwnerKind::Member, 1};
constexpr LabelOwner MemberB{OwnerKind::Member, 2};

// Two horizontal members 40 points apart: A at y = 100, B at y = 140.
LabelPlacement TwoMembers() {
  LabelPlacement placement({0, 0, 400, 300}, 30);
  placement.AddMember(1, {50, 100}, {350, 100});
  placement.AddMember(2, {50, 140}, {350, 140});
  return placement;
}

const Label* Find(const Scene& scene, const std::string& text) {
  for (const Label& l : scene.Labels) {
    if (l.Text == text) return &l;
  }
  return nullptr;
}

TEST(LabelPlacement, KeepsALabelOnItsSideAndNearerItsOwnMember) {
  LabelPlacement placement = TwoMembers();
  Scene scene;
  // Above A, the side asked for, wins over a first place below it; a place
  // nearer B than A is refused although free.
  LabelRequest above = Request("12.5", MemberA, {200, 100}, {{200, 112}, {200, 88}});
  above.Side = {0, -1};
  LabelRequest near = Request("7", MemberA, {100, 100}, {{100, 128}, {100, 112}});
  const std::vector<LabelRequest> left = placement.Place({above, near}, scene);
  EXPECT_TRUE(left.empty());
  const Label* a = Find(scene, "12.5");
  ASSERT_NE(a, nullptr);
  EXPECT_LT(LabelBox(*a).Y1, 100) << "wholly above its member";
  EXPECT_FALSE(a->Leader);
  const Label* b = Find(scene, "7");
  ASSERT_NE(b, nullptr);
  const Box box = LabelBox(*b);
  EXPECT_NEAR((box.Y0 + box.Y1) / 2, 112, 1e-9) << "the place nearer A";
  EXPECT_EQ(b->Owner, MemberA);
}

TEST(LabelPlacement, NeverCoversAnotherLabelAnObstacleOrAnotherMembersLine) {
  LabelPlacement placement = TwoMembers();
  placement.AddObstacle({180, 60, 220, 95});  // a support symbol
  Scene scene;
  // The first place covers the obstacle, the second crosses member B.
  LabelRequest r = Request("-25.2", MemberA, {200, 100}, {{200, 85}, {200, 140}, {260, 85}});
  const std::vector<LabelRequest> left = placement.Place({r}, scene);
  ASSERT_TRUE(left.empty());
  ASSERT_EQ(scene.Labels.size(), 1u);
  EXPECT_NEAR(LabelBox(scene.Labels[0]).Centre().X, 260, 1e-9);
}

TEST(LabelPlacement, MovesALabelAwayWithALeaderAndGivesBackAValueWithNoRoom) {
  LabelPlacement placement({0, 0, 400, 300}, 30);
  placement.AddMember(1, {50, 150}, {350, 150});
  Scene scene;
  // Its own place is taken: it moves off along its side, a leader back to the tip.
  LabelRequest first = Request("first", MemberA, {200, 150}, {{200, 138}});
  LabelRequest second = Request("second", MemberA, {200, 150}, {{200, 138}}, 1);
  second.Tip = {200, 145};
  second.Side = {0, -1};
  EXPECT_TRUE(placement.Place({first, second}, scene).empty());
  const Label* moved = Find(scene, "second");
  ASSERT_NE(moved, nullptr);
  EXPECT_TRUE(moved->Leader);
  EXPECT_NEAR(moved->Anchor.X, 200, 1e-9);
  EXPECT_NEAR(moved->Anchor.Y, 145, 1e-9);
  EXPECT_LT(LabelBox(*moved).Y1, 150);
  ASSERT_EQ(scene.Shapes.size(), 1u);
  EXPECT_EQ(scene.Shapes[0].Of, Part::Leader);

  // Bounds too small for it: a value comes back, a member number is left out.
  LabelPlacement tiny({0, 0, 20, 20}, 10);
  LabelRequest value = Request("123456", MemberA, {10, 10}, {{10, 10}});
  LabelRequest number = value;
  number.Value = false;
  Scene none;
  const std::vector<LabelRequest> back = tiny.Place({value, number}, none);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(back[0].Value);
  EXPECT_TRUE(none.Labels.empty());
}

TEST(LabelPlacement, PlacesTheSameWhateverTheOrderOfTheRequests) {
  std::vector<LabelRequest> requests;
  for (int i = 0; i < 12; ++i) {
    const Point base{60.0 + 20 * i, 100};
    requests.push_back(Request(std::to_string(i * 7), MemberA, base,
                               {base + Point{0, -10}, base + Point{0, -24}}, i % 3));
  }
  std::vector<LabelRequest> reversed(requests.rbegin(), requests.rend());
  Scene a, b;
  TwoMembers().Place(requests, a);
  TwoMembers().Place(reversed, b);
  ASSERT_EQ(a.Labels.size(), b.Labels.size());
  auto key = [](const Label& l) { return std::tuple(l.Text, l.At.X, l.At.Y); };
  std::vector<std::tuple<std::string, double, double>> ka, kb;
  for (const Label& l : a.Labels) ka.push_back(key(l));
  for (const Label& l : b.Labels) kb.push_back(key(l));
  std::sort(ka.begin(), ka.end());
  std::sort(kb.begin(), kb.end());
  EXPECT_EQ(ka, kb);
}

// A page of character cells, as a terminal sketch has: a character one cell
// wide, a line one cell high, no clearance.
TEST(LabelPlacement, WorksInCharacterCells) {
  const TextMetrics cells{1, 1, 0, 0};
  LabelPlacement placement({0, 0, 80, 25}, 8, cells);
  placement.AddMember(1, {10, 12}, {70, 12});
  Scene scene;
  LabelRequest r = Request("12.5", MemberA, {40, 12}, {{40, 11}, {40, 10.5}});
  r.Text.Size = 1;
  r.Side = {0, -1};
  LabelRequest s = r;
  s.Text.Text = "-3";
  EXPECT_TRUE(placement.Place({r, s}, scene).empty());
  ASSERT_EQ(scene.Labels.size(), 2u);
  const Box box = LabelBox(*Find(scene, "12.5"), cells);
  EXPECT_DOUBLE_EQ(box.Width(), 4);
  EXPECT_DOUBLE_EQ(box.Height(), 1);
  EXPECT_LE(box.Y1, 12);
  EXPECT_FALSE(Overlap(box, LabelBox(*Find(scene, "-3"), cells)));
}

}  // namespace
}  // namespace kestrel
