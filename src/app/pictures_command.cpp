#include "app/pictures_command.h"

#include "format/text.h"

namespace kestrel {

std::string PictureText(std::string_view text) {
  static constexpr std::string_view Replacement = "\xEF\xBF\xBD";
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out.append(Replacement);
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
  const bool hasExtension = dot != std::string::npos && dot > base;
  return (hasExtension ? frameFile.substr(0, dot) : frameFile) + ".svg";
}

std::vector<FrameView> ViewsOf(const PlotViews& asked) {
  std::vector<FrameView> views = {FrameView::Loads};
  if (asked.Deformed) views.push_back(FrameView::Deformed);
  if (asked.Moment) views.push_back(FrameView::Moment);
  if (asked.Shear) views.push_back(FrameView::Shear);
  if (asked.Axial) views.push_back(FrameView::Axial);
  return views;
}

}  // namespace kestrel
