#include "printout/printout.h"

#include <utility>

#include "format/masks.h"
#include "format/text.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/printer.h"
#include "shell/field_editor.h"
#include "shell/menu.h"

namespace kestrel {
namespace {

constexpr int BoxColumn = 15;
constexpr int BoxInside = 47;  // columns between the box's borders
constexpr int NoteRow = 10;    // the blank row above the prompt
constexpr int CounterRow = 17;
constexpr int FieldColumn = 43;
constexpr int LastPageNumber = 255;

std::string BoxLine(std::string_view inner) { return Cp("║") + std::string(inner) + Cp("║"); }

void DrawPrintoutBox() {
  const std::string rule = Cp("╠") + RepeatGlyph("═", 47) + Cp("╣");
  SetColor(Brown, Black);
  PrintAt(6, BoxColumn,
          Cp("╔") + RepeatGlyph("═", 16) + Cp("╡PRINTOUT MENU╞") + RepeatGlyph("═", 16) + Cp("╗"));
  for (int row = 7; row <= 12; ++row) PrintAt(row, BoxColumn, BoxLine(std::string(47, ' ')));
  PrintAt(13, BoxColumn, rule);
  PrintAt(14, BoxColumn, BoxLine("  Starting Page Number:                        "));
  PrintAt(15, BoxColumn, BoxLine("  Member Designation:                          "));
  PrintAt(16, BoxColumn, rule);
  PrintAt(17, BoxColumn, BoxLine("  Page #:     Line #:     MaxLines:            "));
  PrintAt(18, BoxColumn, Cp("╚") + RepeatGlyph("═", 47) + Cp("╝"));
}

}  // namespace

void ShowReportCounters(const ReportJob& job) {
  SetColor(LightGrey, Black);
  PrintAt(CounterRow, 26, FormatMask("##", {job.State.PageNumber}));
  PrintAt(CounterRow, 38, FormatMask("##", {job.LineCount}));
  PrintAt(CounterRow, 52, FormatMask("##", {job.MaxLines}));
  PresentScreenMerged();
}

std::string PrintedNote(const std::string& destination) {
  const bool command = destination.starts_with('|');
  const std::string text = command ? "Printed through " : "Printed to ";
  const std::string where = Cp(command ? destination.substr(1) : destination);
  const auto room = static_cast<std::size_t>(BoxInside) - text.size();
  // A command is known by its start, a file by the end of its path.
  return text + (command ? where.substr(0, room) : TextEnd(where, room));
}

void ShowPrintoutMenu(ReportState& report, std::string& designation, bool& printoutActive,
                      const std::string& note) {
  ClearScreen();
  DrawPrintoutBox();
  SetColor(LightGrey, Black);
  int choice = 1;
  const std::string shown = note.substr(0, BoxInside);
  RunMenu(PrintoutMenu, choice,
          {NoteRow, BoxColumn + 1 + (BoxInside - static_cast<int>(shown.size())) / 2, shown});
  if (choice == 2) {
    printoutActive = false;
    return;
  }
  // The page after the last one printed, while the field can take it: past
  // its range the offer would be refused as it stands, and the field could be
  // left only by typing over it, so the count starts again from page 1.
  const int offered = report.PageNumber <= LastPageNumber ? report.PageNumber : 1;
  Locate(14, FieldColumn);
  const float page =
      GetNumber("", static_cast<float>(offered), 1, static_cast<float>(LastPageNumber), 3).Value;
  report.PageNumber = static_cast<int>(WholeNumber(page));
  Locate(15, FieldColumn);
  designation = GetText("", designation, ReportDesignationWidth).Value;
}

std::string SendReportToPrinter(const FrameModel& frame, ReportState& report,
                                const std::string& designation, bool resultsCurrent) {
  const std::string destination = PrinterDestination();
  Printer printer(destination);
  // A page goes to the printer in one piece when its form feed ends it, not a
  // write per line: a report of many pages would spend its time in the
  // writes. A failure leaves the pages before it printed.
  std::string page;
  ReportJob job(frame, report, designation, [&printer, &page](std::string_view bytes) {
    page += bytes;
    if (bytes == "\f") {
      printer.Write(page);
      page.clear();
    }
  });
  job.LineCounted = ShowReportCounters;
  job.ResultsCurrent = resultsCurrent;
  PrintReport(job);
  if (!page.empty()) printer.Write(page);
  printer.Close();
  return destination;
}

void PrintoutCommand(const FrameModel& frame, ReportState& report, const Progress& progress) {
  std::string designation = frame.Project.FrameDesignation;
  bool printoutActive = true;
  std::string note;
  while (printoutActive) {
    ShowPrintoutMenu(report, designation, printoutActive, std::exchange(note, {}));
    if (printoutActive) {
      note = PrintedNote(SendReportToPrinter(frame, report, designation, progress.ResultsCurrent));
    }
  }
}

}  // namespace kestrel
