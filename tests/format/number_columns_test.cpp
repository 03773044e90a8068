// Numbers in the columns of the PDF report: four significant digits for every
// value, one form for a whole column, and round-off written as zero.
#include "format/number_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// The significant digits of a text as written: from its first non-zero digit
// to its last digit, the exponent left out.
int SignificantDigits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find('E'));
  int digits = 0;
  bool started = false;
  for (char c : mantissa) {
    if (c < '0' || c > '9') continue;
    started = started || c != '0';
    if (started) ++digits;
  }
  return digits;
}

std::vector<std::string> Column(const std::vector<double>& values) {
  ColumnRange range;
  for (double v : values) range.Add(v);
  const ColumnForm form = FormOf(range);
  std::vector<std::string> texts;
  for (double v : values) texts.push_back(ColumnText(v, form));
  return texts;
}

TEST(NumberColumns, EveryValueKeepsFourDigitsInOneFormPerColumn) {
  // Each column of values from 1E-12 to 1E9, every one read back to within
  // half a unit of its fourth digit.
  std::vector<double> all;
  for (int p = -12; p <= 9; ++p) all.push_back(std::pow(10.0, p) * (p % 2 == 0 ? 1.2345 : -9.8765));
  const struct {
    const char* Name;
    std::vector<double> Values;
    bool Exponent;
    std::vector<std::string> Texts;  // empty: not compared
  } columns[] = {
      {"1E-12 to 1E9", all, true, {}},
      {"displacements in m", {0.005357, -0.0123, 0}, false, {"0.005357", "-0.012300", "0.000000"}},
      {"moments", {310, -0.5, 37.612}, false, {"310.0000", "-0.5000", "37.6120"}},
      {"forces", {7.5332, 30, -42.15398}, false, {"7.533", "30.000", "-42.154"}},
      {"rotations",
       {1.6761e-4, -1.467937e-4, 0.0017},
       true,
       {"1.676E-04", "-1.468E-04", "1.700E-03"}},
      {"large", {29000000, 1.5}, true, {"2.900E+07", "1.500E+00"}},
      {"whole numbers", {1234567, 1000}, false, {"1234567", "1000"}},
      {"a fourth digit rounded up to the next power",
       {9.99996, 0.099996},
       false,
       {"10.0000", "0.1000"}},
      {"zeros only", {0, -0.0}, false, {"0", "0"}},
      {"a zero beside exponents", {0, 1e-9, 1e3}, true, {"0.000E+00", "1.000E-09", "1.000E+03"}},
  };
  for (const auto& c : columns) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::string> texts = Column(c.Values);
    if (!c.Texts.empty()) {
      EXPECT_EQ(texts, c.Texts);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(texts[i]);
      EXPECT_EQ(texts[i].find('E') != std::string::npos, c.Exponent);
      const double v = c.Values[i];
      if (v == 0) continue;
      EXPECT_GE(SignificantDigits(texts[i]), 4);
      EXPECT_LE(SignificantDigits(texts[i]), MostColumnDigits);
      EXPECT_NEAR(std::strtod(texts[i].c_str(), nullptr), v, 5e-4 * std::fabs(v));
    }
  }
}

TEST(NumberColumns, RoundOffIsWrittenAsZero) {
  // A pinned end's moment beside moments of hundreds is round-off; a genuine
  // small value (a rotation of 1E-9 where the largest is 1E-8) is not.
  EXPECT_EQ(WithoutRoundOff(-2.121733E-15, 310), 0);
  EXPECT_FALSE(std::signbit(WithoutRoundOff(-2.121733E-15, 310)));
  EXPECT_FALSE(std::signbit(WithoutRoundOff(-0.0, 0)));
  EXPECT_EQ(WithoutRoundOff(1E-9, 1E-8), 1E-9);
  EXPECT_EQ(WithoutRoundOff(-3.1E-4, 310), -3.1E-4);  // a millionth of 310 is less
  EXPECT_EQ(WithoutRoundOff(3.09E-4, 310), 0);
  EXPECT_EQ(ColumnText(-0.00004, {false, 4}), "0.0000");
  EXPECT_EQ(ColumnText(NAN, {false, 4}), "-");
}

}  // namespace
}  // namespace kestrel
