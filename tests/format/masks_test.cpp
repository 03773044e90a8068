#include "format/masks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"

namespace kestrel {
namespace {

struct NumberCase {
  float Value;
  const char* Text;
};

TEST(NumberTextTest, WritesSevenSignificantDigitsInTheShortestForm) {
  const NumberCase cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.5f, "1.5"},
      {0.1f, ".1"},
      {-0.5f, "-.5"},
      {0.05f, ".05"},
      {0.0005f, ".0005"},
      {1234567.0f, "1234567"},
      {-1234567.0f, "-1234567"},
      {123456.78f, "123456.8"},
      {10000000.0f, "1E+07"},
      {29000000.0f, "2.9E+07"},
      {25742960.0f, "2.574296E+07"},
      {-123456789.0f, "-1.234568E+08"},
      {0.01234567f, "1.234567E-02"},
      {0.00000001f, "1E-08"},
      {0.0000001f, ".0000001"},  // seven places after the point still fit
      {0.000001f, ".000001"},
      {0.1234567f, ".1234567"},
      {1.0f, "1"},
      {100.0f, "100"},
      {-3.464102f, "-3.464102"},
      {12345.125f, "12345.13"},  // half away from zero, not half to even
      {12345.375f, "12345.38"},
      {-12345.125f, "-12345.13"},  // the magnitude rounds
      {9999999.0f, "9999999"},
      {99999995.0f, "9.999999E+07"},  // stored as 99999992
      {FLT_MAX, "3.402823E+38"},
      {-FLT_MAX, "-3.402823E+38"},
      {FLT_MIN, "1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.Value), c.Text) << "value " << c.Value;
  }
}

TEST(NumberTextTest, DigitsBeyondTheSeventhDecideOnTheExactValue) {
  // 1.2345665 is stored as 1.23456645..., 1.2345675 as 1.23456752...
  EXPECT_EQ(NumberText(1.2345665f), "1.234566");
  EXPECT_EQ(NumberText(1.2345675f), "1.234568");
  // Exactly halfway: away from zero.
  EXPECT_EQ(NumberText(1234567.5f), "1234568");
  EXPECT_EQ(NumberText(1234566.5f), "1234567");
  // Rounding up carries through the nines, here into a new leading digit.
  EXPECT_EQ(NumberText(std::nextafter(2.0f, 0.0f)), "2");        // 1.99999988
  EXPECT_EQ(NumberText(std::nextafter(1e-16f, 0.0f)), "1E-16");  // 9.9999995E-17
}

TEST(RightNumberTest, RightJustifiesAndKeepsTheRightmostCharacters) {
  EXPECT_EQ(RightNumber(123456.0f, 4), "3456");
  EXPECT_EQ(RightNumber(1.5f, 6), "   1.5");
  EXPECT_EQ(RightNumber(-0.5f, 3), "-.5");
  EXPECT_EQ(RightNumber(0.0f, 2), " 0");
}

struct FittedCase {
  float Value;
  int Width;
  const char* Text;
};

TEST(FittedNumberTest, KeepsSignAndMagnitudeInNarrowColumns) {
  const FittedCase cases[] = {
      {1.5f, 8, "     1.5"},  // fits: as RightNumber
      {-3.464102f, 9, "-3.464102"},
      {-3.464102f, 8, " -3.4641"},  // one digit fewer, trailing zero dropped
      {3.464102f, 8, "3.464102"},
      {25742960.0f, 10, "  25742960"},  // whole number written out when it fits
      {25742960.0f, 8, "25742960"},
      {25742960.0f, 7, "2.6E+07"},
      {-123456789.0f, 10, "-123456800"},
      {-123456789.0f, 8, "-1.2E+08"},
      {0.01234567f, 8, ".0123457"},
      {-1e-20f, 8, "  -1E-20"},
      {1e-20f, 3, "***"},       // no form fits
      {99999.99f, 5, "1E+05"},  // the shorter text has rounded up
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FittedNumber(c.Value, c.Width), c.Text) << c.Value << " in " << c.Width;
  }
}

struct MaskCase {
  const char* Mask;
  double Value;
  const char* Text;
};

TEST(FormatMaskTest, FillsNumericFields) {
  const MaskCase cases[] = {
      {"###", 5, "  5"},
      {"###", -5, " -5"},
      {"###", 1000, "%1000"},
      {"###", 999.6, "%1000"},  // rounding makes it too wide
      {"###", -99, "-99"},
      {"###", -100, "%-100"},  // the "-" needs a position of its own
      {"##", 2.5, " 3"},       // half away from zero
      {"##", -2.5, "-3"},
      {"##", 2.4999999, " 2"},
      {"###", 0, "  0"},
      {"+########.####", 12.5, "      +12.5000"},
      {"+########.####", -0.00001, "       -0.0000"},  // negative zero keeps its sign
      {"+########.####", 0, "       +0.0000"},
      {"+########.####", -0.0, "       +0.0000"},  // a zero is not negative
      {"+##", 123, "%+123"},
      {"#####.##", 0.5, "    0.50"},
      {"#####.##", 12345.125, "12345.13"},
      {"####.##", 12345.125, "%12345.13"},
      {"#####.##", 1234.125, " 1234.13"},  // exactly half: away from zero
      {"#####.##", -1234.125, "-1234.13"},
      {"#####.##", -0.004, "   -0.00"},
      {"#####.##", 0.005, "    0.01"},
      {"#.#", 0.95, "0.9"},  // 0.95 is stored just below the half
      {"#.#", 0.25, "0.3"},
      {"#########", 25742960.0, " 25742960"},
      {"######.##", static_cast<double>(FLT_MAX), "%340282346638528859811704183484516925440.00"},
      {"+#.####", static_cast<double>(std::numeric_limits<float>::denorm_min()), "+0.0000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatMask(c.Mask, {c.Value}), c.Text) << c.Mask << " with " << c.Value;
  }
}

TEST(FormatRowMaskTest, ValuesShortOfTwoDigitsKeepThemInExponentForm) {
  const MaskCase cases[] = {
      // Section properties in m^4 and m^2 in the member row's fields.
      {"#########.##", 8.356E-5f, "   8.356E-05"},
      {"######.##", 5.38E-3f, " 5.38E-03"},
      {"######.##", -5.38E-3f, "-5.38E-03"},
      {"######.##", 0.25f, "     0.25"},
      // As many digits as fit: eight columns hold three, or two with a "-".
      {"#####.##", 8.356E-5f, "8.36E-05"},
      {"#####.##", -8.356E-5f, "-8.4E-05"},
      // Two decimals: the first shown value with two digits is 0.10.
      {"#####.##", 0.0949f, "9.49E-02"},
      {"#####.##", 0.0951f, "    0.10"},
      {"#####.##", 0.1f, "    0.10"},
      {"#####.##", 0.01f, "   1E-02"},
      {"#####.##", 0.012f, " 1.2E-02"},
      {"#####.##", 0.004, "   4E-03"},
      {"#####.##", -0.004, "  -4E-03"},
      {"#####.##", 0.5, "    0.50"},
      {"#####.##", -2.5, "   -2.50"},
      {"#####.##", 0, "    0.00"},
      {"#####.##", -0.0, "    0.00"},
      {"#####.##", 12345.125, "12345.13"},
      {"#####.##", 1e6, "%1000000.00"},  // too wide: the "%" form as before
      // Results at four decimals: rotations, small displacements and forces.
      {"+########.####", 3E-5f, "        +3E-05"},
      {"+########.####", -3E-5f, "        -3E-05"},
      {"+########.####", -1.234567E-4f, " -1.234567E-04"},
      {"+########.####", 0.00094f, "      +9.4E-04"},  // 0.0009
      {"+########.####", 0.00096f, "       +0.0010"},
      {"+########.####", 0.001f, "       +0.0010"},
      {"+########.####", -0.0012f, "       -0.0012"},
      {"+#########.####", 2.5E-8f, "       +2.5E-08"},
      {"+########.####", 1e-30f, "        +1E-30"},
      {"+########.####", std::numeric_limits<float>::denorm_min(), " +1.401298E-45"},
      {"+########.####", 1e-100, "       +1E-100"},
      {"+########.####", 1e12, "%+1000000000000.0000"},
      {"+########.####", std::nan(""), "%NaN"},
      // No room for a digit in exponent form, or no decimals: the fixed text.
      {"#.##", 0.001, "0.00"},
      {"+#.##", -0.001, "-0.00"},
      {"###", 0.4, "  0"},
      {"###", -0.4, " -0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatRowMask(c.Mask, {c.Value}), c.Text) << c.Mask << " with " << c.Value;
  }
  // Other masks keep the fixed decimals.
  EXPECT_EQ(FormatMask("+########.####", {3E-5f}), "       +0.0000");
}

// What a solution leaves where theory has zero (the moment at a pinned
// support) lies far below the single precision of the values beside it.
TEST(FormatRowMaskTest, ValuesBelowTheRowsPrecisionKeepTheFixedText) {
  EXPECT_EQ(FormatRowMask(MomentMask, {3, 7.5f, 1.776357E-14f}),
            "  3          +7.5000          +0.0000");
  EXPECT_EQ(FormatRowMask(MomentMask, {1, -1.998401E-15f, 2.5f}),
            "  1          -0.0000          +2.5000");
  // 2^-24 of the row's largest value is the limit.
  EXPECT_EQ(FormatRowMask(MomentMask, {1, 1.0, 6E-8}), "  1          +1.0000           +6E-08");
  EXPECT_EQ(FormatRowMask(MomentMask, {1, 1.0, 5.9E-8}), "  1          +1.0000          +0.0000");
  EXPECT_EQ(FormatRowMask(MomentMask, {1, -1000.0, 1E-4}), "  1       -1000.0000           +1E-04");
  // A row of small values only keeps their digits; the item number, a
  // whole-number field, does not count.
  EXPECT_EQ(FormatRowMask(DisplacementMask, {16401, 0, 0, 3E-12}),
            "%16401          +0.0000         +0.0000          +3E-12");
}

TEST(FormatRowMaskTest, RowsKeepTheirColumns) {
  const std::string member = FormatRowMask(MemberRowMask, {1, 1, 2, "N", "N", 8.356E-5f, 5.38E-3f});
  EXPECT_EQ(member, "  1   1   2  N N    8.356E-05  5.38E-03");
  EXPECT_EQ(member.size(), MemberRowMask.size());
  const std::string joint = FormatRowMask(DisplacementMask, {2, 0.0123f, -3E-5f, 3E-5f});
  EXPECT_EQ(joint, "  2          +0.0123          -3E-05          +3E-05");
  EXPECT_EQ(joint.size(), DisplacementMask.size());
  EXPECT_EQ(FormatRowMask(JointRowMask, {1, 6, 3.5, 1, 1, 1, 0.004, -50, 0}),
            "  1        6.00      3.50  1  1  1      4E-03    -50.00      0.00");
}

TEST(FormatMaskTest, CopiesLiteralsAndFillsTextFields) {
  EXPECT_EQ(FormatMask("Version: \\    \\", {"3.03"}), "Version: 3.03  ");
  EXPECT_EQ(FormatMask("Version: \\    \\", {"abcdefgh"}), "Version: abcdef");
  EXPECT_EQ(FormatMask("\\\\", {"xyz"}), "xy");
  EXPECT_EQ(FormatMask("[!]", {"Yes"}), "[Y]");
  EXPECT_EQ(FormatMask("[#]", {4}), "[4]");
  EXPECT_EQ(FormatMask("Num: ###", {12}), "Num:  12");
  EXPECT_EQ(FormatMask("_#_!_\\ ## _", {7}), "#!\\  7 ");
  EXPECT_EQ(FormatMask("a+b ##.", {3}), "a+b  3.");  // "+" not before "#" is literal
  EXPECT_EQ(FormatMask("no fields", {}), "no fields");
}

TEST(FormatMaskTest, FormatsTheRowMasks) {
  EXPECT_EQ(FormatMask(DisplacementMask, {3, 0.001234, -12.5, 0.0}),
            "  3          +0.0012        -12.5000         +0.0000");
  EXPECT_EQ(FormatMask(MemberLoadRowMask, {2, 1, 3, "Y", "N", 2.9e7, 12.5, 1, 2, -10.0, 0.0, 4.25}),
            "  2   1   3  Y N  29000000.00     12.50 [1] 2   -10.00     0.00     4.25");
  EXPECT_EQ(FormatMask(ExtraLoadRowMask, {2, 5, 1.5, 2, 3}),
            std::string(40, ' ') + "[2] 5     1.50     2.00     3.00");
  EXPECT_EQ(FormatMask(JointRowMask, {1, 0, 4, 1, 1, 0, 10, -5, 0}),
            "  1        0.00      4.00  1  1  0      10.00     -5.00      0.00");
}

// Rows appended to a line that already holds a margin, the line reused from
// a long row to shorter ones: each row keeps the text before it and ends
// where its own text ends.
TEST(AppendRowMaskTest, AppendsToTheLineAndEndsWithTheRow) {
  // A mask cut from a longer text: its view ends before the "99".
  constexpr std::string_view Cut = "long literal of more than one block: ###99";
  std::string line;
  const struct {
    std::string_view Mask;
    std::initializer_list<MaskValue> Values;
    std::string Row;
  } rows[] = {
      {MomentMask, {1, 1.0e12, -2.0}, "  1  %+1000000000000.0000          -2.0000"},
      {"## !", {3, ""}, " 3  "},
      {"[!]", {"Yes"}, "[Y]"},
      {Cut.substr(0, Cut.size() - 2), {5}, "long literal of more than one block:   5"},
      {"#########################.##", {-1.5}, std::string(23, ' ') + "-1.50"},
  };
  for (const auto& row : rows) {
    line.assign(4, ' ');
    AppendRowMask(line, row.Mask, row.Values);
    EXPECT_EQ(line, "    " + std::string(row.Row));
  }
}

TEST(FormatMaskTest, OverflowLengthensTheLine) {
  const std::string line = FormatMask(MomentMask, {1, 1.0e12, -2.0});
  EXPECT_EQ(line, "  1  %+1000000000000.0000          -2.0000");
  EXPECT_EQ(line.size(), MomentMask.size() + 5);
}

TEST(FormatMaskTest, LineEndsBeforeTheFirstFieldWithoutAValue) {
  EXPECT_EQ(FormatMask(ForceMask, {7, 1.0}), "  7          +1.0000  ");
  EXPECT_EQ(FormatMask("Page ### of ###", {}), "Page ");
}

// Masks are parsed once and kept by their text: a mask changed in place, in
// the same buffer, and more masks in turn than are kept, give their own lines.
TEST(FormatMaskTest, EachMaskIsReadAsItsTextIsNow) {
  std::string mask = "a ## b";
  EXPECT_EQ(FormatMask(mask, {7}), "a  7 b");
  mask[2] = '!';
  EXPECT_EQ(FormatMask(mask, {"x", 7}), "a x7 b");
  std::vector<std::string> masks;
  for (int n = 1; n <= 40; ++n) masks.push_back(std::string(static_cast<std::size_t>(n), '#'));
  for (int round = 0; round < 2; ++round) {
    for (const std::string& m : masks) {
      EXPECT_EQ(FormatMask(m, {5}), std::string(m.size() - 1, ' ') + "5") << m.size();
    }
  }
  std::string line = "row: ";
  AppendRowMask(line, MomentMask, {4, 1.5, -0.25});
  EXPECT_EQ(line, "row:   4          +1.5000          -0.2500");
}

TEST(FormatMaskTest, RaisesOnValuesThatDoNotMatchTheFields) {
  const auto codeOf = [](auto&& format) {
    try {
      format();
    } catch (const RunTimeError& error) {
      return error.Code;
    }
    return 0;
  };
  EXPECT_EQ(codeOf([] { FormatMask("###", {"text"}); }), ErrTypeMismatch);
  EXPECT_EQ(codeOf([] { FormatMask("\\  \\", {3}); }), ErrTypeMismatch);
  EXPECT_EQ(codeOf([] { FormatMask("###", {1, 2}); }), ErrInvalidArgument);
}

TEST(UnitsRow, PutsEachUnitUnderTheEndOfItsField) {
  // The joint displacements: X and Y in m, the rotation in rad.
  EXPECT_EQ(UnitsRow(DisplacementMask, {"", "m", "m", "rad"}),
            "                   m               m             rad");
  EXPECT_EQ(std::string(DisplacementMask).size(), 52u);
  // Characters of UTF-8 count once; a unit wider than its field pushes the
  // next one right, a blank between them.
  EXPECT_EQ(UnitsRow("###  #####  ###", {"", "kN\xC2\xB7m", "kip\xC2\xB7in"}),
            "      kN\xC2\xB7m kip\xC2\xB7in");
  EXPECT_EQ(UnitsRow(DisplacementMask, {}), "");
}

}  // namespace
}  // namespace kestrel
