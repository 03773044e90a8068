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
constexpr int DeflectionProbes = 8;    // sections per member when the largest is sought
constexpr int EnvelopeSections = 32;   // evenly spaced at most, besides the piece boundaries
constexpr double EnvelopeSpacing = 3;  // points between sections on the page, at least
// Values below this share of a view's largest are rounding, not values.
constexpr double TinyShare = 1.0E-6;
// Places along a member within this share of its length count as its ends.
constexpr double EndShare = 1.0E-6;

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

// Moments are drawn on the tension side, the member's -y side for a positive
// moment; shear and axial forces positive on its y side (above a beam, left
// of a column, the member read from its left or lower end).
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

Quantity QuantityOf(FrameView view) {
  return view == FrameView::Moment || view == FrameView::MomentEnvelope ? Quantity::Moment
         : view == FrameView::Deformed                                  ? Quantity::Length
                                                                        : Quantity::Force;
}

// A value as a label says it: moments by their size (the side they are drawn
// on tells their sign), shear and axial forces with their sign.
std::string ValueLabel(FrameView view, double value, const Units& units) {
  const double shown = view == FrameView::Moment ? std::fabs(value) : value;
  return WithUnit(ValueText(shown), units, QuantityOf(view));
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

// The joint at the left (lower) end of member m, or at its right (upper) end.
int JointAt(const FrameModel& frame, int m, bool start) {
  const bool flipped = ReadFromEnd2(frame, m);
  return static_cast<int>(
      WholeNumber(start != flipped ? frame.MemberEnd1[m] : frame.MemberEnd2[m]));
}

// What a value at x along member m describes, in words.
std::string WhereOnMember(const FrameModel& frame, int m, double x, double length,
                          const Units& units) {
  const std::string member = "member " + std::to_string(m);
  if (x <= EndShare * length)
    return member + " at joint " + std::to_string(JointAt(frame, m, true));
  if (x >= (1 - EndShare) * length) {
    return member + " at joint " + std::to_string(JointAt(frame, m, false));
  }
  return member + ", " + WithUnit(ValueText(x), units, Quantity::Length) + " from joint " +
         std::to_string(JointAt(frame, m, true));
}

// The half width of a box of w by h along the unit direction u.
double Extent(double w, double h, Point u) { return (w * std::fabs(u.X) + h * std::fabs(u.Y)) / 2; }

// Asks for the label of a value drawn at x along member m, its diagram's tip at
// offset (points, along the member's y) from the member: beyond the tip on the
// diagram's side, moved along the member away from its ends, or beside the
// member within the diagram.
LabelRequest& AskValueLabel(Sketch& sketch, const FrameLayout& layout, const MemberAxes& axes,
                            int m, double x, double length, double offset, std::string text,
                            Colour ink, int rank, double side) {
  const DrawingSizes& s = layout.Sizes;
  const Point base = AlongMember(axes, layout, x, 0);
  const Point tip = AlongMember(axes, layout, x, offset);
  const double sign = offset > 0 ? 1 : offset < 0 ? -1 : side;
  const Point out = sign * axes.Y;
  const double w = TextWidth(text, s.Text) + 2, h = (MonoAscent + MonoDescent) * s.Text + 2;
  const double reach = 0.3 * s.Text + Extent(w, h, out);
  const double slide = Extent(w, h, axes.X) + 0.4 * s.Text;
  const Point beyond = tip + reach * out, beside = base + reach * out;
  std::vector<Point> centres;
  if (x <= EndShare * length || x >= (1 - EndShare) * length) {
    const Point inward = (x <= EndShare * length ? 1 : -1) * axes.X;
    for (const double k : {1.0, 2.0, 3.0}) centres.push_back(beyond + (k * slide) * inward);
    for (const double k : {1.0, 2.0}) centres.push_back(beside + (k * slide) * inward);
  } else {
    centres.push_back(beyond);
    for (const double k : {0.6, 1.2}) {
      centres.push_back(beyond + (k * slide) * axes.X);
      centres.push_back(beyond - (k * slide) * axes.X);
    }
    centres.push_back(beside);
  }
  LabelRequest& request = AskLabel(sketch, Part::Diagram, std::move(text), s.Text, ink,
                                   MemberOwner(m), base, std::move(centres), rank);
  request.Tip = tip;
  request.Side = out;
  return request;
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

// Whether a section's page place comes before another's: higher up, then
// further left, so that which of equal displacements is labelled does not
// depend on the numbering.
bool Before(Point a, Point b) {
  const long ay = std::lround(a.Y * 1e3), by = std::lround(b.Y * 1e3);
  return ay < by || (ay == by && std::lround(a.X * 1e3) < std::lround(b.X * 1e3));
}

int Samples(const MemberAxes& axes) {
  return std::clamp(static_cast<int>(std::lround(axes.Length / 5)), 2, 32);
}

void DrawDeflectedShape(const FrameModel& frame, const FrameLayout& layout, const ResultData& data,
                        const PictureStyle& style, Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  double most = 0;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    const MemberState& state = data.States[static_cast<std::size_t>(m)];
    if (!(state.Length > 0)) continue;
    for (const MemberSection& section : Stations(state, Samples(ReadingAxesOf(frame, layout, m)))) {
      most = std::max(most, Translation(section));
    }
  }
  // The labelled one: of those as large as the largest to the digits shown
  // (and to the rounding another numbering's solution has), the first on the
  // page by where its section is, not where it moved to.
  const double tie = 5.0E-5 * most;
  Point largestAt, largestBase;
  int largestMember = 0;
  double largestX = 0, largest = -1;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    const MemberState& state = data.States[static_cast<std::size_t>(m)];
    if (!(state.Length > 0)) continue;
    const MemberAxes axes = ReadingAxesOf(frame, layout, m);
    std::vector<Point> line;
    for (const MemberSection& section : Stations(state, Samples(axes))) {
      line.push_back(Deflected(axes, layout, data.Magnification, section));
      const Point base = AlongMember(axes, layout, section.At, 0);
      if (Translation(section) >= most - tie && (largest < 0 || Before(base, largestBase))) {
        largest = Translation(section);
        largestAt = line.back();
        largestBase = base;
        largestMember = m;
        largestX = section.At;
      }
    }
    AddLine(sketch, Part::Deflected, Thinned(std::move(line)), DeflectedBlue, 1.3 * s.Line);
  }
  if (largest > 0) {
    std::string text = "max " + WithUnit(ValueText(most), style.UnitNames, Quantity::Length);
    const double w = TextWidth(text, s.Text) / 2 + 3;
    const double d = 0.9 * s.Text;
    LabelRequest& request = AskLabel(sketch, Part::Deflected, std::move(text), s.Text,
                                     DeflectedBlue, MemberOwner(largestMember), largestBase,
                                     {largestAt + Point{w, -d}, largestAt + Point{-w, -d},
                                      largestAt + Point{w, d}, largestAt + Point{-w, d}},
                                     0);
    request.Tip = largestAt;
    request.Magnitude = most;
    request.Where =
        WhereOnMember(frame, largestMember, largestX,
                      data.States[static_cast<std::size_t>(largestMember)].Length, style.UnitNames);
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

// The values a member's diagram is labelled with: each end value, and the
// largest and smallest inside the member where they are not at its ends; a
// diagram of one value along the whole member once, at its middle.
struct Labelled {
  double At = 0;
  double Value = 0;
};
// Values that agree to the four digits they are written with, or differ by
// no more than the rounding of the stored end forces leaves along a member
// (a few millionths of the view's largest value).
bool SameValue(double a, double b, double tiny) {
  return std::fabs(a - b) <= std::max(5.0E-5 * std::max(std::fabs(a), std::fabs(b)), 20 * tiny);
}

std::vector<Labelled> LabelledValues(FrameView view, const MemberState& state, double tiny) {
  const double length = state.Length;
  const Labelled first{0, ValueOf(view, SectionAt(state, 0))};
  const Labelled last{length, ValueOf(view, SectionAt(state, length))};
  std::vector<Labelled> inside;
  const auto [high, low] = RangeOf(view, ExtremesOf(state));
  for (const ExtremeValue& e : {high, low}) {
    if (e.At <= EndShare * length || e.At >= (1 - EndShare) * length) continue;
    if (std::fabs(e.Value) <= tiny) continue;
    // An extreme that only repeats an end value (a constant stretch reaching
    // the end) or the other extreme is not labelled twice.
    const bool same =
        SameValue(e.Value, first.Value, tiny) || SameValue(e.Value, last.Value, tiny) ||
        std::any_of(inside.begin(), inside.end(),
                    [&](const Labelled& l) { return SameValue(l.Value, e.Value, tiny); });
    if (!same) inside.push_back({e.At, e.Value});
  }
  // One value all along: labelled once.
  if (inside.empty() && SameValue(first.Value, last.Value, tiny) &&
      SameValue(high.Value, low.Value, tiny)) {
    if (std::fabs(first.Value) <= tiny) return {};
    return {{length / 2, first.Value}};
  }
  std::vector<Labelled> values;
  if (std::fabs(first.Value) > tiny) values.push_back(first);
  values.insert(values.end(), inside.begin(), inside.end());
  if (std::fabs(last.Value) > tiny) values.push_back(last);
  return values;
}

void DrawDiagram(const FrameModel& frame, FrameView view, const FrameLayout& layout,
                 const ResultData& data, const PictureStyle& style, Sketch& sketch) {
  if (!(data.Largest > 0)) return;
  const double perValue = PerValue(layout, data, style);
  const Colour colour = ColourOf(view);
  const double tiny = TinyShare * data.Largest;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    const MemberState& state = data.States[static_cast<std::size_t>(m)];
    if (!(state.Length > 0)) continue;
    const MemberAxes axes = ReadingAxesOf(frame, layout, m);
    AddPolygon(sketch, Part::Diagram, Thinned(DiagramOutline(view, state, axes, layout, perValue)),
               colour, 0.8 * layout.Sizes.Line, Tint(colour, 0.22));
    for (const Labelled& v : LabelledValues(view, state, tiny)) {
      LabelRequest& request = AskValueLabel(sketch, layout, axes, m, v.At, state.Length,
                                            SideOf(view) * perValue * v.Value,
                                            ValueLabel(view, v.Value, style.UnitNames), colour,
                                            RankOf(v.Value, data.Largest), SideOf(view));
      request.Magnitude = std::fabs(v.Value);
      request.Where = WhereOnMember(frame, m, v.At, state.Length, style.UnitNames);
    }
    KeepLargestValues(sketch);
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

// An envelope value as its label says it: signed (the curve it lies on says
// which bound it is), "+" written, and the combination that gives it.
std::string EnvelopeLabel(double value, const std::string& name, const Units& units) {
  std::string text = ValueText(value);
  if (value > 0) text = "+" + text;
  text = WithUnit(text, units, Quantity::Moment);
  return name.empty() ? text : text + " " + name;
}

// Both curves of the moment envelope of every member, on the tension side:
// the band between them lightly filled, the largest moments a solid line and
// the smallest a dashed one, so that both read where they have one sign and
// in black and white. Each curve is labelled with its largest and its
// smallest value and the combination that gives it.
void DrawEnvelope(const FrameModel& frame, const FrameLayout& layout, const ResultData& data,
                  const PictureStyle& style, Sketch& sketch) {
  if (!(data.Largest > 0)) return;
  const double perValue = PerValue(layout, data, style);
  const double side = SideOf(FrameView::MomentEnvelope);
  const double tiny = TinyShare * data.Largest;
  const double width = 0.9 * layout.Sizes.Line;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    const auto& along = data.Envelope[static_cast<std::size_t>(m)];
    if (along.empty()) continue;
    const MemberAxes axes = ReadingAxesOf(frame, layout, m);
    const double length = frame.MemberLength[m];
    std::vector<Point> high = {axes.Start}, low = {axes.Start}, band;
    for (const EnvelopeValue& v : along) {
      high.push_back(AlongMember(axes, layout, v.MaxAt, side * perValue * v.Max));
      low.push_back(AlongMember(axes, layout, v.MinAt, side * perValue * v.Min));
    }
    high.push_back(axes.End);
    low.push_back(axes.End);
    high = Thinned(std::move(high));
    low = Thinned(std::move(low));
    // The band between the curves, where members are long enough on the page
    // for a fill to show.
    if (layout.Member >= 2 * MinTextSize) {
      band = high;
      band.insert(band.end(), low.rbegin(), low.rend());
      AddPolygon(sketch, Part::Diagram, std::move(band), EnvelopeRed, 0, Tint(EnvelopeRed, 0.12));
    }
    AddLine(sketch, Part::Diagram, std::move(high), EnvelopeRed, width);
    AddLine(sketch, Part::Diagram, std::move(low), MomentBlue, width, true);
    // The largest and smallest of each curve.
    struct Pick {
      double Value;
      double At;
      int Of;
      Colour Ink;
    };
    std::vector<Pick> picks;
    auto pickOf = [&](bool maxCurve, bool largest) {
      const EnvelopeValue* best = nullptr;
      for (const EnvelopeValue& v : along) {
        const double value = maxCurve ? v.Max : v.Min;
        const double bestValue = best ? (maxCurve ? best->Max : best->Min) : 0;
        if (!best || (largest ? value > bestValue : value < bestValue)) best = &v;
      }
      const double value = maxCurve ? best->Max : best->Min;
      if (largest ? value <= tiny : value >= -tiny) return;
      picks.push_back({value, maxCurve ? best->MaxAt : best->MinAt,
                       maxCurve ? best->MaxOf : best->MinOf, maxCurve ? EnvelopeRed : MomentBlue});
    };
    pickOf(true, true);
    pickOf(true, false);
    pickOf(false, true);
    pickOf(false, false);
    for (const Pick& p : picks) {
      LabelRequest& request =
          AskValueLabel(sketch, layout, axes, m, p.At, length, side * perValue * p.Value,
                        EnvelopeLabel(p.Value, NameOf(data.EnvelopeNames, p.Of), style.UnitNames),
                        p.Ink, RankOf(p.Value, data.Largest), side);
      request.Magnitude = std::fabs(p.Value);
      request.Where = WhereOnMember(frame, m, p.At, length, style.UnitNames);
    }
    KeepLargestValues(sketch);
  }
}

// The state of member m in states (1..), or an empty one when it has none.
MemberState StateIn(const std::vector<MemberState>& states, int m) {
  // A list may be shorter than the frame's member count, so the index is tested before it is used.
  return static_cast<std::size_t>(m) < states.size() ? states[static_cast<std::size_t>(m)]
                                                     : MemberState{};
}

// The state of member m the views draw: the frame's own or that of results,
// read from its left (lower) end.
MemberState DrawnState(const FrameModel& frame, const DrawnResults& results, int m) {
  MemberState state = results.States.empty() ? MemberStateOf(frame, m) : StateIn(results.States, m);
  return ReadFromEnd2(frame, m) ? ReversedState(state) : state;
}

// The envelope of every drawn member over the combinations of results, member
// by member, holding one member's states at a time; or of the drawn states
// alone when there are none.
void GatherEnvelope(const FrameModel& frame, const DrawnResults& results, double pointsPerUnit,
                    ResultData& data) {
  const DrawnCounts counts = DrawnCountsOf(frame);
  const bool held = !results.EnvelopeStates.empty();
  const bool asked = !held && static_cast<bool>(results.EnvelopeOf);
  if (held || asked) data.EnvelopeNames = results.EnvelopeNames;
  data.Envelope.resize(static_cast<std::size_t>(counts.Members) + 1);
  std::vector<MemberState> states;
  for (int m = 1; m <= counts.Members; ++m) {
    if (!MemberDrawn(frame, counts, m) || !(frame.MemberLength[m] > 0)) continue;
    states.clear();
    if (held) {
      for (const auto& combination : results.EnvelopeStates) {
        states.push_back(StateIn(combination, m));
      }
    } else if (asked) {
      results.EnvelopeOf(m, states);
    } else {
      states.push_back(results.States.empty() ? MemberStateOf(frame, m)
                                              : StateIn(results.States, m));
    }
    if (ReadFromEnd2(frame, m)) {
      for (MemberState& state : states) state = ReversedState(state);
    }
    std::vector<EnvelopeValue>& along = data.Envelope[static_cast<std::size_t>(m)];
    // No more sections than the member's length on the page shows; the
    // extremes, the load boundaries and the crossings are taken whatever.
    const int sections =
        pointsPerUnit > 0
            ? std::clamp(static_cast<int>(pointsPerUnit * frame.MemberLength[m] / EnvelopeSpacing),
                         2, EnvelopeSections)
            : EnvelopeSections;
    along = MomentEnvelopeAlong(states, sections);
    along.shrink_to_fit();
    for (const EnvelopeValue& v : along) {
      data.Largest = std::max({data.Largest, std::fabs(v.Max), std::fabs(v.Min)});
    }
  }
}

}  // namespace

int RankOf(double value, double largest) {
  // Ranks run from 0 for the frame's largest value to ValueRanks for zero: three quarters of the
  // largest gets a quarter of ValueRanks, rounded. The clamp keeps the rank in range if a value
  // passes the largest.
  if (!(largest > 0)) return ValueRanks;
  const double share = std::fabs(value) / largest;
  return static_cast<int>(std::lround(ValueRanks * std::clamp(1 - share, 0.0, 1.0)));
}

ResultData GatherResults(const FrameModel& frame, FrameView view, const DrawnResults& results,
                         double pointsPerUnit) {
  ResultData data;
  if (view == FrameView::MomentEnvelope) {
    GatherEnvelope(frame, results, pointsPerUnit, data);
    return data;
  }
  const DrawnCounts counts = DrawnCountsOf(frame);
  data.States.resize(static_cast<std::size_t>(counts.Members) + 1);
  for (int m = 1; m <= counts.Members; ++m) {
    if (!MemberDrawn(frame, counts, m) || !(frame.MemberLength[m] > 0)) continue;
    MemberState& state = data.States[static_cast<std::size_t>(m)];
    state = DrawnState(frame, results, m);
    if (view == FrameView::Deformed) {
      for (const MemberSection& s : Stations(state, DeflectionProbes)) {
        data.Largest = std::max(data.Largest, Translation(s));
      }
    } else if (ShowsResults(view)) {
      const auto [high, low] = RangeOf(view, ExtremesOf(state));
      data.Largest = std::max({data.Largest, std::fabs(high.Value), std::fabs(low.Value)});
    }
  }
  if (view == FrameView::Deformed && data.Largest > 0) {
    const double scale = results.Style.DeflectionScale > 0 ? results.Style.DeflectionScale : 1;
    data.Magnification =
        scale * NiceBelow(DeflectionShare * FrameSize(frame, counts.Joints) / data.Largest);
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
      return "Shear forces (positive turning the member clockwise)";
    case FrameView::Axial:
      return "Axial forces (tension positive)";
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

double PerValue(const FrameLayout& layout, const ResultData& data, const PictureStyle& style) {
  if (!(data.Largest > 0)) return 0;
  const double scale = style.DiagramScale > 0 ? style.DiagramScale : 1;
  return scale * layout.Sizes.Diagram / data.Largest;
}

void DrawResultView(const FrameModel& frame, FrameView view, const FrameLayout& layout,
                    const ResultData& data, const PictureStyle& style, Sketch& sketch) {
  if (view == FrameView::Deformed) {
    DrawDeflectedShape(frame, layout, data, style, sketch);
  } else if (view == FrameView::MomentEnvelope) {
    DrawEnvelope(frame, layout, data, style, sketch);
  } else if (ShowsResults(view)) {
    DrawDiagram(frame, view, layout, data, style, sketch);
  }
}

}  // namespace kestrel
