// The quiet line that says what a long command came to: after a calculation
// and a save on the main menu, after a printout on the printout menu, each
// until the next key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/portal_run.h"
#include "format/text.h"

namespace kestrel {
namespace {

using testing::FileContents;
using testing::RowSlice;
using testing::TypeKeys;
namespace fs = std::filesystem;

const std::string BlankRow = "│" + std::string(78, ' ') + "│";

// Row 19 of the main menu with text centred on it.
std::string NoteRow(const std::string& text) {
  return "│" + PadRight(CenterText(text, 80).substr(1), 78) + "│";
}

class MenuNotesTest : public testing::PortalRunTest {
 protected:
  template <class... Keys>
  static void Run(Keys&&... keys) {
    RunUntilOutOfKeys([&] { TypeKeys(std::forward<Keys>(keys)...); });
  }
};

TEST_F(MenuNotesTest, ACalculationThatCompletedSaysWhatWasCalculated) {
  Run("g", Keys::Enter, "r");
  EXPECT_EQ(RowText(19), NoteRow("Calculated: 4 joints, 3 members"));
  EXPECT_EQ(CellAttr(19, 25), Attr(LightGrey, Black));
  EXPECT_EQ(RowText(20).substr(27 + 2, 14), "What next: [ ]") << "the prompt stays where it was";

  Run("g", Keys::Enter, "r", Keys::Down);
  EXPECT_EQ(RowText(19), BlankRow) << "the next key takes it away";

  Run("g", Keys::Down, Keys::Enter, "r", Keys::Enter);  // SWAY.FRM is refused
  EXPECT_EQ(RowText(19), BlankRow);
}

TEST_F(MenuNotesTest, ASaveSaysWhereTheFileWent) {
  fs::create_directory("frames");
  Run("g", Keys::Enter, "s", Keys::CtrlEnd, "frames/gable", Keys::Enter, Keys::Enter);
  EXPECT_EQ(RowText(19), NoteRow("Saved to frames/GABLE.FRM"));
  EXPECT_FALSE(FileContents("frames/GABLE.FRM").empty());

  // Nothing saved, nothing said.
  Run("g", Keys::Enter, "s", Keys::CtrlEnd, " ", Keys::Enter);
  EXPECT_EQ(RowText(19), BlankRow);
}

TEST_F(MenuNotesTest, APrintoutSaysWhereItWentAndTheMenuStaysOpen) {
  Run("g", Keys::Enter, "p", "1", Keys::Enter, Keys::Enter);
  EXPECT_EQ(RowSlice(10, 15, 49), "║            Printed to printed.prn             ║");
  EXPECT_EQ(RowSlice(8, 28, 22), "[1] Ready for Printout");
  EXPECT_FALSE(FileContents("printed.prn").empty());
}

}  // namespace
}  // namespace kestrel
