// "kestrel report" of load cases and the PDF report, run as a script runs
// them: the built program on frame files in a temporary directory, the PDF
// read back with pdftotext and compared with what "solve --json" of the same
// arguments gives; the text report's pages and contents; round-off written
// as zero where solve and the PDF write it, and nowhere else; units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "app/command_support.h"
#include "bench/frame_builders.h"
#include "persistence/frame_file.h"
#include "report/report_pages.h"
#include "support/picture_checks.h"
#include "support/picture_frames.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using namespace kestrel::frames;
using nlohmann::json;
using testing::FileContents;
using testing::ToolRun;

const fs::path ExamplesDir = fs::path(KESTREL_SOURCE_DIR) / "data" / "examples";

// A frame of one bay of 6 and two storeys of 3.5, fixed at its feet, in kN and
// m: G a uniform load on both beams, Q on the lower beam, W wind at both
// floors.
FrameModel TwoStoreys(char load) {
  FrameModel frame = NewFrame(6, 6, SteelModulus);
  frame.Project.ProjectName = "Two storeys";
  frame.Project.ProjectCode = "T-2";
  frame.Project.DesignerName = "AB";
  frame.Project.FrameDesignation = "FRAME T";
  const std::array<float, 3> wind = {load == 'W' ? 12.0F : 0.0F, 0, 0};
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 6, 0, Fixed);
  SetJoint(frame, 3, 0, 3.5F, Free, wind);
  SetJoint(frame, 4, 6, 3.5F);
  SetJoint(frame, 5, 0, 7, Free, {wind[0] / 2, 0, 0});
  SetJoint(frame, 6, 6, 7);
  SetMember(frame, 1, 1, 3, ColumnInertia, ColumnArea);
  SetMember(frame, 2, 3, 5, ColumnInertia, ColumnArea);
  SetMember(frame, 3, 2, 4, ColumnInertia, ColumnArea);
  SetMember(frame, 4, 4, 6, ColumnInertia, ColumnArea);
  SetMember(frame, 5, 3, 4, BeamInertia, BeamArea);
  SetMember(frame, 6, 5, 6, BeamInertia, BeamArea);
  if (load == 'G') {
    AddLoad(frame, 5, UniformLoad, -90, 0, 6);
    AddLoad(frame, 6, UniformLoad, -60, 0, 6);
  } else if (load == 'Q') {
    AddLoad(frame, 5, UniformLoad, -48, 0, 6);
    AddLoad(frame, 5, PointLoad, -10, 2);
  }
  return frame;
}

// Two cantilevers of 4 standing side by side, each turned at its top by a
// joint moment: the tops turn by M L / EI, 1E-8 and 1E-9.
FrameModel TwoCantilevers() {
  FrameModel frame = NewFrame(4, 2, 1.0E+8);
  const double turn = 1.0E-8 * 1.0E+8 * 1.0 / 4;  // M = r E I / L
  SetJoint(frame, 1, 0, 0, Fixed);
  SetJoint(frame, 2, 0, 4, Free, {0, 0, static_cast<float>(turn)});
  SetJoint(frame, 3, 5, 0, Fixed);
  SetJoint(frame, 4, 5, 4, Free, {0, 0, static_cast<float>(turn / 10)});
  SetMember(frame, 1, 1, 2, 1, 1);
  SetMember(frame, 2, 3, 4, 1, 1);
  return frame;
}

class ReportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdfinfo"}) {
      ASSERT_TRUE(testing::ToolExists(tool)) << tool << " is missing: run scripts/deps";
    }
    fs::copy(ExamplesDir, dir_.Path(), fs::copy_options::recursive);
    for (char c : {'G', 'Q', 'W'}) {
      Write(std::string(1, c) + "2.FRM", FrameFileText(TwoStoreys(c)));
    }
    Write("FOUR.TXT",
          "ULS1 = 1.35*G2 + 1.5*Q2\nULS2 = 1.35*G2 + 1.5*Q2 + 0.9*W2\n"
          "ULS3 = 1.35*G2 + 1.05*Q2 + 1.5*W2\nSLS = G2 + Q2\n");
    Write("PORTAL7.FRM", FrameFileText(testing::PicturePortal()));
    Write("TWIN.FRM", FrameFileText(TwoCantilevers()));
  }
  std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }
  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  ToolRun Kestrel(const std::vector<std::string>& args) const {
    std::vector<std::string> command = {"sh", "-c", "cd \"$0\" && exec \"$@\"",
                                        dir_.Path().string(), KESTREL_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return testing::RunTool(command);
  }
  // Its standard output, the run required to succeed quietly.
  std::string Output(const std::vector<std::string>& args) const {
    const ToolRun run = Kestrel(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    return run.Out;
  }

  testing::TempDirectory dir_{"kestrel-report-"};
};

// ------------------------------------------------------------------ reading back

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The PDF's text page by page, with its layout.
std::vector<std::string> PdfPages(const std::string& path) {
  std::vector<std::string> pages;
  const int count = testing::PdfPageCount(path);
  for (int page = 1; page <= count; ++page) pages.push_back(testing::PdfText(path, page));
  return pages;
}

// What four significant digits hold of a value of its column: the two agree
// to half a unit of the fourth digit of the larger.
void ExpectShown(double shown, double value, const std::string& where) {
  EXPECT_NEAR(shown, value, 5e-4 * std::max(std::fabs(shown), std::fabs(value)) + 1e-300) << where;
}

// The rows of the table titled title that follows line from of lines: their
// words, up to the first empty line; its heads, its units (a line without a
// digit) and, where it goes on over a page, its title and heads again are
// left out.
std::vector<std::vector<std::string>> TableRows(const std::vector<std::string>& lines,
                                                std::size_t from, const std::string& title) {
  std::vector<std::vector<std::string>> rows;
  std::size_t i = from;
  while (i < lines.size() && Words(lines[i]) != Words(title)) ++i;
  for (i += 2; i < lines.size() && !Words(lines[i]).empty(); ++i) {
    if (lines[i].find("(continued)") != std::string::npos) {
      ++i;
      continue;
    }
    if (lines[i].find_first_of("0123456789") == std::string::npos) continue;
    rows.push_back(Words(lines[i]));
  }
  return rows;
}

// Where each section's heading stands: its line in all the text's lines.
std::size_t HeadingLine(const std::vector<std::string>& lines, const std::string& heading) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(heading) != std::string::npos && lines[i].find("....") == std::string::npos &&
        lines[i].find("Page ") == std::string::npos) {
      return i;
    }
  }
  ADD_FAILURE() << "no heading " << heading;
  return lines.size();
}

// ------------------------------------------------------------------ the PDF report

// Every combination's reactions and equilibrium sums, and the envelope's
// governing combination of every value, read back from the PDF, are what
// solve --json of the same arguments gives; every page says which it is of
// how many.
TEST_F(ReportCommandTest, ThePdfReportOfLoadCasesReadsBackAsSolveGivesIt) {
  const std::vector<std::vector<std::string>> runs = {
      {"D.FRM", "L1.FRM", "L2.FRM", "--combos", "PATTERN.TXT", "--envelope"},
      {"--combos", "FOUR.TXT", "G2.FRM", "Q2.FRM", "--envelope", "W2.FRM"},
  };
  for (const std::vector<std::string>& cases : runs) {
    SCOPED_TRACE(cases.front());
    std::vector<std::string> report = {"report"}, solve = {"solve", "--json"};
    report.insert(report.end(), cases.begin(), cases.end());
    solve.insert(solve.end(), cases.begin(), cases.end());
    report.insert(report.end(), {"-o", "R.pdf"});
    Output(report);
    const json expected = json::parse(Output(solve));
    const std::vector<std::string> pages = PdfPages(Path("R.pdf"));
    ASSERT_GT(pages.size(), 4u);
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const std::string page =
          "Page " + std::to_string(p + 1) + " of " + std::to_string(pages.size());
      EXPECT_NE(pages[p].find(page), std::string::npos) << page;
      for (const std::string& line : LinesOf(pages[p])) lines.push_back(line);
    }

    for (const auto& [name, results] : expected["combinations"].items()) {
      SCOPED_TRACE(name);
      const std::size_t at = HeadingLine(lines, "COMBINATION " + name + " =");
      const auto reactions = TableRows(lines, at, "Support reactions");
      ASSERT_EQ(reactions.size(), results["reactions"].size());
      for (std::size_t r = 0; r < reactions.size(); ++r) {
        const json& want = results["reactions"][r];
        ASSERT_EQ(reactions[r].size(), 4u);
        EXPECT_EQ(std::stoi(reactions[r][0]), want["joint"].get<int>());
        const char* keys[] = {"x", "y", "moment"};
        for (int k = 0; k < 3; ++k) {
          ExpectShown(std::stod(reactions[r][1 + k]), want[keys[k]].get<double>(),
                      "reaction " + reactions[r][0] + " " + keys[k]);
        }
      }
      const auto sums = TableRows(lines, at, "Equilibrium check");
      ASSERT_GE(sums.size(), 3u);
      const char* rows[] = {"joint_loads", "member_loads", "reactions"};
      for (int s = 0; s < 3; ++s) {
        const std::vector<std::string>& row = sums[static_cast<std::size_t>(s)];
        const json& want = results["equilibrium"][rows[s]];
        const std::size_t n = row.size();
        ExpectShown(std::stod(row[n - 3]), want["x"].get<double>(), rows[s]);
        ExpectShown(std::stod(row[n - 2]), want["y"].get<double>(), rows[s]);
        ExpectShown(std::stod(row[n - 1]), want["moment"].get<double>(), rows[s]);
      }
    }

    // The envelope: every value and the combination that gives it.
    const json& envelope = expected["envelope"];
    const std::size_t at = HeadingLine(lines, "ENVELOPE OF THE COMBINATIONS");
    const struct {
      const char* Title;
      const char* Key;
      std::vector<std::string> Quantities;
    } tables[] = {
        {"Envelope of joint displacements", "displacements", {"x", "y", "rotation"}},
        {"Envelope of support reactions", "reactions", {"x", "y", "moment"}},
        {"Envelope of member end forces",
         "member_forces",
         {"axial_end1", "shear_end1", "moment_end1", "axial_end2", "shear_end2", "moment_end2"}},
    };
    for (const auto& t : tables) {
      SCOPED_TRACE(t.Title);
      const auto rows = TableRows(lines, at, t.Title);
      const std::size_t per = t.Quantities.size();
      ASSERT_EQ(rows.size(), envelope[t.Key].size() * per);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const json& want = envelope[t.Key][r / per][t.Quantities[r % per]];
        const std::vector<std::string>& row = rows[r];
        const std::size_t n = row.size();
        EXPECT_EQ(row[n - 1], want["min_combination"]) << r;
        EXPECT_EQ(row[n - 3], want["max_combination"]) << r;
        ExpectShown(std::stod(row[n - 2]), want["min"].get<double>(), "min");
        ExpectShown(std::stod(row[n - 4]), want["max"].get<double>(), "max");
      }
    }
    const auto spans = TableRows(lines, at, "Envelope of span maxima and minima");
    ASSERT_EQ(spans.size(), 4 * envelope["member_extremes"].size());
    for (std::size_t r = 0; r < spans.size(); ++r) {
      const json& member = envelope["member_extremes"][r / 4];
      const json& want = member[r % 4 < 2 ? "moment" : "shear"];
      const bool largest = r % 2 == 0;
      const std::vector<std::string>& row = spans[r];
      const std::size_t n = row.size();
      EXPECT_EQ(row[n - 1], want[largest ? "max_combination" : "min_combination"]) << r;
      ExpectShown(std::stod(row[n - 3]), want[largest ? "max" : "min"].get<double>(), "span");
      ExpectShown(std::stod(row[n - 2]), want[largest ? "max_at" : "min_at"].get<double>(), "at");
    }
  }
}

// The report of one frame: the report of its one load case, with the units
// note, the load kinds by name, the span table, the largest deflections, the
// equilibrium check and the pictures, every page numbered of all of them.
TEST_F(ReportCommandTest, ThePdfReportOfOneFrameIsThatOfItsLoadCase) {
  Output({"report", "PORTAL7.FRM", "-o", "P.pdf", "--first-page", "3", "--checked-by", "J. Brown",
          "--revision", "C"});
  EXPECT_EQ(testing::PdfPageSize(Path("P.pdf")), "595.276 x 841.89 pts (A4)");
  const std::vector<std::string> pages = PdfPages(Path("P.pdf"));
  ASSERT_GE(pages.size(), 3u);
  std::string all;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string page =
        "Page " + std::to_string(3 + p) + " of " + std::to_string(2 + pages.size());
    EXPECT_NE(pages[p].find(page), std::string::npos) << page;
    for (const char* header : {"Designer: Müller", "Checked by: J. Brown", "Revision: C",
                               "Project number: P-7", "Designation: Portal B"}) {
      EXPECT_NE(pages[p].find(header), std::string::npos) << header << " on page " << p + 1;
    }
    all += pages[p];
  }
  for (const char* shown :
       {"CONTENTS", "The program has no units", "LOAD CASE PORTAL7: PORTAL7.FRM", "Uniform",
        "Point", "Increase from left", "Increase from right", "Axial - along member",
        "Span maxima and minima", "Largest deflections", "Equilibrium check", "Out of balance",
        "Frame and loads", "Deflected shape", "Bending moments", "Shear forces", "Axial forces",
        "End of Calculations"}) {
    EXPECT_NE(all.find(shown), std::string::npos) << shown;
  }

  // US Letter on request; any other extension keeps the printer's bytes, to
  // which the checker has no place.
  Output({"report", "PORTAL7.FRM", "-o", "L.PDF", "--paper", "letter"});
  EXPECT_EQ(testing::PdfPageSize(Path("L.PDF")), "612 x 792 pts (letter)");
  FrameModel frame = testing::PicturePortal();
  ASSERT_EQ(AnalyseFrame(frame).Status, AnalysisStatus::Solved);
  ReportState state;
  state.PageNumber = 3;
  Output({"report", "PORTAL7.FRM", "-o", "R.txt", "--first-page", "3"});
  EXPECT_EQ(FileContents(Path("R.txt")), BuildReport(frame, state, "Portal B"));
  const ToolRun refused = Kestrel({"report", "PORTAL7.FRM", "--revision", "C"});
  EXPECT_EQ(refused.Status, StatusUsage);
  EXPECT_NE(refused.Err.find("no room"), std::string::npos) << refused.Err;
}

// ------------------------------------------------------------------ the text report

// The heading of a section the contents names: its first words in capitals.
std::string HeadingOf(const std::string& title) {
  for (const std::string words : {"Load case ", "Combination ", "Envelope of the combinations",
                                  "Combinations", "Units", "Structure"}) {
    if (!title.starts_with(words)) continue;
    std::string heading = words;
    for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return heading + title.substr(words.size());
  }
  return title;
}

// The text report of load cases: the printed report's pages, every footer
// with its page of all, the contents naming the page each section starts on.
TEST_F(ReportCommandTest, TheTextReportOfLoadCasesPagesItsSectionsAsItsContentsSay) {
  Output({"report", "G2.FRM", "Q2.FRM", "W2.FRM", "--combos", "FOUR.TXT", "--envelope", "-o",
          "R.prn", "--first-page", "4", "--checked-by", "J. Brown", "--revision", "C"});
  const std::string text = FileContents(Path("R.prn"));
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // CR LF line ends
  std::vector<std::string> pages;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\f', start);
    ASSERT_NE(end, std::string::npos) << "every page ends in a form feed";
    pages.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_GT(pages.size(), 3u);
  const int last = 3 + static_cast<int>(pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::vector<std::string> lines = LinesOf(pages[p]);
    // 9 header lines, 44 body lines on the first page and 45 on the others,
    // then a blank line and the 5 of the footer; the last page is padded to
    // the first's.
    ASSERT_EQ(lines.size(), p == 0 || p + 1 == pages.size() ? 59u : 60u) << "page " << p + 1;
    const std::vector<std::string> footer = Words(lines[lines.size() - 2]);
    ASSERT_GE(footer.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(footer.end() - 4, footer.end()),
        (std::vector<std::string>{"Page", std::to_string(4 + p), "of", std::to_string(last)}));
    for (const std::string& line : lines) EXPECT_LE(line.size(), 76u) << line;
  }
  EXPECT_NE(testing::Squeezed(pages.front()).find("Checked by: J. Brown"), std::string::npos);
  EXPECT_NE(testing::Squeezed(pages.front()).find("Revision: C"), std::string::npos);
  EXPECT_NE(pages.back().find("End of Calculations"), std::string::npos);

  // Each entry of the contents names the page its heading stands on.
  const std::vector<std::string> front = LinesOf(pages.front());
  int entries = 0;
  for (const std::string& line : front) {
    const std::size_t dots = line.find(" ...");
    if (dots == std::string::npos) continue;
    std::string title = line.substr(0, dots);
    title.erase(0, title.find_first_not_of(' '));
    const int page = std::stoi(Words(line).back());
    ++entries;
    const std::string heading = HeadingOf(title);
    const auto on = std::find_if(pages.begin(), pages.end(), [&](const std::string& p) {
      return p.find("    " + heading + "\r\n") != std::string::npos;
    });
    ASSERT_NE(on, pages.end()) << heading;
    EXPECT_EQ(4 + (on - pages.begin()), page) << title;
  }
  EXPECT_EQ(entries, 2 + 3 + 1 + 4 + 1);  // units, structure, cases, the table, each, envelope
  for (const char* part : {"Member Deflections", "Member Loads", "Uniform", "Point",
                           "Envelope of Member Deflections", "Equilibrium Check"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

// Case arguments come in any order with the options; the leftovers are
// listed in the order given; a bare --combo picks among the combinations.
TEST_F(ReportCommandTest, CaseArgumentsComeInAnyOrderAndACombinationCanBePicked) {
  Output({"report", "G.FRM", "Q.FRM", "W.FRM", "--combos", "COMBOS.TXT", "-o", "RC.pdf"});
  Output({"report", "--combos", "COMBOS.TXT", "G.FRM", "-o", "RC2.prn", "Q.FRM", "W.FRM"});
  EXPECT_GT(testing::PdfPageCount(Path("RC.pdf")), 5);

  const std::string picked = Output({"report", "G.FRM", "Q.FRM", "W.FRM", "--combos", "COMBOS.TXT",
                                     "--combo", "ULS2", "--combo", "ALL=G+Q+W"});
  EXPECT_NE(picked.find("COMBINATION ULS2 = 1.35*G + 1.5*Q + 0.9*W\r\n"), std::string::npos);
  EXPECT_NE(picked.find("COMBINATION ALL = G + Q + W\r\n"), std::string::npos);
  EXPECT_EQ(picked.find("COMBINATION ULS1"), std::string::npos);

  const ToolRun unknown =
      Kestrel({"report", "G.FRM", "Q.FRM", "W.FRM", "--combos", "COMBOS.TXT", "--combo", "ULS9"});
  EXPECT_EQ(unknown.Status, StatusUsage);
  EXPECT_NE(unknown.Err.find("no combination ULS9"), std::string::npos) << unknown.Err;
  const ToolRun extras = Kestrel({"PORTAL.FRM", "B", "C"});
  EXPECT_EQ(extras.Status, StatusUsage);
  EXPECT_NE(extras.Err.find("not expected: B C\n"), std::string::npos) << extras.Err;
  const ToolRun options = Kestrel({"report", "G.FRM", "--one", "--two"});
  EXPECT_NE(options.Err.find("not expected: --one --two\n"), std::string::npos) << options.Err;
}

// ------------------------------------------------------------------ round-off

// The moment a pinned end is left with (3.6E-15 beside 18.75) is written as
// zero by solve, its JSON and the PDF, and as calculated by the printed
// report; a genuinely small rotation (1E-9 where the largest is 1E-8) is
// written as itself everywhere.
TEST_F(ReportCommandTest, RoundOffIsZeroInSolveAndThePdfAndAsCalculatedInThePrintedReport) {
  FrameModel span;
  {
    std::ifstream in(Path("L1.FRM"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ReadFrameFile(bytes.str(), span);
  }
  ASSERT_EQ(AnalyseFrame(span).Status, AnalysisStatus::Solved);
  const float residue = span.MemberEndForce[2][MomentEnd2];
  ASSERT_NE(residue, 0);
  ASSERT_LT(std::fabs(residue), 1e-12);

  const std::string text = Output({"solve", "L1.FRM"});
  EXPECT_NE(text.find("      2         +18.7500          +0.0000\n"), std::string::npos) << text;
  const std::string document = Output({"solve", "L1.FRM", "--json"});
  EXPECT_EQ(json::parse(document)["member_forces"][1]["moment_end2"].get<double>(), 0);
  EXPECT_FALSE(std::regex_search(document, std::regex("-0\\.0[,\n]")));
  EXPECT_EQ(document.find("e-15"), std::string::npos);
  Output({"report", "L1.FRM", "-o", "L1.pdf"});
  std::vector<std::string> pdf;
  for (const std::string& page : PdfPages(Path("L1.pdf"))) {
    for (const std::string& line : LinesOf(page)) pdf.push_back(line);
  }
  const auto forces = TableRows(pdf, 0, "Member end forces");
  ASSERT_EQ(forces.size(), 2u);
  EXPECT_EQ(std::stod(forces[1].back()), 0);
  EXPECT_EQ(forces[1].back().find('-'), std::string::npos);
  // The printed report keeps the value as calculated, byte for byte.
  ReportState state;
  EXPECT_EQ(Output({"report", "L1.FRM"}), BuildReport(span, state, span.Project.FrameDesignation));

  // Rotations of 1E-8 and 1E-9: the small one is a result.
  const std::string twin = Output({"solve", "TWIN.FRM"});
  EXPECT_NE(twin.find("E-09"), std::string::npos) << twin;
  const json twins = json::parse(Output({"solve", "TWIN.FRM", "--json"}));
  EXPECT_NEAR(twins["displacements"][3]["rotation"].get<double>(), 1e-9, 1e-12);
  EXPECT_NEAR(twins["displacements"][1]["rotation"].get<double>(), 1e-8, 1e-11);
  Output({"report", "TWIN.FRM", "-o", "T.pdf"});
  std::vector<std::string> lines;
  for (const std::string& page : PdfPages(Path("T.pdf"))) {
    for (const std::string& line : LinesOf(page)) lines.push_back(line);
  }
  const auto joints = TableRows(lines, 0, "Joint displacements");
  ASSERT_EQ(joints.size(), 4u);
  ExpectShown(std::stod(joints[3].back()), 1e-9, "joint 4 rotation");
  ExpectShown(std::stod(joints[1].back()), 1e-8, "joint 2 rotation");
}

// ------------------------------------------------------------------ units

// --units labels every table's heads and the JSON; the text report's units
// are ASCII in code page 437, the PDF's UTF-8.
TEST_F(ReportCommandTest, UnitsLabelEveryHeadingAndTheDocument) {
  const std::vector<std::string> text = LinesOf(Output({"solve", "PORTAL.FRM", "--units", "kN,m"}));
  const struct {
    const char* Head;
    const char* Units;
  } heads[] = {
      {"Joint    ---- X ----     ---- Y ----  -- Rotation --", "m m rad"},
      {"Mbr             End1             End2             End1             End2", "kN kN kN kN"},
      {"Mbr             End1             End2", "kN·m kN·m"},
      {"Joint    ---- X ----   ----- Y -----   -- Moment ---", "kN kN kN·m"},
      {"Mbr            Value               At            Value               At",
       "M kN·m m kN·m m"},
      {"------ X ------  ------ Y ------  --- Moment ----", "kN kN kN·m"},
  };
  for (const auto& h : heads) {
    const auto at = std::find_if(text.begin(), text.end(), [&](const std::string& line) {
      return Words(line) == Words(h.Head);
    });
    ASSERT_NE(at, text.end()) << h.Head;
    ASSERT_NE(at + 1, text.end());
    std::string units;
    for (const std::string& w : Words(at[1])) units += (units.empty() ? "" : " ") + w;
    EXPECT_EQ(units, h.Units) << h.Head;
  }
  const auto document =
      nlohmann::ordered_json::parse(Output({"solve", "PORTAL.FRM", "--json", "--units", "N,mm"}));
  EXPECT_EQ(document.begin().key(), "units");
  EXPECT_EQ(json(document["units"]),
            json::parse(R"({"force": "N", "length": "mm", "moment": "N·mm", "rotation": "rad"})"));
  const auto cases = nlohmann::ordered_json::parse(
      Output({"solve", "G.FRM", "Q.FRM", "--json", "--units", "kip,in", "--envelope"}));
  EXPECT_EQ(cases.begin().key(), "units");
  EXPECT_EQ(cases["units"]["moment"], "kip·in");
  EXPECT_EQ(json::parse(Output({"solve", "PORTAL.FRM", "--json"})).count("units"), 0u);

  const std::string envelope = Output({"solve", "G.FRM", "Q.FRM", "--units", "kN,m", "--envelope"});
  for (const char* key : {"X (m)", "Rotation (rad)", "Moment 1 (kN·m)", "M largest (kN·m)"}) {
    EXPECT_NE(envelope.find(key), std::string::npos) << key;
  }
  const std::string report = std::regex_replace(
      Output({"report", "G.FRM", "Q.FRM", "--units", "kN,m"}), std::regex("\\s+"), " ");
  EXPECT_NE(report.find("forces in kN and lengths in m: moments in kN*m"), std::string::npos);
  Output({"report", "G.FRM", "Q.FRM", "--units", "kN,m", "-o", "U.pdf"});
  const std::string pdf = testing::PdfText(Path("U.pdf"));
  for (const char* shown : {"moments in kN·m", "kN/m²", "m⁴", "kN·m"}) {
    EXPECT_NE(pdf.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(Kestrel({"solve", "PORTAL.FRM", "--units", "kN"}).Status, StatusUsage);
}

}  // namespace
}  // namespace kestrel
