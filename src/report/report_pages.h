// The printed report's pages: header, footer and page breaks around the body,
// written to any byte sink (the printer, a string, a file).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/frame_model.h"
#include "report/report_state.h"
#include "report/table_style.h"

namespace kestrel {

constexpr int ReportWidth = 64;         // columns of the report from ReportLeftMargin
constexpr int FirstPageBodyLines = 44;  // MaxLines; later pages take one line more
constexpr int ReportDesignationWidth = 20;
constexpr std::string_view ContinuedFooter = "Calculations continue on next page";
constexpr std::string_view LastFooter = "End of Calculations";

// The page-header and footer masks, 64 columns each.
constexpr std::string_view ProjectLineMask =
    "Project: \\                           \\    Designer: \\          \\";
constexpr std::string_view LocationLineMask =
    "Location: \\                          \\    Date:     \\          \\";
constexpr std::string_view ProjectNumberLineMask =
    "Project Number: \\                    \\                  Page ###";
// The same line for a report that knows its last page: "Page 3 of 12".
constexpr std::string_view ProjectNumberOfPagesMask =
    "Project Number: \\                    \\       Page ##### of #####";

// Where the report's bytes go: lines end in CR LF, each page in a form feed.
using ReportSink = std::function<void(std::string_view bytes)>;

// One printout in progress.
struct ReportJob {
  ReportJob(const FrameModel& frame, ReportState& state, std::string_view designation,
            ReportSink send);
  const FrameModel& Frame;  // read only
  ReportState& State;       // PageNumber: raised by one after every footer
  std::string Designation;  // ReportDesignation, at most 20 characters, controls replaced
  ReportSink Send;
  // Called after every counted body line (the printout screen's counters); may be empty.
  std::function<void(const ReportJob&)> LineCounted;
  // False when the results held are not those of the frame as it stands: the
  // body then says so in one line above its first results table.
  bool ResultsCurrent = true;
  // Above 0: the number of the last page, which every footer names after its
  // own ("Page 3 of 12"); 0: the footer names its own page alone.
  int LastPage = 0;
  // Lines printed after the body, each as a body line (the further analyses
  // the command line asks for); none from the printout menu.
  std::vector<std::string> Appendix;
  int LineCount = 0;  // body lines counted on the current page
  int MaxLines = FirstPageBodyLines;
  std::string FooterText{ContinuedFooter};
  std::string LineBytes;  // the line being sent and its CR LF, reused for every line
};

// The left margin: blanks up to column ReportLeftMargin, then the text.
std::string Margin(std::string_view text);

// Sends one line and its CR LF.
void SendReportLine(ReportJob& job, std::string_view line);

// The nine header lines of a page; LineCount = 0. The frame's texts, here and
// in the footer, have their control characters replaced (ReplaceCp437Controls).
void PrintPageHeader(ReportJob& job);

// Pads the page to MaxLines + 2 - LineCount blank lines, prints the footer with
// FooterText and the page number (and the last page's, LastPage), ends the page
// with a form feed and raises State.PageNumber.
void PrintPageFooter(ReportJob& job);

// Counts the body line about to be printed; when the page is full, ends it and
// starts the next, so that the line lands on the new page (uncounted there).
void NextReportLine(ReportJob& job);

// The last footer: "End of Calculations".
void FinishReport(ReportJob& job);

// The page that body line i (0 for the first) of a report falls on, counted
// from 0: the first page holds FirstPageBodyLines, every later one a line more.
int BodyLinePage(std::size_t line);

// One whole report: the first header, the body, the appendix and the last footer.
void PrintReport(ReportJob& job, const TableStyle& style = {});

// The whole report as the printer receives it, the first page numbered
// state.PageNumber; state.PageNumber is left at the page after the last one.
// appendix: lines after the body, as ReportJob::Appendix.
std::string BuildReport(const FrameModel& frame, ReportState& state, std::string_view designation,
                        bool resultsCurrent = true, const TableStyle& style = {},
                        std::vector<std::string> appendix = {});

}  // namespace kestrel
