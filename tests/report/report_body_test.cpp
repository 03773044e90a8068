/*
 * Checks the text between a report's page headers and footers against whole expected lines. Most
 * tests build a small frame, overwrite a few entries, and pass it through BuildReport, ReportPages
 * and ReportBodyLines, which removes headers, footers and padding so that page breaks do not
 * disturb the comparison. Expected rows are written out with their blanks, so a shifted column
 * fails just as a wrong value does. Results are usually put straight into the frame's arrays; the
 * model test at the end runs the analysis first, because its inclined reaction comes from the
 * solver.
 */
#include "report/report_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "bench/frame_builders.h"
#include "format/masks.h"
#include "report/report_fixtures.h"
#include "report/report_pages.h"

namespace kestrel {
namespace {

using testing::GeneratedFrame;
using testing::ReportBodyLines;
using testing::ReportPages;

// Starts from a fresh ReportState on each call, so repeated calls do not carry a page number from
// one to the next. The fixtures that split the report also check line ends, form feeds and
// padding, so a fault in the paging can fail a test that is about the body.
std::vector<std::string> PrintedBody(const FrameModel& frame) {
  ReportState state;
  return ReportBodyLines(ReportPages(BuildReport(frame, state, "")));
}

// Compares whole lines, not parts of them. Expecting exactly 1 catches a row printed twice as well
// as a missing one, which a plain search would not.
std::size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(ReportBodyTest, LineCountFollowsTheFrameSize) {
  struct Case {
    int Joints;
    // Entry m - 1 is the number of loads on member m, and the length of the list sets the number
    // of members.
    std::vector<int> LoadsPerMember;
    // Joints restrained against rotation; each adds one row to the reactions table.
    std::vector<int> Restrained;
  };
  const Case cases[] = {
      {2, {}, {}},                               // the smallest frame: no members, no supports
      {3, {0, 0}, {1, 3}},                       // no member loads
      {4, {3, 0, 1}, {1}},                       // loads on some members
      {5, {7, 7, 7, 7, 7, 7}, {1, 2, 3, 4, 5}},  // every member fully loaded, all supported
      {30, std::vector<int>(40, 2), {1, 30}},    // several pages
  };
  for (const Case& c : cases) {
    const int j = c.Joints;
    const int m = static_cast<int>(c.LoadsPerMember.size());
    const int l = std::accumulate(c.LoadsPerMember.begin(), c.LoadsPerMember.end(), 0);
    // Members with at least one load. Their first load shares the member's own row, so a member
    // with n loads takes n rows and one without loads still takes one: m - m1 + l rows together.
    const int m1 = static_cast<int>(std::count_if(c.LoadsPerMember.begin(), c.LoadsPerMember.end(),
                                                  [](int n) { return n > 0; }));
    const int r = static_cast<int>(c.Restrained.size());
    SCOPED_TRACE(::testing::Message() << j << " joints, " << m << " members, " << l << " loads");
    // One term for each block of the body, in printed order: the opening lines, joints, members,
    // displacements, two tables of member end results, reactions. For the third case j = 4, m = 3,
    // l = 4, m1 = 2 and r = 1, which gives 7 + 8 + 9 + 7 + 7 + 6 + 3 = 47. A change to the
    // headings or blank lines of a table must be carried into its term.
    const int expected = 7 + (4 + j) + (4 + m - m1 + l) + (3 + j) + (4 + m) + (3 + m) + (2 + r);
    const FrameModel frame = GeneratedFrame(j, c.LoadsPerMember, c.Restrained);
    EXPECT_EQ(PrintedBody(frame).size(), static_cast<std::size_t>(expected));

    // The body printed through the pages is the frame description and the
    // result tables, line for line.
    std::vector<std::string> lines;
    // Copies the text of each view into a string of its own, so the collected lines do not depend
    // on how long the callback's argument stays valid.
    const ReportLineOut collect = [&lines](std::string_view line) { lines.emplace_back(line); };
    FrameDescriptionLines(frame, collect);
    ResultTableLines(frame, collect);
    EXPECT_EQ(PrintedBody(frame), lines);
  }
}

TEST(ReportBodyTest, MemberRowsShowPinsAndEachLoad) {
  FrameModel frame = GeneratedFrame(3, {3, 0}, {1});
  // The two members are pinned at opposite ends, so exchanging the ends would turn "N Y" and "Y N"
  // round and fail both rows.
  frame.MemberPinned[1].End2 = 1;
  frame.MemberPinned[2].End1 = 1;
  frame.MemberInertia[1] = 1234.5f;
  frame.MemberArea[1] = 6.75f;
  // The four values print in this order under Case, Weight, Start and Length. Index 0 of the loads
  // is not used; the index is the number shown in brackets.
  frame.MemberLoads[1][1] = MemberLoad{1, -12.5f, 3, 0};
  frame.MemberLoads[1][2] = MemberLoad{3, 4, 0.5f, 2.25f};
  frame.MemberLoads[1][3] = MemberLoad{5, -1, 0, 1};
  const std::vector<std::string> body = PrintedBody(frame);
  const auto row = std::find(body.begin(), body.end(),
                             "     No   1   2  1 2       Inert.   Section Mk Case Weight    Start"
                             "   Length");
  // Stops the test when the heading is missing, since the rows below are read relative to it and
  // the end iterator must not be dereferenced.
  ASSERT_NE(row, body.end());
  EXPECT_EQ(row[1], "      1   1   2  N Y      1234.50      6.75 [1] 1   -12.50     3.00     0.00");
  // Further loads of a member leave the first 44 columns blank, so that their bracketed number
  // stands under that of the first load.
  EXPECT_EQ(row[2], std::string(44, ' ') + "[2] 3     4.00     0.50     2.25");
  EXPECT_EQ(row[3], std::string(44, ' ') + "[3] 5    -1.00     0.00     1.00");
  EXPECT_EQ(row[4], "      2   2   3  Y N         0.00      0.00");
  EXPECT_EQ(row[5], "");
}

TEST(ReportBodyTest, LoadsBeyondTheCountAreNotPrinted) {
  FrameModel frame = GeneratedFrame(3, {3, 1}, {1});
  // Member 2 has a single load, so "[2]" could come only from member 1. The load that remains is
  // the generated one, case 2 with weight -1, and it must still share the member's row.
  frame.MemberLoadCount[1] = 1;  // loads 2 and 3 are kept but no longer counted
  const std::vector<std::string> body = PrintedBody(frame);
  EXPECT_EQ(
      std::count_if(body.begin(), body.end(),
                    [](const std::string& line) { return line.find("[2]") != std::string::npos; }),
      0);
  EXPECT_EQ(
      CountOf(body, "      1   1   2  N N         0.00      0.00 [1] 2    -1.00     0.00     1.00"),
      1u);
}

TEST(ReportBodyTest, ReactionsListEveryJointWithARestraintAndNoOther) {
  FrameModel frame = GeneratedFrame(4, {0, 0, 0}, {});
  // Joint 2 is held in one direction and joint 4 in the two others, so a joint must be listed
  // whichever of its three directions is restrained. Joints 1 and 3 have none and must not appear.
  frame.DofRestrained[DofsOf(2).Rotation] = 1;  // rotation only
  frame.DofRestrained[DofsOf(4).X] = 1;
  frame.DofRestrained[DofsOf(4).Y] = 1;
  frame.SupportReaction[DofsOf(2).Rotation] = -7.25f;
  frame.SupportReaction[DofsOf(4).X] = 1.5f;
  frame.SupportReaction[DofsOf(4).Y] = 1e6f;
  frame.JointDisplacement[DofsOf(1).Y] = -0.0625f;
  // Index 0 is unused; 1 to 3 are axial, shear and moment at end 1, and 4 to 6 the same at end 2.
  // With each value equal to its index, the printed rows show directly which entry went into which
  // column.
  frame.MemberEndForce[3] = {0, 1, 2, 3, 4, 5, 6};
  const std::vector<std::string> body = PrintedBody(frame);
  // The reactions table closes the body and ReportBodyLines drops blank lines at the end, so two
  // headings and two joints make exactly the last four lines. An extra joint would push the title
  // out of this range.
  const std::vector<std::string> tail(body.end() - 4, body.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "    ================ Support Reactions =================",
                      "    Joint    ---- X ----   ----- Y -----   -- Moment ---",
                      "      2          +0.0000         +0.0000         -7.2500",
                      "      4          +1.5000   +1000000.0000         +0.0000",
                  }));
  // Forces in the order axial 1, axial 2, shear 1, shear 2; moments 1 and 2.
  EXPECT_EQ(
      CountOf(body, "      3          +1.0000          +4.0000          +2.0000          +5.0000"),
      1u);
  EXPECT_EQ(CountOf(body, "      3          +3.0000          +6.0000"), 1u);
  EXPECT_EQ(CountOf(body, "      1          +0.0000         -0.0625         +0.0000"), 1u);
}

// In kN and m, section properties, small loads and rotations are below the
// masks' decimals; they print in exponent form in their own columns.
TEST(ReportBodyTest, SmallValuesInSiUnitsKeepTheirDigits) {
  // The generated first load stays as it was, so one member has a load in plain decimals and one
  // in exponent form. The choice is made for each value: -0.0123 keeps its digits in four decimals
  // and prints as such, while the rotation 3E-5 in the same row would become zero and prints as
  // +3E-05.
  FrameModel frame = GeneratedFrame(2, {2}, {1});
  frame.JointX[2] = 6;
  frame.JointY[2] = 0.0125f;
  frame.MemberInertia[1] = 8.356E-5f;
  frame.MemberArea[1] = 5.38E-3f;
  frame.MemberLoads[1][2] = MemberLoad{1, -0.004f, 0.0075f, 0};
  const JointDofs joint1 = DofsOf(1), joint2 = DofsOf(2);
  frame.JointDisplacement[joint2.Y] = -0.0123f;
  frame.JointDisplacement[joint2.Rotation] = 3E-5f;
  frame.MemberEndForce[1] = {0, 12.5f, 2E-5f, -5E-5f, -12.5f, -2E-5f, 0.25f};
  frame.SupportReaction[joint1.Rotation] = -4E-4f;
  const std::vector<std::string> body = PrintedBody(frame);
  const std::string expected[] = {
      "      2        6.00  1.25E-02  0  0  0       0.00      0.00      0.00",
      "      1   1   2  N N    8.356E-05  5.38E-03 [1] 2    -1.00     0.00     1.00",
      std::string(44, ' ') + "[2] 1   -4E-03  7.5E-03     0.00",
      "      2          +0.0000         -0.0123          +3E-05",
      "      1         +12.5000         -12.5000           +2E-05           -2E-05",
      "      1           -5E-05          +0.2500",
      "      1          +0.0000         +0.0000          -4E-04",
  };
  for (const std::string& line : expected) EXPECT_EQ(CountOf(body, line), 1u) << line;
}

TEST(ReportBodyTest, BeforeAnyCalculationEveryResultIsZero) {
  const FrameModel frame = GeneratedFrame(3, {1, 0}, {1, 2, 3});
  const std::vector<std::string> results = ResultTableLines(frame);
  // Headings, rows and closing blank line of the four result tables: 6 + 6 + 5 + 5 = 22 lines. The
  // last table has no blank line after it.
  ASSERT_EQ(results.size(), (2u + 3u + 1u) + (3u + 2u + 1u) + (2u + 2u + 1u) + (2u + 3u));
  for (const std::string& line : results) {
    // A row has its joint or member number within the first nine columns. A line without such a
    // digit gives npos, which is also greater than 8, so blank lines are skipped by the same test.
    if (line.find_first_of("123456789") > 8) continue;  // headings and blank lines
    EXPECT_EQ(line.substr(8).find_first_not_of(" +0."), std::string::npos) << line;
  }
}

// Results that are not current are said so in one line of their own before
// the first results table; the body is otherwise the same, line for line.
TEST(ReportBodyTest, ResultsNotCurrentAreSaidSoAboveTheFirstResultsTable) {
  const FrameModel frame = GeneratedFrame(3, {1, 0}, {1, 2, 3});
  ReportState state;
  const std::vector<std::string> current = PrintedBody(frame);
  // The frame is the same as for the current body; the last argument alone brings in the extra
  // line.
  const std::vector<std::string> stale =
      ReportBodyLines(ReportPages(BuildReport(frame, state, "", false)));
  ASSERT_EQ(stale.size(), current.size() + 1);
  const auto table = std::find(current.begin(), current.end(),
                               "    =============== Joint Displacements ================");
  ASSERT_NE(table, current.end());
  // The notice takes the index that the table's title has in the current body and moves the title
  // down by one. Removing it must then give back the current body exactly.
  const auto at = static_cast<std::size_t>(table - current.begin());
  EXPECT_EQ(stale[at], "    Results are not those of the frame as it stands - press R");
  std::vector<std::string> without = stale;
  without.erase(without.begin() + static_cast<std::ptrdiff_t>(at));
  EXPECT_EQ(without, current);
}

TEST(ReportBodyTest, TableThatCrossesAPageGoesOnWithoutItsHeadings) {
  const FrameModel frame = GeneratedFrame(40, {0}, {1});
  ReportState state;
  const auto pages = ReportPages(BuildReport(frame, state, ""));
  ASSERT_GE(pages.size(), 2u);
  // Page 1 ends in the middle of the joint rows (34 of them fit); page 2 goes
  // on with joint 35 right after its header.
  EXPECT_EQ(pages[1][9].substr(0, 7), "     35");
  const std::vector<std::string> body = ReportBodyLines(pages);
  EXPECT_EQ(CountOf(body, "      No.      X         Y     X  Y  M       X         Y         M"),
            1u);
  EXPECT_EQ(CountOf(body, "    Joint    ---- X ----     ---- Y ----  -- Rotation --"), 1u);
}

// What only a model file gives a frame has its own tables, after the members
// and after the reactions; the loads of the kinds frame files hold stay in
// the member table, the others are listed by name. A frame file's frame has
// none of these lines (the other tests here).
TEST(ReportBodyTest, SupportsAndLoadsOfAModelHaveTablesOfTheirOwn) {
  using namespace kestrel::frames;
  FrameModel frame = NewFrame(3, 2, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Pinned);
  SetJoint(frame, 2, 4, 3);
  SetJoint(frame, 3, 8, 0);
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  SetMember(frame, 2, 2, 3, 1.0E-4f, 1.0E-2f);
  // A unit vector along the direction held. Its angle is atan2(0.8, -0.6), which is 126.87
  // degrees, the figure expected in both tables of inclined supports.
  frame.JointSupportDirection[3] = {-0.6f, 0.8f};
  frame.DofSpring[DofsOf(3).Rotation] = 2500;
  frame.DofSettlement[DofsOf(1).Y] = -0.005f;
  AddLoad(frame, 1, PointLoad, -10, 2);
  AddLoad(frame, 1, UniformYProjected, -4, 0, 5);
  AddLoad(frame, 2, MomentLoad, 12, 2.5f);
  frame.MemberThermalCoeff[2] = 1.2e-5f;
  frame.MemberDepth[2] = 0.3f;
  frame.MemberTempChange[2] = 20;
  frame.MemberTempGradient[2] = -10;
  frame.SelfWeightFactor = 1;
  frame.MemberUnitWeight[1] = 78.5f;
  // The inclined reaction read at the end is filled in by the analysis, so the remaining checks
  // make sense only for a solved frame.
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  const std::vector<std::string> lines = PrintedBody(frame);
  // Gives the index of a title line, from which the rows are counted: the first row is at + 3 in
  // the member table, which has two heading lines, and at + 2 in tables with one.
  auto at = [&](const std::string& line) {
    const auto found = std::find(lines.begin(), lines.end(), line);
    EXPECT_NE(found, lines.end()) << line;
    return found - lines.begin();
  };
  const auto members =
      at("    ============================ Describe Members ==========================");
  EXPECT_EQ(lines[static_cast<std::size_t>(members) + 3],
            "      1   1   2  N N        1E-04     1E-02 [1] 1   -10.00     2.00     0.00");
  // Member 2 carries a moment load, which has no place in this table, so its row ends after the
  // area as if it had no load.
  EXPECT_EQ(lines[static_cast<std::size_t>(members) + 4],
            "      2   2   3  N N        1E-04     1E-02");
  const auto springs = at("    ============= Springs ==============");
  EXPECT_EQ(lines[static_cast<std::size_t>(springs) + 2],
            "      3          +0.0000         +0.0000      +2500.0000");
  const auto settlements = at("    =========== Settlements ============");
  EXPECT_EQ(lines[static_cast<std::size_t>(settlements) + 2],
            "      1          +0.0000         -0.0050         +0.0000");
  const auto inclined = at("    ========= Inclined Supports ==========");
  EXPECT_EQ(lines[static_cast<std::size_t>(inclined) + 2], "      3    +126.87");
  const auto heated = at("    =================== Member Temperatures ====================");
  EXPECT_EQ(lines[static_cast<std::size_t>(heated) + 2],
            "      2      +0.000012     +0.3000     +20.000     -10.000");
  const auto weight = at("    ========== Self Weight ===========");
  EXPECT_EQ(lines[static_cast<std::size_t>(weight) + 1], "      Factor: 1");
  // The weight per length is -1 x 78.5 x 0.01 = -0.785. Member 2 has no unit weight and gets no
  // row, so the note follows directly.
  EXPECT_EQ(lines[static_cast<std::size_t>(weight) + 3],
            "      1          +78.5000          -0.7850");
  EXPECT_EQ(lines[static_cast<std::size_t>(weight) + 4],
            "    Per length: in -Y, factor x unit weight x area.");
  const auto loads =
      at("    ======================= Member Loads of the Model =====================");
  // The number in brackets is the load's place among all loads of the member, so it is 2 here
  // although it is the first of member 1's loads in this table.
  EXPECT_EQ(lines[static_cast<std::size_t>(loads) + 2],
            "      1 [ 2] Uniform in Y, projected                   -4.00     0.00     5.00");
  EXPECT_EQ(lines[static_cast<std::size_t>(loads) + 3],
            "      2 [ 1] Moment                                   +12.00     2.50     0.00");
  // The reactions: the joint on the inclined support and its spring too, then
  // the reaction along the direction held.
  const auto reactions = at("    ================ Support Reactions =================");
  // Joint 1 is pinned and takes the first row, at + 2; joint 2 is free and is left out.
  EXPECT_EQ(lines[static_cast<std::size_t>(reactions) + 3].substr(0, 7), "      3");
  const auto along = at("    ====== Reactions of Inclined Supports ======");
  const std::string row = lines[static_cast<std::size_t>(along) + 2];
  EXPECT_EQ(row.substr(0, 19), "      3    +126.87 ");
  // The solver's value is not written out here. Both sides are read back as numbers after rounding
  // to four decimals, so the width of the column does not matter.
  EXPECT_EQ(std::stod(row.substr(19)),
            std::stod(FormatRowMask("+#########.####", {frame.InclinedReaction[3]})));
  EXPECT_GT(along, reactions);
  EXPECT_LT(springs, settlements);
  EXPECT_LT(members, springs);
}

}  // namespace
}  // namespace kestrel
