/*
 * Builds the legend of a view as a list of entries, measures it, and draws it and other wrapped
 * texts into a scene. An entry passes through the same line cutting and row packing whether its
 * height is measured or it is drawn, so both agree as long as they are given the same width.
 * Widths are reckoned from character counts in a monospaced font. No state is kept between calls;
 * the drawing functions only append shapes and labels to the scene they are given.
 */
#include "drawing/panel_parts.h"

#include <algorithm>
#include <cmath>

#include "drawing/loads_view.h"
#include "drawing/symbols.h"

namespace kestrel {
namespace {

constexpr double SampleWidth = 16;  // points
constexpr double SampleGap = 3;
// The least space between two entries that share a row; the last entry of a row needs none after
// it.
constexpr double EntryGap = 10;

const char* SupportName(SupportKind kind) {
  switch (kind) {
    case SupportKind::Fixed:
      return "fixed support";
    case SupportKind::Pinned:
      return "pinned support";
    case SupportKind::RollerInX:
      return "roller, moves in X";
    case SupportKind::RollerInY:
      return "roller, moves in Y";
    case SupportKind::SlidingInX:
      return "clamp sliding in X";
    case SupportKind::SlidingInY:
      return "clamp sliding in Y";
    case SupportKind::RotationOnly:
      return "rotation held only";
    case SupportKind::Inclined:
      return "inclined roller, held square to its rollers";
    case SupportKind::None:
      break;
  }
  return "";
}

std::string ScaleText(double perCentimetre, const Units& units, Quantity quantity) {
  // Before the layout is known, a text as long as any scale can be.
  const std::string value = perCentimetre > 0 ? ValueText(perCentimetre) : "0.000e+00";
  return "scale 1 cm = " + WithUnit(value, units, quantity);
}

// Must stay in step with the advance of x in DrawLegend, since the rows are packed by this width.
// An entry without a sample takes its text alone, with no indent.
double EntryWidth(const LegendEntry& e) {
  return (e.Kind == LegendEntry::Sample::None ? 0 : SampleWidth + SampleGap) +
         TextWidth(e.Text, PartsText);
}

// Draws the sample in the SampleWidth points to the right of at, whose y is the middle of the row.
// Page y grows downward, so the support symbol starts 3.5 above the middle and faces down.
void DrawSample(const LegendEntry& e, Point at, Scene& scene) {
  Sketch sketch{scene, {}, {}, {}};
  // Remembers where this sample's shapes begin, so that the loop at the end touches no shape drawn
  // earlier.
  const std::size_t first = scene.Shapes.size();
  // One point is left free at each side: the sample runs from x + 1 to x + 15.
  const Point left = at + Point{1, 0}, right = at + Point{SampleWidth - 1, 0};
  switch (e.Kind) {
    case LegendEntry::Sample::None:
      return;
    case LegendEntry::Sample::Support:
      AddSupportSymbol(sketch, e.Support, at + Point{SampleWidth / 2, -3.5}, {0, 1}, 6, 0.6);
      break;
    case LegendEntry::Sample::Hinge:
      AddLine(sketch, Part::Legend, {left, right}, Ink, 0.9);
      AddCircle(sketch, Part::Legend, at + Point{SampleWidth / 2, 0}, 2.2, Ink, 0.7, White);
      break;
    case LegendEntry::Sample::Arrow:
      AddArrow(sketch, Part::Legend, left, right, e.Ink, e.Heavy ? 1.6 : 0.8, e.Heavy ? 5 : 4);
      break;
    case LegendEntry::Sample::Line:
      AddLine(sketch, Part::Legend, {left, right}, e.Ink, 1.2, e.Dashed);
      break;
    case LegendEntry::Sample::Fill:
      AddPolygon(
          sketch, Part::Legend,
          {left + Point{0, 3}, left + Point{0, -3}, right + Point{0, -3}, right + Point{0, 3}},
          e.Ink, 0.6, Tint(e.Ink, 0.22));
      break;
    case LegendEntry::Sample::Spring:
      AddSpringSymbol(sketch, left + Point{0, -1}, {1, 0}, SampleWidth / 1.5, 0.6);
      break;
    case LegendEntry::Sample::Dimension:
      AddLine(sketch, Part::Legend, {left, right}, Ink, 0.5);
      for (const Point& p : {left, right}) {
        AddLine(sketch, Part::Legend, {p + Point{-2, 2}, p + Point{2, -2}}, Ink, 0.8);
      }
      break;
  }
  // The support and spring symbols are added without naming a part, so all shapes of the sample
  // are assigned to the legend here.
  for (std::size_t i = first; i < scene.Shapes.size(); ++i) scene.Shapes[i].Of = Part::Legend;
}

// The entries with each too long for a line cut into lines of their own, the
// sample on the first.
std::vector<LegendEntry> Lines(const std::vector<LegendEntry>& entries, double width) {
  std::vector<LegendEntry> lines;
  for (const LegendEntry& e : entries) {
    // An entry that fits exactly is kept whole.
    if (EntryWidth(e) <= width) {
      lines.push_back(e);
      continue;
    }
    // The text is wrapped to what the sample leaves of the line. With a width of 200 and a sample
    // that is 200 - 19 = 181 points.
    const double sample = e.Kind == LegendEntry::Sample::None ? 0 : SampleWidth + SampleGap;
    bool first = true;
    for (std::string& text : WrapText(e.Text, width - sample, PartsText)) {
      LegendEntry line = e;
      // Later lines are indented by two blanks and lose their sample, which marks them as the
      // continuation of the line above.
      line.Text = (first ? "" : "  ") + text;
      if (!first) line.Kind = LegendEntry::Sample::None;
      lines.push_back(std::move(line));
      first = false;
    }
  }
  return lines;
}

// The rows of a legend: the entries of each, in order.
std::vector<std::vector<LegendEntry>> LegendRows(const std::vector<LegendEntry>& entries,
                                                 double width) {
  std::vector<std::vector<LegendEntry>> rows;
  // Starts past the width, so the first entry opens a row by the width test too.
  double used = width + 1;
  for (const LegendEntry& e : Lines(entries, width)) {
    const double w = EntryWidth(e);
    // Fills each row greedily and keeps the order of the entries. In a width of 200, entries of 90
    // and 100 share a row (90 + 10 + 100 = 200); a third of 50 opens the next. An entry is never
    // dropped, even one wider than the row.
    if (rows.empty() || used + EntryGap + w > width) {
      rows.emplace_back();
      used = w;
    } else {
      used += EntryGap + w;
    }
    rows.back().push_back(e);
  }
  return rows;
}

}  // namespace

std::vector<LegendEntry> LegendEntries(const FrameModel& frame, FrameView view,
                                       const DrawnResults& results, const LegendScales& scales) {
  using Sample = LegendEntry::Sample;
  std::vector<LegendEntry> entries;
  const Units& units = results.Style.UnitNames;
  const DrawnCounts counts = DrawnCountsOf(frame);
  // The symbols drawn.
  std::vector<SupportKind> kinds;
  for (int j = 1; j <= counts.Joints; ++j) {
    const SupportKind kind = SupportKindOf(frame, j);
    // Each kind is listed once however many joints have it, and free joints add nothing.
    if (kind != SupportKind::None && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
      kinds.push_back(kind);
    }
  }
  // Puts the kinds in the order of the enumeration, so the legend does not depend on how the
  // joints are numbered.
  std::sort(kinds.begin(), kinds.end());
  for (const SupportKind kind : kinds) {
    // The entries are filled by position: of the two flags before the text, the first is Heavy and
    // the second Dashed.
    entries.push_back({Sample::Support, kind, SupportGreen, false, false, SupportName(kind)});
  }
  bool hinges = false;
  for (int m = 1; m <= counts.Members && !hinges; ++m) {
    // A pinned end counts only if its member is drawn; the loop stops at the first one found.
    hinges = MemberDrawn(frame, counts, m) &&
             (frame.MemberPinned[m].End1 != 0 || frame.MemberPinned[m].End2 != 0);
  }
  if (hinges) entries.push_back({Sample::Hinge, {}, Ink, false, false, "pinned member end"});
  bool springs = false;
  for (int j = 1; j <= counts.Joints && !springs; ++j) {
    const JointDofs d = DofsOf(j);
    // One entry stands for springs in X, in Y and of the rotation; any stiffness other than 0 at a
    // joint brings it in.
    springs =
        frame.DofSpring[d.X] != 0 || frame.DofSpring[d.Y] != 0 || frame.DofSpring[d.Rotation] != 0;
  }
  if (springs) {
    entries.push_back(
        {Sample::Spring, {}, SupportGreen, false, false, "spring (a spiral: of a rotation)"});
  }
  // What the view's lines, arrows and values mean.
  switch (view) {
    case FrameView::Loads: {
      // Asks what the loads view shows, so that the key names only loads, reactions and movements
      // found in the picture. The dimension entry below is added in every case.
      const LoadsShown shown = LoadsShownOf(frame, results);
      if (shown.JointLoads) {
        entries.push_back({Sample::Arrow, {}, JointLoadRed, true, false, "joint load"});
      }
      if (shown.MemberLoads) {
        entries.push_back({Sample::Arrow,
                           {},
                           LoadRed,
                           false,
                           false,
                           shown.Distributed ? "member load (distributed: total, w = intensity)"
                                             : "member load"});
      }
      if (shown.OffMember) {
        entries.push_back(
            {Sample::Arrow, {}, WarningOrange, false, false, "load outside its member"});
      }
      if (shown.Reactions)
        entries.push_back({Sample::Arrow, {}, ReactionGreen, true, false, "reaction"});
      if (shown.Settlements) {
        entries.push_back({Sample::Line,
                           {},
                           SettlementViolet,
                           false,
                           true,
                           "settlement: the support's prescribed movement"});
      }
      if (shown.Temperatures) {
        entries.push_back({Sample::Line,
                           {},
                           TemperatureMagenta,
                           false,
                           true,
                           "temperature: dashed on the warmer face; dT uniform, gradient across"});
      }
      if (shown.JointLoads || shown.MemberLoads || shown.Reactions) {
        entries.push_back({Sample::None,
                           {},
                           Ink,
                           false,
                           false,
                           "arrows point the way the forces act; values are their sizes"});
      }
      entries.push_back({Sample::Dimension,
                         {},
                         Ink,
                         false,
                         false,
                         units.Named() ? "dimensions in " + units.Length : "dimensions"});
      break;
    }
    // The diagram views below set their colours by number. The key matches the picture only while
    // the curve or fill it stands for is drawn in the same colour.
    case FrameView::Deformed:
      entries.push_back({Sample::Line,
                         {},
                         Colour{0.1, 0.35, 0.85},
                         false,
                         false,
                         "deflected shape, displacements × " + ValueText(scales.Magnification) +
                             (units.Named() ? ", largest in " + units.Length : "")});
      break;
    case FrameView::Moment:
      entries.push_back({Sample::Fill,
                         {},
                         Colour{0.1, 0.3, 0.75},
                         false,
                         false,
                         "bending moment on the tension side of the member; values are its size; " +
                             ScaleText(scales.ValuePerCentimetre, units, Quantity::Moment)});
      break;
    case FrameView::Shear:
      entries.push_back({Sample::Fill,
                         {},
                         Colour{0.05, 0.5, 0.25},
                         false,
                         false,
                         "shear force, + where it turns the member clockwise, drawn above a beam "
                         "and left of a column; " +
                             ScaleText(scales.ValuePerCentimetre, units, Quantity::Force)});
      break;
    case FrameView::Axial:
      entries.push_back({Sample::Fill,
                         {},
                         Colour{0.55, 0.15, 0.6},
                         false,
                         false,
                         "axial force, + in tension, drawn above a beam and left of a column; " +
                             ScaleText(scales.ValuePerCentimetre, units, Quantity::Force)});
      break;
    case FrameView::MomentEnvelope:
      entries.push_back(
          {Sample::Line, {}, Colour{0.75, 0.15, 0.1}, false, false, "largest moment"});
      entries.push_back({Sample::Line, {}, Colour{0.1, 0.3, 0.75}, false, true, "smallest moment"});
      // Two curves share one sign convention and one scale, so these stand in an entry of their
      // own without a sample.
      entries.push_back({Sample::None,
                         {},
                         Ink,
                         false,
                         false,
                         "on the tension side; + puts the underside of a beam, the right face of "
                         "a column, in tension; " +
                             ScaleText(scales.ValuePerCentimetre, units, Quantity::Moment)});
      break;
  }
  if (units.Named()) {
    entries.push_back(
        {Sample::None, {}, Ink, false, false, "units: " + units.Force + ", " + units.Length});
  }
  return entries;
}

double LegendHeightOf(const std::vector<LegendEntry>& entries, double width) {
  // The 3 points are the margin DrawLegend leaves above its first row. Two rows take 2 × 9.45 + 3
  // = 21.9 points; a legend without entries takes none.
  return LinesHeight(LegendRows(entries, width).size()) + (entries.empty() ? 0 : 3);
}

// Does not look at the bottom of box: the caller reserves the height from LegendHeightOf for the
// same entries and the box's width.
void DrawLegend(const std::vector<LegendEntry>& entries, const Box& box, Scene& scene) {
  const double pitch = PartsLine * PartsText;
  // y is the middle of a row, not its baseline: samples are centred on it.
  double y = box.Y0 + 3 + pitch / 2;
  for (const auto& row : LegendRows(entries, box.Width())) {
    double x = box.X0;
    for (const LegendEntry& e : row) {
      if (e.Kind != LegendEntry::Sample::None) {
        DrawSample(e, {x, y}, scene);
        x += SampleWidth + SampleGap;
      }
      Label label;
      label.Of = Part::Legend;
      label.Text = e.Text;
      label.Size = PartsText;
      label.Ink = Ink;
      // Lowers the baseline by half of ascent less descent, so that the text is centred on the
      // same height as its sample.
      label.At = {x, y + (MonoAscent - MonoDescent) / 2 * PartsText};
      label.Anchor = label.At;
      scene.Labels.push_back(std::move(label));
      x += TextWidth(e.Text, PartsText) + EntryGap;
    }
    y += pitch;
  }
}

std::vector<std::string> WrapText(const std::string& text, double width, double size) {
  // At least 8 columns, however narrow the width. This also keeps a negative width out of the
  // unsigned conversion and lets every cut of a long word take something off it.
  const auto columns = static_cast<std::size_t>(std::max(8.0, width / (MonoAdvance * size)));
  std::vector<std::string> lines;
  std::string line;
  std::size_t lineCells = 0, i = 0;
  // Counts characters, not bytes: the continuation bytes of UTF-8 are skipped, so "×" takes one
  // cell though it is two bytes long.
  auto cells = [](const std::string& s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  };
  while (i < text.size()) {
    // Splits at every single blank, so two blanks in a row give an empty word between them. Inside
    // a line this keeps both blanks; at the start of a line they vanish.
    const std::size_t blank = text.find(' ', i);
    std::string word = text.substr(i, blank == std::string::npos ? std::string::npos : blank - i);
    i = blank == std::string::npos ? text.size() : blank + 1;
    std::size_t wordCells = cells(word);
    // A word longer than a line ends the current line and is cut into full ones. With 8 columns, a
    // word of 20 characters gives lines of 8 and 8, and the last 4 go on below as an ordinary
    // word.
    while (wordCells > columns) {
      if (!line.empty()) lines.push_back(std::move(line));
      // A moved-from string has no promised content, so it is cleared before it is used again.
      line.clear();
      // Cut at a character boundary.
      std::size_t cut = 0, counted = 0;
      while (cut < word.size() && counted < columns) {
        ++cut;
        while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) ++cut;
        ++counted;
      }
      lines.push_back(word.substr(0, cut));
      word = word.substr(cut);
      wordCells = cells(word);
      lineCells = 0;
    }
    // The 1 is the blank before the word. With 10 columns, "load" and "at" share a line (4 + 1 + 2
    // = 7), while "bending" and "moment" do not (7 + 1 + 6 = 14).
    if (!line.empty() && lineCells + 1 + wordCells > columns) {
      lines.push_back(std::move(line));
      line.clear();
      lineCells = 0;
    }
    if (!line.empty()) {
      line += ' ';
      ++lineCells;
    }
    line += word;
    lineCells += wordCells;
  }
  // An empty text gives no lines at all, not one empty line.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void DrawLines(const std::vector<std::string>& lines, const Box& box, double size, Part of,
               Scene& scene) {
  const double pitch = PartsLine * size;
  // The first baseline: the ascent below the top of box, and half of the extra line spacing above
  // the text, which is 1.225 points at size 7.
  double y = box.Y0 + MonoAscent * size + (pitch - size) / 2;
  for (const std::string& text : lines) {
    Label label;
    label.Of = of;
    label.Text = text;
    label.Size = size;
    label.Ink = Ink;
    label.At = {box.X0, y};
    label.Anchor = label.At;
    scene.Labels.push_back(std::move(label));
    // An empty string still takes up its line, so it can serve as a gap between texts.
    y += pitch;
  }
}

}  // namespace kestrel
