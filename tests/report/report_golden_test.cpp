/*
 * Compares a complete report with literal text. The fixture's portal frame goes through
 * BuildReport, ReportPages cuts the bytes into pages of lines, and these are held against two
 * expected pages line by line. The expected pages are then joined back into bytes and compared
 * with the raw report, which brings the line ends and form feeds into the check as well. The
 * comparison by lines names the page and line that differ, which the comparison of whole strings
 * does not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report_fixtures.h"
#include "report/report_pages.h"

namespace kestrel {
namespace {

using testing::PortalFrame;
using testing::ReportPages;

// The report of the analysed portal, to the character. Its 47 body lines fill
// page 1 (44 lines) and run on to page 2 in the middle of the support
// reactions, whose column heading opens page 2. Three displacements of joints
// 2 and 3 keep fewer than two digits at four decimals and print in exponent form.
const std::vector<std::string> PortalPage1 = {
    "                     KESTREL STRUCTURAL ENGINEERING",
    "                     ------------------------------",
    "",
    "    Project: Warehouse portal frame           Designer: J. Smith    ",
    "    Location: Leeds                           Date:     12 March 199",
    "    ================================================================",
    "                      DESIGN OF PLANE FRAME: Frame A",
    "    ================================================================",
    "",
    "    FRAME DESCRIPTION",
    "      Number of Joints:                   4",
    "      Number of members:                  3",
    "      Quan Supported Joints:              2",
    "      Quan Support Restraints:            5",
    "      Modulus of Elasticity:          29000",
    "",
    "    ======================== Describe Joints =======================",
    "               Coordinates    Restraints     --- Loads & Moments ---",
    "      No.      X         Y     X  Y  M       X         Y         M",
    "      1        0.00      0.00  1  1  1       0.00      0.00      0.00",
    "      2        0.00     12.00  0  0  0       5.00      0.00      0.00",
    "      3       20.00     12.00  0  0  0       0.00     -2.50      0.00",
    "      4       20.00      0.00  1  1  0       0.00      0.00      0.00",
    "",
    "    ============================ Describe Members ==========================",
    "           Ends Pin'd      Moment   Cross   ------------- loads ------------",
    "     No   1   2  1 2       Inert.   Section Mk Case Weight    Start   Length",
    "      1   1   2  N N       100.00     10.00",
    "      2   2   3  N Y       250.50     12.25 [1] 2   -40.00     0.00    20.00",
    "                                            [2] 1   -10.00    10.00     0.00",
    "      3   3   4  N N       100.00     10.00",
    "",
    "    =============== Joint Displacements ================",
    "    Joint    ---- X ----     ---- Y ----  -- Rotation --",
    "      1          +0.0000         +0.0000         +0.0000",
    "      2          +0.0123          -4E-05         -0.0012",
    "      3          +0.0123          -3E-04        +5.1E-04",
    "      4          +0.0000         +0.0000         +0.0021",
    "",
    "    ==================== Member Axial and Shear End Forces =================",
    "         ------------ Axial -------------  ------------ Shear -------------",
    "    Mbr             End1             End2             End1             End2",
    "      1         +26.7500         -26.7500          -3.5000          +3.5000",
    "      2          +1.5000          -1.5000         +23.2500         +26.7500",
    "      3         +26.7500         -26.7500          +1.5000          -1.5000",
    "",
    "    ======= Member Moment Forces ========",
    "    Mbr             End1             End2",
    "      1         -21.1250         -20.8750",
    "      2         +20.8750          +0.0000",
    "      3          +0.0000         -18.0000",
    "",
    "    ================ Support Reactions =================",
    "",
    "                   Calculations continue on next page",
    "",
    "    ================================================================",
    "    Project Number: P-1042                                  Page   1",
    "    ================================================================",
};
const std::vector<std::string> PortalPage2Top = {
    "                     KESTREL STRUCTURAL ENGINEERING",
    "                     ------------------------------",
    "",
    "    Project: Warehouse portal frame           Designer: J. Smith    ",
    "    Location: Leeds                           Date:     12 March 199",
    "    ================================================================",
    "                      DESIGN OF PLANE FRAME: Frame A",
    "    ================================================================",
    "",
    "    Joint    ---- X ----   ----- Y -----   -- Moment ---",
    "      1          -3.5000        +23.2500        +21.1250",
    "      4          -1.5000        +26.7500         +0.0000",
};
// Kept apart from the top of the page because the padding goes between the two. It has five lines
// like the footer of page 1, but its first line announces the end instead of a next page.
const std::vector<std::string> PortalPage2Footer = {
    "                          End of Calculations",
    "",
    "    ================================================================",
    "    Project Number: P-1042                                  Page   2",
    "    ================================================================",
};

// The reverse of ReportPages: CR LF goes back after each line and a form feed after each page, the
// last one included. No line end follows a form feed, so the next page's first line starts right
// after it.
std::string Joined(const std::vector<std::vector<std::string>>& pages) {
  std::string bytes;
  for (const auto& page : pages) {
    for (const std::string& line : page) bytes += line + "\r\n";
    bytes += '\f';
  }
  return bytes;
}

TEST(GoldenReportTest, PortalFrameWithMemberLoadsOnTwoPages) {
  // BuildReport gets the frame as input and the state as the place where the page number is kept.
  // A new state starts at page 1, as the expected footers show.
  const FrameModel frame = PortalFrame();
  ReportState state;
  const std::string report = BuildReport(frame, state, frame.Project.FrameDesignation);

  std::vector<std::string> page2 = PortalPage2Top;
  // The three body lines above and 42 blanks make 45. With nine header and five footer lines the
  // page has 59 lines, as many as page 1 with its 44 body lines and one blank.
  page2.insert(page2.end(), 42, "");  // the last page is padded to 45 lines
  page2.insert(page2.end(), PortalPage2Footer.begin(), PortalPage2Footer.end());
  const std::vector<std::vector<std::string>> expected = {PortalPage1, page2};

  const auto pages = ReportPages(report);
  // Fatal on purpose: the loop below indexes both pages, and with fewer pages it would read past
  // the end of the vector.
  ASSERT_EQ(pages.size(), 2u);
  for (std::size_t p = 0; p < 2; ++p) {
    // Fatal as well, because the inner loop runs to the expected length and would read beyond a
    // shorter page.
    ASSERT_EQ(pages[p].size(), expected[p].size()) << "page " << p + 1;
    for (std::size_t i = 0; i < expected[p].size(); ++i) {
      EXPECT_EQ(pages[p][i], expected[p][i]) << "page " << p + 1 << ", line " << i + 1;
    }
  }
  EXPECT_EQ(report, Joined(expected));  // and nothing else: CR LF, form feeds, no stray bytes
  // The state is left at the number of the next page to print: pages 1 and 2 are out, so 3.
  EXPECT_EQ(state.PageNumber, 3);
}

}  // namespace
}  // namespace kestrel
