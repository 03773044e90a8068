/*
 * Collects the member results that a view shows and draws them over the frame as a deflected
 * shape, a force diagram or a moment envelope. GatherResults must run first: it fills a ResultData
 * with the member states, the largest value in the frame, and the magnification or envelope where
 * the view needs one. ResultTitle and DrawResultView then read that data, which has to come from
 * the same view, since Largest is a displacement in one view and a force or moment in another.
 * Members are numbered from 1, so slot 0 of the lists stays unused, and a state whose Length is
 * not above zero is skipped. One scale serves the whole frame, so members can be compared by eye.
 */
#include "drawing/result_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrel {
namespace {

constexpr Colour DeflectedBlue{0.1, 0.35, 0.85};
constexpr Colour MomentBlue{0.1, 0.3, 0.75};
constexpr Colour ShearGreen{0.05, 0.5, 0.25};
constexpr Colour AxialPurple{0.55, 0.15, 0.6};
constexpr Colour EnvelopeRed{0.75, 0.15, 0.1};  // the largest moments; the smallest in MomentBlue

// The deflected shape's largest displacement is drawn as this share of the
// frame's size.
constexpr double DeflectionShare = 0.08;
// Used only to set the magnification; DrawDeflectedShape picks its own number of sections from the
// member's length on the page.
constexpr int DeflectionProbes = 8;   // sections per member when the largest is sought
constexpr int EnvelopeSections = 32;  // evenly spaced, besides the piece boundaries

// Gives the single force or moment that a diagram plots. Views without one give 0, which would
// draw a flat outline.
double ValueOf(FrameView view, const MemberSection& s) {
  switch (view) {
    case FrameView::Moment:
      return s.Moment;
    case FrameView::Shear:
      return s.Shear;
    case FrameView::Axial:
      return s.Axial;
    default:
      return 0;
  }
}

// Positive moments are drawn on the tension side, the member's -y side;
// positive shear and axial forces on its y side.
double SideOf(FrameView view) {
  // Callers multiply offsets along the member's y axis by this sign, so the curve and its labels
  // take the same side.
  return view == FrameView::Moment || view == FrameView::MomentEnvelope ? -1 : 1;
}

// The largest and smallest value of the view along a member.
struct Range {
  // RangeOf fills these by position and callers unpack them as [high, low], so the order matters.
  ExtremeValue High, Low;
};
// Every view but Moment and Shear gets the axial values, so GatherResults deals with the envelope
// and deformed views before it comes here.
Range RangeOf(FrameView view, const MemberExtremes& e) {
  if (view == FrameView::Moment) return {e.MaxMoment, e.MinMoment};
  if (view == FrameView::Shear) return {e.MaxShear, e.MinShear};
  return {e.MaxAxial, e.MinAxial};
}

Colour ColourOf(FrameView view) {
  return view == FrameView::Moment  ? MomentBlue
         : view == FrameView::Shear ? ShearGreen
                                    : AxialPurple;
}

// The length of the displacement vector. The rotation is left out, and the direction of the
// member's axes makes no difference.
double Translation(const MemberSection& s) {
  return std::hypot(s.AxialDisplacement, s.TransverseDisplacement);
}

// The largest of 1, 2 and 5 times a power of ten that is not above x (x > 0).
double NiceBelow(double x) {
  // For x = 37 the power is 10 and m is 3.7, which gives 20; for 0.08 they are 0.01 and 8, which
  // gives 0.05. Rounding down keeps the drawn displacement within its share of the frame.
  const double power = std::pow(10.0, std::floor(std::log10(x)));
  const double m = x / power;
  return (m >= 5 ? 5 : m >= 2 ? 2 : 1) * power;
}

// The larger of the frame's width and height, in model units. With no joints, or all of them at
// one place, it gives 1, so that NiceBelow never gets a zero size to take the logarithm of.
double FrameSize(const FrameModel& frame, int joints) {
  if (joints < 1) return 1;
  double minX = frame.JointX[1], maxX = minX, minY = frame.JointY[1], maxY = minY;
  for (int j = 2; j <= joints; ++j) {
    const double x = frame.JointX[j], y = frame.JointY[j];
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  const double size = std::max(maxX - minX, maxY - minY);
  return size > 0 ? size : 1;
}

std::string MagnificationText(double m) {
  // Magnifications of 1 and more from NiceBelow are whole numbers, so no decimals are lost below.
  // A smaller one, such as 0.2, would print as "0" there.
  if (m < 1) return ValueText(m);
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", m);
  return text;
}

int RankOf(double value, double largest) {
  // Ranks run from 0 for the frame's largest value to ValueRanks for zero: three quarters of the
  // largest gets a quarter of ValueRanks, rounded. The clamp keeps the rank in range if a value
  // passes the largest.
  if (!(largest > 0)) return ValueRanks;
  const double share = std::fabs(value) / largest;
  return static_cast<int>(std::lround(ValueRanks * std::clamp(1 - share, 0.0, 1.0)));
}

// The page point of the deflected section, the displacements magnified.
Point Deflected(const MemberAxes& axes, const FrameLayout& layout, double magnification,
                const MemberSection& s) {
  // Model displacement to page distance: the layout's scale times the magnification. The section's
  // own place on the member is not magnified.
  const double k = layout.Scale * magnification;
  return AlongMember(axes, layout, s.At, 0) + (k * s.AxialDisplacement) * axes.X +
         (k * s.TransverseDisplacement) * axes.Y;
}

void DrawDeflectedShape(const FrameModel& frame, const FrameLayout& layout, const ResultData& data,
                        Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  Point largestAt;
  // Below any displacement, so the first section sets largestAt. If nothing moves, largest ends at
  // 0 and no label is asked for.
  double largest = -1;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    const MemberState& state = data.States[static_cast<std::size_t>(m)];
    if (!(state.Length > 0)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    // About one section for every 5 units of page length: a member 100 long gets 20, one of 12
    // gets the least, 2, and one of 400 is held to 32.
    const int n = std::clamp(static_cast<int>(std::lround(axes.Length / 5)), 2, 32);
    std::vector<Point> line;
    for (const MemberSection& section : Stations(state, n)) {
      line.push_back(Deflected(axes, layout, data.Magnification, section));
      // The largest is sought again among the sections drawn, so that the label sits at a vertex
      // of the curve. It may differ a little from data.Largest, which comes from other sections.
      if (Translation(section) > largest) {
        largest = Translation(section);
        largestAt = line.back();
      }
    }
    AddLine(sketch, Part::Deflected, std::move(line), DeflectedBlue, 1.3 * s.Line);
  }
  if (largest > 0) {
    const std::string text = "max " + ValueText(largest);
    const double w = TextWidth(text, s.Text) / 2 + 3;
    const double d = 0.9 * s.Text;
    // The places offered lie above right, above left, below right and below left of the point, as
    // y grows downwards on the page. The rank is 0, that of the most important value.
    AskLabel(sketch, Part::Deflected, text, s.Text, DeflectedBlue,
             {largestAt + Point{w, -d}, largestAt + Point{-w, -d}, largestAt + Point{w, d},
              largestAt + Point{-w, d}},
             0);
  }
}

// The diagram of one member: its outline from the member out to the values
// and back, sampled on every piece between the load boundaries so that jumps
// under point loads stay sharp.
std::vector<Point> DiagramOutline(FrameView view, const MemberState& state, const MemberAxes& axes,
                                  const FrameLayout& layout, double perValue) {
  const double side = SideOf(view);
  // The outline begins and ends on the member itself, so closing the polygon runs back along the
  // member's line.
  std::vector<Point> outline = {axes.Start};
  auto add = [&](const MemberSection& s) {
    outline.push_back(AlongMember(axes, layout, s.At, side * perValue * ValueOf(view, s)));
  };
  const std::vector<double> breaks = DiagramBreaks(state);
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const double a = breaks[i], b = breaks[i + 1];
    // Axial force is drawn straight from one boundary to the next. Other views take a step of
    // about 4 on the page: a piece 60 long is cut into 15, and no piece into more than 24.
    const int k =
        view == FrameView::Axial
            ? 1
            : std::clamp(static_cast<int>(std::lround(layout.Scale * (b - a) / 4)), 1, 24);
    // A boundary between two pieces is added twice, with the value before it and the value after
    // it. Where a point load makes the shear jump, the two points share one place and the outline
    // steps straight across.
    add(SectionAt(state, a, SectionSide::After));
    for (int j = 1; j < k; ++j) add(SectionAt(state, a + (b - a) * j / k, SectionSide::After));
    add(SectionAt(state, b, SectionSide::Before));
  }
  outline.push_back(axes.End);
  return outline;
}

// A label of an extreme value beyond the tip of the diagram there, in colour,
// the value followed by what gives it (a combination's name) when named.
void AskExtreme(FrameView view, const ExtremeValue& extreme, const MemberAxes& axes,
                const FrameLayout& layout, double perValue, double largest, Sketch& sketch,
                const Colour& colour, const std::string& named = {}) {
  const DrawingSizes& s = layout.Sizes;
  // A negative value turns the side round. A negative moment has -1 * -1 = 1 and is labelled on
  // the y side, which is where the product for tip puts it as well.
  const double side = SideOf(view) * (extreme.Value < 0 ? -1 : 1);
  const Point out = side * axes.Y;  // away from the member, past the diagram
  const Point tip = AlongMember(axes, layout, extreme.At, SideOf(view) * perValue * extreme.Value);
  const std::string text = ValueText(extreme.Value) + (named.empty() ? "" : " " + named);
  // The distance from tip to label centre. Over a horizontal member out.X is 0 and 0.75 of the
  // text size is enough; beside an upright one half of the text's width is added, so that the
  // label clears the tip.
  const double reach = 0.75 * s.Text + std::fabs(out.X) * TextWidth(text, s.Text) / 2;
  const Point centre = tip + reach * out;
  const Point along = (0.18 * axes.Length) * axes.X;
  // The places offered are past the tip, the same moved by 18% of the member's length either way,
  // and last the inner side of the tip, over the diagram.
  AskLabel(sketch, Part::Diagram, text, s.Text, colour,
           {centre, centre + along, centre - along, tip - reach * out},
           RankOf(extreme.Value, largest));
}

void DrawDiagram(const FrameModel& frame, FrameView view, const FrameLayout& layout,
                 const ResultData& data, Sketch& sketch) {
  // With nothing to show there is no diagram, and the scale below would divide by zero.
  if (!(data.Largest > 0)) return;
  // The largest value in the frame reaches exactly Sizes.Diagram. If that is 20 and the largest is
  // 50, a value of -10 is drawn 4 from the member.
  const double perValue = layout.Sizes.Diagram / data.Largest;
  const Colour colour = ColourOf(view);
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    const MemberState& state = data.States[static_cast<std::size_t>(m)];
    if (!(state.Length > 0)) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    AddPolygon(sketch, Part::Diagram, DiagramOutline(view, state, axes, layout, perValue), colour,
               0.8 * layout.Sizes.Line, Tint(colour, 0.22));
    const auto [high, low] = RangeOf(view, ExtremesOf(state));
    // Values that are nothing beside the frame's largest are not labelled.
    const double tiny = 1.0E-6 * data.Largest;
    if (std::fabs(high.Value) > tiny) {
      AskExtreme(view, high, axes, layout, perValue, data.Largest, sketch, colour);
    }
    // The printed texts are compared, not the numbers, so a constant axial force gets one label
    // and not two that read the same.
    if (std::fabs(low.Value) > tiny && ValueText(low.Value) != ValueText(high.Value)) {
      AskExtreme(view, low, axes, layout, perValue, data.Largest, sketch, colour);
    }
  }
}

// An index outside the list gives an empty name, and AskExtreme then writes the value alone. This
// happens when the envelope is made from the drawn states, as GatherEnvelope leaves the names
// empty.
std::string NameOf(const std::vector<std::string>& names, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < names.size()
             ? names[static_cast<std::size_t>(index)]
             : std::string();
}

// Both curves of the moment envelope of every member, each with its extreme
// labelled by the combination that gives it.
void DrawEnvelope(const FrameModel& frame, const FrameLayout& layout, const ResultData& data,
                  Sketch& sketch) {
  if (!(data.Largest > 0)) return;
  const double perValue = layout.Sizes.Diagram / data.Largest;
  const double side = SideOf(FrameView::MomentEnvelope);
  const double tiny = 1.0E-6 * data.Largest;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    const auto& along = data.Envelope[static_cast<std::size_t>(m)];
    if (along.empty()) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    std::vector<Point> high = {axes.Start}, low = {axes.Start};
    // These point into data.Envelope, which does not change while drawing. The comparisons below
    // are strict, so the first of several equal extremes is the one labelled.
    const EnvelopeValue* highest = &along.front();
    const EnvelopeValue* lowest = &along.front();
    for (const EnvelopeValue& v : along) {
      // Each entry carries separate places for its largest and smallest moment, so the two curves
      // need not have their vertices at the same sections.
      high.push_back(AlongMember(axes, layout, v.MaxAt, side * perValue * v.Max));
      low.push_back(AlongMember(axes, layout, v.MinAt, side * perValue * v.Min));
      if (v.Max > highest->Max) highest = &v;
      if (v.Min < lowest->Min) lowest = &v;
    }
    high.push_back(axes.End);
    low.push_back(axes.End);
    AddPolygon(sketch, Part::Diagram, std::move(high), EnvelopeRed, 0.8 * layout.Sizes.Line,
               Tint(EnvelopeRed, 0.15));
    AddPolygon(sketch, Part::Diagram, std::move(low), MomentBlue, 0.8 * layout.Sizes.Line,
               Tint(MomentBlue, 0.15));
    if (std::fabs(highest->Max) > tiny) {
      AskExtreme(FrameView::MomentEnvelope, {highest->Max, highest->MaxAt}, axes, layout, perValue,
                 data.Largest, sketch, EnvelopeRed, NameOf(data.EnvelopeNames, highest->MaxOf));
    }
    if (std::fabs(lowest->Min) > tiny) {
      AskExtreme(FrameView::MomentEnvelope, {lowest->Min, lowest->MinAt}, axes, layout, perValue,
                 data.Largest, sketch, MomentBlue, NameOf(data.EnvelopeNames, lowest->MinOf));
    }
  }
}

// The state of member m in states (1..), or an empty one when it has none.
MemberState StateIn(const std::vector<MemberState>& states, int m) {
  // A list may be shorter than the frame's member count, so the index is tested before it is used.
  return static_cast<std::size_t>(m) < states.size() ? states[static_cast<std::size_t>(m)]
                                                     : MemberState{};
}

// The envelope of every drawn member over the combinations of results, or of
// the drawn states alone when it has none.
void GatherEnvelope(const DrawnResults& results, ResultData& data) {
  // Without combinations each member's drawn state is its own envelope, so both curves follow the
  // same moments and no names are set.
  const bool own = results.EnvelopeStates.empty();
  if (!own) data.EnvelopeNames = results.EnvelopeNames;
  data.Envelope.resize(data.States.size());
  std::vector<MemberState> states;
  for (std::size_t m = 1; m < data.States.size(); ++m) {
    if (!(data.States[m].Length > 0)) continue;
    states.clear();
    if (own) {
      states.push_back(data.States[m]);
    } else {
      for (const auto& combination : results.EnvelopeStates) {
        // A combination that lacks this member still adds a state, so that a position in states
        // remains the position of its combination in EnvelopeStates.
        states.push_back(StateIn(combination, static_cast<int>(m)));
      }
    }
    data.Envelope[m] = MomentEnvelopeAlong(states, EnvelopeSections);
    for (const EnvelopeValue& v : data.Envelope[m]) {
      // Largest covers both curves of all members, so DrawEnvelope can scale them alike.
      data.Largest = std::max({data.Largest, std::fabs(v.Max), std::fabs(v.Min)});
    }
  }
}

}  // namespace

ResultData GatherResults(const FrameModel& frame, FrameView view, const DrawnResults& results) {
  const DrawnCounts counts = DrawnCountsOf(frame);
  ResultData data;
  // One slot more than there are members, so that a member's number is its index. Members skipped
  // below keep a default state.
  data.States.resize(static_cast<std::size_t>(counts.Members) + 1);
  for (int m = 1; m <= counts.Members; ++m) {
    if (!MemberDrawn(frame, counts, m) || !(frame.MemberLength[m] > 0)) continue;
    MemberState& state = data.States[static_cast<std::size_t>(m)];
    // States handed in take precedence; only without them is the member's state worked out from
    // the frame.
    state = results.States.empty() ? MemberStateOf(frame, m) : StateIn(results.States, m);
    if (view == FrameView::MomentEnvelope) {
      // The largest moment is left to GatherEnvelope, which runs after the loop because it needs
      // the finished list of states.
      continue;
    } else if (view == FrameView::Deformed) {
      for (const MemberSection& s : Stations(state, DeflectionProbes)) {
        data.Largest = std::max(data.Largest, Translation(s));
      }
    } else {
      const auto [high, low] = RangeOf(view, ExtremesOf(state));
      data.Largest = std::max({data.Largest, std::fabs(high.Value), std::fabs(low.Value)});
    }
  }
  if (view == FrameView::MomentEnvelope) GatherEnvelope(results, data);
  // A frame of size 10 whose largest displacement is 0.03 gives 0.08 * 10 / 0.03 = 26.7, rounded
  // down to 20. The displacement is then drawn as 0.6, or 6% of the frame. With no displacement
  // the division is skipped.
  if (view == FrameView::Deformed && data.Largest > 0) {
    data.Magnification =
        NiceBelow(DeflectionShare * FrameSize(frame, counts.Joints) / data.Largest);
  }
  return data;
}

std::string ResultTitle(FrameView view, const ResultData& data) {
  switch (view) {
    case FrameView::Loads:
      break;
    case FrameView::Deformed:
      return data.Largest > 0
                 ? "Deflected shape (displacements × " + MagnificationText(data.Magnification) + ")"
                 : "Deflected shape (no displacements)";
    case FrameView::Moment:
      return "Bending moments (drawn on the tension side)";
    case FrameView::Shear:
      return "Shear forces (positive on each member's y side)";
    case FrameView::Axial:
      return "Axial forces (tension positive, on each member's y side)";
    case FrameView::MomentEnvelope:
      return "Moment envelope, largest and smallest (drawn on the tension side)";
  }
  return "Frame and loads";
}

std::string CaptionedTitle(FrameView view, const DrawnResults& results, std::string title) {
  // The envelope has a caption of its own, since it may span combinations other than the states
  // drawn in the remaining views.
  const std::string& caption =
      view == FrameView::MomentEnvelope ? results.EnvelopeCaption : results.Caption;
  return caption.empty() ? title : caption + ": " + title;
}

// Gathers the results afresh to build the title, as the deformed view's title needs the
// magnification. A caller that already holds the ResultData can get the same text from ResultTitle
// and CaptionedTitle.
std::string ViewTitle(const FrameModel& frame, FrameView view, const DrawnResults& results) {
  return CaptionedTitle(view, results,
                        ShowsResults(view) ? ResultTitle(view, GatherResults(frame, view, results))
                                           : std::string("Frame and loads"));
}

// The data must come from GatherResults for this frame and view: the drawing loops index its lists
// by member number up to layout.Counts.Members without testing their size.
void DrawResultView(const FrameModel& frame, FrameView view, const FrameLayout& layout,
                    const ResultData& data, Sketch& sketch) {
  if (view == FrameView::Deformed) {
    DrawDeflectedShape(frame, layout, data, sketch);
  } else if (view == FrameView::MomentEnvelope) {
    DrawEnvelope(frame, layout, data, sketch);
  } else if (ShowsResults(view)) {
    // The deformed and envelope views are taken out above, because RangeOf and ColourOf would
    // treat them as axial force. A view that shows no results draws nothing here.
    DrawDiagram(frame, view, layout, data, sketch);
  }
}

}  // namespace kestrel
