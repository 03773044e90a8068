/*
 * Builds the lines, arrows and symbols of a picture out of plain shapes, which go into the scene
 * at once, while labels are only queued in the sketch as requests. Straight arrows also leave
 * their line in Lines, and support and spring symbols their box in Obstacles, for the placing of
 * labels later. Symbols are described in units of their size along two axes, across and away, so
 * that one description serves every direction. KeepLargestValues shortens the queue when a diagram
 * has asked for far too many values.
 */
#include "drawing/symbols.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kestrel {

namespace {

Shape Outline(Part of, std::vector<Point> points, Colour line, double width) {
  Shape shape;
  shape.Of = of;
  shape.Points = std::move(points);
  shape.Line = line;
  shape.Width = width;
  return shape;
}

}  // namespace

void AddLine(Sketch& sketch, Part of, std::vector<Point> points, Colour colour, double width,
             bool dashed) {
  Shape shape = Outline(of, std::move(points), colour, width);
  shape.Dashed = dashed;
  sketch.Into.Shapes.push_back(std::move(shape));
}

std::vector<Point> Thinned(std::vector<Point> points, double tolerance) {
  // Two points or fewer are just the ends; this also keeps front and back off an empty list.
  if (points.size() < 3) return points;
  std::vector<Point> kept = {points.front()};
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    // Measured from the last point kept, not the one before, so that small steps add up. With a
    // tolerance of 0.3, points at 0, 0.2, 0.4, 0.5 and 1 on a line leave 0, 0.4 and 1.
    const Point d = points[i] - kept.back();
    if (std::hypot(d.X, d.Y) > tolerance) kept.push_back(points[i]);
  }
  kept.push_back(points.back());
  return kept;
}

void AddPolygon(Sketch& sketch, Part of, std::vector<Point> points, Colour line, double width,
                Colour fill) {
  Shape shape = Outline(of, std::move(points), line, width);
  shape.Closed = true;
  shape.Filled = true;
  shape.Fill = fill;
  sketch.Into.Shapes.push_back(std::move(shape));
}

void AddCircle(Sketch& sketch, Part of, Point centre, double radius, Colour line, double width,
               Colour fill) {
  // A circle is stored as its centre alone plus a radius, which BoxOfShapes counts on.
  Shape shape = Outline(of, {centre}, line, width);
  shape.Radius = radius;
  shape.Closed = true;
  shape.Filled = true;
  shape.Fill = fill;
  sketch.Into.Shapes.push_back(std::move(shape));
}

namespace {

// The filled head of an arrow whose tip is at tip, pointing along unit.
void AddHead(Sketch& sketch, Part of, Point tip, Point unit, Colour colour, double head) {
  const Point side{-unit.Y, unit.X};
  const Point base = tip - head * unit;
  // The head is a triangle 0.76 of its length wide at the base, filled and without an outline, so
  // that its tip ends exactly at tip.
  AddPolygon(sketch, of, {tip, base + (0.38 * head) * side, base - (0.38 * head) * side}, colour, 0,
             colour);
}

}  // namespace

void AddArrow(Sketch& sketch, Part of, Point tail, Point tip, Colour colour, double width,
              double head) {
  const Point d = tip - tail;
  const double length = std::hypot(d.X, d.Y);
  // Without a length there is no direction to divide out. Written this way round, the test also
  // stops a NaN. Nothing is drawn or recorded then.
  if (!(length > 0)) return;
  const Point unit = (1 / length) * d;
  // A short arrow gets a smaller head so that some shaft stays visible: one 10 long asking for a
  // head of 8 gets 6.
  const double drawnHead = std::min(head, 0.6 * length);
  // The shaft ends inside the head, 0.8 of its length from the tip: for a head of 6 it stops 4.8
  // short. Its blunt end then does not show at the tip, and the overlap of 1.2 leaves no gap.
  AddLine(sketch, of, {tail, tip - (0.8 * drawnHead) * unit}, colour, width);
  AddHead(sketch, of, tip, unit, colour, drawnHead);
  sketch.Lines.push_back({tail, tip});
}

void AddMomentArrow(Sketch& sketch, Part of, Point centre, double radius, bool counterClockwise,
                    Colour colour, double width, double head) {
  // Angles as seen (counter-clockwise positive); the page's y runs downward.
  constexpr int Steps = 24;
  // The gap of the arc is at the bottom. Counter-clockwise it runs from -45 to 225 degrees,
  // clockwise from 225 back to -45.
  const double start = counterClockwise ? -0.25 * std::numbers::pi : 1.25 * std::numbers::pi;
  const double sweep = (counterClockwise ? 1 : -1) * 1.5 * std::numbers::pi;
  // radius must not be zero. A head of 5 on a radius of 10 takes 0.5 radians.
  const double headAngle = head / radius;  // the arc the head takes
  std::vector<Point> arc;
  for (int i = 0; i <= Steps; ++i) {
    // The arc stops 0.8 of the head's angle early, for the same reason as the shaft in AddArrow.
    const double a = start + (sweep - (counterClockwise ? 1 : -1) * 0.8 * headAngle) * i / Steps;
    arc.push_back(centre + Point{radius * std::cos(a), -radius * std::sin(a)});
  }
  AddLine(sketch, of, std::move(arc), colour, width);
  const double end = start + sweep;
  const Point tip = centre + Point{radius * std::cos(end), -radius * std::sin(end)};
  const double sign = counterClockwise ? 1 : -1;
  // The direction of travel at the end of the arc, with y turned for the page. Counter-clockwise,
  // at 225 degrees, it is (0.71, 0.71): right and down.
  const Point tangent{-sign * std::sin(end), -sign * std::cos(end)};
  AddHead(sketch, of, tip, tangent, colour, head);
}

namespace {

// The box around the points of the shapes from index first on.
Box BoxOfShapes(const std::vector<Shape>& shapes, std::size_t first) {
  // Starts inside out, so that the first point sets all four sides. Without any shape it would
  // stay so, which is why the callers first check that something was added.
  Box box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (std::size_t i = first; i < shapes.size(); ++i) {
    // Half the line's width counts too, and a circle's single point grows by its radius to the
    // full circle.
    const double r = shapes[i].Radius + shapes[i].Width / 2;
    for (const Point& p : shapes[i].Points) {
      box = {std::min(box.X0, p.X - r), std::min(box.Y0, p.Y - r), std::max(box.X1, p.X + r),
             std::max(box.Y1, p.Y + r)};
    }
  }
  return box;
}

void DrawSupportSymbol(Sketch& sketch, SupportKind kind, Point joint, Point away, double size,
                       double width);

}  // namespace

void AddSupportSymbol(Sketch& sketch, SupportKind kind, Point joint, Point away, double size,
                      double width) {
  // The shapes from this index on are the symbol's own, so the obstacle covers them and nothing
  // drawn earlier. SupportKind::None adds no shape and so no obstacle.
  const std::size_t first = sketch.Into.Shapes.size();
  DrawSupportSymbol(sketch, kind, joint, away, size, width);
  if (sketch.Into.Shapes.size() > first) {
    sketch.Obstacles.push_back(BoxOfShapes(sketch.Into.Shapes, first));
  }
}

namespace {

void DrawSupportSymbol(Sketch& sketch, SupportKind kind, Point joint, Point away, double size,
                       double width) {
  // With away pointing down, (0, 1), across is (1, 0), to the right. For a joint at (100, 50) and
  // a size of 10, at(0.6, 1) is then (106, 60).
  const Point across{away.Y, -away.X};
  // A point of the symbol: u across, v away from the joint, in symbol heights.
  auto at = [&](double u, double v) { return joint + (u * size) * across + (v * size) * away; };
  auto ground = [&](double v, double half) {
    AddLine(sketch, Part::Support, {at(-half, v), at(half, v)}, SupportGreen, width);
    // A half width of 0.95 gives six strokes, from -0.75 to 0.75. The 1e-9 keeps rounding from
    // dropping a stroke that falls right on the end.
    for (double u = -half + 0.2; u <= half + 1e-9; u += 0.3) {
      AddLine(sketch, Part::Support, {at(u, v), at(u - 0.25, v + 0.3)}, SupportGreen, 0.7 * width);
    }
  };
  auto triangle = [&](double v) {
    AddPolygon(sketch, Part::Support, {at(0, 0), at(-0.6, v), at(0.6, v)}, SupportGreen, width,
               White);
  };
  auto rollers = [&](double v, double spread) {
    for (double u : {-spread, spread}) {
      // Centre offset and radius are both 0.14, so a roller touches the line at v and ends at v +
      // 0.28. The ground lines below rely on it: 0.72 + 0.28 = 1.0 and 0 + 0.28 = 0.28.
      AddCircle(sketch, Part::Support, at(u, v + 0.14), 0.14 * size, SupportGreen, 0.8 * width,
                White);
    }
  };
  auto plate = [&](double half) {
    AddLine(sketch, Part::Support, {at(-half, 0), at(half, 0)}, SupportGreen, 2.5 * width);
  };
  switch (kind) {
    case SupportKind::None:
      return;
    case SupportKind::Fixed:
      plate(0.95);
      ground(0, 0.95);
      return;
    case SupportKind::Pinned:
      triangle(1);
      ground(1, 0.95);
      return;
    case SupportKind::RollerInX:
    case SupportKind::RollerInY:
    case SupportKind::Inclined:
      // The three kinds look alike here; only away, chosen by the caller, turns the symbol.
      triangle(0.72);
      rollers(0.72, 0.32);
      ground(1.0, 0.95);
      return;
    case SupportKind::SlidingInX:
    case SupportKind::SlidingInY:
      plate(0.8);
      rollers(0.0, 0.45);
      ground(0.28, 0.95);
      return;
    case SupportKind::RotationOnly: {
      // The square is centred on the joint and has no ground line, so it reaches 0.55 to every
      // side, also over the member's end.
      const double h = 0.55;
      AddPolygon(sketch, Part::Support, {at(-h, -h), at(h, -h), at(h, h), at(-h, h)}, SupportGreen,
                 width, Tint(SupportGreen, 0.15));
      AddLine(sketch, Part::Support, {at(-h, h), at(h, -h)}, SupportGreen, 0.7 * width);
      AddLine(sketch, Part::Support, {at(-h, 0), at(0, -h)}, SupportGreen, 0.7 * width);
      AddLine(sketch, Part::Support, {at(0, h), at(h, 0)}, SupportGreen, 0.7 * width);
      return;
    }
  }
}

}  // namespace

void AddSpringSymbol(Sketch& sketch, Point joint, Point away, double size, double width) {
  const std::size_t first = sketch.Into.Shapes.size();
  const Point across{away.Y, -away.X};
  auto at = [&](double u, double v) { return joint + (u * size) * across + (v * size) * away; };
  // A short lead, four zigzags, a short lead, then the ground.
  std::vector<Point> coil{at(0, 0), at(0, 0.2)};
  // The coil between 0.2 and 1.0 is cut in eight, which gives seven corners from 0.3 to 0.9,
  // alternately 0.25 to either side.
  constexpr int Turns = 8;
  for (int i = 1; i < Turns; ++i)
    coil.push_back(at(i % 2 == 0 ? -0.25 : 0.25, 0.2 + 0.8 * i / Turns));
  coil.push_back(at(0, 1.0));
  coil.push_back(at(0, 1.2));
  AddLine(sketch, Part::Support, coil, SupportGreen, width);
  AddLine(sketch, Part::Support, {at(-0.45, 1.2), at(0.45, 1.2)}, SupportGreen, width);
  for (double u = -0.35; u <= 0.45 + 1e-9; u += 0.27) {
    AddLine(sketch, Part::Support, {at(u, 1.2), at(u - 0.22, 1.45)}, SupportGreen, 0.7 * width);
  }
  if (sketch.Into.Shapes.size() > first) {
    sketch.Obstacles.push_back(BoxOfShapes(sketch.Into.Shapes, first));
  }
}

void AddRotationalSpringSymbol(Sketch& sketch, Point joint, Point away, double size, double width) {
  const std::size_t first = sketch.Into.Shapes.size();
  // Two turns out from the joint, the outer end led away to the ground.
  constexpr int Steps = 40;
  const double start = std::atan2(-away.Y, away.X);  // as seen, y up
  std::vector<Point> spiral;
  for (int i = 0; i <= Steps; ++i) {
    const double t = static_cast<double>(i) / Steps;
    // Two whole turns bring the outer end back to the direction of away, at 0.6 of size from the
    // joint. The lead then runs straight on, to the ground at 1.05.
    const double a = start + 4 * std::numbers::pi * t;
    const double r = size * (0.15 + 0.45 * t);
    spiral.push_back(joint + Point{r * std::cos(a), -r * std::sin(a)});
  }
  const Point end = spiral.back();
  const Point ground = end + (0.45 * size) * away;
  spiral.push_back(ground);
  AddLine(sketch, Part::Support, spiral, SupportGreen, width);
  const Point across{away.Y, -away.X};
  AddLine(sketch, Part::Support, {ground - (0.35 * size) * across, ground + (0.35 * size) * across},
          SupportGreen, width);
  if (sketch.Into.Shapes.size() > first) {
    sketch.Obstacles.push_back(BoxOfShapes(sketch.Into.Shapes, first));
  }
}

void KeepLargestValues(Sketch& sketch) {
  // Waiting for a clear excess saves sorting again for a few new requests: with KeepLargest at 100
  // nothing is dropped below 464 requests.
  if (sketch.KeepLargest == 0 || sketch.Labels.size() < 4 * sketch.KeepLargest + 64) return;
  // Diagram values go to the end, where they can be cut off; the other requests keep their order
  // and are never dropped.
  auto values =
      std::stable_partition(sketch.Labels.begin(), sketch.Labels.end(),
                            [](const LabelRequest& r) { return r.Text.Of != Part::Diagram; });
  const auto count = static_cast<std::size_t>(sketch.Labels.end() - values);
  if (count <= sketch.KeepLargest) return;
  // Brings the largest to the front without a full sort, so the values kept are in no set order.
  // Of 404 values with KeepLargest at 100, 304 go.
  std::nth_element(
      values, values + static_cast<std::ptrdiff_t>(sketch.KeepLargest - 1), sketch.Labels.end(),
      [](const LabelRequest& a, const LabelRequest& b) { return a.Magnitude > b.Magnitude; });
  sketch.Labels.erase(values + static_cast<std::ptrdiff_t>(sketch.KeepLargest),
                      sketch.Labels.end());
}

// The reference points into sketch.Labels, so it must be used before the next request is added or
// KeepLargestValues is called, as either can move the elements.
LabelRequest& AskLabel(Sketch& sketch, Part of, std::string text, double size, Colour ink,
                       LabelOwner owner, Point base, std::vector<Point> centres, int rank) {
  LabelRequest request;
  request.Text.Of = of;
  request.Text.Text = std::move(text);
  request.Text.Size = size;
  request.Text.Ink = ink;
  request.Text.Owner = owner;
  request.Base = base;
  request.Tip = base;
  request.Centres = std::move(centres);
  request.Rank = rank;
  sketch.Labels.push_back(std::move(request));
  return sketch.Labels.back();
}

}  // namespace kestrel
