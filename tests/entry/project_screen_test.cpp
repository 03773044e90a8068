/*
 * Drives the project form by queued keys and checks both what it draws and what it stores in the
 * frame. A test either lets the keys run out, which leaves the form on the screen to be read, or
 * ends with F10 and then looks at the project texts. The key strings follow the order of the
 * fields, from the project name down to the firm name, so a new or moved field shifts the texts
 * typed after it.
 */
#include "entry/project_screen.h"

#include <string>

#include "entry_test_support.h"

namespace kestrel {
namespace {

using testing::RowSlice;
using testing::Trimmed;
using testing::TypeKeys;

class ProjectScreenTest : public testing::ScreenTest {
 protected:
  FrameModel frame;
};

TEST_F(ProjectScreenTest, ShowsLabelsAndTexts) {
  frame.Project.ProjectName = "Warehouse";
  frame.Project.ProjectDate = "3 March";
  testing::RunsOutOfKeys([&] { ProjectScreen(frame); });
  EXPECT_EQ(Trimmed(7, 2, 78), "PROJECT INFORMATION");
  EXPECT_EQ(RowSlice(7, 31, 19), "PROJECT INFORMATION");
  EXPECT_EQ(RowSlice(9, 13, 22), "Project:     Warehouse");
  EXPECT_EQ(RowSlice(10, 13, 9), "Location:");
  EXPECT_EQ(RowSlice(11, 13, 9), "ProjCode:");
  EXPECT_EQ(RowSlice(12, 13, 9), "Designer:");
  EXPECT_EQ(RowSlice(13, 13, 20), "Date:        3 March");
  EXPECT_EQ(RowSlice(15, 13, 13 + 30), "Firm Name:   KESTREL STRUCTURAL ENGINEERING");
  EXPECT_EQ(CellAttr(9, 26), Attr(LightGrey, Black));
  EXPECT_EQ(CellAttr(22, 10), Attr(Black, Brown));  // the line-editing help
}

TEST_F(ProjectScreenTest, StoresEachTextAsItsFieldIsLeft) {
  // Ctrl+End clears the default firm name before the new one is typed. Up then returns to the
  // date, where "x" overwrites the first character: "1 May" becomes "x May".
  TypeKeys("Depot", Keys::Enter, "Leeds", Keys::Enter, "P-17", Keys::Down, "A. Moss", Keys::Enter,
           "1 May", Keys::Enter, Keys::CtrlEnd, "Moss & Co", Keys::Up, "x", Keys::F10);
  ProjectScreen(frame);
  EXPECT_EQ(frame.Project.ProjectName, "Depot");
  EXPECT_EQ(frame.Project.ProjectLocation, "Leeds");
  EXPECT_EQ(frame.Project.ProjectCode, "P-17");
  EXPECT_EQ(frame.Project.DesignerName, "A. Moss");
  EXPECT_EQ(frame.Project.ProjectDate, "x May");
  EXPECT_EQ(frame.Project.FirmName, "Moss & Co");
  EXPECT_EQ(frame.Project.FrameDesignation, "");
}

TEST_F(ProjectScreenTest, FieldsHoldTheirLengthsAndRefuseDoubleQuotes) {
  TypeKeys(std::string(41, 'a'), Keys::Enter, "say \"hi\"", Keys::F10);
  ProjectScreen(frame);
  EXPECT_EQ(frame.Project.ProjectName, std::string(40, 'a'));
  EXPECT_EQ(frame.Project.ProjectLocation, "say hi");
  EXPECT_EQ(BellCount(), 3);  // the 41st character and both quotes
}

TEST_F(ProjectScreenTest, ALongerTextFromAFileIsShownAndStoredCut) {
  // 45 characters for fields of 40, which fill columns 26 to 65.
  const std::string name = std::string(40, 'n') + "12345";
  frame.Project.ProjectName = name;
  frame.Project.ProjectLocation = name;
  TypeKeys(Keys::Enter, Keys::F10);
  ProjectScreen(frame);
  EXPECT_EQ(RowSlice(9, 26, 41), std::string(40, 'n') + " ");
  EXPECT_EQ(frame.Project.ProjectName, std::string(40, 'n'));  // passed through
  EXPECT_EQ(frame.Project.ProjectLocation, std::string(40, 'n'));
  // The firm name's field ends at column 76: a longer text does not run on.
  ResetScreenState();
  // Columns 26 to 76 hold 51 of the 60 characters.
  frame.Project.FirmName = std::string(60, 'f');
  TypeKeys(Keys::F10);
  ProjectScreen(frame);
  EXPECT_EQ(RowSlice(15, 26, 53), std::string(51, 'f') + "  ");
}

}  // namespace
}  // namespace kestrel
