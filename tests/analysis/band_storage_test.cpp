// The band's storage: zeros from the start, copies and moves that own their
// entries, and a band the system cannot give.
#include "analysis/band_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace kestrel {
namespace {

TEST(BandStorage, HoldsZerosCopiesMovesAndReleases) {
  BandStorage band;
  band.AssignZeros(1000);
  ASSERT_EQ(band.size(), 1000u);
  EXPECT_TRUE(std::all_of(band.begin(), band.end(), [](double v) { return v == 0; }));
  band[7] = 3;
  const BandStorage copy = band;
  band[7] = 4;
  EXPECT_EQ(copy[7], 3);
  BandStorage moved = std::move(band);
  EXPECT_EQ(moved[7], 4);
  EXPECT_TRUE(band.empty());  // NOLINT(bugprone-use-after-move): a moved-from band is empty
  moved.AssignZeros(10);      // a new band starts from zeros again
  EXPECT_EQ(moved[7], 0);
  moved = {1, 2};
  EXPECT_EQ(std::vector<double>(moved), (std::vector<double>{1, 2}));
  moved.Release();
  EXPECT_EQ(moved.size(), 0u);
  EXPECT_EQ(moved.data(), nullptr);
}

TEST(BandStorage, StorageThatCannotBeHadThrowsAndHoldsNothing) {
  BandStorage band;
  band.AssignZeros(16);
  EXPECT_THROW(band.AssignZeros(static_cast<std::size_t>(-1) / 4), std::bad_alloc);
  EXPECT_TRUE(band.empty());
}

}  // namespace
}  // namespace kestrel
