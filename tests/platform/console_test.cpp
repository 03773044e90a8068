// Showing the grid while the program works: every step's text is drawn, and
// frequent updates are merged but the last one is never lost.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kestrel {
namespace {

class PresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConsole();
    SetScreenPresenter([this] { shown_.push_back(RowText(1).substr(0, 8)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(PresentIntervalMs + 5));
  }
  void TearDown() override { SetScreenPresenter({}); }
  static void Show(int value) { PrintAt(1, 1, "line " + std::to_string(100 + value)); }
  static void WaitOutTheInterval() {
    std::this_thread::sleep_for(std::chrono::milliseconds(PresentIntervalMs + 5));
  }
  std::vector<std::string> shown_;
};

TEST_F(PresentTest, EveryStepTextIsDrawnHoweverQuicklyTheyFollow) {
  for (int step = 1; step <= 7; ++step) {
    Show(step);
    PresentScreen();
  }
  EXPECT_EQ(shown_, (std::vector<std::string>{"line 101", "line 102", "line 103", "line 104",
                                              "line 105", "line 106", "line 107"}));
}

TEST_F(PresentTest, FrequentUpdatesAreMergedButTheLastIsDrawn) {
  for (int line = 1; line <= 500; ++line) {
    Show(line);
    PresentScreenMerged();
  }
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.front(), "line 101") << "the first after a pause is drawn at once";
  EXPECT_LT(shown_.size(), 500u) << "merged";
  // The last update may be held; the wait that follows draws it.
  WaitOutTheInterval();
  FlushHeldScreen();
  EXPECT_EQ(shown_.back(), "line 600");
  const std::size_t drawn = shown_.size();
  FlushHeldScreen();
  EXPECT_EQ(shown_.size(), drawn) << "nothing held, nothing drawn again";

  // A step's text draws at once, held update or not, and clears the hold.
  Show(1);
  PresentScreenMerged();
  Show(2);
  PresentScreenMerged();
  Show(3);
  PresentScreen();
  EXPECT_EQ(shown_.back(), "line 103");
  const std::size_t afterStep = shown_.size();
  WaitOutTheInterval();
  FlushHeldScreen();
  EXPECT_EQ(shown_.size(), afterStep);
}

}  // namespace
}  // namespace kestrel
