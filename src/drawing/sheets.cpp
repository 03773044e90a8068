/*
 * Arranges views of a frame in a grid of panels and draws them into a scene. CanvasSheet starts
 * from the panel's preferred size and lets the canvas grow with the grid, while PaperSheets starts
 * from a fixed page and divides it, going over to a page for each view when members would come out
 * too short. Both return Sheet values that hold positions only. DrawSheetPanel and DrawTitleBlock
 * turn these into shapes and labels, in the sheet's own coordinates, with y running downward.
 */
#include "drawing/sheets.h"

#include <algorithm>
#include <cmath>

#include "drawing/frame_layout.h"
#include "drawing/panel_parts.h"
#include "drawing/symbols.h"

namespace kestrel {
namespace {

constexpr double PaperMargin = 28;       // points around the drawing on paper
constexpr double TitleBlockHeight = 30;  // two lines of the title block
// A member shorter than this on paper would make its labels smaller than the
// 7 points they keep: the views then take a page each.
constexpr double ReadableMember = MinTextSize / 0.14;

// The most room a legend of the views takes under a panel of the width.
double LegendRoom(const FrameModel& frame, const std::vector<FrameView>& views, double width,
                  const DrawnResults& results) {
  double most = 0;
  for (const FrameView view : views) {
    most = std::max(most, LegendHeight(frame, view, width, results));
  }
  return most;
}

// The grid of n panels of the size that comes nearest a landscape page.
int ColumnsFor(std::size_t n, double width, double height) {
  // At least one panel is assumed, so that an empty list still gives one column and rows is not
  // zero in the division below.
  const int count = std::max<int>(1, static_cast<int>(n));
  int columns = 1;
  double best = HUGE_VAL;
  for (int c = 1; c <= count; ++c) {
    const int rows = (count + c - 1) / c;
    // The logarithm makes a grid twice too wide as bad as one twice too narrow, and each empty
    // cell adds 0.08. Three square panels give 1.45 for one column, 0.35 + 0.08 = 0.43 for two and
    // 0.75 for three, so two columns win.
    const double misfit = std::fabs(std::log(c * width / (rows * height)) - std::log(1.414)) +
                          0.08 * (rows * c - count);
    // On a tie the grid with fewer columns stays.
    if (misfit < best) {
      best = misfit;
      columns = c;
    }
  }
  return columns;
}

// The panels of views in a grid of the columns over area, each row's panels
// centred in it.
std::vector<SheetPanel> GridPanels(const std::vector<FrameView>& views, int columns,
                                   const Box& area) {
  const int n = static_cast<int>(views.size());
  const int rows = (n + columns - 1) / columns;
  // An empty list has no rows; the max keeps the division from being by zero.
  const double w = area.Width() / columns, h = area.Height() / std::max(rows, 1);
  std::vector<SheetPanel> panels;
  for (int i = 0; i < n; ++i) {
    const int row = i / columns, column = i % columns;
    const int inRow = std::min(columns, n - row * columns);
    // A short last row moves right by half the width it leaves free: the third of three panels in
    // two columns over a width of 200 starts at (200 - 100) / 2 = 50.
    const double x = area.X0 + (area.Width() - inRow * w) / 2 + column * w;
    const double y = area.Y0 + row * h;
    panels.push_back({views[static_cast<std::size_t>(i)], {x, y, x + w, y + h}});
  }
  return panels;
}

// The length of an ordinary member of the frame drawn in a panel of the box.
double MemberOnPanel(const FrameModel& frame, const Box& box, double legend) {
  // The legend's height comes off the bottom of the box before the frame is fitted into the rest.
  const FrameLayout layout = FitFrame(frame, {box.X0, box.Y0, box.X1, box.Y1 - legend});
  return layout.Member;
}

}  // namespace

Sheet CanvasSheet(const FrameModel& frame, const std::vector<FrameView>& views,
                  const DrawnResults& results) {
  // A legend's height depends on the panel's width, so a first size is asked for without a legend,
  // only to get that width; the second leaves room for the tallest legend.
  const PanelSize base = PreferredPanelSize(frame);
  const double legend = LegendRoom(frame, views, base.Width, results);
  const PanelSize panel = PreferredPanelSize(frame, legend);
  const int columns = ColumnsFor(views.size(), panel.Width, panel.Height);
  const int rows = (static_cast<int>(views.size()) + columns - 1) / columns;
  Sheet sheet;
  sheet.Width = columns * panel.Width;
  // Without views the canvas still has the size of one panel.
  sheet.Height = std::max(rows, 1) * panel.Height;
  sheet.Bordered = views.size() > 1;
  sheet.Panels = GridPanels(views, columns, {0, 0, sheet.Width, sheet.Height});
  return sheet;
}

std::vector<Sheet> PaperSheets(const FrameModel& frame, const std::vector<FrameView>& views,
                               const Paper& paper, const DrawnResults& results) {
  // The drawing area ends 4 points above the title block. On a page 595.276 high it reaches down
  // to 533.276 and the block runs from 537.276 to 567.276.
  const Box drawing{PaperMargin, PaperMargin, paper.Width - PaperMargin,
                    paper.Height - PaperMargin - TitleBlockHeight - 4};
  const Box titleBlock{PaperMargin, paper.Height - PaperMargin - TitleBlockHeight,
                       paper.Width - PaperMargin, paper.Height - PaperMargin};
  // Gives every page the same size, borders and title block, also a page with a single view, which
  // on a canvas has no border.
  auto sheetOf = [&](std::vector<SheetPanel> panels) {
    Sheet sheet;
    sheet.Width = paper.Width;
    sheet.Height = paper.Height;
    sheet.Bordered = true;
    sheet.Panels = std::move(panels);
    sheet.TitleBlock = titleBlock;
    return sheet;
  };
  // All on one page, where every panel keeps members long enough for its labels.
  const PanelSize preferred = PreferredPanelSize(frame);
  // The preferred size serves only for its proportions here; the panels' real size comes from
  // dividing the drawing area.
  const int columns = ColumnsFor(views.size(), preferred.Width, preferred.Height);
  std::vector<SheetPanel> together = GridPanels(views, columns, drawing);
  // A single view would get the same area on a page of its own, so it is not measured. Otherwise
  // one panel with too short a member is enough to separate all the views.
  const bool fits =
      views.size() <= 1 || std::all_of(together.begin(), together.end(), [&](const SheetPanel& p) {
        const double legend = LegendHeight(frame, p.View, p.Area.Width(), results);
        return MemberOnPanel(frame, p.Area, legend) >= ReadableMember;
      });
  if (fits) return {sheetOf(std::move(together))};
  std::vector<Sheet> sheets;
  for (const FrameView view : views) sheets.push_back(sheetOf({{view, drawing}}));
  return sheets;
}

// panel must be a valid index into sheet.Panels. The frame is drawn into the box less 2 points a
// side, with or without a border, so the border does not change its room.
void DrawSheetPanel(const FrameModel& frame, const Sheet& sheet, std::size_t panel, Scene& scene,
                    const DrawnResults& results) {
  const SheetPanel& p = sheet.Panels[panel];
  const Box& box = p.Area;
  if (sheet.Bordered) {
    Sketch border{scene, {}, {}, {}};
    AddLine(border, Part::Note,
            {{box.X0 + 2, box.Y0 + 2},
             {box.X1 - 2, box.Y0 + 2},
             {box.X1 - 2, box.Y1 - 2},
             {box.X0 + 2, box.Y1 - 2},
             {box.X0 + 2, box.Y0 + 2}},
            Grey, 0.5);
  }
  DrawFramePanel(frame, p.View, {box.X0 + 2, box.Y0 + 2, box.X1 - 2, box.Y1 - 2}, scene, results);
}

void DrawTitleBlock(const Sheet& sheet, int page, int pages, const DrawnResults& results,
                    Scene& scene) {
  if (!sheet.TitleBlock) return;
  const Box& b = *sheet.TitleBlock;
  const TitleTexts& t = results.Style.Title;
  const Units& units = results.Style.UnitNames;
  Sketch sketch{scene, {}, {}, {}};
  const double middle = (b.Y0 + b.Y1) / 2;
  const double split = b.X0 + 0.62 * b.Width();
  AddLine(sketch, Part::Note,
          {{b.X0, b.Y0}, {b.X1, b.Y0}, {b.X1, b.Y1}, {b.X0, b.Y1}, {b.X0, b.Y0}}, Ink, 0.7);
  AddLine(sketch, Part::Note, {{b.X0, middle}, {b.X1, middle}}, Ink, 0.4);
  AddLine(sketch, Part::Note, {{split, b.Y0}, {split, b.Y1}}, Ink, 0.4);
  const double size = 7.5;
  auto text = [&](std::string s, double x, double y) {
    // Cut to the cell it stands in.
    const double room = (x < split ? split : b.X1) - x - 4;
    // A negative room must become 0 first, as a negative double cannot be converted to an unsigned
    // size.
    const auto fit = static_cast<std::size_t>(std::max(0.0, room / (MonoAdvance * size)));
    for (std::string& line : WrapText(s, room, size)) {
      if (line.size() > fit) line.resize(fit);
      Label label;
      label.Of = Part::Note;
      label.Text = line;
      label.Size = size;
      label.Ink = Ink;
      label.At = {x, y};
      label.Anchor = label.At;
      scene.Labels.push_back(std::move(label));
      // Only the first wrapped line is drawn, as a cell has one row.
      break;
    }
  };
  // The text's position lies 0.26 * 7.5 = 1.95 points below the middle of its row: 9.45 below the
  // top of a block 30 high.
  const double row1 = b.Y0 + 0.5 * (middle - b.Y0) + 0.26 * size;
  const double row2 = middle + 0.5 * (b.Y1 - middle) + 0.26 * size;
  text("Project: " + t.Project, b.X0 + 4, row1);
  text("Designation: " + t.Designation, split + 4, row1);
  text("Date: " + t.Date + "   Units: " +
           (units.Named() ? units.Force + ", " + units.Length : std::string("as entered")),
       b.X0 + 4, row2);
  text("Page " + std::to_string(page) + " of " + std::to_string(pages), split + 4, row2);
}

Scene FramePicture(const FrameModel& frame, const std::vector<FrameView>& views,
                   const DrawnResults& results) {
  const Sheet sheet = CanvasSheet(frame, views, results);
  Scene scene;
  scene.Width = sheet.Width;
  scene.Height = sheet.Height;
  for (std::size_t i = 0; i < sheet.Panels.size(); ++i) {
    DrawSheetPanel(frame, sheet, i, scene, results);
  }
  return scene;
}

}  // namespace kestrel
