// Labels and values on a picture: the texts values are written as, and the
// placement that leaves out labels that would pile up.
#include "drawing/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

TEST(ValueText, FourSignificantDigitsWithoutNeedlessZerosOrExponents) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {10, "10"},
      {-12.5, "-12.5"},
      {7.5, "7.5"},
      {1234.6, "1235"},
      {12345.6, "12346"},
      {999999, "999999"},
      {0.001234, "0.001234"},
      {-0.5, "-0.5"},
      {94.0607, "94.06"},
      {0.00012346, "1.235e-04"},
      {2.5e7, "2.500e+07"},
      {999.96, "1000"},
  };
  // Four digits are kept, not four decimals: 94.0607 becomes 94.06, and 999.96 rounds up to 1000.
  // Whole digits are not cut, so 12345.6 gives 12346, while 0.00012346 and 2.5e7 go over to
  // exponents.
  for (const auto& c : cases) EXPECT_EQ(ValueText(c.Value), c.Text) << c.Value;
}

TEST(TextWidth, CountsCodePointsNotBytes) {
  EXPECT_DOUBLE_EQ(TextWidth("12", 10), 2 * MonoAdvance * 10);
  // The multiplication sign takes two bytes in UTF-8, so a width counted in bytes would come to
  // three advances here instead of two.
  EXPECT_DOUBLE_EQ(TextWidth("×5", 10), TextWidth("x5", 10));
}

Label At(std::string text, Point at) {
  Label label;
  label.Text = std::move(text);
  label.At = at;
  label.Size = 10;
  return label;
}

TEST(LabelGrid, RefusesOverlapsAndWhatLeavesTheBounds) {
  const Box bounds{0, 0, 200, 100};
  LabelGrid grid(30);
  EXPECT_TRUE(grid.TryPlace(LabelBox(At("first", {10, 20})), bounds));
  EXPECT_FALSE(grid.TryPlace(LabelBox(At("second", {25, 24})), bounds));  // over the first
  EXPECT_TRUE(grid.TryPlace(LabelBox(At("third", {10, 40})), bounds));    // just below it
  EXPECT_FALSE(grid.TryPlace(LabelBox(At("beyond", {190, 40})), bounds));
  // Reserve takes space without a yes or no, yet later TryPlace calls must respect it just as they
  // do a placed label.
  grid.Reserve(LabelBox(At("title", {100, 80})));
  EXPECT_FALSE(grid.TryPlace(LabelBox(At("under title", {90, 82})), bounds));
}

TEST(PlaceLabels, TakesTheFirstFreePlaceInRankOrderAndLeavesOutTheRest) {
  auto request = [](std::string text, int rank, std::vector<Point> centres) {
    LabelRequest r;
    r.Text.Text = std::move(text);
    r.Text.Size = 10;
    r.Rank = rank;
    r.Centres = std::move(centres);
    return r;
  };
  Scene scene;
  LabelGrid grid(30);
  const Point spot{100, 50};
  // The requests are passed out of rank order on purpose. Rank 1 takes the spot, rank 2 finds it
  // taken and falls back to its second centre (100, 80), and rank 3 has no other centre, so it is
  // the one label left out and counted in the result.
  const int left = PlaceLabels({request("late", 3, {spot}), request("first", 1, {spot}),
                                request("moved", 2, {spot, {100, 80}})},
                               grid, {0, 0, 300, 200}, scene);
  EXPECT_EQ(left, 1);
  // Fatal, because the lines below index both labels.
  ASSERT_EQ(scene.Labels.size(), 2u);
  EXPECT_EQ(scene.Labels[0].Text, "first");
  EXPECT_EQ(scene.Labels[1].Text, "moved");
  // Centred on its place: the middle of the glyph box at the centre given.
  const Box box = LabelBox(scene.Labels[1]);
  EXPECT_NEAR((box.X0 + box.X1) / 2, 100, 1e-9);
  EXPECT_NEAR((box.Y0 + box.Y1) / 2, 80, 1e-9);
}

}  // namespace
}  // namespace kestrel
