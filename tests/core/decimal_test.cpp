#include "core/decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace kestrel {
namespace {

struct ExpansionCase {
  double Value;
  const char* Digits;
  int Exponent;
};

TEST(ExactDecimalTest, WritesEveryDigitOfTheBinaryValue) {
  const ExpansionCase cases[] = {
      {1.0, "1", 1},
      {12.5, "125", 2},
      {0.05, "5000000000000000277555756156289135105907917022705078125", -1},
      {static_cast<double>(0.1f), "100000001490116119384765625", 0},
      {1e22, "1", 23},
      {static_cast<double>(FLT_MAX), "34028234663852885981170418348451692544", 39},
      {0.125, "125", 0},
  };
  for (const auto& c : cases) {
    const Decimal d = ExactDecimal(c.Value);
    EXPECT_EQ(d.Digits, c.Digits) << c.Value;
    EXPECT_EQ(d.Exponent, c.Exponent) << c.Value;
  }
  // The smallest double: 767 significant digits, the first at the 324th place.
  const Decimal tiny = ExactDecimal(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(tiny.Digits.size(), 751u);
  EXPECT_EQ(tiny.Digits.substr(0, 6), "494065");
  EXPECT_EQ(tiny.Exponent, -323);
  const Decimal huge = ExactDecimal(DBL_MAX);
  EXPECT_EQ(huge.Exponent, 309);
  EXPECT_EQ(huge.Digits.substr(0, 6), "179769");
}

struct RoundCase {
  const char* Digits;
  int Exponent;
  int Keep;
  const char* RoundedDigits;
  int RoundedExponent;
};

TEST(RoundDigitsTest, RoundsHalfAwayFromZeroOnTheExactDigits) {
  const RoundCase cases[] = {
      {"125", 0, 2, "13", 0},                               // a tie goes up, not to even
      {"135", 0, 2, "14", 0},  {"1249999", 0, 2, "12", 0},  // only the first dropped digit decides
      {"9995", 1, 3, "1", 2},                               // the carry adds a leading digit
      {"1201", 3, 3, "12", 3},                              // trailing zeros dropped
      {"5", 0, 0, "1", 1},  // .5 to no digits: one unit of the next digit up
      {"4999", 0, 0, "", 0},   {"6", -1, -1, "", -1},  // below the last kept place: zero
      {"12", 2, 5, "12", 2},                           // nothing to drop
  };
  for (const auto& c : cases) {
    Decimal d{c.Digits, c.Exponent};
    RoundDigits(d, c.Keep);
    EXPECT_EQ(d.Digits, c.RoundedDigits) << c.Digits << " keeping " << c.Keep;
    if (!d.Digits.empty()) {
      EXPECT_EQ(d.Exponent, c.RoundedExponent) << c.Digits;
    }
  }
}

}  // namespace
}  // namespace kestrel
