// The masks round each number at its field's decimals directly; the reference
// here rounds its full exact decimal expansion. The two must give the same
// text for every value: random floats and doubles of every magnitude, and
// every kind of tie, through fields of 0 to 6 decimals.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "format/masks.h"

namespace kestrel {
namespace {

// Fewer values under the sanitizers, where the exact path is slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Rounds = 20'000;
#else
constexpr int Rounds = 250'000;
#endif

// A numeric field of a mask: "+" or not, the places before the point, a point
// or not, and the decimals after it.
struct Field {
  bool Plus = false;
  int Places = 1;
  bool Point = false;
  int Decimals = 0;

  std::string Mask() const {
    return std::string(Plus ? "+" : "") + std::string(static_cast<std::size_t>(Places), '#') +
           (Point ? "." : "") + std::string(static_cast<std::size_t>(Decimals), '#');
  }
  std::size_t Width() const { return static_cast<std::size_t>(Plus + Places + Point + Decimals); }
};

// d.dddE-xx: the first digit, the others after a point, the power of ten of
// the first digit with its sign and at least two digits.
// Appended piece by piece, where GCC 12 at -O3 warns falsely of overlapping
// copies in the concatenation.
std::string ExponentText(const Decimal& number) {
  std::string text = number.Digits.substr(0, 1);
  if (number.Digits.size() > 1) {
    text += '.';
    text.append(number.Digits, 1);
  }
  const int power = number.Exponent - 1;
  text += power < 0 ? "E-" : "E+";
  const std::string digits = std::to_string(std::abs(power));
  if (digits.size() < 2) text += '0';
  text += digits;
  return text;
}

// The reference text of value in the field, each rounding on the value's full
// exact decimal expansion: the sign ("-" for a negative value, "+" where the
// field asks for it), the whole digits ("0" for none) and, with a point, every
// decimal. In a row, a non-zero value that keeps fewer than two significant
// digits in a field with decimals is written in exponent form instead, with as
// many significant digits (at most 7) as fit the field. Right-justified, or
// "%" and the text when it is too wide.
std::string Reference(const Field& field, double value, bool row) {
  const std::string sign = value < 0 ? "-" : field.Plus ? "+" : "";
  const Decimal exact = ExactDecimal(std::fabs(value));
  Decimal rounded = exact;
  RoundDigits(rounded, rounded.Exponent + field.Decimals);
  std::string text;
  const bool fewDigits =
      field.Decimals > 0 && (rounded.Digits.empty() || rounded.Exponent + field.Decimals < 2);
  for (int significant = 7; row && value != 0 && fewDigits && significant >= 1; --significant) {
    Decimal number = exact;
    RoundDigits(number, significant);
    text = sign;
    text += ExponentText(number);
    if (text.size() <= field.Width()) break;
    text.clear();
  }
  if (text.empty()) {
    // Digit i of the rounded number counts 10^(Exponent - 1 - i).
    auto digit = [&rounded](int power) {
      const int i = rounded.Exponent - 1 - power;
      return i >= 0 && i < static_cast<int>(rounded.Digits.size())
                 ? rounded.Digits[static_cast<std::size_t>(i)]
                 : '0';
    };
    text = sign;
    for (int power = std::max(rounded.Exponent, 1) - 1; power >= 0; --power) text += digit(power);
    if (field.Point) text += '.';
    for (int power = -1; power >= -field.Decimals; --power) text += digit(power);
  }
  if (text.size() > field.Width()) return text.insert(0, 1, '%');
  return std::string(field.Width() - text.size(), ' ') + text;
}

class FastPathTest : public ::testing::Test {
 protected:
  std::mt19937_64 random{20240611};

  // A numeric field of the given decimals: with or without "+", 1 to 9 places
  // before the point, and now and then a point without decimals.
  Field RandomField(int decimals) {
    Field field;
    field.Plus = random() % 2 == 0;
    field.Places = static_cast<int>(1 + random() % 9);
    field.Point = decimals > 0 || random() % 8 == 0;
    field.Decimals = decimals;
    return field;
  }

  int Decimals() { return static_cast<int>(random() % 7); }
  double Sign() { return random() % 2 == 0 ? 1.0 : -1.0; }
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  }

  // Checks one value in a field of the given decimals, both formatters.
  void Check(double value, int decimals) {
    const Field field = RandomField(decimals);
    const std::string mask = field.Mask();
    const std::string fixed = FormatMask(mask, {value});
    const std::string row = FormatRowMask(mask, {value});
    const std::string exactFixed = Reference(field, value, false);
    const std::string exactRow = Reference(field, value, true);
    if (fixed != exactFixed || row != exactRow) {
      ADD_FAILURE() << mask << " with " << std::hexfloat << value << std::defaultfloat << " ("
                    << value << "): fast " << fixed << " / " << row << ", exact " << exactFixed
                    << " / " << exactRow;
      ++failures_;
    }
    ++checked_;
  }

  // A float and the floats two ulps either side of it.
  void CheckAround(float x, int decimals) {
    float below = x, above = x;
    for (int i = 0; i < 2; ++i) {
      below = std::nextafter(below, -std::numeric_limits<float>::infinity());
      above = std::nextafter(above, std::numeric_limits<float>::infinity());
      Check(below, decimals);
      Check(above, decimals);
    }
    Check(x, decimals);
  }

  void TearDown() override { EXPECT_EQ(failures_, 0) << "of " << checked_ << " values"; }

  long checked_ = 0;
  long failures_ = 0;
};

TEST_F(FastPathTest, FloatsOfEveryMagnitude) {
  for (int i = 0; i < Rounds && failures_ < 20; ++i) {
    // Every bit pattern: subnormals, huge values, everything between.
    const float any = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(any)) Check(any, Decimals());
    // The magnitudes of a frame's inputs and results.
    Check(static_cast<float>(Sign() * std::pow(10.0, Uniform(-9, 12))), Decimals());
  }
}

TEST_F(FastPathTest, DoublesOfEveryMagnitude) {
  for (int i = 0; i < Rounds && failures_ < 20; ++i) {
    Check(Sign() * std::pow(10.0, Uniform(-25, 25)), Decimals());
    // Every bit pattern now and then: their expansions run to hundreds of digits.
    if (i % 8 != 0) continue;
    const double any = std::bit_cast<double>(static_cast<std::uint64_t>(random()));
    if (std::isfinite(any)) Check(any, Decimals());
  }
}

TEST_F(FastPathTest, TiesAndTheirNeighbours) {
  for (int i = 0; i < Rounds / 8 && failures_ < 20; ++i) {
    const int d = Decimals();
    // An exact binary tie at d decimals: an odd multiple of 2^-(d+1) (0.125
    // and 0.375 at two decimals, 2.5 at none), and its neighbours.
    const auto odd = static_cast<double>(2 * (random() % (1u << 20)) + 1);
    const float tie = static_cast<float>(Sign() * std::ldexp(odd, -(d + 1)));
    CheckAround(tie, d);
    Check(std::ldexp(odd * static_cast<double>(1 + random() % 4096), -(d + 1)), d);  // doubles
    // A decimal tie that no float holds (0.095 at two decimals): the floats
    // nearest to it on either side.
    const double decimalTie =
        (10.0 * static_cast<double>(random() % 10'000'000) + 5.0) / std::pow(10.0, d + 1);
    CheckAround(static_cast<float>(Sign() * decimalTie), d);
    // Rounding up into a new digit: 9.995, 99.995, .9995 at their decimals.
    const double carry =
        std::pow(10.0, static_cast<double>(random() % 8)) - 0.5 / std::pow(10.0, d);
    CheckAround(static_cast<float>(Sign() * carry), d);
    // Negative values that round to zero keep their "-".
    const double half = 0.5 / std::pow(10.0, d);
    CheckAround(static_cast<float>(-half), d);
    Check(-Uniform(0, half), d);
    // Too large for any field: the "%" form.
    Check(Sign() * std::pow(10.0, Uniform(8, 38)), d);
  }
}

}  // namespace
}  // namespace kestrel
