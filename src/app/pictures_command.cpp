/*
 * Prepares what a picture of a frame needs: displayable text, file names, title texts, the list of
 * views and the solved frame. The functions keep no state between calls and do not call one
 * another.
 */
#include "app/pictures_command.h"

#include <ctime>

#include "app/command_support.h"
#include "core/errors.h"
#include "format/text.h"
#include "platform/cp437.h"
#include "platform/memory.h"

namespace kestrel {

std::string PictureText(std::string_view text) {
  static constexpr std::string_view Replacement = "\xEF\xBF\xBD";
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out.append(Replacement);
      // A malformed byte costs one replacement character and the scan resumes at the next byte, so
      // good text after it is kept.
      ++i;
      continue;
    }
    // A well-formed character: a control is replaced as ReplaceControls does.
    out.append(ReplaceControls(text.substr(i, length)));
    i += length;
  }
  return out;
}

std::string DefaultPictureName(const std::string& frameFile) {
  const std::size_t slash = frameFile.find_last_of('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = frameFile.find_last_of('.');
  // The dot must come after the first character of the base name. F1.FRM gives F1.svg, while
  // .frame and a.b/F1 have no extension and only gain .svg.
  const bool hasExtension = dot != std::string::npos && dot > base;
  return (hasExtension ? frameFile.substr(0, dot) : frameFile) + ".svg";
}

std::string SeparatePictureName(const std::string& picture, FrameView view) {
  const std::size_t slash = picture.find_last_of('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = picture.find_last_of('.');
  // The view's word goes before the extension, so out.svg keeps its ending; without an extension
  // it goes at the end.
  const std::size_t cut = dot != std::string::npos && dot > base ? dot : picture.size();
  return picture.substr(0, cut) + "-" + ViewFileWord(view) + picture.substr(cut);
}

TitleTexts TitleOf(const FrameModel& frame) {
  TitleTexts t;
  t.Project = Utf8FromCp437(frame.Project.ProjectName);
  t.Designation = Utf8FromCp437(frame.Project.FrameDesignation);
  t.Date = Utf8FromCp437(frame.Project.ProjectDate);
  // An empty or all-blank date gives way to today's local date, such as 2024-05-01. If the local
  // time cannot be had, the text stays empty.
  if (t.Date.find_first_not_of(' ') == std::string::npos) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    if (localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    t.Date = text;
  }
  return t;
}

AnalysisOutcome SolvedForReactions(FrameModel& frame) {
  // The loads view is drawn whatever the calculation says; a failure of the
  // calculation (error 7 for a band larger than the memory) becomes its note
  // instead of ending the command.
  try {
    return AnalyseFrame(frame, {}, BandMemoryLimitBytes());
  } catch (const RunTimeError& e) {
    // Only a RunTimeError becomes an outcome; other exceptions still reach the caller.
    AnalysisOutcome outcome;
    outcome.Status = AnalysisStatus::Incomplete;
    outcome.Message = "error " + std::to_string(e.Code) + " in the calculation";
    return outcome;
  }
}

std::vector<FrameView> ViewsOf(const PlotViews& asked) {
  // The loads view is present whatever was asked, and the order is fixed here.
  std::vector<FrameView> views = {FrameView::Loads};
  if (asked.Deformed) views.push_back(FrameView::Deformed);
  if (asked.Moment) views.push_back(FrameView::Moment);
  if (asked.Shear) views.push_back(FrameView::Shear);
  if (asked.Axial) views.push_back(FrameView::Axial);
  return views;
}

}  // namespace kestrel
