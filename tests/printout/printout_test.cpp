#include "printout/printout.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "format/text.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "report/report_fixtures.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::PortalFrame;
using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::TypeKeys;

class PrintoutTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ::setenv("KESTREL_PRINTER", printerFile_.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("KESTREL_PRINTER"); }
  std::string Printed() const { return testing::FileContents(printerFile_); }

  testing::TempDirectory temp_{"kestrel-printout-"};
  const fs::path& dir_ = temp_.Path();
  const std::string printerFile_ = (dir_ / "printer.txt").string();
  FrameModel frame_ = PortalFrame();
  ReportState report_;
  Progress progress_{.ResultsCurrent = true};  // the portal is analysed
};

TEST_F(PrintoutTest, MenuScreenIsTheBoxWithItsItemsAndFields) {
  report_.PageNumber = 12;
  TypeKeys("1");
  EXPECT_TRUE(RunsOutOfKeys([&] { PrintoutCommand(frame_, report_, progress_); }));
  const char* box[] = {
      "╔════════════════╡PRINTOUT MENU╞════════════════╗",
      "║                                               ║",
      "║            [1] Ready for Printout             ║",
      "║            [2] Return to Main Menu            ║",
      "║                                               ║",
      "║                What next: [1]                 ║",
      "║                                               ║",
      "╠═══════════════════════════════════════════════╣",
      "║  Starting Page Number:    12                  ║",
      "║  Member Designation:                          ║",
      "╠═══════════════════════════════════════════════╣",
      "║  Page #:     Line #:     MaxLines:            ║",
      "╚═══════════════════════════════════════════════╝",
  };
  for (int row = 6; row <= 18; ++row) EXPECT_EQ(RowSlice(row, 15, 49), box[row - 6]) << row;
  EXPECT_EQ(CellAttr(6, 15), Attr(Brown, Black));
  EXPECT_EQ(CellAttr(8, 28), Attr(Black, LightGrey));  // item 1 highlighted
  EXPECT_EQ(CursorRow(), 14);                          // waiting in the page number field
  EXPECT_EQ(CursorColumn(), 43);
}

TEST_F(PrintoutTest, ReturnToMainMenuPrintsNothing) {
  report_.PageNumber = 4;
  TypeKeys("2");
  EXPECT_FALSE(RunsOutOfKeys([&] { PrintoutCommand(frame_, report_, progress_); }));
  EXPECT_FALSE(fs::exists(printerFile_));
  EXPECT_EQ(report_.PageNumber, 4);
}

TEST_F(PrintoutTest, PrintsWithTheChosenPageAndDesignationAndOffersTheNextPage) {
  // Page 7 and the designation "Portal B" typed over "Frame A"; print; print
  // again, taking what is offered; return.
  TypeKeys("1", "7", Keys::Enter, "Portal B", Keys::Enter);
  TypeKeys("1", Keys::Enter, Keys::Enter, "2");
  EXPECT_FALSE(RunsOutOfKeys([&] { PrintoutCommand(frame_, report_, progress_); }));
  ReportState expected;
  expected.PageNumber = 7;
  std::string both = BuildReport(frame_, expected, "Portal B");
  both += BuildReport(frame_, expected, "Portal B");  // pages 9 and 10, same designation
  EXPECT_EQ(Printed(), both);
  EXPECT_EQ(report_.PageNumber, 11);

  // The next visit offers page 11 and starts again from the frame's designation.
  TypeKeys("1", Keys::Enter);
  EXPECT_TRUE(RunsOutOfKeys([&] { PrintoutCommand(frame_, report_, progress_); }));
  EXPECT_EQ(RowSlice(14, 43, 3), "11 ");
  EXPECT_EQ(RowSlice(15, 43, 20), "Frame A             ");
}

// Past page 255 the field could not take the page after the last one printed:
// the menu offers page 1 instead, which Enter accepts.
TEST_F(PrintoutTest, PastTheLastPageNumberTheOfferStartsAgainFromOne) {
  report_.PageNumber = 256;
  TypeKeys("1", Keys::Enter, Keys::Enter, "2");
  EXPECT_FALSE(RunsOutOfKeys([&] { PrintoutCommand(frame_, report_, progress_); }));
  EXPECT_EQ(BellCount(), 0);
  ReportState expected;
  EXPECT_EQ(Printed(), BuildReport(frame_, expected, "Frame A"));
  EXPECT_EQ(report_.PageNumber, expected.PageNumber);
}

// After a printout the menu comes back and says where it went, centred on its
// blank row above the prompt, until the next key.
TEST_F(PrintoutTest, TheMenuSaysWhereThePrintoutWent) {
  const std::string printer = (dir_ / "o.prn").string();
  ::setenv("KESTREL_PRINTER", printer.c_str(), 1);
  const std::string note = "Printed to " + printer;
  ASSERT_LE(note.size(), 47u);
  TypeKeys("1", Keys::Enter, Keys::Enter);
  EXPECT_TRUE(RunsOutOfKeys([&] { PrintoutCommand(frame_, report_, progress_); }));
  EXPECT_EQ(RowSlice(10, 15, 49), "║" + PadRight(CenterText(note, 47), 47) + "║");
  EXPECT_EQ(CellAttr(10, 16 + (47 - static_cast<int>(note.size())) / 2), Attr(LightGrey, Black));
  EXPECT_EQ(RowSlice(11, 32, 14), "What next: [ ]");
  EXPECT_FALSE(testing::FileContents(printer).empty());

  ResetScreenState();
  TypeKeys("1", Keys::Enter, Keys::Enter, Keys::Down);
  EXPECT_TRUE(RunsOutOfKeys([&] { PrintoutCommand(frame_, report_, progress_); }));
  EXPECT_EQ(RowSlice(10, 15, 49), "║" + std::string(47, ' ') + "║");
  EXPECT_EQ(CellAttr(9, 28), Attr(Black, LightGrey));  // the key moved the highlight
}

TEST(PrintedNote, NamesTheFileByItsEndAndTheCommandByItsStart) {
  EXPECT_EQ(PrintedNote("KESTREL.PRN"), "Printed to KESTREL.PRN");
  EXPECT_EQ(PrintedNote("|lp -d office"), "Printed through lp -d office");
  EXPECT_EQ(PrintedNote("/home/eng/projects/2024/warehouse/printouts/portal.prn"),
            "Printed to ...24/warehouse/printouts/portal.prn");
  EXPECT_EQ(PrintedNote("|lpr -P office-printer-second-floor -o sides=two"),
            "Printed through lpr -P office-printer-second-fl");
  EXPECT_EQ(PrintedNote(std::string(100, 'x')).size(), 47u);
}

TEST_F(PrintoutTest, CountersShowThePageAndLineOfTheLastBodyLine) {
  SendReportToPrinter(frame_, report_, "Frame A");
  // 47 body lines: the last one is the third on page 2, counted as line 2.
  EXPECT_EQ(RowSlice(17, 26, 2), " 2");
  EXPECT_EQ(RowSlice(17, 38, 2), " 2");
  EXPECT_EQ(RowSlice(17, 52, 2), "44");
}

// The printer gets each page in one write; a write that fails leaves the
// pages before it printed and raises the printer's error.
TEST_F(PrintoutTest, EachPageGoesToThePrinterInOneWrite) {
  ReportState pages;
  const std::string whole = BuildReport(frame_, pages, "Frame A");
  ASSERT_EQ(pages.PageNumber, 3);  // two pages
  int writes = 0;
  SetFileFaultHook([&](FileOperation operation, const std::string&) {
    return operation == FileOperation::Write && ++writes == 2 ? EIO : 0;
  });
  try {
    SendReportToPrinter(frame_, report_, "Frame A");
    ADD_FAILURE() << "the second page was written";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Location, LocPrinterWrite);
  }
  SetFileFaultHook({});
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(Printed(), whole.substr(0, whole.find('\f') + 1));
}

TEST_F(PrintoutTest, FailingPrinterRaisesTheDeviceErrorAndLeavesTheFrameAlone) {
  ::setenv("KESTREL_PRINTER", (dir_ / "missing" / "printer.txt").c_str(), 1);
  ReportState before;
  const std::string reportBefore = BuildReport(frame_, before, "Frame A");
  report_.PageNumber = 3;
  TypeKeys("1", Keys::Enter, Keys::Enter);
  try {
    PrintoutCommand(frame_, report_, progress_);
    ADD_FAILURE() << "the printout did not fail";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, ErrDeviceIo);
    EXPECT_EQ(e.Location, LocPrinterOpen);
  }
  EXPECT_EQ(report_.PageNumber, 3);
  ReportState after;
  EXPECT_EQ(BuildReport(frame_, after, "Frame A"), reportBefore);
}

}  // namespace
}  // namespace kestrel
