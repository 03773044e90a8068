/*
 * Turns the loads, settlements, temperatures, springs, reactions and dimensions of a frame into
 * lines, arrows and label requests collected in one Sketch. Positions come from the FrameLayout,
 * whose page has y pointing down, so a direction in frame Y changes sign on its way to the page.
 * Loads are named by a LoadKey, and the code that ranks loads by size and the code that draws them
 * must number them alike for a filter to pick the right ones. Member loads reach drawing, ranking
 * and warnings through DrawnLoads, so a solved load case and the bare model follow the same path.
 * A drawing step usually adds its shapes first, then asks for a label with several places to try,
 * and at once fills in the label's size and origin.
 */
#include "drawing/loads_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "analysis/analysis.h"

namespace kestrel {
namespace {

// Zero counts as positive. The load and reaction code tests for a nonzero value before it asks for
// a direction.
double Sign(double x) { return x < 0 ? -1 : 1; }
double Dot(Point a, Point b) { return a.X * b.X + a.Y * b.Y; }

// The direction an inclined support holds joint j in, as a unit page vector.
Point HeldOnPage(const FrameModel& frame, int joint) {
  const DirectionCosines& n = frame.JointSupportDirection[joint];
  // The stored cosines are scaled to length one here, so they need not be exact: 3 and 4 give a
  // size of 5 and the page vector {0.6, -0.8}.
  const double size = std::hypot(static_cast<double>(n.Cos), static_cast<double>(n.Sin));
  // Written as a negated test so that a NaN takes this way out as well as a zero vector. The
  // fallback is straight up the page, as for a support that holds Y.
  if (!(size > 0)) return {0, -1};
  return {n.Cos / size, -n.Sin / size};
}

// "+20", "-10": a value with its sign.
std::string SignedText(double value) {
  // The sign is written separately from the magnitude, so a zero comes out with a plus.
  return (value < 0 ? "-" : "+") + ValueText(std::fabs(value));
}

// The sign is dropped because the arrow on the picture already shows the direction.
std::string Size(double value, const Units& units, Quantity quantity) {
  return WithUnit(ValueText(std::fabs(value)), units, quantity);
}

// The name of a load's kind in words, lower case ("uniform").
std::string KindName(const MemberLoad& load) {
  const LoadKindInfo* kind = FindLoadKind(load.LoadType);
  std::string name(kind ? kind->Name : "unknown");
  // The cast to unsigned char is needed because tolower is undefined for a negative char value.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// A null list lets every load through, whereas an empty list lets none through.
bool Keeps(const std::vector<LoadKey>* only, const LoadKey& key) {
  return only == nullptr || std::find(only->begin(), only->end(), key) != only->end();
}

// ------------------------------------------------------------------ joint loads

void DrawLoadsOfJoint(const FrameModel& frame, const FrameLayout& layout, const PictureStyle& style,
                      int j, const std::vector<LoadKey>* only, Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  // Joint loads are longer, heavier and darker than member loads, so that one
  // at the end of a distributed load is not taken for its last arrow.
  const double length = 1.4 * s.Arrow, width = 1.8 * s.Line, head = 1.3 * s.Head;
  const Point p = layout.Page(frame.JointX[j], frame.JointY[j]);
  // The three loads of a joint are independent of each other, and each gets its own arrow and
  // label.
  const JointDofs dofs = DofsOf(j);
  const double fx = frame.DofLoad[dofs.X], fy = frame.DofLoad[dofs.Y];
  const double moment = frame.DofLoad[dofs.Rotation];
  const std::string joint = "joint " + std::to_string(j);
  // The last number of a joint's key is 0 for X, 1 for Y and 2 for the moment. AllLoads numbers
  // them in the same order, and the two must change together.
  if (fx != 0 && Keeps(only, {true, j, 0})) {
    const Point d{Sign(fx), 0};
    // The tip stands on the joint and the tail is set back against the force: fx = -10 gives d =
    // {-1, 0}, so the arrow starts right of the joint and points left.
    const Point tail = p - length * d;
    AddArrow(sketch, Part::JointLoad, tail, p, JointLoadRed, width, head);
    std::string text = Size(fx, style.UnitNames, Quantity::Force);
    // Half the text's width plus a gap of 2, used to set the label beside the tail. It has to be
    // measured before the text is moved into the request.
    const double w = TextWidth(text, s.Text) / 2 + 2;
    LabelRequest& r = AskLabel(
        sketch, Part::JointLoad, std::move(text), s.Text, JointLoadRed, JointOwner(j), p,
        {tail - w * d, tail + Point{0, -0.9 * s.Text}, tail + Point{0, 0.9 * s.Text}}, RankLoad);
    // The request is completed before another AskLabel call is made, so nothing here depends on
    // the reference staying valid after that.
    r.Tip = tail;
    r.Magnitude = std::fabs(fx);
    r.Where = "load in X at " + joint;
  }
  if (fy != 0 && Keeps(only, {true, j, 1})) {
    // A positive force in Y points up the frame, which is the negative y direction on the page.
    const Point d{0, -Sign(fy)};
    const Point tail = p - length * d;
    AddArrow(sketch, Part::JointLoad, tail, p, JointLoadRed, width, head);
    std::string text = Size(fy, style.UnitNames, Quantity::Force);
    const double w = TextWidth(text, s.Text) / 2 + 2;
    // The first place is beyond the tail in line with the arrow, then to the right and to the left
    // of the tail, where half the text's width has to be cleared instead of its height.
    LabelRequest& r =
        AskLabel(sketch, Part::JointLoad, std::move(text), s.Text, JointLoadRed, JointOwner(j), p,
                 {tail - (0.9 * s.Text) * d, tail + Point{w, 0}, tail - Point{w, 0}}, RankLoad);
    r.Tip = tail;
    r.Magnitude = std::fabs(fy);
    r.Where = "load in Y at " + joint;
  }
  if (moment != 0 && Keeps(only, {true, j, 2})) {
    const double radius = 0.45 * s.Arrow;
    AddMomentArrow(sketch, Part::JointLoad, p, radius, moment > 0, JointLoadRed, width, head);
    std::string text = Size(moment, style.UnitNames, Quantity::Moment);
    const double w = TextWidth(text, s.Text) / 2 + 2;
    // The distance along x and along y to the point of the turning arrow at 45 degrees, plus room
    // for the text. With a radius of 10 and a text size of 10 it is 7.07 + 6 = 13.07.
    const double k = radius * std::numbers::sqrt2 / 2 + 0.6 * s.Text;
    LabelRequest& r =
        AskLabel(sketch, Part::JointLoad, std::move(text), s.Text, JointLoadRed, JointOwner(j), p,
                 {p + Point{k + w, -k}, p + Point{-k - w, -k}, p + Point{k + w, k}}, RankLoad);
    r.Magnitude = std::fabs(moment);
    r.Where = "moment at " + joint;
  }
}

void DrawJointLoads(const FrameModel& frame, const FrameLayout& layout, const PictureStyle& style,
                    const std::vector<LoadKey>* only, Sketch& sketch) {
  // Joints are numbered from 1, and the count itself is a valid number.
  for (int j = 1; j <= layout.Counts.Joints; ++j)
    DrawLoadsOfJoint(frame, layout, style, j, only, sketch);
}

// ------------------------------------------------------------------ member loads

struct MemberLoadDrawing {
  // The references borrow from the caller, Axes even from a local variable of DrawLoadsOfMember,
  // so a drawing must not be kept after the loop that made it.
  const FrameModel& Frame;
  const FrameLayout& Layout;
  const PictureStyle& Style;
  const MemberAxes& Axes;
  int Member = 0;
  bool OnMember = true;  // the load lies on its member
  // The member's x and y read from its left (lower) end: the side an axial
  // load is drawn on, and the order in which a label's places are tried, so
  // that neither depends on the end the member is stored from.
  Point ReadingX, ReadingY;
  // Shapes and label share this colour, so a load off its member stands out in both.
  Colour Ink() const { return OnMember ? LoadRed : WarningOrange; }
};

// A force w at distance at from end 1, positive along the page direction
// positive (the member's y, or a global axis).
void DrawPointLoad(const MemberLoadDrawing& m, Point positive, double at, double w,
                   LabelRequest*& request, Sketch& sketch) {
  const DrawingSizes& s = m.Layout.Sizes;
  // With positive = {0, -1}, a load in global Y, and w = -5 the force points down the page as {0,
  // 1}, and the tail stands above the member.
  const Point d = Sign(w) * positive;  // the direction of the force on the page
  // The distance at is in frame units and AlongMember turns it into a page point; the arrow sizes
  // around it are already page lengths.
  const Point tip = AlongMember(m.Axes, m.Layout, at, 0);
  const Point tail = tip - (1.2 * s.Arrow) * d;
  AddArrow(sketch, Part::MemberLoad, tail, tip, m.Ink(), s.Line, s.Head);
  std::string text = Size(w, m.Style.UnitNames, Quantity::Force);
  const double h = 0.9 * s.Text;
  // The request is handed back through the reference so that DrawLoadsOfMember can add the
  // magnitude and the description, which are the same for each kind of load.
  request = &AskLabel(sketch, Part::MemberLoad, std::move(text), s.Text, m.Ink(),
                      MemberOwner(m.Member), tip,
                      {tail - h * d, tail - h * d + (0.5 * s.Arrow) * m.ReadingX,
                       tail - h * d - (0.5 * s.Arrow) * m.ReadingX},
                      RankLoad);
  request->Tip = tail;
  // The side runs from the tip back toward the tail, the same side the label places were chosen
  // on.
  request->Side = -1 * d;
  request->SideKept = false;
}

void DrawAxialLoad(const MemberLoadDrawing& m, double at, double w, LabelRequest*& request,
                   Sketch& sketch) {
  const DrawingSizes& s = m.Layout.Sizes;
  // The direction comes from the stored axis, since the sign of the load refers to the end the
  // member is stored from. Only the side it is drawn on follows the reading axes.
  const Point d = Sign(w) * m.Axes.X;
  const double offset = 0.6 * s.Text;
  // The arrow is parallel to the member and would lie on top of it, so it is moved aside by 0.6 of
  // the text size.
  const Point tip = AlongMember(m.Axes, m.Layout, at, 0) + offset * m.ReadingY;
  const Point tail = tip - (0.9 * s.Arrow) * d;
  AddArrow(sketch, Part::MemberLoad, tail, tip, m.Ink(), s.Line, s.Head);
  std::string text = Size(w, m.Style.UnitNames, Quantity::Force);
  // The anchor is the loaded point on the member itself, not the tip of the arrow that was moved
  // aside.
  request = &AskLabel(sketch, Part::MemberLoad, std::move(text), s.Text, m.Ink(),
                      MemberOwner(m.Member), AlongMember(m.Axes, m.Layout, at, 0),
                      {tail - (0.5 * s.Arrow) * d + (0.9 * s.Text) * m.ReadingY,
                       tail + (1.3 * s.Text) * m.ReadingY, tail + (2.0 * s.Text) * m.ReadingY},
                      RankLoad);
  request->Tip = tail;
  request->Side = m.ReadingY;
  request->SideKept = false;
}

// "40 total, w = 2" (a uniform load) or "3 total, w = 0 to 0.6" (a triangular
// one, its intensity from nothing to its peak).
std::string DistributedText(LoadSpread spread, double w, double span, const Units& units) {
  // Equal intensity at both ends is taken as a uniform spread; otherwise the load is described as
  // running from 0 to a peak.
  const bool even = RelativeIntensity(spread, 0) == RelativeIntensity(spread, 1);
  // The greatest intensity of a spread whose relative intensity averages a
  // half (linear from 0) is twice the mean.
  const double peak = span > 0 ? (even ? 1 : 2) * std::fabs(w) / span : 0;
  const std::string intensity =
      WithUnit((even ? "" : "0 to ") + ValueText(peak), units, Quantity::Distributed);
  return Size(w, units, Quantity::Force) + " total, w = " + intensity;
}

// A distributed load of spread over start .. start + span, of sign w, its
// arrows along the page direction positive (the member's y, or a global
// axis), labelled text.
void DrawDistributedLoad(const MemberLoadDrawing& m, Point positive, LoadSpread spread,
                         double start, double span, double w, std::string text, LoadTiers& tiers,
                         LabelRequest*& request, Sketch& sketch) {
  const DrawingSizes& s = m.Layout.Sizes;
  const MemberAxes& axes = m.Axes;
  const Point d = Sign(w) * positive;
  // Loads pushing against the member's y and loads pushing along it stand on opposite faces, so
  // they are tiered separately. The tiers object is shared by the loads of one member, and
  // therefore the order in which they are drawn matters.
  const int tier = tiers.TierFor(Dot(d, axes.Y) < 0 ? 0 : 1, start, start + span);
  // Tier 0 sits on the member itself. A further tier moves out by 1.15 arrow lengths, which leaves
  // 0.15 of an arrow between the full height of one load and the base line of the next.
  const double offset = 1.15 * s.Arrow * tier;
  const double spanOnPage = m.Layout.Scale * span;
  // About one arrow for each 0.45 arrow lengths: a span of 90 on the page with arrows of 20 gives
  // 90 / 9 = 10 steps. The lower limit keeps two arrows even for a span of zero, and the upper one
  // stops a long member from filling up with them.
  const int steps = std::clamp(static_cast<int>(std::lround(spanOnPage / (0.45 * s.Arrow))), 2, 30);
  // The profile over the whole length; the arrows in the middle of each step,
  // none at the ends, where a joint load may stand.
  std::vector<Point> profile;
  // There is one more profile point than there are steps, because both ends of the load belong to
  // the outline.
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const Point base = AlongMember(axes, m.Layout, start + t * span, 0) - offset * d;
    profile.push_back(base - (s.Arrow * RelativeIntensity(spread, t)) * d);
  }
  for (int i = 0; i < steps; ++i) {
    const double t = (i + 0.5) / steps;
    const Point tip = AlongMember(axes, m.Layout, start + t * span, 0) - offset * d;
    const double height = s.Arrow * RelativeIntensity(spread, t);
    // An arrow shorter than this would be little more than its head. On a spread rising linearly
    // from 0 to 1 in 10 steps, the first one, at t = 0.05, is left out, while the outline still
    // shows the load there.
    if (height > 0.15 * s.Arrow) {
      AddArrow(sketch, Part::MemberLoad, tip - height * d, tip, m.Ink(), 0.7 * s.Line,
               0.8 * s.Head);
    }
  }
  const Point first = AlongMember(axes, m.Layout, start, 0);
  const Point last = AlongMember(axes, m.Layout, start + span, 0);
  // The line the arrows end on: the member itself, or for a load beyond
  // another one a base line tied to the member at both ends of the load.
  AddLine(sketch, Part::MemberLoad, {first - offset * d, last - offset * d}, m.Ink(), 0.5 * s.Line,
          !m.OnMember);
  // At tier 0 the base line is the member itself and needs no ties.
  if (offset > 0) {
    AddLine(sketch, Part::MemberLoad, {first, first - offset * d}, m.Ink(), 0.5 * s.Line);
    AddLine(sketch, Part::MemberLoad, {last, last - offset * d}, m.Ink(), 0.5 * s.Line);
    sketch.Lines.push_back({first, first - offset * d});
    sketch.Lines.push_back({last, last - offset * d});
  }
  // What is recorded is the straight line between the two ends of the outline, not its points in
  // between.
  sketch.Lines.push_back({profile.front(), profile.back()});
  AddLine(sketch, Part::MemberLoad, profile, m.Ink(), 0.8 * s.Line);
  // The label above the higher end of the profile, or its middle.
  const double rise = RelativeIntensity(spread, 1) - RelativeIntensity(spread, 0);
  // A fraction of the span: a load rising from start 2 over a span of 10 has its label at 2 + 0.8
  // * 10 = 10. Staying short of the very end keeps it away from what stands at the joint.
  const double peak = rise > 0 ? 0.8 : rise < 0 ? 0.2 : 0.5;
  // Clears the tiers below, the full height of the arrows and most of a line of text.
  const double reach = offset + s.Arrow + 0.9 * s.Text;
  const Point top = AlongMember(axes, m.Layout, start + peak * span, 0) - reach * d;
  // The other two places slide along the member by 0.3 of the loaded length, so they stay over the
  // load they belong to.
  const double slide = 0.3 * spanOnPage;
  request = &AskLabel(sketch, Part::MemberLoad, std::move(text), s.Text, m.Ink(),
                      MemberOwner(m.Member), AlongMember(axes, m.Layout, start + peak * span, 0),
                      {top, top + slide * m.ReadingX, top - slide * m.ReadingX}, RankLoad);
  request->Tip = AlongMember(axes, m.Layout, start + peak * span, 0) - (offset + s.Arrow) * d;
  request->Side = -1 * d;
  request->SideKept = false;
}

// "9.6 total, w = 1.2 per plan length" (a load in X or Y spread over span,
// of intensity w per length of the member or of its projection).
std::string GlobalDistributedText(const LoadKindInfo& kind, double w, double span,
                                  const DirectionCosines& direction, const Units& units) {
  const bool even = RelativeIntensity(kind.Spread, 0) == RelativeIntensity(kind.Spread, 1);
  // Unlike in DistributedText, w is an intensity here and the total is derived from it. A spread
  // rising linearly from 0 averages half its peak, hence the 0.5.
  double total = std::fabs(w) * span * (even ? 1 : 0.5);
  std::string per = " per length";
  if (kind.Measure == LoadMeasure::PerProjection) {
    const bool inX = kind.Direction == LoadDirection::GlobalX;
    // A load per projection acts on the member's extent across the load's direction: its height
    // for a load in X, its plan length for one in Y. With w = 1.2, a span of 10 and a cosine of
    // 0.8 the total is 1.2 * 10 * 0.8 = 9.6.
    total *= std::fabs(inX ? direction.Sin : direction.Cos);
    per = inX ? " per height" : " per plan length";
  }
  const std::string intensity =
      WithUnit((even ? "" : "0 to ") + ValueText(std::fabs(w)), units, Quantity::Distributed);
  return Size(total, units, Quantity::Force) + " total, w = " + intensity + per;
}

// A concentrated moment w at distance at from end 1: a turning arrow on the
// member, counter-clockwise for a positive one.
void DrawMemberMoment(const MemberLoadDrawing& m, double at, double w, LabelRequest*& request,
                      Sketch& sketch) {
  const DrawingSizes& s = m.Layout.Sizes;
  const Point p = AlongMember(m.Axes, m.Layout, at, 0);
  const double radius = 0.45 * s.Arrow;
  AddMomentArrow(sketch, Part::MemberLoad, p, radius, w > 0, m.Ink(), s.Line, s.Head);
  std::string text = Size(w, m.Style.UnitNames, Quantity::Moment);
  // The places lie straight off the member's faces, so the full radius counts here, not its part
  // at 45 degrees as for a moment on a joint.
  const double k = radius + 0.9 * s.Text;
  request = &AskLabel(
      sketch, Part::MemberLoad, std::move(text), s.Text, m.Ink(), MemberOwner(m.Member), p,
      {p + k * m.ReadingY, p - k * m.ReadingY, p + k * m.ReadingY + k * m.ReadingX}, RankLoad);
}

void DrawLoadsOfMember(const FrameModel& frame, const DrawnResults& results,
                       const FrameLayout& layout, int m, const std::vector<LoadKey>* only,
                       Sketch& sketch) {
  if (!MemberDrawn(frame, layout.Counts, m)) return;
  const MemberAxes axes = AxesOf(frame, layout, m);
  // The page length turned back into frame units, since load positions are compared with it: 300
  // on the page at a scale of 50 is 6.
  const double length = axes.Length / layout.Scale;
  // Created once per member, outside the loop, so that later loads know which places earlier ones
  // have taken.
  LoadTiers tiers;
  const std::vector<FactoredLoad> loads = DrawnLoads(frame, results, m);
  for (std::size_t n = 0; n < loads.size(); ++n) {
    const MemberLoad& load = loads[n].Load;
    const double w = loads[n].Factor * load.LoadWeight;
    // The key holds the load's position counted from 0 in the DrawnLoads list, as in AllLoads. A
    // factor of zero removes a load just as a weight of zero does.
    if (w == 0 || !Keeps(only, {false, m, static_cast<int>(n)})) continue;
    const MemberAxes reading = ReadingAxesOf(frame, layout, m);
    // Whether the load lies on its member is judged from its stored values, before start and span
    // are limited for the picture.
    const MemberLoadDrawing drawing{
        frame,     layout,   results.Style, axes, m, LoadLiesOnMember(load, frame.MemberLength[m]),
        reading.X, reading.Y};
    // A load that lies off its member is drawn off it too, within limits
    // that keep it on the picture, in the colour of a warning.
    const double start = std::clamp<double>(load.LoadStart, -0.25 * length, 1.25 * length);
    const LoadKindInfo* kind = FindLoadKind(load.LoadType);
    // Without its kind neither the direction nor the shape of the load is known, so it is passed
    // over.
    if (kind == nullptr) continue;
    // Set by the helper that draws the load. It stays null when no helper is called, and then
    // there is no label to complete.
    LabelRequest* request = nullptr;
    // A negative length becomes zero, so the helpers can rely on a span that is not negative.
    const double span = std::clamp<double>(load.LoadLength, 0, 1.5 * length);
    // The direction is settled first: the axis of the kind only has a meaning for loads given in
    // the member's own axes.
    if (kind->Direction != LoadDirection::MemberAxes) {
      // In global X or Y, whichever way the member runs.
      const Point positive = kind->Direction == LoadDirection::GlobalX ? Point{1, 0} : Point{0, -1};
      if (UsesLength(*kind)) {
        DrawDistributedLoad(
            drawing, positive, kind->Spread, start, span, w,
            GlobalDistributedText(*kind, w, span, frame.MemberDirCos[m], results.Style.UnitNames),
            tiers, request, sketch);
      } else {
        DrawPointLoad(drawing, positive, start, w, request, sketch);
      }
    } else {
      switch (kind->Axis) {
        case LoadAxis::Across:
          if (UsesLength(*kind)) {
            DrawDistributedLoad(drawing, axes.Y, kind->Spread, start, span, w,
                                DistributedText(kind->Spread, w, span, results.Style.UnitNames),
                                tiers, request, sketch);
          } else {
            DrawPointLoad(drawing, axes.Y, start, w, request, sketch);
          }
          break;
        case LoadAxis::Along:
          if (!UsesLength(*kind)) DrawAxialLoad(drawing, start, w, request, sketch);
          break;
        case LoadAxis::About:
          DrawMemberMoment(drawing, start, w, request, sketch);
          break;
      }
    }
    if (request != nullptr) {
      request->Magnitude = std::fabs(w);
      // Readers see loads numbered from 1, so the description is one higher than the number in the
      // key.
      request->Where = "member " + std::to_string(m) + ", load " + std::to_string(n + 1) + " (" +
                       KindName(load) + ")";
    }
  }
}

void DrawMemberLoads(const FrameModel& frame, const DrawnResults& results,
                     const FrameLayout& layout, const std::vector<LoadKey>* only, Sketch& sketch) {
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    DrawLoadsOfMember(frame, results, layout, m, only, sketch);
  }
}

// ------------------------------------------------------------------ supports and reactions

// Where each joint's members go, summed as unit page vectors: a support is
// drawn on the other side.
Point MembersAt(const FrameModel& frame, const FrameLayout& layout, int joint) {
  Point sum;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    // The member ends go through WholeNumber before they are compared with the joint's number.
    const long j = WholeNumber(frame.MemberEnd1[m]), k = WholeNumber(frame.MemberEnd2[m]);
    if (j != joint && k != joint) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    // A member without length has no direction to add.
    if (axes.Length == 0) continue;
    // axes.X runs from end 1 to end 2, so it leaves the joint at end 1 and is reversed at end 2.
    // Two members in one straight line through the joint cancel out, and a beam to the right with
    // a column below gives {1, 1}.
    if (j == joint) sum = sum + axes.X;
    if (k == joint) sum = sum - axes.X;
  }
  return sum;
}

void AskReactionLabel(Sketch& sketch, const DrawingSizes& s, int j, Point joint, Point tail,
                      Point along, std::string text, double value, std::string where) {
  const double w = TextWidth(text, s.Text) + 2, h = s.Text + 2;
  // Half the extent of the text's box in the direction along, plus a gap of 2. A box of 40 by 12
  // needs 22 beside a horizontal arrow but only 8 above or below a vertical one.
  const double reach = (w * std::fabs(along.X) + h * std::fabs(along.Y)) / 2 + 2;
  const Point across{along.Y, -along.X};
  // The same measure at right angles to the arrow, for the two places beside its outer end.
  const double aside = (w * std::fabs(across.X) + h * std::fabs(across.Y)) / 2 + 2;
  LabelRequest& r =
      AskLabel(sketch, Part::Reaction, std::move(text), s.Text, ReactionGreen, JointOwner(j), joint,
               {tail + reach * along, tail + aside * across, tail - aside * across}, RankReaction);
  r.Tip = tail;
  r.Magnitude = std::fabs(value);
  r.Where = std::move(where);
}

}  // namespace

// Takes the summed member directions from MembersAt and returns a unit page vector from the joint
// to where the symbol stands. In that sum a positive Y means that the members lie below the joint.
Point SupportSide(SupportKind kind, Point members) {
  const Point down{0, 1}, up{0, -1}, left{-1, 0}, right{1, 0};
  switch (kind) {
    case SupportKind::Pinned:
    case SupportKind::RollerInX:
    case SupportKind::SlidingInX:
      // These symbols belong below the joint and are turned over only when the members clearly
      // hang down. One vertical member below gives Y = 1 and turns the symbol up, but a beam
      // sloping down with Y = 0.2 leaves it below.
      return members.Y > 0.5 ? up : down;
    case SupportKind::RollerInY:
    case SupportKind::SlidingInY:
      // Members to the right put the symbol on the left. A sum of zero, as under a vertical column
      // pair, falls to the right.
      return members.X > 0 ? left : right;
    default:
      break;
  }
  // Members that cancel out, or no members at all, give no side to avoid, and the rounding left in
  // the sum must not choose one.
  if (std::hypot(members.X, members.Y) < 1e-9) return down;
  // The larger component decides and a tie goes to the vertical, so {1, 1} gives up.
  if (std::fabs(members.Y) >= std::fabs(members.X)) return members.Y > 0 ? up : down;
  return members.X > 0 ? left : right;
}

// As soon as there are states, they alone supply the loads with their factors. The model's own
// loads, each with a factor of 1, are used only when there are none.
std::vector<FactoredLoad> DrawnLoads(const FrameModel& frame, const DrawnResults& results, int m) {
  if (!results.States.empty()) {
    // States are indexed by the member number itself, and a member beyond their end counts as
    // unloaded instead of being read out of range.
    return static_cast<std::size_t>(m) < results.States.size()
               ? results.States[static_cast<std::size_t>(m)].Loads
               : std::vector<FactoredLoad>{};
  }
  std::vector<FactoredLoad> loads;
  // Loads are numbered from 1 in the model but land from 0 in the list, and the keys and label
  // numbers build on the list.
  for (int n = 1; n <= LoadTotal(frame, m); ++n) loads.push_back({MemberLoadAt(frame, m, n), 1});
  return loads;
}

LoadsShown LoadsShownOf(const FrameModel& frame, const DrawnResults& results) {
  LoadsShown shown;
  const DrawnCounts counts = DrawnCountsOf(frame);
  for (int j = 1; j <= counts.Joints; ++j) {
    const JointDofs d = DofsOf(j);
    if (frame.DofLoad[d.X] != 0 || frame.DofLoad[d.Y] != 0 || frame.DofLoad[d.Rotation] != 0) {
      shown.JointLoads = true;
    }
    // Needs a solved frame as well as a support, because there are no reactions to show before
    // that.
    if (results.Solved && SupportKindOf(frame, j) != SupportKind::None) shown.Reactions = true;
    for (const int dof : {d.X, d.Y, d.Rotation}) {
      if (frame.DofSpring[dof] != 0) shown.Springs = true;
      if (frame.DofSettlement[dof] != 0) shown.Settlements = true;
    }
  }
  for (int m = 1; m <= counts.Members; ++m) {
    if (!MemberDrawn(frame, counts, m)) continue;
    for (const FactoredLoad& l : DrawnLoads(frame, results, m)) {
      // The same test as when drawing, so a load that a factor reduces to nothing does not set a
      // flag.
      if (l.Factor * l.Load.LoadWeight == 0) continue;
      shown.MemberLoads = true;
      if (IsDistributed(WholeNumber(l.Load.LoadType))) shown.Distributed = true;
      // Uses the member length from the model, as the choice of colour in DrawLoadsOfMember does,
      // so the two agree.
      if (!LoadLiesOnMember(l.Load, frame.MemberLength[m])) shown.OffMember = true;
    }
    if (frame.MemberTempChange[m] != 0 || frame.MemberTempGradient[m] != 0) {
      shown.Temperatures = true;
    }
  }
  return shown;
}

// Yields one sentence for each load that does not lie on its member, in order of member and load.
// The positions quoted are the stored ones, not those limited for the picture.
std::vector<std::string> LoadsOffTheirMembers(const FrameModel& frame,
                                              const DrawnResults& results) {
  std::vector<std::string> texts;
  const DrawnCounts counts = DrawnCountsOf(frame);
  const Units& units = results.Style.UnitNames;
  for (int m = 1; m <= counts.Members; ++m) {
    if (!MemberDrawn(frame, counts, m)) continue;
    const std::vector<FactoredLoad> loads = DrawnLoads(frame, results, m);
    for (std::size_t n = 0; n < loads.size(); ++n) {
      const MemberLoad& l = loads[n].Load;
      // There is no test for a weight of zero here, so a load too small to be drawn can still be
      // reported.
      if (LoadLiesOnMember(l, frame.MemberLength[m])) continue;
      const LoadKindInfo* kind = FindLoadKind(l.LoadType);
      std::string where = "from " + WithUnit(ValueText(l.LoadStart), units, Quantity::Length);
      // An unknown kind is reported by its start alone, since whether its length means anything
      // depends on the kind.
      if (kind != nullptr && UsesLength(*kind)) {
        where += " over " + WithUnit(ValueText(l.LoadLength), units, Quantity::Length);
      }
      texts.push_back("Member " + std::to_string(m) + ", load " + std::to_string(n + 1) + ": " +
                      KindName(l) + " " +
                      WithUnit(ValueText(loads[n].Factor * l.LoadWeight), units, Quantity::Force) +
                      " " + where + " lies outside the member of length " +
                      WithUnit(ValueText(frame.MemberLength[m]), units, Quantity::Length) +
                      " (drawn in orange; the calculation refuses it)");
    }
  }
  return texts;
}

namespace {

// Every load the picture draws with its size.
std::vector<std::pair<double, LoadKey>> AllLoads(const FrameModel& frame,
                                                 const DrawnResults& results) {
  std::vector<std::pair<double, LoadKey>> all;
  const DrawnCounts counts = DrawnCountsOf(frame);
  for (int j = 1; j <= counts.Joints; ++j) {
    const JointDofs d = DofsOf(j);
    // The position in this array becomes the last number of the key, so the order X, Y, rotation
    // has to match the tests in DrawLoadsOfJoint.
    const int dofs[] = {d.X, d.Y, d.Rotation};
    for (int i = 0; i < 3; ++i) {
      const double v = frame.DofLoad[dofs[i]];
      if (v != 0) all.push_back({std::fabs(v), {true, j, i}});
    }
  }
  for (int m = 1; m <= counts.Members; ++m) {
    if (!MemberDrawn(frame, counts, m)) continue;
    const std::vector<FactoredLoad> loads = DrawnLoads(frame, results, m);
    for (std::size_t n = 0; n < loads.size(); ++n) {
      // The factored value decides both whether a load counts and how large it is, as it does when
      // the load is drawn.
      const double v = loads[n].Factor * loads[n].Load.LoadWeight;
      if (v != 0) all.push_back({std::fabs(v), {false, m, static_cast<int>(n)}});
    }
  }
  return all;
}

}  // namespace

std::size_t LoadCount(const FrameModel& frame, const DrawnResults& results) {
  return AllLoads(frame, results).size();
}

// Ranks by the bare number whatever the quantity, so a moment of 50 comes before a force of 40.
// The result serves as the filter passed to DrawLoads.
std::vector<LoadKey> LargestLoads(const FrameModel& frame, const DrawnResults& results,
                                  std::size_t count) {
  std::vector<std::pair<double, LoadKey>> all = AllLoads(frame, results);
  // Keeps the middle iterator of the sort inside the list when more loads are asked for than there
  // are.
  const std::size_t kept = std::min(count, all.size());
  // Only the part that is kept gets sorted: sizes 5, 20 and 10 with a count of 2 give 20 and 10.
  // The order of equal sizes is not fixed, so which of them makes the cut is open.
  std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(kept), all.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<LoadKey> keys;
  for (std::size_t i = 0; i < kept; ++i) keys.push_back(all[i].second);
  return keys;
}

void DrawJointLoadsOf(const FrameModel& frame, const FrameLayout& layout, const PictureStyle& style,
                      int joint, Sketch& sketch) {
  // The null filter means that all loads of the joint are drawn.
  DrawLoadsOfJoint(frame, layout, style, joint, nullptr, sketch);
}

void DrawMemberLoadsOf(const FrameModel& frame, const DrawnResults& results,
                       const FrameLayout& layout, int member, Sketch& sketch) {
  DrawLoadsOfMember(frame, results, layout, member, nullptr, sketch);
}

// The filter applies to joint and member loads only; settlements and temperatures are drawn
// whatever it holds.
void DrawLoads(const FrameModel& frame, const DrawnResults& results, const FrameLayout& layout,
               Sketch& sketch, const std::vector<LoadKey>* only) {
  DrawJointLoads(frame, layout, results.Style, only, sketch);
  DrawMemberLoads(frame, results, layout, only, sketch);
  DrawSettlements(frame, layout, results.Style, sketch);
  DrawTemperatures(frame, layout, sketch);
}

Point SupportFacing(const FrameModel& frame, const FrameLayout& layout, int joint) {
  const SupportKind kind = SupportKindOf(frame, joint);
  // An inclined support faces along its own direction, opposite to the one it holds the joint in,
  // so the members are not consulted.
  if (kind == SupportKind::Inclined) return -1.0 * HeldOnPage(frame, joint);
  return SupportSide(kind, MembersAt(frame, layout, joint));
}

// Direction 0 stands for X and anything else for Y. The roller that moves in Y holds X, which is
// why the names look crossed.
Point SpringFacing(const FrameModel& frame, const FrameLayout& layout, int joint, int direction) {
  // As a support holding that direction alone would face.
  return SupportSide(direction == 0 ? SupportKind::RollerInY : SupportKind::RollerInX,
                     MembersAt(frame, layout, joint));
}

void DrawSprings(const FrameModel& frame, const FrameLayout& layout, int joint, Sketch& sketch) {
  const JointDofs d = DofsOf(joint);
  const Point p = layout.Page(frame.JointX[joint], frame.JointY[joint]);
  const double size = 1.5 * layout.Sizes.Support, width = 0.8 * layout.Sizes.Line;
  for (int direction = 0; direction < 2; ++direction) {
    // Each direction has its own spring and its own side, so a joint can carry both symbols.
    if (frame.DofSpring[direction == 0 ? d.X : d.Y] == 0) continue;
    AddSpringSymbol(sketch, p, SpringFacing(frame, layout, joint, direction), size, width);
  }
  if (frame.DofSpring[d.Rotation] != 0) {
    // A rotational spring has no direction of its own and takes the side of a spring in Y.
    AddRotationalSpringSymbol(sketch, p, SpringFacing(frame, layout, joint, 1), 0.8 * size, width);
  }
}

void DrawSettlements(const FrameModel& frame, const FrameLayout& layout, const PictureStyle& style,
                     Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  for (int j = 1; j <= layout.Counts.Joints; ++j) {
    const JointDofs d = DofsOf(j);
    const double dx = frame.DofSettlement[d.X], dy = frame.DofSettlement[d.Y];
    const double turn = frame.DofSettlement[d.Rotation];
    const Point p = layout.Page(frame.JointX[j], frame.JointY[j]);
    const std::string joint = "joint " + std::to_string(j);
    // The two components are shown as one movement with one arrow and one size, while a rotation
    // is drawn separately below.
    const double size = std::hypot(dx, dy);
    if (size > 0) {
      // Beside the joint, the way the support moves.
      const Point way{dx / size, -dy / size};
      const Point across{way.Y, -way.X};
      const Point tail = p + (0.9 * s.Support) * across, tip = tail + (1.1 * s.Arrow) * way;
      // The shaft stops 0.8 of a head before the tip, and a short arrow covers the rest and
      // carries the head.
      AddLine(sketch, Part::Settlement, {tail, tip - (0.8 * s.Head) * way}, SettlementViolet,
              s.Line, true);
      AddArrow(sketch, Part::Settlement, tip - (0.8 * s.Head) * way, tip, SettlementViolet, s.Line,
               s.Head);
      std::string text = "settles " + Size(size, style.UnitNames, Quantity::Length);
      const double w = TextWidth(text, s.Text) / 2 + 2;
      LabelRequest& r = AskLabel(
          sketch, Part::Settlement, std::move(text), s.Text, SettlementViolet, JointOwner(j), p,
          {tip + (w + 1) * way, tip + (0.9 * s.Text + w) * across, tail - w * across}, RankLoad);
      r.Tip = tip;
      r.Magnitude = size;
      r.Where = "settlement at " + joint;
    }
    if (turn != 0) {
      const double radius = 0.6 * s.Arrow;
      AddMomentArrow(sketch, Part::Settlement, p, radius, turn > 0, SettlementViolet, s.Line,
                     s.Head);
      std::string text = "turned " + ValueText(std::fabs(turn));
      const double w = TextWidth(text, s.Text) / 2 + 2;
      const double k = radius * std::numbers::sqrt2 / 2 + 0.6 * s.Text;
      // Both places lie below the joint, whereas the label of a moment load at the same joint
      // tries the two places above first.
      LabelRequest& r =
          AskLabel(sketch, Part::Settlement, std::move(text), s.Text, SettlementViolet,
                   JointOwner(j), p, {p + Point{k + w, k}, p + Point{-k - w, k}}, RankLoad);
      r.Magnitude = std::fabs(turn);
      r.Where = "settlement turning " + joint;
    }
  }
}

void DrawTemperatures(const FrameModel& frame, const FrameLayout& layout, Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  for (int m = 1; m <= layout.Counts.Members; ++m) {
    if (!MemberDrawn(frame, layout.Counts, m)) continue;
    const double change = frame.MemberTempChange[m], gradient = frame.MemberTempGradient[m];
    if (change == 0 && gradient == 0) continue;
    const MemberAxes axes = AxesOf(frame, layout, m);
    const double length = axes.Length / layout.Scale;
    // The warmer face: +y for a positive gradient; a uniform change alone
    // marks both faces.
    const double gap = 0.45 * s.Text;
    std::vector<double> faces;
    // With a gradient only the warmer face is marked, even if there is a uniform change as well;
    // the text then names both.
    if (gradient > 0) faces = {1};
    if (gradient < 0) faces = {-1};
    if (gradient == 0) faces = {1, -1};
    for (const double face : faces) {
      AddLine(sketch, Part::Temperature,
              {AlongMember(axes, layout, 0.1 * length, face * gap / layout.Scale),
               AlongMember(axes, layout, 0.9 * length, face * gap / layout.Scale)},
              TemperatureMagenta, 0.8 * s.Line, true);
    }
    // A change of 20 with a gradient of -10 reads "dT +20, gradient -10"; the gradient alone drops
    // the comma and starts the text.
    std::string text = change != 0 ? "dT " + SignedText(change) : std::string();
    if (gradient != 0) text += (text.empty() ? "gradient " : ", gradient ") + SignedText(gradient);
    const MemberAxes reading = ReadingAxesOf(frame, layout, m);
    const Point mid = AlongMember(axes, layout, 0.5 * length, 0);
    const double h = gap + 0.9 * s.Text;
    LabelRequest& r = AskLabel(sketch, Part::Temperature, std::move(text), s.Text,
                               TemperatureMagenta, MemberOwner(m), mid,
                               {mid + h * reading.Y, mid - h * reading.Y,
                                mid + h * reading.Y + (0.25 * axes.Length) * reading.X},
                               RankLoad);
    // One label stands for both effects and takes the larger number as its size.
    r.Magnitude = std::max(std::fabs(change), std::fabs(gradient));
    r.Where = "temperature of member " + std::to_string(m);
  }
}

void DrawReactions(const FrameModel& frame, const FrameLayout& layout, const PictureStyle& style,
                   Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  // Reactions are stored three to a joint, so 8 joints need 24 values. With fewer, nothing is
  // drawn instead of reading past the end.
  if (frame.SupportReaction.Count() < static_cast<std::size_t>(3 * layout.Counts.Joints)) {
    return;
  }
  // Values below a millionth of the largest of their kind are rounding.
  double forces = 0, moments = 0;
  for (int j = 1; j <= layout.Counts.Joints; ++j) {
    const JointDofs d = DofsOf(j);
    forces = std::max({forces, std::fabs(static_cast<double>(frame.SupportReaction[d.X])),
                       std::fabs(static_cast<double>(frame.SupportReaction[d.Y]))});
    moments = std::max(moments, std::fabs(static_cast<double>(frame.SupportReaction[d.Rotation])));
  }
  // Forces and moments have separate limits because their numbers are not comparable. A largest
  // force of 5000 hides those up to 0.005, and if all are zero the strict comparisons below still
  // draw nothing.
  const double tiny = 1.0E-6 * forces, tinyMoment = 1.0E-6 * moments;
  const double length = 1.2 * s.Arrow, width = 1.4 * s.Line;
  for (int j = 1; j <= layout.Counts.Joints; ++j) {
    const SupportKind kind = SupportKindOf(frame, j);
    const JointDofs d = DofsOf(j);
    // A restraint's reaction, or a spring's force on the frame.
    auto held = [&frame](int dof) {
      return frame.DofRestrained[dof] != 0 || frame.DofSpring[dof] != 0;
    };
    // A joint with no support of a named kind is still handled if a spring or a single restraint
    // holds it.
    if (kind == SupportKind::None && !held(d.X) && !held(d.Y) && !held(d.Rotation)) continue;
    const Point p = layout.Page(frame.JointX[j], frame.JointY[j]);
    const Point away = SupportFacing(frame, layout, j);
    const Point across{away.Y, -away.X};
    const std::string joint = "joint " + std::to_string(j);
    if (kind == SupportKind::Inclined &&
        frame.InclinedReaction.Count() >= static_cast<std::size_t>(j)) {
      // Along the direction held, beyond the symbol.
      const double r = frame.InclinedReaction[j];
      if (std::fabs(r) > tiny) {
        // The arrow occupies the same stretch for either sign, starting 2 beyond the symbol; only
        // its head changes ends.
        const Point near = p + (s.Support + 2) * away, far = near + length * away;
        const bool toward = r > 0;  // pushes the joint along the direction held
        const Point tail = toward ? far : near, tip = toward ? near : far;
        AddArrow(sketch, Part::Reaction, tail, tip, ReactionGreen, width, s.Head);
        AskReactionLabel(sketch, s, j, p, far, away,
                         WithUnit(ValueText(std::fabs(r)), style.UnitNames, Quantity::Force), r,
                         "reaction along the inclined support at " + joint);
      }
    }
    for (const int dof : {d.X, d.Y}) {
      const double r = frame.SupportReaction[dof];
      // Written as a negated comparison so that a NaN is skipped too.
      if (!held(dof) || !(std::fabs(r) > tiny)) continue;
      const Point force = dof == d.X ? Point{Sign(r), 0} : Point{0, -Sign(r)};
      // A spring's force beyond the spring, the way it is drawn.
      const bool sprung = frame.DofRestrained[dof] == 0;
      const Point side = sprung ? SpringFacing(frame, layout, j, dof == d.X ? 0 : 1) : away;
      const Point beside{side.Y, -side.X};
      // The spring symbol is drawn at 1.5 times the support size, so its arrow has to start
      // further out.
      const double beyond = sprung ? 2.2 * s.Support + 2 : s.Support + 2;
      Point near, far;
      // For symbols facing straight along an axis the product is 1, -1 or 0. The limit of 0.5
      // matters for an inclined support, where the arrow goes beyond the symbol if the force lies
      // within 60 degrees of its axis.
      if (std::fabs(Dot(force, side)) > 0.5) {
        // Along the way the symbol faces: beyond it.
        near = p + beyond * side;
        far = near + length * side;
      } else {
        // Across it: beside its foot.
        const Point foot = p + (0.5 * s.Support) * side;
        // The arrow is moved out sideways by 1.1 support sizes, which clears the symbol's width.
        near = foot - (1.1 * s.Support) * beside;
        far = near - length * beside;
      }
      // The arrow pushes toward the joint or pulls away from it, as the force acts.
      const bool toward = Dot(force, near - far) > 0;
      const Point tail = toward ? far : near, tip = toward ? near : far;
      AddArrow(sketch, Part::Reaction, tail, tip, ReactionGreen, width, s.Head);
      // The two ends are exactly length apart, so this is a unit vector, as AskReactionLabel needs
      // for its distances.
      const Point outward = (1 / length) * (far - near);
      AskReactionLabel(sketch, s, j, p, far, outward,
                       WithUnit(ValueText(std::fabs(r)), style.UnitNames, Quantity::Force), r,
                       std::string("reaction in ") + (dof == d.X ? "X" : "Y") + " at " + joint);
    }
    const double moment = frame.SupportReaction[d.Rotation];
    if (held(d.Rotation) && std::fabs(moment) > tinyMoment) {
      // Wide enough to go around the support symbol instead of crossing it.
      const double radius = 1.6 * s.Support + 2;
      AddMomentArrow(sketch, Part::Reaction, p, radius, moment > 0, ReactionGreen, width, s.Head);
      // The point of the arc halfway between the two directions. Their sum has length sqrt 2, so
      // the factor sqrt 2 / 2 brings it back to exactly one radius from the joint.
      const Point corner = p + (radius * std::numbers::sqrt2 / 2) * (away + across);
      AskReactionLabel(sketch, s, j, p, corner, (1 / std::numbers::sqrt2) * (away + across),
                       WithUnit(ValueText(std::fabs(moment)), style.UnitNames, Quantity::Moment),
                       moment, "reaction moment at " + joint);
    }
  }
}

// ------------------------------------------------------------------ dimensions

namespace {

struct DimensionPart {
  // From is the smaller coordinate and To the larger; a single length is To - From divided by
  // Count.
  double From = 0, To = 0;  // frame coordinates
  int Count = 1;            // equal lengths in a run
};

// The parts of a chain: each length between neighbours, a run of equal
// lengths each too short for its text on the page as one part.
std::vector<DimensionPart> ChainParts(const std::vector<double>& at, double scale, double text) {
  std::vector<DimensionPart> parts;
  // Expects coordinates in rising order. Adding 1 on the left instead of subtracting on the right
  // keeps an empty list from wrapping around the unsigned size.
  for (std::size_t i = 0; i + 1 < at.size(); ++i) {
    const double length = at[i + 1] - at[i];
    const bool tooShort = scale * length < TextWidth(ValueText(length), text) + 4;
    if (tooShort && !parts.empty()) {
      DimensionPart& last = parts.back();
      // Lengths are equal if they print alike, so rounding in the coordinates does not break a
      // run. Coordinates 0, 1, 2, 3, 9 with the ones too short for their text give one part from 0
      // to 3 with a count of 3, then one from 3 to 9.
      if (ValueText((last.To - last.From) / last.Count) == ValueText(length)) {
        last.To = at[i + 1];
        ++last.Count;
        continue;
      }
    }
    parts.push_back({at[i], at[i + 1], 1});
  }
  return parts;
}

// A chain of more parts than this, its equal lengths merged, says nothing a
// reader can use (joints at scattered places): only the whole is drawn.
constexpr std::size_t MaxChainParts = 24;

std::string PartText(const DimensionPart& part, const Units& units) {
  // The mean of the run stands for each length in it. Three lengths of 1 read "3 × 1 = 3", with
  // the unit on the total only.
  const double each = (part.To - part.From) / part.Count;
  if (part.Count == 1) return WithUnit(ValueText(each), units, Quantity::Length);
  return std::to_string(part.Count) + " × " + ValueText(each) + " = " +
         WithUnit(ValueText(part.To - part.From), units, Quantity::Length);
}

// One chain along the page direction along (unit), its line through origin;
// out is the unit direction away from the frame, where its texts stand.
void DrawChain(const std::vector<DimensionPart>& parts, Point (*to)(const FrameLayout&, double),
               const FrameLayout& layout, Point line, Point along, Point out,
               const PictureStyle& style, const char* axis, Sketch& sketch) {
  const DrawingSizes& s = layout.Sizes;
  const double tick = 0.45 * s.Text;
  // Drops a frame coordinate squarely onto the chain's line. With the line through {0, 400} along
  // {1, 0}, a page point {120, 50} lands on {120, 400}. This works only if along has length one.
  auto on = [&](double v) {
    const Point p = to(layout, v);
    return line + Dot(p - line, along) * along;
  };
  // The list of parts must not be empty, since its first and last entries are read without a test.
  const Point start = on(parts.front().From), end = on(parts.back().To);
  AddLine(sketch, Part::Dimension, {start, end}, Ink, 0.5);
  sketch.Lines.push_back({start, end});
  // The sum of two perpendicular unit vectors scaled back to length one, giving the tick its slant
  // of 45 degrees.
  const Point slash = (1 / std::numbers::sqrt2) * (along + out);
  auto drawTick = [&](double v) {
    const Point p = on(v);
    AddLine(sketch, Part::Dimension, {p - tick * slash, p + tick * slash}, Ink, 0.8);
    // A thin line across the chain, reaching twice as far toward the frame as away from it.
    AddLine(sketch, Part::Dimension, {p - (1.2 * tick) * out, p + (0.6 * tick) * out}, Ink, 0.4);
  };
  drawTick(parts.front().From);
  for (const DimensionPart& part : parts) {
    const double each = (part.To - part.From) / part.Count;
    // Ticks inside a run closer than 2.5 on the page would merge into a block, so only the two
    // ends of such a run are marked.
    if (layout.Scale * each >= 2.5) {
      for (int k = 1; k < part.Count; ++k) drawTick(part.From + k * each);
    }
    drawTick(part.To);
    std::string text = PartText(part, style.UnitNames);
    const Point mid = 0.5 * (on(part.From) + on(part.To));
    const double w = TextWidth(text, s.Text) + 2, h = s.Text + 2;
    // Half the text's box measured along out. The texts are horizontal, so a chain on the left
    // needs half their width where one below needs half their height.
    const double reach = (w * std::fabs(out.X) + h * std::fabs(out.Y)) / 2 + 1.5;
    LabelRequest& r = AskLabel(sketch, Part::Dimension, text, s.Text, Ink, {}, mid,
                               {mid + reach * out, mid - reach * out}, RankDimension);
    r.Magnitude = part.To - part.From;
    r.Where = std::string("dimension in ") + axis + " from " + ValueText(part.From) + " to " +
              ValueText(part.To);
  }
}

// Only the x of the point matters: DrawChain projects it onto the line, so the y given here merely
// completes the call. AtY does the same with the roles exchanged.
Point AtX(const FrameLayout& layout, double x) { return layout.Page(x, layout.MaxY); }
Point AtY(const FrameLayout& layout, double y) { return layout.Page(layout.MinX, y); }

}  // namespace

void DrawDimensions(const FrameModel& frame, const FrameLayout& layout, const PictureStyle& style,
                    bool reactions, Sketch& sketch) {
  const int joints = layout.Counts.Joints;
  // With fewer than two joints there is no distance to measure.
  if (joints < 2) return;
  std::vector<double> xs, ys;
  double minY = HUGE_VAL;
  for (int j = 1; j <= joints; ++j) {
    xs.push_back(frame.JointX[j]);
    ys.push_back(frame.JointY[j]);
    minY = std::min(minY, static_cast<double>(frame.JointY[j]));
  }
  const DrawingSizes& s = layout.Sizes;
  const double step = DimensionStep(s);
  // Beyond the supports, and the reactions when they are drawn.
  const double around =
      (reactions ? s.Support + 1.2 * s.Arrow + 2 + 1.6 * s.Text : 2 * s.Support) + 0.6 * s.Text;
  // Below: the parts, then the whole.
  const std::vector<double> x = DistinctCoordinates(xs);
  // Two distinct coordinates guarantee at least one part, which DrawChain relies on. A frame
  // standing in one vertical line gets no chain in X.
  if (x.size() >= 2) {
    const double y = layout.Page(0, minY).Y + around;
    std::vector<DimensionPart> parts = ChainParts(x, layout.Scale, s.Text);
    // A chain of exactly 24 parts is still drawn. Beyond that the single part left covers the
    // whole, and the test further down then leaves out the second line.
    if (parts.size() > MaxChainParts) parts = {{x.front(), x.back(), 1}};
    DrawChain(parts, AtX, layout, {0, y}, {1, 0}, {0, 1}, style, "X", sketch);
    // A single part already gives the full length, so a second line would only repeat it.
    if (parts.size() > 1) {
      DrawChain({{x.front(), x.back(), 1}}, AtX, layout, {0, y + step}, {1, 0}, {0, 1}, style, "X",
                sketch);
    }
  }
  // Left: the parts, then the whole.
  const std::vector<double> y = DistinctCoordinates(ys);
  if (y.size() >= 2) {
    const double aside =
        (reactions ? 1.1 * s.Support + 1.2 * s.Arrow + 2 : 2 * s.Support) + 0.6 * s.Text;
    // Measured from the leftmost edge of the frame, with other distances than below because
    // sideways reactions take up a different room.
    const double xLine = layout.Page(layout.MinX, 0).X - aside;
    std::vector<DimensionPart> parts = ChainParts(y, layout.Scale, s.Text);
    if (parts.size() > MaxChainParts) parts = {{y.front(), y.back(), 1}};
    // The chain runs up the page, as frame Y does, with its texts to the left.
    DrawChain(parts, AtY, layout, {xLine, 0}, {0, -1}, {-1, 0}, style, "Y", sketch);
    if (parts.size() > 1) {
      // The second line moves out by ChainWidth instead of step, because here the texts lie across
      // the gap between the two lines.
      DrawChain({{y.front(), y.back(), 1}}, AtY, layout, {xLine - ChainWidth(s), 0}, {0, -1},
                {-1, 0}, style, "Y", sketch);
    }
  }
}

}  // namespace kestrel
