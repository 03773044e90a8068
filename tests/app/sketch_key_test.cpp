// F9 through the real main loop: from each screen that offers the sketch, F9,
// a toggle, a zoom and Esc come back to that screen cell by cell, a field's
// typed text still there and still the field's; the sketch shows the values
// as confirmed; everywhere else F9 is refused with the bell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/portal_run.h"
#include "platform/console.h"
#include "sketch/sketch_screen.h"

namespace kestrel {
namespace {

using testing::RunsOutOfKeys;
using testing::TypeKeys;

class SketchKeyTest : public testing::PortalRunTest {
 protected:
  // A new run on a terminal that shows braille: the disclaimer accepted, then
  // the keys, until they run out. Notes whether the sketch was on the screen
  // at any key read, and its picture the last time.
  ProgramState Run(const std::function<void()>& keys) {
    ResetScreenState();
    Screen().ShowsGlyphs = true;
    sketchSeen_ = false;
    sketch_.clear();
    SetKeyReadObserver([this] {
      if (RowText(1).find("Sketch of the frame") == std::string::npos) return;
      sketchSeen_ = true;
      sketch_.clear();
      for (int row = SketchFirstRow; row < SketchFirstRow + SketchRows; ++row) {
        sketch_ += RowText(row);
      }
    });
    ProgramState state;
    TypeKeys("y");
    keys();
    EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(state); }));
    return state;
  }

  bool sketchSeen_ = false;
  std::string sketch_;
};

// Every cell, the colours, the cursor.
void ExpectSameScreen(const Console& before, const Console& after, const std::string& name) {
  for (std::size_t i = 0; i < before.Cells.size(); ++i) {
    const Cell& a = before.Cells[i];
    const Cell& b = after.Cells[i];
    if (a.Ch != b.Ch || a.Attr != b.Attr || a.Glyph != b.Glyph) {
      ADD_FAILURE() << name << ": cell " << i / 80 + 1 << ", " << i % 80 + 1 << " differs";
      return;
    }
  }
  EXPECT_EQ(before.CursorRow, after.CursorRow) << name;
  EXPECT_EQ(before.CursorColumn, after.CursorColumn) << name;
  EXPECT_EQ(before.CursorVisible, after.CursorVisible) << name;
  EXPECT_EQ(before.CurrentAttr, after.CurrentAttr) << name;
}

struct Round {
  const char* Name;
  std::function<void()> Reach;    // from the main menu to the screen, a field typed into
  std::function<void()> Confirm;  // after the visit: the field confirmed and back to the menu
  std::function<void(const FrameModel&)> Check;
};

std::vector<Round> Rounds() {
  return {
      {"the main menu with its note", [] { TypeKeys("g", Keys::Enter, "r"); }, {}, {}},
      {"the joint table", [] { TypeKeys("g", Keys::Enter, "3", Keys::Down); }, {}, {}},
      {"the joint screen, X typed",
       [] {
         TypeKeys("g", Keys::Enter, "3", Keys::Down, Keys::Enter, Keys::CtrlEnd, "7.5", Keys::Left);
       },
       [] { TypeKeys(Keys::Enter, Keys::F10, Keys::Esc); },
       [](const FrameModel& frame) { EXPECT_FLOAT_EQ(frame.JointX[2], 7.5f); }},
      {"the member table", [] { TypeKeys("g", Keys::Enter, "4", Keys::Down); }, {}, {}},
      {"the member screen, the inertia typed",
       [] {
         TypeKeys("g", Keys::Enter, "4", Keys::Down, Keys::Enter);
         for (int field = 1; field < 5; ++field) TypeKeys(Keys::Enter);
         TypeKeys(Keys::CtrlEnd, "123", Keys::Ins, Keys::Home, "9");
       },
       [] { TypeKeys(Keys::Enter, Keys::F10, Keys::Esc); },
       [](const FrameModel& frame) { EXPECT_FLOAT_EQ(frame.MemberInertia[2], 9123); }},
      {"the member's load table, a weight typed",
       [] {
         TypeKeys("g", Keys::Enter, "4", Keys::Down, Keys::Enter);
         for (int field = 1; field < 8; ++field) TypeKeys(Keys::Enter);
         TypeKeys(Keys::Enter, Keys::CtrlEnd, "-55");
       },
       [] { TypeKeys(Keys::Enter, Keys::F10, Keys::F10, Keys::Esc); },
       [](const FrameModel& frame) { EXPECT_FLOAT_EQ(frame.MemberLoads[2][1].LoadWeight, -55); }},
      {"the results menu, not calculated", [] { TypeKeys("g", Keys::Enter, "v"); }, {}, {}},
      {"a results view, scrolled",
       [] { TypeKeys("g", Keys::Enter, "r", "v", "1", Keys::Down); },
       {},
       {}},
  };
}

TEST_F(SketchKeyTest, F9AToggleAZoomAndEscComeBackToTheScreenAsItWas) {
  for (const Round& round : Rounds()) {
    Run(round.Reach);
    const Console before = Screen();
    const int bells = BellCount();
    Run([&] {
      round.Reach();
      TypeKeys(Keys::F9, "l", "+", Keys::Esc);
    });
    EXPECT_TRUE(sketchSeen_) << round.Name;
    ExpectSameScreen(before, Screen(), round.Name);
    EXPECT_EQ(BellCount(), bells) << round.Name;
    if (!round.Confirm) continue;
    // The typed text is still the field's: confirmed, it is stored.
    const ProgramState after = Run([&] {
      round.Reach();
      TypeKeys(Keys::F9, "n", Keys::Enter);
      round.Confirm();
    });
    round.Check(after.Frame);
  }
}

TEST_F(SketchKeyTest, TheSketchShowsTheValuesAsConfirmed) {
  std::vector<std::string> shown;
  const auto jointScreen = [] { TypeKeys("g", Keys::Enter, "3", Keys::Down, Keys::Enter); };
  for (const auto& typed : std::vector<std::function<void()>>{
           [] {},                                   // nothing typed
           [] { TypeKeys(Keys::CtrlEnd, "7.5"); },  // typed, not confirmed
           [] { TypeKeys(Keys::CtrlEnd, "7.5", Keys::Enter, Keys::Up); }}) {  // confirmed
    Run([&] {
      jointScreen();
      typed();
      TypeKeys(Keys::F9);
    });
    ASSERT_TRUE(sketchSeen_);
    shown.push_back(sketch_);
  }
  EXPECT_EQ(shown[1], shown[0]) << "a typed value is not the frame's yet";
  EXPECT_NE(shown[2], shown[0]) << "a confirmed one is";
}

// Whether D draws is decided when the sketch opens: inside the joint screen,
// a load changed since the calculation makes the results out of date though
// the main menu has not seen the change yet.
TEST_F(SketchKeyTest, TheResultTogglesFollowTheResultsAsTheyStandWhenTheSketchOpens) {
  std::string bottom;
  const auto sketchBottomLine = [&] {
    if (RowText(1).find("Sketch of the frame") != std::string::npos) bottom = RowText(25);
  };
  const struct {
    const char* Name;
    std::function<void()> Reach;
    std::string_view Reason;  // empty: D draws
  } cases[] = {
      {"loaded, not calculated", [] { TypeKeys("g", Keys::Enter); }, NotCalculatedText},
      {"calculated", [] { TypeKeys("g", Keys::Enter, "r"); }, ""},
      {"a joint load typed anew on its screen after the calculation",
       [] {
         TypeKeys("g", Keys::Enter, "r", "3", Keys::Down, Keys::Enter);
         for (int field = 1; field < 6; ++field) TypeKeys(Keys::Enter);
         TypeKeys(Keys::CtrlEnd, "40", Keys::Enter);
       },
       OutOfDateText},
      {"the same load typed but not confirmed",
       [] {
         TypeKeys("g", Keys::Enter, "r", "3", Keys::Down, Keys::Enter);
         for (int field = 1; field < 6; ++field) TypeKeys(Keys::Enter);
         TypeKeys(Keys::CtrlEnd, "40");
       },
       ""},
  };
  for (const auto& c : cases) {
    bottom.clear();
    Run([&] {
      c.Reach();
      TypeKeys(Keys::F9, "d");
      SetKeyReadObserver(sketchBottomLine);  // the bottom line once D is pressed
    });
    ASSERT_FALSE(bottom.empty()) << c.Name;
    if (c.Reason.empty()) {
      EXPECT_TRUE(bottom.starts_with(" N Numbers")) << c.Name << ": " << bottom;
    } else {
      EXPECT_NE(bottom.find(c.Reason), std::string::npos) << c.Name << ": " << bottom;
    }
  }
}

TEST_F(SketchKeyTest, F9ElsewhereIsRefusedWithTheBell) {
  const struct {
    const char* Name;
    std::function<void()> Reach;
  } elsewhere[] = {
      {"the project screen", [] { TypeKeys("1"); }},
      {"the structure screen", [] { TypeKeys("g", Keys::Enter, "a"); }},
      {"the file selector", [] { TypeKeys("g"); }},
      {"the save name", [] { TypeKeys("g", Keys::Enter, "s"); }},
      {"the printout menu", [] { TypeKeys("g", Keys::Enter, "p"); }},
      {"the printout's page field", [] { TypeKeys("g", Keys::Enter, "p", "1"); }},
      {"the joint table's copy question", [] { TypeKeys("g", Keys::Enter, "3", Keys::F3); }},
  };
  for (const auto& screen : elsewhere) {
    Run(screen.Reach);
    const Console before = Screen();
    const int bells = BellCount();
    Run([&] {
      screen.Reach();
      TypeKeys(Keys::F9);
    });
    EXPECT_FALSE(sketchSeen_) << screen.Name;
    EXPECT_GT(BellCount(), bells) << screen.Name;
    ExpectSameScreen(before, Screen(), screen.Name);
  }
}

}  // namespace
}  // namespace kestrel
