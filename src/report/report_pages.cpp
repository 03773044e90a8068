/*
 * Lays a report out as pages and passes it line by line to the job's sink. PrintReport runs the
 * sequence: header, body, appendix lines, last footer. A counted line goes through NextReportLine
 * before SendReportLine writes it, because that call may close a full page and open the next.
 * LineCount in the job is reset by each header; PageNumber belongs to the caller's state and is
 * raised by each footer.
 */
#include "report/report_pages.h"

#include <cmath>
#include <utility>

#include "core/startup.h"
#include "format/masks.h"
#include "format/text.h"
#include "report/report_body.h"

namespace kestrel {
namespace {

const std::string DoubleRule(ReportWidth, '=');

// The blanks before the title: (64 - length) / 2 + ReportLeftMargin, halves
// rounded to the even integer.
std::size_t TitleIndent(std::size_t titleLength) {
  // The margin is already added here, so the title is sent without Margin. A 31-character title
  // gives 16.5 plus the margin before rounding; a negative result becomes 0.
  const double indent =
      std::nearbyint((ReportWidth - static_cast<double>(titleLength)) / 2 + ReportLeftMargin);
  return indent > 0 ? static_cast<std::size_t>(indent) : 0;
}

}  // namespace

ReportJob::ReportJob(const FrameModel& frame, ReportState& state, std::string_view designation,
                     ReportSink send)
    : Frame(frame),
      State(state),
      Designation(ReplaceCp437Controls(designation.substr(0, ReportDesignationWidth))),
      Send(std::move(send)) {}

std::string Margin(std::string_view text) {
  return std::string(ReportLeftMargin - 1, ' ') + std::string(text);
}

void SendReportLine(ReportJob& job, std::string_view line) {
  // The sink receives a view of LineBytes, which the next line overwrites, so it must copy what it
  // wants to keep.
  job.LineBytes.assign(line);
  job.LineBytes += "\r\n";
  job.Send(job.LineBytes);
}

void PrintPageHeader(ReportJob& job) {
  // The texts come from the frame file: their control characters would reach
  // the printer or the terminal as commands.
  const ProjectInfo& project = job.Frame.Project;
  const std::string firm = ReplaceCp437Controls(project.FirmName);
  const std::string title = std::string(ReportTitle) + job.Designation;
  SendReportLine(job, Margin(CenterText(firm, ReportWidth)));
  SendReportLine(job, Margin(CenterText(std::string(firm.size(), '-'), ReportWidth)));
  SendReportLine(job, "");
  SendReportLine(job,
                 Margin(FormatMask(ProjectLineMask, {ReplaceCp437Controls(project.ProjectName),
                                                     ReplaceCp437Controls(project.DesignerName)})));
  SendReportLine(job,
                 Margin(FormatMask(LocationLineMask, {ReplaceCp437Controls(project.ProjectLocation),
                                                      ReplaceCp437Controls(project.ProjectDate)})));
  SendReportLine(job, Margin(DoubleRule));
  SendReportLine(job, std::string(TitleIndent(title.size()), ' ') + title);
  SendReportLine(job, Margin(DoubleRule));
  SendReportLine(job, "");
  job.LineCount = 0;
}

void PrintPageFooter(ReportJob& job) {
  // When the first page overflows, LineCount is 45, so 44 + 2 - 45 leaves one blank line above the
  // footer.
  for (int i = job.MaxLines + 2 - job.LineCount; i > 0; --i) SendReportLine(job, "");
  SendReportLine(job, Margin(CenterText(job.FooterText, ReportWidth)));
  SendReportLine(job, "");
  SendReportLine(job, Margin(DoubleRule));
  const std::string code = ReplaceCp437Controls(job.Frame.Project.ProjectCode);
  SendReportLine(
      job,
      Margin(job.LastPage > 0
                 ? FormatMask(ProjectNumberOfPagesMask, {code, job.State.PageNumber, job.LastPage})
                 : FormatMask(ProjectNumberLineMask, {code, job.State.PageNumber})));
  SendReportLine(job, Margin(DoubleRule));
  job.Send("\f");
  ++job.State.PageNumber;
}

void NextReportLine(ReportJob& job) {
  ++job.LineCount;
  // Runs before the break, so on an overflow the callback sees a count above MaxLines and the old
  // page number.
  if (job.LineCounted) job.LineCounted(job);
  if (job.LineCount > job.MaxLines) {
    PrintPageFooter(job);
    PrintPageHeader(job);
  }
}

void FinishReport(ReportJob& job) {
  // Offsets the 2 in the footer's padding: with 10 lines counted, 44 + 2 - 12 sends 34 blanks.
  job.LineCount += 2;
  job.FooterText = LastFooter;
  PrintPageFooter(job);
}

int BodyLinePage(std::size_t line) {
  const auto first = static_cast<std::size_t>(FirstPageBodyLines);
  return line < first ? 0 : 1 + static_cast<int>((line - first) / (first + 1));
}

void PrintReport(ReportJob& job, const TableStyle& style) {
  PrintPageHeader(job);
  PrintReportBody(job, style);
  for (const std::string& line : job.Appendix) {
    NextReportLine(job);
    SendReportLine(job, line);
  }
  FinishReport(job);
}

std::string BuildReport(const FrameModel& frame, ReportState& state, std::string_view designation,
                        bool resultsCurrent, const TableStyle& style,
                        std::vector<std::string> appendix) {
  std::string bytes;
  ReportJob job(frame, state, designation, [&bytes](std::string_view b) { bytes += b; });
  job.ResultsCurrent = resultsCurrent;
  job.Appendix = std::move(appendix);
  PrintReport(job, style);
  return bytes;
}

}  // namespace kestrel
