/*
 * Checks how a report is cut into pages: header, footer, padding, page numbers, centring and the
 * cleaning of project texts. PrintBody drives a ReportJob over numbered lines and collects its
 * bytes, then ReportPages splits them into pages that the tests read by index. A page has nine
 * header lines, so its body starts at index 9, and five footer lines at its end. The ReportState
 * passed in outlives the job and carries the next page number from one printout to another.
 */
#include "report/report_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report_fixtures.h"

namespace kestrel {
namespace {

using testing::ReportPages;

// Four blanks of margin and 64 signs, the same text in the header and in the footer.
const std::string Rule = "    " + std::string(64, '=');

// A report with a body of n numbered lines, printed through the page machinery.
struct PrintedReport {
  // The raw output, kept beside the split pages because splitting removes the CR LF pairs and form
  // feeds that some tests check.
  std::string Bytes;
  std::vector<std::vector<std::string>> Pages;
};

PrintedReport PrintBody(const FrameModel& frame, ReportState& state, int n,
                        std::string_view designation = "Frame A") {
  PrintedReport printed;
  // The job hands its output over in pieces, which are joined in order. The callback holds a
  // reference to the local result, so the job must not be used after this function returns.
  ReportJob job(frame, state, designation,
                [&printed](std::string_view bytes) { printed.Bytes += bytes; });
  PrintPageHeader(job);
  for (int i = 1; i <= n; ++i) {
    // Must come before the line is sent: it makes room, ending a full page and starting the next.
    // As the break waits for a further line, a body of exactly 44 lines stays on one page.
    NextReportLine(job);
    SendReportLine(job, Margin("line " + std::to_string(i)));
  }
  // Pads the last page and prints its footer and form feed, so the bytes can be split only after
  // this call.
  FinishReport(job);
  printed.Pages = ReportPages(printed.Bytes);
  return printed;
}

// The project number stands between the two rules that end the footer, so it is the second line
// from the bottom however long the page is. The reference points into the page passed in.
const std::string& ProjectNumberLine(const std::vector<std::string>& page) {
  return page[page.size() - 2];
}

// Sets the project texts alone, as the page machinery needs no joints or members. FirmName keeps
// its default, which is the name the header test expects.
FrameModel ProjectFrame() {
  FrameModel frame;
  frame.Project.ProjectName = "A project name longer than the field";  // cut to 29
  frame.Project.DesignerName = "J. Smith";
  frame.Project.ProjectLocation = "Leeds";
  frame.Project.ProjectDate = "12 March 1991";  // cut to 12
  frame.Project.ProjectCode = "P-1042";
  return frame;
}

TEST(ReportPagesTest, TenLineBodyPrintsOnePageWithTheLastFooter) {
  const FrameModel frame = ProjectFrame();
  ReportState state;
  const PrintedReport r = PrintBody(frame, state, 10);
  ASSERT_EQ(r.Pages.size(), 1u);
  const std::vector<std::string>& page = r.Pages[0];
  // Ten lines and 34 blank ones fill the 44 body lines of a first page, so the footer starts at
  // index 9 + 44 = 53.
  ASSERT_EQ(page.size(), 9u + 10u + 34u + 5u);
  const std::vector<std::string> header = {
      "                     KESTREL STRUCTURAL ENGINEERING",
      "                     ------------------------------",
      "",
      "    Project: A project name longer than th    Designer: J. Smith    ",
      "    Location: Leeds                           Date:     12 March 199",
      Rule,
      "                      DESIGN OF PLANE FRAME: Frame A",
      Rule,
      "",
  };
  for (std::size_t i = 0; i < header.size(); ++i) EXPECT_EQ(page[i], header[i]) << i;
  EXPECT_EQ(page[9], "    line 1");
  EXPECT_EQ(page[18], "    line 10");
  for (std::size_t i = 19; i < 53; ++i) EXPECT_EQ(page[i], "") << i;
  const std::vector<std::string> footer = {
      "                          End of Calculations",
      "",
      Rule,
      "    Project Number: P-1042                                  Page   1",
      Rule,
  };
  for (std::size_t i = 0; i < footer.size(); ++i) EXPECT_EQ(page[53 + i], footer[i]) << i;
  EXPECT_TRUE(r.Bytes.ends_with(Rule + "\r\n\f"));  // the form feed has no line end after it
  EXPECT_EQ(state.PageNumber, 2);
}

// The frame file's texts reach the printer with their control characters as
// "?", one for one, so that the columns stay; the report's own line ends and
// form feeds, and the code page's letters, are untouched.
TEST(ReportPagesTest, ControlCharactersOfTheTextsArePrintedAsQuestionMarks) {
  FrameModel frame;
  frame.Project.ProjectName = "\x1b]0;PWNED\a\x1b[2J";
  // The literal is split because a hex escape takes in all hex digits that follow, and E is one:
  // unsplit, it would no longer be ESC and a letter. The designation below is split for the same
  // reason, before its c.
  frame.Project.DesignerName =
      "D\x1b"
      "E";
  frame.Project.ProjectLocation = std::string("L\0\r\n", 4);
  frame.Project.ProjectDate = "\f\x7f";
  frame.Project.ProjectCode = "C\x0c";
  frame.Project.FirmName = "M\x81ller \x1b[1m";  // Müller in code page 437
  ReportState state;
  const PrintedReport r = PrintBody(frame, state, 1,
                                    "T\x1b"
                                    "c");
  ASSERT_EQ(r.Pages.size(), 1u);
  const std::vector<std::string>& page = r.Pages[0];
  EXPECT_EQ(page[0], "                              M\x81ller ?[1m");
  // The underline has 11 dashes, one for each character of the name as printed, replaced ones
  // included.
  EXPECT_EQ(page[1], "                              -----------");
  EXPECT_EQ(page[3], "    Project: ?]0;PWNED??[2J                   Designer: D?E         ");
  EXPECT_EQ(page[4], "    Location: L???                            Date:     ??          ");
  EXPECT_EQ(page[6], "                        DESIGN OF PLANE FRAME: T?c");
  EXPECT_EQ(ProjectNumberLine(page),
            "    Project Number: C?                                      Page   1");
  std::string controls;
  for (const char c : r.Bytes) {
    // The cast matters where char is signed: the letter 0x81 would be negative there and count as
    // a control character.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) controls += c;
  }
  std::string expected;
  // Header, body line, padding and footer make 58 lines. Comparing the whole sequence shows that
  // no control character is left besides one CR LF for each line and the closing form feed.
  for (std::size_t i = 0; i < 9 + 1 + 43 + 5; ++i) expected += "\r\n";
  EXPECT_EQ(controls, expected + "\f");
}

TEST(ReportPagesTest, FortyFifthLineStartsPageTwo) {
  const FrameModel frame = ProjectFrame();
  ReportState state;
  const PrintedReport r = PrintBody(frame, state, 45);
  ASSERT_EQ(r.Pages.size(), 2u);
  const std::vector<std::string>& first = r.Pages[0];
  ASSERT_EQ(first.size(), 9u + 44u + 1u + 5u);
  EXPECT_EQ(first[52], "    line 44");
  // A page that is not the last gets one blank line after its 44 body lines, which moves its
  // footer to index 54.
  EXPECT_EQ(first[53], "");
  EXPECT_EQ(first[54], "                   Calculations continue on next page");
  EXPECT_EQ(first[57], "    Project Number: P-1042                                  Page   1");
  const std::vector<std::string>& second = r.Pages[1];
  EXPECT_EQ(second[0], first[0]);  // a full header again
  EXPECT_EQ(second[9], "    line 45");
  EXPECT_EQ(second.size(), 9u + 45u + 5u);  // the last page is padded to 45 lines
  EXPECT_EQ(second[54], "                          End of Calculations");
  EXPECT_EQ(second[57], "    Project Number: P-1042                                  Page   2");
}

TEST(ReportPagesTest, LaterPagesHoldOneBodyLineMoreThanTheFirst) {
  struct Case {
    int BodyLines;
    std::vector<std::size_t> LinesPerPage;  // body lines and padding between header and footer
  };
  const Case cases[] = {
      {44, {44}},           // exactly full: no padding, one page
      {89, {45, 45}},       // 44 + 45
      {90, {45, 46, 45}},   // a middle page: 45 body lines and the blank
      {134, {45, 46, 45}},  // 44 + 45 + 45
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.BodyLines);
    const FrameModel frame = ProjectFrame();
    ReportState state;
    const PrintedReport r = PrintBody(frame, state, c.BodyLines);
    ASSERT_EQ(r.Pages.size(), c.LinesPerPage.size());
    int next = 1;
    for (std::size_t p = 0; p < r.Pages.size(); ++p) {
      const auto& page = r.Pages[p];
      EXPECT_EQ(page.size(), 9 + c.LinesPerPage[p] + 5) << "page " << p + 1;
      // Stops at the first padding line, or before the footer on a page that is exactly full and
      // has no padding. The counter runs on across the pages, so a line lost or repeated at a
      // break shows at once.
      for (std::size_t i = 9; i + 5 < page.size() && !page[i].empty(); ++i) {
        EXPECT_EQ(page[i], "    line " + std::to_string(next++));
      }
    }
    EXPECT_EQ(next, c.BodyLines + 1);  // every line printed once, in order
    EXPECT_EQ(state.PageNumber, 1 + static_cast<int>(c.LinesPerPage.size()));
  }
}

TEST(ReportPagesTest, PageNumberCarriesOnFromWhereTheUserSetIt) {
  const FrameModel frame = ProjectFrame();
  ReportState state;
  state.PageNumber = 7;
  PrintedReport r = PrintBody(frame, state, 50);
  ASSERT_EQ(r.Pages.size(), 2u);
  EXPECT_TRUE(ProjectNumberLine(r.Pages[0]).ends_with("Page   7"));
  EXPECT_TRUE(ProjectNumberLine(r.Pages[1]).ends_with("Page   8"));
  EXPECT_EQ(state.PageNumber, 9);  // what the next printout offers
  // Uses the same state again without resetting it, so the second printout must begin with the
  // number the first one left.
  r = PrintBody(frame, state, 1);
  EXPECT_TRUE(ProjectNumberLine(r.Pages[0]).ends_with("Page   9"));
}

TEST(ReportPagesTest, EmptyFirmNamePrintsTwoBlankLines) {
  FrameModel frame = ProjectFrame();
  frame.Project.FirmName.clear();
  ReportState state;
  const PrintedReport r = PrintBody(frame, state, 1);
  // The indent is printed even when there is nothing to centre, so both lines hold 36 blanks and
  // are not empty strings.
  EXPECT_EQ(r.Pages[0][0], std::string(36, ' '));
  EXPECT_EQ(r.Pages[0][1], std::string(36, ' '));
}

TEST(ReportPagesTest, TitleIsCentredWithHalvesRoundedToEven) {
  struct Case {
    std::string Designation;
    // Half of what 64 columns leave free, plus 5. A sum ending in .5 goes to the even neighbour:
    // 25.5 becomes 26, but 16.5 becomes 16.
    std::size_t Blanks;
  };
  const Case cases[] = {
      {"", 26},                               // 23 characters: 20.5 + 5 gives 26
      {"Frame A", 22},                        // 30: 22
      {"Sixteen chars AB", 18},               // 39: 12.5 + 5 gives 18
      {"Eighteen chars ABC", 16},             // 41: 11.5 + 5 gives 16
      {"Twenty characters AB", 16},           // 43: 10.5 + 5 gives 16
      {"Twenty characters AB and more", 16},  // cut to 20 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Designation);
    const FrameModel frame = ProjectFrame();
    ReportState state;
    const PrintedReport r = PrintBody(frame, state, 1, c.Designation);
    // The designation is cut before the title is centred, so the overlong one gets the same 16
    // blanks as the one of exactly 20 characters.
    const std::string title = "DESIGN OF PLANE FRAME: " + c.Designation.substr(0, 20);
    EXPECT_EQ(r.Pages[0][6], std::string(c.Blanks, ' ') + title);
  }
}

}  // namespace
}  // namespace kestrel
