/*
 * Builds a design run's calculation report as pages of fixed-width text and drawings for a PDF
 * writer. WriteReportPdf runs the same Report twice: over a Pages without a writer, to find the
 * page total, the page of each section and the sheets of each picture, then over one that writes
 * with those results. Both passes must produce the same number of lines and pages in the same
 * order, or the contents and footers would be wrong. Report decides what is said and Pages breaks
 * it into pages. Table cells and envelope values are worked out only when writing.
 */
#include "documents/report_pdf.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "format/number_columns.h"
#include "format/text.h"
#include "platform/cp437.h"
#include "report/report_pages.h"

namespace kestrel {
namespace {

// Counted from 0, the body begins at this row; WriteReportPdf starts the box for pictures at the
// same row.
constexpr std::size_t HeaderRows = 6;  // the header's five lines and a blank
constexpr std::size_t FooterRows = 2;  // a rule and the line with the page
// Widths are in characters. A number wider than its column is cut by RightIn and ends in "...", so
// the columns after it stay in line.
constexpr std::size_t NumberWidth = 11;
constexpr std::size_t WholeWidth = 6;
constexpr std::size_t LabelWidth = 18;
// A table starts a page of its own unless its heads and this many rows fit.
constexpr std::size_t RowsKeptWithHeads = 3;
// The room the last page's footer leaves its section's name.
constexpr std::size_t FooterSection = 36;

// The characters of a UTF-8 text.
std::size_t Characters(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a character, so counting the others counts characters: "é"
  // is the two bytes C3 A9 and counts once. Widths taken from size() would leave rows with
  // accented letters short.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A UTF-8 text cut to width characters, "..." at its end when cut.
std::string Cut(std::string_view text, std::size_t width) {
  if (Characters(text) <= width) return std::string(text);
  std::string out;
  std::size_t characters = 0;
  // Stops three characters short of width to leave room for the dots: 12 characters cut to 10 keep
  // the first 7 and gain "...". The inner loop takes the continuation bytes along with their lead
  // byte, so the cut falls between characters.
  for (std::size_t i = 0; i < text.size() && characters + 3 < width; ++i) {
    out += text[i];
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++characters;
    while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      out += text[++i];
    }
  }
  return out + "...";
}

// Left-aligns text in width characters, cutting it when it is longer. The min keeps the unsigned
// subtraction from wrapping where the cut text is still wider than width, as "..." is for a width
// below 3.
std::string PadTo(std::string_view text, std::size_t width) {
  std::string out = Cut(text, width);
  out.append(width - std::min(width, Characters(out)), ' ');
  return out;
}

// The right-aligned counterpart of PadTo, with the same cut and the same guard on the subtraction;
// "12" in 6 characters becomes four blanks and "12".
std::string RightIn(std::string_view text, std::size_t width) {
  const std::string cut = Cut(text, width);
  return std::string(width - std::min(width, Characters(cut)), ' ') + cut;
}

// The frame's own texts (code page 437) as the PDF writes them.
std::string FrameText(const std::string& text) { return Utf8FromCp437(ReplaceCp437Controls(text)); }

// ------------------------------------------------------------------ tables

struct Cell {
  // Goes into the column's range in Pages::Put even where Text is what gets printed. Cells in this
  // code that show a text carry 0, or NAN where a "-" stands for a value that does not exist.
  double Number = 0;
  // In a numeric column a text that is not empty replaces Number. A single blank therefore leaves
  // the cell blank, while an empty string would print the number.
  std::string Text;
};

struct Column {
  std::string Head;
  std::string Unit;  // under the head; empty: none
  std::size_t Width = NumberWidth;
  // Value prints in the form shared by its column and Whole rounds to an integer, both
  // right-aligned. Label prints Text left-aligned after one blank, so Width - 1 characters are
  // left for it; the blank keeps it off the number to its left.
  enum Kinds { Value, Whole, Label } Kind = Value;
};

struct Table {
  std::string Title;
  std::vector<Column> Columns;
  // Sets the height of the table in both passes. It must be right when counting too, when Row is
  // not called and nothing else tells how many rows there will be.
  std::size_t Rows = 0;
  // Fills the cells of a row numbered from 0. The vector comes with one cell per column and may
  // still hold the row before, so each cell has to be assigned. A row is asked for twice when
  // writing and must give the same values both times.
  std::function<void(std::size_t row, std::vector<Cell>& cells)> Row;
  std::vector<std::string> Notes;  // lines under it
};

// ------------------------------------------------------------------ pages

// What every page's header and footer show.
struct PageTexts {
  std::string Firm, Project, Location, Code, Designer, Date;
  PdfTitle Title;
};

// Lays the report's lines onto pages. Counting (no writer), it only counts
// the pages and asks no row of a table for its cells; writing, it makes each
// page as the count made it and hands it to the writer.
class Pages {
 public:
  // The body is what header and footer leave: a grid of 60 lines has 52 body rows. The subtraction
  // is unsigned, so lines must be more than 8. The texts are kept by reference and have to outlive
  // this object; lastPage is read only when pages are written, so the counting pass can give 0.
  Pages(const PageTexts& texts, std::size_t lines, int firstPage, int lastPage,
        ReportPdfWriter* writer)
      : texts_(texts),
        lines_(lines),
        body_(lines - HeaderRows - FooterRows),
        first_(firstPage),
        last_(lastPage),
        writer_(writer) {}

  bool Counting() const { return writer_ == nullptr; }
  // Includes the page still open, because Make counts a page when it opens it.
  int Count() const { return pages_; }
  // The number the next line lands on.
  int PageOfNext() {
    // With no page open, or a full one, the next line opens a new page. With firstPage 1 and 3
    // pages made, that line lands on page 4; while the third still has room it lands on page 3.
    if (!open_ || rows_.size() >= body_) return first_ + pages_;
    return first_ + pages_ - 1;
  }

  // A section starts on a page of its own, which its footer names.
  void Section(std::string title) {
    // The old page must be closed before the title changes, since closing writes its footer from
    // section_. The new page is opened by the first line that follows, so a section without lines
    // takes no page.
    Close();
    section_ = std::move(title);
  }
  void Text(std::string text, bool bold = false) {
    Make();
    rows_.push_back({std::move(text), bold});
  }
  void Blank() {
    // A blank is a separator and not content: it is dropped at the top of a page, after a full
    // page and when no page is open, so it cannot open a page by itself.
    if (open_ && !rows_.empty() && rows_.size() < body_) rows_.push_back({});
  }
  // Starts a new page unless n more lines fit on this one.
  void Keep(std::size_t n) {
    // Closing is enough, as the next line opens the new page. A block taller than the body also
    // closes the page and then runs on over several pages.
    if (open_ && rows_.size() + n > body_) Close();
  }
  void Lines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Text(line);
  }

  void Put(const Table& table);
  // The pages of the sheets of a picture, one page each.
  void Pictures(const FrameModel& frame, const std::vector<Sheet>& sheets,
                const DrawnResults& results);
  // The end: the last page closed.
  void Finish() { Close(); }

 private:
  void Make() {
    // Every row goes in after this check or an equivalent one, which keeps rows_ within body_;
    // PageLines relies on that bound. Close has to come before the count is raised, because the
    // footer of the page being closed takes its number from pages_, and before rows_ is cleared,
    // because those rows are what it writes.
    if (open_ && rows_.size() < body_) return;
    Close();
    open_ = true;
    ++pages_;
    rows_.clear();
  }
  void Close() {
    // Harmless to call again, so Section, Pictures and Finish need not know whether a page is
    // open. Counting stops before the writer is touched; rows_ is left as it is until Make clears
    // it.
    if (!open_) return;
    open_ = false;
    if (Counting()) return;
    writer_->Page(PageLines(), nullptr, nullptr, nullptr);
  }
  std::vector<ReportLine> PageLines() const;
  std::vector<ReportLine> HeaderAndFooter() const;

  const PageTexts& texts_;
  std::size_t lines_;
  std::size_t body_;
  int first_;
  // 0 while counting; the footers that print it are made only when writing, by which time the
  // count has given its value.
  int last_;
  ReportPdfWriter* writer_;
  int pages_ = 0;
  bool open_ = false;
  std::vector<ReportLine> rows_;
  std::string section_;
};

// Widths 46 and 26 with two gaps of 2 take 76 characters and the third text gets the rest of the
// line. Each part is cut to its own width, so a long project name cannot push the date off its
// place.
std::string Columns3(std::string_view a, std::string_view b, std::string_view c) {
  return PadTo(a, 46) + "  " + PadTo(b, 26) + "  " + Cut(c, PdfColumns - 76);
}

std::vector<ReportLine> Pages::HeaderAndFooter() const {
  const PageTexts& t = texts_;
  // Starts with lines_ empty lines and fills just the first five and the last two; PageLines puts
  // the body between them, and a picture page leaves it empty.
  std::vector<ReportLine> lines(lines_);
  const std::string right = "CALCULATION REPORT";
  lines[0] = {PadTo(t.Firm, PdfColumns - right.size() - 2) + "  " + right, true};
  lines[1].Text = Columns3("Project: " + t.Project, "Designer: " + t.Designer, "Date: " + t.Date);
  lines[2].Text = Columns3("Location: " + t.Location, "Checked by: " + t.Title.CheckedBy,
                           "Revision: " + t.Title.Revision);
  lines[3].Text = Columns3("Project number: " + t.Code, "Designation: " + t.Title.Designation, "");
  lines[4].Text = std::string(PdfColumns, '=');
  lines[lines_ - 2].Text = std::string(PdfColumns, '=');
  // The section on the left, the page on the right, and on the last page
  // "End of Calculations" between them.
  const int page = first_ + pages_ - 1;
  // pages_ already counts the page being made here: Close runs before Make raises it for the next
  // page, and Pictures raises it before asking for the header.
  const std::string number = "Page " + std::to_string(page) + " of " + std::to_string(last_);
  if (page == last_) {
    // The three parts add up to PdfColumns. On a line of 100 characters "Page 12 of 12" takes 13
    // and the section 36, leaving 51; a 19-character end text then gets 16 blanks before it, and
    // PadTo fills the other 16 after it.
    const std::size_t middle = PdfColumns - FooterSection - number.size();
    const std::string end(PdfLastFooter);
    lines[lines_ - 1].Text = PadTo(section_, FooterSection) +
                             PadTo(std::string((middle - end.size()) / 2, ' ') + end, middle) +
                             number;
  } else {
    lines[lines_ - 1].Text = PadTo(section_, PdfColumns - number.size() - 2) + "  " + number;
  }
  return lines;
}

std::vector<ReportLine> Pages::PageLines() const {
  std::vector<ReportLine> lines = HeaderAndFooter();
  // rows_ holds at most body_ rows, so the highest index is HeaderRows + body_ - 1, the line just
  // above the footer's rule.
  for (std::size_t i = 0; i < rows_.size(); ++i) lines[HeaderRows + i] = rows_[i];
  return lines;
}

// A table's heads, its units (when it has any) in the columns' places.
std::vector<ReportLine> HeadLines(const Table& table) {
  std::string heads, units;
  bool anyUnit = false;
  for (const Column& c : table.Columns) {
    // Heads follow the alignment of the cells that Put sets below them: labels after one blank in
    // Width - 1 characters, numbers flush right. A change to either place has to be made in both.
    if (c.Kind == Column::Label) {
      heads += ' ';
      heads += PadTo(c.Head, c.Width - 1);
      units += ' ';
      units += PadTo(c.Unit, c.Width - 1);
    } else {
      heads += RightIn(c.Head, c.Width);
      units += RightIn(c.Unit, c.Width);
    }
    anyUnit = anyUnit || !c.Unit.empty();
  }
  std::vector<ReportLine> lines = {{heads, true}};
  // The units take a line only when some column has one, so a table is one line shorter without
  // them. That depends on the run's unit names and not on the pass, which keeps the count right.
  if (anyUnit) lines.push_back({units, false});
  return lines;
}

// Sets a table: title, heads, rows, wrapped notes and a blank, repeating title and heads on each
// page it runs on to. The counting pass goes through the same page breaks with empty rows in place
// of the text.
void Pages::Put(const Table& table) {
  const std::vector<ReportLine> heads = HeadLines(table);
  // Asks for room for the title, the heads and up to three rows. A table of 40 rows with a unit
  // line needs 1 + 2 + 3 = 6 rows here; one with a single row needs 4, and an empty one 3.
  Keep(1 + heads.size() + std::min(table.Rows, RowsKeptWithHeads));
  Text(table.Title, true);
  // Each column's form, from all its values: written, the cells are asked
  // for twice, once for the forms and once for the rows.
  std::vector<ColumnForm> forms(table.Columns.size());
  std::vector<Cell> cells(table.Columns.size());
  if (!Counting()) {
    std::vector<ColumnRange> ranges(table.Columns.size());
    for (std::size_t r = 0; r < table.Rows; ++r) {
      table.Row(r, cells);
      // Values are taken as the cells give them, after any rounding remnant was turned into zero
      // by the row callback, so the form is chosen from the numbers that are printed.
      for (std::size_t c = 0; c < cells.size(); ++c) ranges[c].Add(cells[c].Number);
    }
    for (std::size_t c = 0; c < forms.size(); ++c) forms[c] = FormOf(ranges[c]);
  }
  auto headsHere = [&] {
    // Goes through Make for each line, so the heads stay within the body even where Keep could not
    // find room for all of them.
    for (const ReportLine& line : heads) {
      Make();
      rows_.push_back(line);
    }
  };
  headsHere();
  std::string line;
  for (std::size_t r = 0; r < table.Rows; ++r) {
    // Tested before Make, which would open the page without saying so; here the new page must
    // first get the title and heads. As the test runs only when another row is due, a table that
    // ends exactly at the foot of a page leaves no heads alone on the next.
    if (rows_.size() >= body_) {
      Make();
      rows_.push_back({table.Title + " (continued)", true});
      headsHere();
    }
    Make();
    // A table row takes one line whatever its values are, so an empty row keeps the count right
    // without working out any cell.
    if (Counting()) {
      rows_.emplace_back();
      continue;
    }
    table.Row(r, cells);
    line.clear();
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const Column& column = table.Columns[c];
      switch (column.Kind) {
        case Column::Label:
          line += ' ';
          line += PadTo(cells[c].Text, column.Width - 1);
          break;
        case Column::Whole:
          // An empty text means that the number is to be printed, rounded to the nearest integer:
          // joint 7 arrives as 7.0 and prints as "7".
          line += RightIn(
              cells[c].Text.empty() ? std::to_string(std::lround(cells[c].Number)) : cells[c].Text,
              column.Width);
          break;
        case Column::Value:
          line +=
              RightIn(cells[c].Text.empty() ? ColumnText(cells[c].Number, forms[c]) : cells[c].Text,
                      column.Width);
          break;
      }
    }
    rows_.push_back({line, false});
  }
  // Wrapped lines go through Text and may run on to another page without heads; Keep does not
  // reserve room for them.
  for (const std::string& note : table.Notes) Lines(WrappedLines(note, PdfColumns));
  Blank();
}

void Pages::Pictures(const FrameModel& frame, const std::vector<Sheet>& sheets,
                     const DrawnResults& results) {
  // Leaves no page open afterwards, so text that follows a picture starts a page of its own.
  Close();
  for (const Sheet& sheet : sheets) {
    // One page per sheet in both passes, which is why the sheets made while counting are the ones
    // drawn when writing. The count goes up before the header is made, so that the footer shows
    // this page's number.
    ++pages_;
    if (Counting()) continue;
    writer_->Page(HeaderAndFooter(), &frame, &sheet, &results);
  }
}

// ------------------------------------------------------------------ the report

class Report {
 public:
  Report(const DesignRun& run, const PdfReportOptions& options, Pages& pages, const Paper& paper,
         const Box& pictureBox, std::vector<std::vector<Sheet>>& sheets)
      : run_(run),
        options_(options),
        pages_(pages),
        paper_(paper),
        pictureBox_(pictureBox),
        sheets_(sheets) {}

  void Write(std::vector<int>& sectionPages);

 private:
  std::string Unit(Quantity q) const { return UnitText(run_.UnitNames, q); }
  void Front(const std::vector<DesignSection>& sections, const std::vector<int>& pages);
  void Units();
  void Structure();
  void CaseLoads(const FrameModel& frame);
  RoundOffScales Results(const SolvedResults& results);
  void CombinationTable();
  void Envelope();
  void Pictures(const FrameModel& frame, const std::vector<FrameView>& views,
                const DrawnResults& results);
  DrawnResults Styled() const;

  const DesignRun& run_;
  const PdfReportOptions& options_;
  Pages& pages_;
  Paper paper_;
  Box pictureBox_;
  // The sheets of each picture in turn: made when counting, drawn when writing.
  std::vector<std::vector<Sheet>>& sheets_;
  // Index of the next picture in sheets_. It starts at 0 in each Report, so the writing pass meets
  // the sheets in the order in which the counting pass added them; a picture asked for in one pass
  // only would shift all that follow.
  std::size_t picture_ = 0;
  // The round-off of each case and combination shown, for the envelope.
  std::vector<RoundOffScales> caseScales_, combinationScales_;
};

// The common start of the drawings' settings; callers add a caption, member states or the envelope
// to their own copy.
DrawnResults Report::Styled() const {
  DrawnResults drawn;
  drawn.Solved = true;
  drawn.Style.UnitNames = run_.UnitNames;
  return drawn;
}

void Report::Pictures(const FrameModel& frame, const std::vector<FrameView>& views,
                      const DrawnResults& results) {
  // The counting pass adds the sheets and uses them at once, as the entry just added is the one
  // picture_ points to. The writing pass adds nothing and reads the same entries again.
  if (pages_.Counting()) {
    sheets_.push_back(SheetsInBox(frame, views, paper_, pictureBox_, results));
  }
  pages_.Pictures(frame, sheets_[picture_++], results);
}

// Title block and contents. pages holds the sections' page numbers from the pass before and is
// empty when counting; the length of the list depends on sections alone, so the numbers do not
// affect the layout.
void Report::Front(const std::vector<DesignSection>& sections, const std::vector<int>& pages) {
  const ProjectInfo& p = StructureOf(run_).Project;
  const PdfTitle& t = options_.Title;
  pages_.Section("Title block and contents");
  pages_.Text("CALCULATION REPORT", true);
  pages_.Blank();
  const std::pair<const char*, std::string> rows[] = {{"Project:", FrameText(p.ProjectName)},
                                                      {"Location:", FrameText(p.ProjectLocation)},
                                                      {"Project number:", FrameText(p.ProjectCode)},
                                                      {"Designation:", t.Designation},
                                                      {"Designer:", FrameText(p.DesignerName)},
                                                      {"Date:", FrameText(p.ProjectDate)},
                                                      {"Checked by:", t.CheckedBy},
                                                      {"Revision:", t.Revision},
                                                      {"Program:", t.Program}};
  for (const auto& [label, value] : rows) {
    pages_.Text(Joined({"  ", PadTo(label, LabelWidth), value}));
  }
  pages_.Blank();
  pages_.Text(PadTo("CONTENTS", PdfColumns - 4) + "Page", true);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    // Two blanks, the title cut to PdfColumns - 14 and one blank reach at most PdfColumns - 11.
    // Dots then fill up to PdfColumns - 8, so even the longest title gets three, and the page
    // number ends at the right edge under the heading "Page".
    std::string entry = Joined({"  ", Cut(sections[i].Title, PdfColumns - 14), " "});
    entry.append(PdfColumns - 8 - std::min(PdfColumns - 8, Characters(entry)), '.');
    // The counting pass prints 0 here; the entry is the same single line as with the real number.
    pages_.Text(entry + RightIn(std::to_string(i < pages.size() ? pages[i] : 0), 8));
  }
}

void Report::Units() {
  pages_.Lines(UnitsNoteLines(run_.UnitNames, UnitSpelling::Utf8, PdfColumns));
  pages_.Blank();
  pages_.Text("Signs", true);
  pages_.Lines(SignNoteLines(PdfColumns));
  pages_.Blank();
  pages_.Text("Numbers", true);
  // Puts into words the rules that Put applies through ColumnForm and Results through
  // RoundOffScales. A change to how values are shown there has to be matched in this text.
  pages_.Lines(WrappedLines(
      "Every value has at least four significant digits, in one form for its whole column: "
      "fixed decimals where they give every value of the column its four digits, otherwise "
      "the exponent form (1.234E-05) throughout. A value smaller than a millionth of the "
      "largest of its kind (translations, rotations, forces, moments) in the same load case or "
      "combination is what rounding leaves of a zero, and is written as zero.",
      PdfColumns));
}

// " (unit)", or nothing without units.
std::string InBrackets(const std::string& unit) {
  return unit.empty() ? std::string() : " (" + unit + ")";
}

// Keeps one place for each direction, so the marks line up down the column: a joint held in X and
// Y but free to turn gives "X Y -", a free joint "- - -".
std::string Restraints(const FrameModel& frame, int j) {
  const JointDofs d = DofsOf(j);
  std::string text;
  text += frame.DofRestrained[d.X] != 0 ? "X" : "-";
  text += frame.DofRestrained[d.Y] != 0 ? " Y" : " -";
  text += frame.DofRestrained[d.Rotation] != 0 ? " R" : " -";
  return text;
}

std::string PinnedEnds(const FrameModel& frame, int m) {
  const bool one = frame.MemberPinned[m].End1 != 0, two = frame.MemberPinned[m].End2 != 0;
  return one && two ? "both" : one ? "end 1" : two ? "end 2" : "-";
}

void Report::Structure() {
  const FrameModel& frame = StructureOf(run_);
  // E stands in a sentence and not in a table, so a range holding this one value gives it a form
  // of its own.
  ColumnRange one;
  one.Add(frame.ElasticModulus);
  pages_.Text("Joints " + std::to_string(JointTotal(frame)) + ", members " +
              std::to_string(MemberTotal(frame)) + ", supported joints " +
              std::to_string(RestrainedJointTotal(frame)) + ".");
  pages_.Text("Modulus of elasticity E = " + ColumnText(frame.ElasticModulus, FormOf(one)) +
              InBrackets(Unit(Quantity::Stress)) + ".");
  pages_.Blank();
  const std::string length = Unit(Quantity::Length);
  pages_.Put({"Joints",
              {{"Joint", "", WholeWidth, Column::Whole},
               {"X", length},
               {"Y", length},
               {"Restraints", "", 12, Column::Label}},
              static_cast<std::size_t>(JointTotal(frame)),
              [&frame](std::size_t r, std::vector<Cell>& c) {
                // Table rows count from 0 while joints and members are numbered from 1.
                const int j = static_cast<int>(r) + 1;
                c[0] = {static_cast<double>(j), {}};
                c[1] = {frame.JointX[j], {}};
                c[2] = {frame.JointY[j], {}};
                c[3] = {0, Restraints(frame, j)};
              },
              {"Restraints: X and Y held in X and Y, R held against rotation, - free."}});
  pages_.Put({"Members",
              {{"Mbr", "", WholeWidth, Column::Whole},
               {"End 1", "", WholeWidth, Column::Whole},
               {"End 2", "", WholeWidth, Column::Whole},
               {"Pinned", "", 8, Column::Label},
               {"Length", length},
               {"I", Unit(Quantity::Inertia)},
               {"A", Unit(Quantity::Area)}},
              static_cast<std::size_t>(MemberTotal(frame)),
              [&frame](std::size_t r, std::vector<Cell>& c) {
                const int m = static_cast<int>(r) + 1;
                c[0] = {static_cast<double>(m), {}};
                c[1] = {frame.MemberEnd1[m], {}};
                c[2] = {frame.MemberEnd2[m], {}};
                c[3] = {0, PinnedEnds(frame, m)};
                c[4] = {frame.MemberLength[m], {}};
                c[5] = {frame.MemberInertia[m], {}};
                c[6] = {frame.MemberArea[m], {}};
              },
              {}});
}

// Shows the loads applied in one case. A kind of load that is absent gets a sentence in place of
// an empty table.
void Report::CaseLoads(const FrameModel& frame) {
  const std::string force = Unit(Quantity::Force), length = Unit(Quantity::Length);
  const std::vector<JointLoadRow> joints = JointLoadRows(frame);
  if (joints.empty()) {
    pages_.Text("Joint loads: none.");
    pages_.Blank();
  } else {
    pages_.Put({"Joint loads",
                {{"Joint", "", WholeWidth, Column::Whole},
                 {"X", force},
                 {"Y", force},
                 {"Moment", Unit(Quantity::Moment)}},
                joints.size(),
                [&joints](std::size_t r, std::vector<Cell>& c) {
                  const JointLoadRow& j = joints[r];
                  c[0] = {static_cast<double>(j.Joint), {}};
                  c[1] = {j.X, {}};
                  c[2] = {j.Y, {}};
                  c[3] = {j.Moment, {}};
                },
                {}});
  }
  const std::size_t loads = MemberLoadTotal(frame);
  if (loads == 0) {
    pages_.Text("Member loads: none.");
    pages_.Blank();
    return;
  }
  // The rows in order, gathered once for the table to ask for them by number.
  std::vector<MemberLoadRow> rows;
  // Gathered only when writing, since the counting pass needs just the total. The table's height
  // comes from loads and its cells from rows, so ForEachMemberLoad has to visit exactly as many
  // loads as MemberLoadTotal counts, or rows would be read past its end.
  if (!pages_.Counting()) {
    rows.reserve(loads);
    ForEachMemberLoad(frame, [&rows](const MemberLoadRow& r) { rows.push_back(r); });
  }
  pages_.Put(
      {"Member loads",
       {{"Mbr", "", WholeWidth, Column::Whole},
        {"Load", "", WholeWidth, Column::Whole},
        {"Kind", "", 32, Column::Label},
        {"Value", ""},
        {"Start", length},
        {"Length", length},
        {"Intensity", Unit(Quantity::Distributed)}},
       loads,
       [&rows](std::size_t r, std::vector<Cell>& c) {
         const MemberLoadRow& l = rows[r];
         c[0] = {static_cast<double>(l.Member), {}};
         c[1] = {static_cast<double>(l.Number), {}};
         c[2] = {0, l.Kind};
         c[3] = {l.Load.LoadWeight, {}};
         c[4] = {l.Load.LoadStart, {}};
         c[5] = l.UsesLength ? Cell{l.Load.LoadLength, {}} : Cell{NAN, "-"};
         // A kind of load without a length shows "-", so that a stored length it does not use is
         // not taken for part of the load.
         const std::optional<double> w = LoadIntensity(l);
         c[6] = w ? Cell{*w, {}} : Cell{NAN, "-"};
       },
       {"Value: the whole load" + InBrackets(force) +
        ", along the member's y axis, x for an axial load; for a kind in X or Y spread "
        "over a length its intensity per length of the member, or of its projection "
        "where the kind says so" +
        InBrackets(Unit(Quantity::Distributed)) + "; for a moment, the moment" +
        InBrackets(Unit(Quantity::Moment)) + ". Start: from end 1. Intensity: at its peak."}});
}

// Writes the result tables of one load case or combination and returns its round-off scales, which
// the envelope uses later. The returned scales are default ones when counting, where no cell is
// asked for.
RoundOffScales Report::Results(const SolvedResults& results) {
  const FrameModel& frame = results.Frame;
  const auto members = static_cast<std::size_t>(MemberTotal(frame));
  AlongMembers along;
  RoundOffScales scales;
  // The values along the members and the scales feed cells alone, not the number of rows, so the
  // counting pass skips the work.
  if (!pages_.Counting()) {
    along = AlongMembersOf(results, true);
    scales = ScalesOf(results, along);
  }
  // Values that can be a remnant of rounding go through here with the group they are measured
  // against. Distances and lengths are printed as they are.
  const auto shown = [&scales](ValueGroup g, double v) { return Cell{scales.Shown(g, v), {}}; };
  const std::string force = Unit(Quantity::Force), length = Unit(Quantity::Length),
                    moment = Unit(Quantity::Moment);
  const int joints = JointTotal(frame);
  pages_.Put({"Joint displacements",
              {{"Joint", "", WholeWidth, Column::Whole},
               {"X", length},
               {"Y", length},
               {"Rotation", Unit(Quantity::Rotation)}},
              static_cast<std::size_t>(joints),
              [&](std::size_t r, std::vector<Cell>& c) {
                const int j = static_cast<int>(r) + 1;
                const JointDofs d = DofsOf(j);
                c[0] = {static_cast<double>(j), {}};
                c[1] = shown(ValueGroup::Translation, frame.JointDisplacement[d.X]);
                c[2] = shown(ValueGroup::Translation, frame.JointDisplacement[d.Y]);
                c[3] = shown(ValueGroup::Rotation, frame.JointDisplacement[d.Rotation]);
              },
              {}});
  pages_.Put({"Member end forces",
              {{"Mbr", "", WholeWidth, Column::Whole},
               {"Axial 1", force},
               {"Shear 1", force},
               {"Moment 1", moment},
               {"Axial 2", force},
               {"Shear 2", force},
               {"Moment 2", moment}},
              members,
              [&](std::size_t r, std::vector<Cell>& c) {
                const int m = static_cast<int>(r) + 1;
                const EndValues& f = frame.MemberEndForce[m];
                c[0] = {static_cast<double>(m), {}};
                // The six end values are numbered from 1: axial, shear and moment at end 1, then
                // the same at end 2. Numbers 3 and 6 divide by 3 and are the moments. Column 0
                // holds the member, so value i belongs in column i.
                for (int i = 1; i <= 6; ++i) {
                  c[static_cast<std::size_t>(i)] =
                      shown(i % 3 == 0 ? ValueGroup::Moment : ValueGroup::Force, f[i]);
                }
              },
              {"The forces the joints exert on the member, in member axes."}});
  std::vector<int> supported;
  // Collected in both passes because the table's height is their number. It also leads from row to
  // joint: with joints 1 and 4 supported, row 1 is joint 4.
  for (int j = 1; j <= joints; ++j) {
    if (JointIsSupported(frame, j)) supported.push_back(j);
  }
  pages_.Put(
      {"Support reactions",
       {{"Joint", "", WholeWidth, Column::Whole}, {"X", force}, {"Y", force}, {"Moment", moment}},
       supported.size(),
       [&](std::size_t r, std::vector<Cell>& c) {
         const int j = supported[r];
         const JointDofs d = DofsOf(j);
         c[0] = {static_cast<double>(j), {}};
         c[1] = shown(ValueGroup::Force, frame.SupportReaction[d.X]);
         c[2] = shown(ValueGroup::Force, frame.SupportReaction[d.Y]);
         c[3] = shown(ValueGroup::Moment, frame.SupportReaction[d.Rotation]);
       },
       {}});
  pages_.Put({"Span maxima and minima",
              {{"Mbr", "", WholeWidth, Column::Whole},
               {"M largest", moment},
               {"at", length},
               {"M smallest", moment},
               {"at", length},
               {"V largest", force},
               {"at", length},
               {"V smallest", force},
               {"at", length}},
              members,
              [&](std::size_t r, std::vector<Cell>& c) {
                // Extremes, like Deflections below, is indexed by member number, so row 0 reads
                // element 1.
                const MemberExtremes& e = along.Extremes[r + 1];
                c[0] = {static_cast<double>(r + 1), {}};
                c[1] = shown(ValueGroup::Moment, e.MaxMoment.Value);
                c[2] = {e.MaxMoment.At, {}};
                c[3] = shown(ValueGroup::Moment, e.MinMoment.Value);
                c[4] = {e.MinMoment.At, {}};
                c[5] = shown(ValueGroup::Force, e.MaxShear.Value);
                c[6] = {e.MaxShear.At, {}};
                c[7] = shown(ValueGroup::Force, e.MinShear.Value);
                c[8] = {e.MinShear.At, {}};
              },
              {"M: positive when the side to the right, looking from end 1 to end 2, is in "
               "tension. V = dM/dx. at: distance from end 1."}});
  pages_.Put(
      {"Largest deflections",
       {{"Mbr", "", WholeWidth, Column::Whole},
        {"Length", length},
        {"Relative", length},
        {"at", length},
        {"L/defl", "", 9},
        {"Absolute", length},
        {"at", length}},
       members,
       [&](std::size_t r, std::vector<Cell>& c) {
         const MemberDeflections& d = along.Deflections[r + 1];
         const int m = static_cast<int>(r) + 1;
         const double l = frame.MemberLength[m];
         // Turned into its shown value before the ratio is formed. A remnant of rounding becomes 0
         // and gives "-" instead of an enormous L/defl, and nothing is divided by zero. A length
         // of 240 with a deflection of -0.5 gives 480.
         const double relative = scales.Shown(ValueGroup::Translation, d.Chord.Value);
         c[0] = {static_cast<double>(m), {}};
         c[1] = {l, {}};
         c[2] = {relative, {}};
         c[3] = {d.Chord.At, {}};
         c[4] = relative != 0 ? Cell{std::round(l / std::fabs(relative)), {}} : Cell{NAN, "-"};
         c[5] = shown(ValueGroup::Translation, d.Absolute.Value);
         c[6] = {d.Absolute.At, {}};
       },
       {"Relative: along y, to the chord between the member's displaced ends (its own "
        "bending); L/defl: its length over that. Absolute: the largest displacement of "
        "any point of the member. at: distance from end 1."}});
  const AnalysisDiagnostics& d = results.Diagnostics;
  // Loads and reactions together, which cancel in exact equilibrium: joint loads of -10 and member
  // loads of -20 in Y need reactions of +30 and leave 0.
  const EquilibriumSums balance{d.JointLoads.X + d.MemberLoads.X + d.Reactions.X,
                                d.JointLoads.Y + d.MemberLoads.Y + d.Reactions.Y,
                                d.JointLoads.Moment + d.MemberLoads.Moment + d.Reactions.Moment};
  const std::pair<const char*, EquilibriumSums> sums[] = {{"Joint loads", d.JointLoads},
                                                          {"Member loads", d.MemberLoads},
                                                          {"Reactions", d.Reactions},
                                                          {"Out of balance", balance}};
  pages_.Put({"Equilibrium check",
              {{"", "", LabelWidth, Column::Label}, {"X", force}, {"Y", force}, {"Moment", moment}},
              std::size(sums),
              [&](std::size_t r, std::vector<Cell>& c) {
                const EquilibriumSums& s = sums[r].second;
                c[0] = {0, sums[r].first};
                // The numbers 0, 1 and 2 name the component, in the order X, Y, moment, and have
                // to match the sum passed beside them.
                c[1] = {ShownSum(scales, d, 0, s.X), {}};
                c[2] = {ShownSum(scales, d, 1, s.Y), {}};
                c[3] = {ShownSum(scales, d, 2, s.Moment), {}};
              },
              {}});
  ColumnRange residual;
  residual.Add(d.RelativeResidual);
  pages_.Text("Moments about the origin, counterclockwise positive.");
  pages_.Text("Largest residual of K.x - load, relative to the largest load: " +
              ColumnText(d.RelativeResidual, FormOf(residual)));
  // The number of lines here depends on the analysis, so the counting pass needs real diagnostics
  // too and cannot work from the model alone.
  if (d.UnstiffenedDofs.empty()) {
    pages_.Text("Free degrees of freedom that no member stiffens: none");
  } else {
    pages_.Text("Free degrees of freedom that no member stiffens (unit diagonal):");
    for (const DofName& dof : d.UnstiffenedDofs) pages_.Text(Joined({"  ", DescribeDof(dof)}));
  }
  pages_.Blank();
  return scales;
}

void Report::CombinationTable() {
  // The name column fits the longest name and three more characters, within 12 to 32: a name of 20
  // gives 23, and one of 40 is cut to the 31 that a label column of 32 can show. The expressions
  // get the rest of the line.
  std::size_t width = 12;
  for (const Combination& c : run_.Combinations) width = std::max(width, Characters(c.Name) + 3);
  width = std::min<std::size_t>(width, 32);
  pages_.Put({"Combinations",
              {{"Name", "", width, Column::Label},
               {"Factors and load cases", "", PdfColumns - width, Column::Label}},
              run_.Combinations.size(),
              [this](std::size_t r, std::vector<Cell>& c) {
                c[0] = {0, run_.Combinations[r].Name};
                c[1] = {0, CombinationExpression(run_, r)};
              },
              {}});
}

// One table of an envelope: per item (joint or member) a row per quantity,
// the largest and the smallest with their combinations.
struct EnvelopeRows {
  std::string Title, Key;
  std::vector<int> Items;
  std::vector<std::string> Quantities;  // with their units
  // Returns a reference into the envelope, which is filled only when writing, so it must not be
  // called while counting.
  std::function<const EnvelopeValue&(int item, std::size_t quantity)> Value;
  std::function<ValueGroup(std::size_t quantity)> Group;
  bool Places = false;  // one value a row with its place: the span and deflection tables
};

// Writes five tables over all combinations, or over the load cases when there are none, and then
// the picture of the moment envelope. The tables differ in their items, quantities and lookups, so
// they are described as data and set by one loop.
void Report::Envelope() {
  const FrameModel& frame = StructureOf(run_);
  const std::vector<std::string> names = EnvelopeNames(run_);
  // The namespace is needed because inside Report the plain name finds this member function and
  // not the type.
  kestrel::Envelope envelope;
  if (!pages_.Counting()) envelope = EnvelopeOf(run_.Cases, EnvelopeOver(run_), true);
  // Gathered by the Results calls of this same pass, so the sections of the cases or combinations
  // have to be written before this one.
  const std::span<const RoundOffScales> scales =
      run_.Combinations.empty() ? std::span<const RoundOffScales>(caseScales_)
                                : std::span<const RoundOffScales>(combinationScales_);
  // Appears twice in the wider tables, hence the upper limit of 22. The two extra characters are
  // the label's leading blank and a gap after it: a name of 15 gives 17.
  std::size_t nameWidth = 12;
  for (const std::string& n : names) nameWidth = std::max(nameWidth, Characters(n) + 2);
  nameWidth = std::min<std::size_t>(nameWidth, 22);
  const auto withUnit = [this](const std::string& q, Quantity unit) {
    return run_.UnitNames.Named() ? q + " (" + Unit(unit) + ")" : q;
  };
  std::vector<int> joints, supported, members;
  for (int j = 1; j <= JointTotal(frame); ++j) {
    joints.push_back(j);
    if (JointIsSupported(frame, j)) supported.push_back(j);
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) members.push_back(m);
  // Leads from a joint and the quantity's place in the list, 0 for X, 1 for Y and 2 for rotation
  // or moment, to the number of the degree of freedom.
  const auto dof = [](int j, std::size_t q) {
    const JointDofs d = DofsOf(j);
    return static_cast<std::size_t>(q == 0 ? d.X : q == 1 ? d.Y : d.Rotation);
  };
  const EnvelopeRows tables[] = {
      {"Envelope of joint displacements",
       "Joint",
       joints,
       {withUnit("X", Quantity::Length), withUnit("Y", Quantity::Length),
        withUnit("Rotation", Quantity::Rotation)},
       [&](int j, std::size_t q) -> const EnvelopeValue& {
         return envelope.Displacement[dof(j, q)];
       },
       [](std::size_t q) { return q < 2 ? ValueGroup::Translation : ValueGroup::Rotation; }},
      {"Envelope of member end forces",
       "Mbr",
       members,
       {withUnit("Axial 1", Quantity::Force), withUnit("Shear 1", Quantity::Force),
        withUnit("Moment 1", Quantity::Moment), withUnit("Axial 2", Quantity::Force),
        withUnit("Shear 2", Quantity::Force), withUnit("Moment 2", Quantity::Moment)},
       [&](int m, std::size_t q) -> const EnvelopeValue& {
         // Quantities count from 0 and end forces from 1. The moments are thus quantities 2 and 5
         // here, the ones whose remainder by 3 is 2.
         return envelope.Members[static_cast<std::size_t>(m)].EndForce[q + 1];
       },
       [](std::size_t q) { return q % 3 == 2 ? ValueGroup::Moment : ValueGroup::Force; }},
      {"Envelope of support reactions",
       "Joint",
       supported,
       {withUnit("X", Quantity::Force), withUnit("Y", Quantity::Force),
        withUnit("Moment", Quantity::Moment)},
       [&](int j, std::size_t q) -> const EnvelopeValue& { return envelope.Reaction[dof(j, q)]; },
       [](std::size_t q) { return q < 2 ? ValueGroup::Force : ValueGroup::Moment; }},
      {"Envelope of span maxima and minima",
       "Mbr",
       members,
       {withUnit("M largest", Quantity::Moment), withUnit("M smallest", Quantity::Moment),
        withUnit("V largest", Quantity::Force), withUnit("V smallest", Quantity::Force)},
       [&](int m, std::size_t q) -> const EnvelopeValue& {
         const MemberEnvelope& e = envelope.Members[static_cast<std::size_t>(m)];
         // The largest and the smallest row of a quantity share one envelope value; the row
         // callback below picks the side of it to show.
         return q < 2 ? e.Moment : e.Shear;
       },
       [](std::size_t q) { return q < 2 ? ValueGroup::Moment : ValueGroup::Force; },
       true},
      {"Envelope of member deflections",
       "Mbr",
       members,
       {withUnit("Relative largest", Quantity::Length),
        withUnit("Relative smallest", Quantity::Length),
        withUnit("Absolute largest", Quantity::Length)},
       [&](int m, std::size_t q) -> const EnvelopeValue& {
         const MemberEnvelope& e = envelope.Members[static_cast<std::size_t>(m)];
         return q < 2 ? e.Deflection : e.Displacement;
       },
       [](std::size_t) { return ValueGroup::Translation; },
       true},
  };
  for (const EnvelopeRows& t : tables) {
    // Wide enough for the longest quantity name with its unit, plus the label's leading blank and
    // a gap.
    std::size_t keyWidth = 10;
    for (const std::string& q : t.Quantities) keyWidth = std::max(keyWidth, Characters(q) + 2);
    const std::size_t per = t.Quantities.size();
    Table table;
    table.Title = t.Title;
    // The rows of an item follow one another, so r / per is the item and r % per the quantity.
    // With four quantities, row 6 is the second item's third, "V largest" in the span table.
    table.Rows = t.Items.size() * per;
    if (t.Places) {
      table.Columns = {{t.Key, "", WholeWidth, Column::Whole},
                       {"", "", keyWidth, Column::Label},
                       {"Value", ""},
                       {"At", Unit(Quantity::Length)},
                       {"Combination", "", nameWidth, Column::Label}};
      // The other captures are references to the loop's own objects; that holds because the table
      // is put before the iteration ends.
      table.Row = [&, per](std::size_t r, std::vector<Cell>& c) {
        const int item = t.Items[r / per];
        const std::size_t q = r % per;
        const EnvelopeValue& v = t.Value(item, q);
        // Rows 0 and 2 of the span table are largest values, 1 and 3
        // smallest; the deflections' first and last are largest.
        const bool largest = per == 4 ? q % 2 == 0 : q != 1;
        const ShownEnvelope shown = ShownEnvelopeValue(v, t.Group(q), scales);
        // The item's number stands on its first row only. The others need the blank text, as an
        // empty one would print the number 0.
        c[0] = q == 0 ? Cell{static_cast<double>(item), {}} : Cell{0, " "};
        c[1] = {0, t.Quantities[q]};
        // Value, place and combination have to be taken from the same side, since the largest and
        // the smallest can come from different combinations at different points.
        c[2] = {largest ? shown.Max : shown.Min, {}};
        c[3] = {largest ? v.MaxAt : v.MinAt, {}};
        c[4] = {0, EnvelopeName(names, largest ? v.MaxOf : v.MinOf)};
      };
    } else {
      table.Columns = {{t.Key, "", WholeWidth, Column::Whole},
                       {"", "", keyWidth, Column::Label},
                       {"Largest", ""},
                       {"Combination", "", nameWidth, Column::Label},
                       {"Smallest", ""},
                       {"Combination", "", nameWidth, Column::Label}};
      table.Row = [&, per](std::size_t r, std::vector<Cell>& c) {
        const int item = t.Items[r / per];
        const std::size_t q = r % per;
        const EnvelopeValue& v = t.Value(item, q);
        const ShownEnvelope shown = ShownEnvelopeValue(v, t.Group(q), scales);
        c[0] = q == 0 ? Cell{static_cast<double>(item), {}} : Cell{0, " "};
        c[1] = {0, t.Quantities[q]};
        c[2] = {shown.Max, {}};
        c[3] = {0, EnvelopeName(names, v.MaxOf)};
        c[4] = {shown.Min, {}};
        c[5] = {0, EnvelopeName(names, v.MinOf)};
      };
    }
    pages_.Put(table);
  }
  // The moment envelope as plot draws it, member by member.
  const std::vector<Combination> over = EnvelopeOver(run_);
  DrawnResults drawn = Styled();
  for (const std::string& n : names) drawn.EnvelopeNames.push_back(n);
  // Captures over by reference, so drawn can be used only while this function runs. States are
  // produced member by member on request and not held for the whole frame.
  drawn.EnvelopeOf = [this, &over](int member, std::vector<MemberState>& states) {
    MemberStatesUnder(run_.Cases, over, member, states);
  };
  // Three combinations in a group "ULS" give "ULS: 3 combinations"; a single load case without a
  // group gives "1 load case".
  drawn.EnvelopeCaption =
      (run_.EnvelopeGroup.empty() ? "" : run_.EnvelopeGroup + ": ") + std::to_string(over.size()) +
      (run_.Combinations.empty() ? " load case" : " combination") + (over.size() == 1 ? "" : "s");
  Pictures(frame, {FrameView::MomentEnvelope}, drawn);
}

// Writes the whole report in one pass. sectionPages goes in with the numbers found by the pass
// before and comes out with those of this one.
void Report::Write(std::vector<int>& sectionPages) {
  const std::vector<DesignSection> sections = DesignSections(run_);
  // The contents must be written before the list is reset on the next line, as that would wipe out
  // the numbers they print.
  Front(sections, sectionPages);
  sectionPages.assign(sections.size(), 0);
  const std::vector<FrameView> resultViews = {
      FrameView::Loads, FrameView::Deformed, FrameView::Moment, FrameView::Shear, FrameView::Axial};
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const DesignSection& s = sections[i];
    pages_.Section(s.Title);
    // Taken after Section has closed the page and before the heading opens the next, so it is the
    // number of the section's first page.
    sectionPages[i] = pages_.PageOfNext();
    pages_.Text(s.Heading, true);
    pages_.Blank();
    switch (s.Part) {
      case DesignPart::Units:
        Units();
        break;
      case DesignPart::Structure:
        Structure();
        break;
      case DesignPart::Case: {
        const LoadCase& c = run_.Cases[s.Index];
        CaseLoads(c.Frame);
        DrawnResults drawn = Styled();
        drawn.Caption = "Load case " + c.Name;
        // Without results to show, the case still gets its loads as tables and as one picture, but
        // no scales are added for it.
        if (CaseResultsShown(run_)) {
          // The scales are added in the order in which the sections come; the envelope reads them
          // as one list.
          WithCaseResults(run_, s.Index, [&](const SolvedResults& results) {
            caseScales_.push_back(Results(results));
          });
          Pictures(c.Frame, resultViews, drawn);
        } else {
          Pictures(c.Frame, {FrameView::Loads}, drawn);
        }
        break;
      }
      case DesignPart::Combinations:
        CombinationTable();
        break;
      case DesignPart::Combination:
        WithCombinationResults(run_, s.Index, [&](const SolvedResults& results) {
          combinationScales_.push_back(Results(results));
          const Combination& combination = run_.Combinations[s.Index];
          DrawnResults drawn = Styled();
          drawn.States = CombinationMemberStates(run_.Cases, combination);
          drawn.Caption = combination.Name + " = " + CombinationExpression(run_, s.Index);
          // Drawn inside the callback because the combined frame is at hand only there, while a
          // load case's frame belongs to the run and can be drawn after it.
          Pictures(results.Frame, resultViews, drawn);
        });
        break;
      case DesignPart::Envelope:
        Envelope();
        break;
      case DesignPart::Extra:
        pages_.Lines(run_.Extras[s.Index].Lines);
        break;
    }
  }
  // Text pages are handed over when they are closed, so without this the last one would be missing
  // from both the count and the PDF.
  pages_.Finish();
}

}  // namespace

int WriteReportPdf(const DesignRun& run, const PdfReportOptions& options, const PictureSink& sink) {
  const FrameModel& frame = StructureOf(run);
  const ProjectInfo& p = frame.Project;
  // Both Pages objects below refer to this object, so it has to stay alive until the writing pass
  // is done.
  const PageTexts texts{FrameText(p.FirmName),
                        FrameText(p.ProjectName),
                        FrameText(p.ProjectLocation),
                        FrameText(p.ProjectCode),
                        FrameText(p.DesignerName),
                        FrameText(p.ProjectDate),
                        options.Title};
  const std::size_t lines = ReportGridLines(options.Paper, PdfColumns);
  ReportPdfWriter writer(options.Paper, PdfColumns, sink);
  const Paper paper = writer.PaperSheet();
  // The rows between header and footer, the same room that text gets on its pages, so a drawing
  // does not run into either.
  const Box pictures = writer.RowsBox(HeaderRows, lines - FooterRows);
  // Shared by both passes: the first fills it, the second draws from it.
  std::vector<std::vector<Sheet>> sheets;

  // The count: the pages of every section, and how many there are.
  std::vector<int> sectionPages;
  Pages count(texts, lines, options.FirstPage, 0, nullptr);
  Report(run, options, count, paper, pictures, sheets).Write(sectionPages);
  // The number of the last page and not how many there are: 12 pages from page 5 on end at 16, so
  // the footers read "Page 5 of 16" to "Page 16 of 16".
  const int last = options.FirstPage + count.Count() - 1;

  Pages pages(texts, lines, options.FirstPage, last, &writer);
  // A new Report, because the picture index and the gathered scales have to start afresh. Paper
  // and box are the same as before, so the sheets laid out when counting still fit.
  Report(run, options, pages, paper, pictures, sheets).Write(sectionPages);
  // Comes after Write, which has closed the last page and so handed every page to the writer.
  writer.Finish();
  return pages.Count();
}

}  // namespace kestrel
