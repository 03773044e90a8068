// The masks round each number at its field's decimals directly; their
// reference rounds the full exact decimal expansion. The two must give the
// same text for every value: random floats and doubles of every magnitude, and
// every kind of tie, through fields of 0 to 6 decimals.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format/masks.h"

namespace kestrel {
namespace {

// Fewer values under the sanitizers, where the exact path is slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Rounds = 20'000;
#else
constexpr int Rounds = 250'000;
#endif

class FastPathTest : public ::testing::Test {
 protected:
  std::mt19937_64 random{20240611};

  // A numeric field of decimals 0..6: with or without "+", 1 to 9 places
  // before the point, and now and then a point without decimals.
  std::string Field(int decimals) {
    std::string field = random() % 2 == 0 ? "+" : "";
    field.append(1 + random() % 9, '#');
    if (decimals > 0 || random() % 8 == 0) field += '.';
    field.append(static_cast<std::size_t>(decimals), '#');
    return field;
  }

  int Decimals() { return static_cast<int>(random() % 7); }
  double Sign() { return random() % 2 == 0 ? 1.0 : -1.0; }
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  }

  // Checks one value in a field of the given decimals, both formatters.
  void Check(double value, int decimals) {
    const std::string field = Field(decimals);
    const std::string fixed = FormatMask(field, {value});
    const std::string row = FormatRowMask(field, {value});
    const std::string exactFixed = FormatMaskExact(field, {value});
    const std::string exactRow = FormatRowMaskExact(field, {value});
    if (fixed != exactFixed || row != exactRow) {
      ADD_FAILURE() << field << " with " << std::hexfloat << value << std::defaultfloat << " ("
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
