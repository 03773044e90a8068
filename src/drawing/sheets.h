// Where the panels of a picture go: one canvas for a picture seen on a screen
// (SVG, PNG), sized so that its labels are at least 7 points at 100 %, or
// pages of paper (PDF), all views on one page where that keeps them at their
// size and one page a view where it would not, each page with a title block.
#pragma once

#include <optional>
#include <vector>

#include "drawing/frame_picture.h"
#include "drawing/scene.h"
#include "model/frame_model.h"

namespace kestrel {

// A sheet of paper in points, as it is to be printed (landscape: the wider way).
struct Paper {
  double Width = 595.276;  // A4: 210 x 297 mm
  double Height = 841.890;
};
constexpr Paper A4Paper{595.276, 841.890};
constexpr Paper LetterPaper{612, 792};  // US Letter: 8.5 x 11 inches
constexpr Paper Landscape(Paper p) { return {p.Height, p.Width}; }

// One canvas or page: its size and its panels, each a view in a box.
struct SheetPanel {
  FrameView View = FrameView::Loads;
  Box Area;
};
struct Sheet {
  double Width = 0;
  double Height = 0;
  std::vector<SheetPanel> Panels;
  bool Bordered = false;          // a thin frame around each panel (several on the sheet)
  std::optional<Box> TitleBlock;  // on paper
};

// The canvas of the views: a grid of panels of the preferred size, the grid
// that comes nearest a landscape page's shape, its last row centred.
Sheet CanvasSheet(const FrameModel& frame, const std::vector<FrameView>& views,
                  const DrawnResults& results = {});

// The pages of the views on the paper: all on one page when every panel's
// members keep the length that 7-point labels need, else one page a view.
std::vector<Sheet> PaperSheets(const FrameModel& frame, const std::vector<FrameView>& views,
                               const Paper& paper, const DrawnResults& results = {});

// Draws panel i of the sheet (with its border when the sheet has them).
void DrawSheetPanel(const FrameModel& frame, const Sheet& sheet, std::size_t panel, Scene& scene,
                    const DrawnResults& results = {});

// Draws the sheet's title block: the project, the frame's designation, the
// date, the units and "Page n of N".
void DrawTitleBlock(const Sheet& sheet, int page, int pages, const DrawnResults& results,
                    Scene& scene);

// The whole canvas of the views as one scene.
Scene FramePicture(const FrameModel& frame, const std::vector<FrameView>& views,
                   const DrawnResults& results = {});

}  // namespace kestrel
