// The "Send Results to Printer" command: the printout menu, and the report
// sent to the printer with the page and line counters on the screen.
#pragma once

#include <string>

#include "model/frame_model.h"
#include "report/report_pages.h"
#include "report/report_state.h"
#include "shell/progress.h"

namespace kestrel {

// The command: shows the printout menu and prints the report until the user
// returns to the main menu. Reads the frame and progress.ResultsCurrent (a
// report of results that are not current says so); report.PageNumber carries
// on across printouts. A printer failure ends it through the error screen.
void PrintoutCommand(const FrameModel& frame, ReportState& report, const Progress& progress);

// Draws the printout menu and runs it, with note (where the last printout
// went, empty for none) on its blank row above the prompt until the first key.
// "Ready for Printout" reads the starting page (1 to 255, into
// report.PageNumber; offered: the page after the last one printed, or 1 once
// that is past 255) and the designation (20 characters); "Return to Main
// Menu" clears printoutActive.
void ShowPrintoutMenu(ReportState& report, std::string& designation, bool& printoutActive,
                      const std::string& note = {});

// Where a printout to destination (as PrinterDestination gives it) went, for
// the printout menu: "Printed to FILE", or "Printed through COMMAND".
std::string PrintedNote(const std::string& destination);

// Prints one report to the printer in force (PrinterDestination), showing the
// page, line and line-limit counters on the printout menu's row 17. Returns
// the destination printed to.
std::string SendReportToPrinter(const FrameModel& frame, ReportState& report,
                                const std::string& designation, bool resultsCurrent = true);

// The counters of row 17, each with the mask "##".
void ShowReportCounters(const ReportJob& job);

}  // namespace kestrel
