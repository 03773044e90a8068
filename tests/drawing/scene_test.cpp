// Labels and values on a picture: the texts values are written as, and the
// grid that keeps labels from piling up.
#include "drawing/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

// Past four digits the whole part is kept, so 12345.6 gives 12346 and not 12350. Only the very
// small and very large cases take an exponent, and there the four digits stay, zeros included:
// 2.500e+07. Negative zero loses its sign, and 999.96 rounds up into a fourth whole digit.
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
  for (const auto& c : cases) EXPECT_EQ(ValueText(c.Value), c.Text) << c.Value;
}

TEST(TextWidth, CountsCodePointsNotBytes) {
  EXPECT_DOUBLE_EQ(TextWidth("12", 10), 2 * MonoAdvance * 10);
  // The multiplication sign takes two bytes in UTF-8 but one advance, so a byte count would make
  // the first text wider.
  EXPECT_DOUBLE_EQ(TextWidth("×5", 10), TextWidth("x5", 10));
}

Label At(std::string text, Point at) {
  Label label;
  label.Text = std::move(text);
  label.At = at;
  label.Size = 10;
  return label;
}

// The order matters: each box accepted or reserved can block the ones tried after it.
TEST(LabelGrid, RefusesOverlapsAndWhatLeavesTheBounds) {
  const Box bounds{0, 0, 200, 100};
  LabelGrid grid(30);
  EXPECT_TRUE(grid.TryPlace(LabelBox(At("first", {10, 20})), bounds));
  EXPECT_FALSE(grid.TryPlace(LabelBox(At("second", {25, 24})), bounds));  // over the first
  EXPECT_TRUE(grid.TryPlace(LabelBox(At("third", {10, 40})), bounds));    // just below it
  EXPECT_FALSE(grid.TryPlace(LabelBox(At("beyond", {190, 40})), bounds));
  // A reserved box is not tried against the bounds, yet it blocks later labels like a placed one.
  grid.Reserve(LabelBox(At("title", {100, 80})));
  EXPECT_FALSE(grid.TryPlace(LabelBox(At("under title", {90, 82})), bounds));
}

}  // namespace
}  // namespace kestrel
