/*
 * Draws the project texts with their labels and edits them in the frame itself. Both the drawing
 * and the field loop work from the table ProjectFields, so a text is edited where it was drawn.
 * The order of its rows is also the order in which Enter visits them.
 */
#include "entry/project_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "entry/field_loop.h"
#include "format/text.h"
#include "platform/console.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

struct ProjectField {
  int Row;
  std::string_view Label;
  // Names a member of ProjectInfo rather than one text: .* joins it to a frame's Project when
  // used, so the constant table refers to no frame.
  std::string ProjectInfo::*Text;
  int Width;
};

constexpr int LabelColumn = 13;
constexpr int TextColumn = 26;

const std::array<ProjectField, 6> ProjectFields = {{
    {9, "Project:", &ProjectInfo::ProjectName, 40},
    {10, "Location:", &ProjectInfo::ProjectLocation, 40},
    {11, "ProjCode:", &ProjectInfo::ProjectCode, 20},
    {12, "Designer:", &ProjectInfo::DesignerName, 20},
    {13, "Date:", &ProjectInfo::ProjectDate, 15},
    {15, "Firm Name:", &ProjectInfo::FirmName, 51},
}};

}  // namespace

void ProjectScreen(FrameModel& frame) {
  DrawScreenFrame();
  PrintAt(7, 2, CenterText("PROJECT INFORMATION", 78));
  SetColor(LightGrey, Black);
  for (const ProjectField& field : ProjectFields) {
    // A longer text from a frame file is shown as much as its field holds.
    const std::string& text = frame.Project.*field.Text;
    PrintAt(field.Row, LabelColumn, field.Label);
    PrintAt(field.Row, TextColumn, text.substr(0, static_cast<std::size_t>(field.Width)));
  }
  ShowEntryHelp();
  RunFieldLoop(static_cast<int>(ProjectFields.size()), [&](int index) {
    const ProjectField& field = ProjectFields[static_cast<std::size_t>(index - 1)];
    return EditSavedTextAt(field.Row, TextColumn, frame.Project.*field.Text, field.Width);
  });
}

}  // namespace kestrel
