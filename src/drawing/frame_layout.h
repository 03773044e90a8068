// How a frame is fitted to a panel: the scale, the page position of a point of
// the frame, and the sizes of text, arrows and symbols chosen from the length
// a member takes on the page. Shared by the panels of every view.
#pragma once

#include <vector>

#include "analysis/member_forces.h"
#include "drawing/frame_picture.h"
#include "drawing/scene.h"
#include "model/frame_model.h"

namespace kestrel {

// The joints and members a picture can draw: the counts of the frame, cut to
// the storage it holds.
struct DrawnCounts {
  int Joints = 0;
  int Members = 0;
};
DrawnCounts DrawnCountsOf(const FrameModel& frame);

// Whether member m (1..counts.Members) joins two joints 1..counts.Joints.
bool MemberDrawn(const FrameModel& frame, const DrawnCounts& counts, int member);

// The smallest text on a picture, in points: what a printed drawing keeps legible.
constexpr double MinTextSize = 7;

// Sizes in points, chosen from the length of an ordinary member on the page.
struct DrawingSizes {
  double Text = 9;      // labels
  double Title = 11;    // the panel's title
  double Arrow = 24;    // length of a load arrow
  double Head = 6;      // length of an arrowhead
  double Support = 10;  // a support symbol's height
  double Hinge = 3;     // a hinge's radius
  double Line = 1.2;    // members
  double Diagram = 30;  // the largest ordinate of a diagram
};
DrawingSizes SizesFor(double memberOnPage);

// The distance between two dimension lines below the frame, and the width of
// a chain left of it with its texts.
double DimensionStep(const DrawingSizes& sizes);
double ChainWidth(const DrawingSizes& sizes);

struct FrameLayout {
  DrawnCounts Counts;
  double Scale = 1;  // points per unit of the frame's coordinates
  double MinX = 0;   // the frame's lowest X ...
  double MaxY = 0;   // ... and highest Y, drawn at Origin
  Point Origin;
  double Member = 1;  // the median length of a member on the page
  DrawingSizes Sizes;
  Box Panel;  // the whole panel
  Box Frame;  // where the drawing and its labels go: the panel below its title
  Point Page(double x, double y) const {
    return {Origin.X + Scale * (x - MinX), Origin.Y + Scale * (MaxY - y)};
  }
  FrameTransform Transform() const { return {Scale, MinX, MaxY, Origin}; }
};

// What a view draws around the frame, besides supports and labels, that the
// fitting leaves room for.
struct FitRoom {
  int StackedLoads = 0;    // tiers of distributed loads drawn one beyond the other on a member
  bool Reactions = false;  // reaction arrows beyond the supports
  int ChainsX = 0;         // chains of dimension lines below the frame
  int ChainsY = 0;         // and left of it
};

// The room of the loads view: the tiers of loads, the reactions when drawn,
// and the chains of dimensions the joints' coordinates need (one for two
// distinct values, the parts and the whole for more).
FitRoom LoadsViewRoom(const FrameModel& frame, int stackedLoads, bool reactions);

// The coordinates ascending, values within a millionth of their range of
// another merged.
std::vector<double> DistinctCoordinates(std::vector<double> values);

// The distributed loads drawn on each side of a member so far, by tier: a load
// goes into the first tier where it overlaps none, so that loads side by side
// all rest on the member and only overlapping ones are drawn one beyond the
// other. Side 0 is where loads acting in -y are drawn from.
struct LoadTiers {
  std::vector<std::vector<std::pair<double, double>>> Side[2];
  int TierFor(int side, double start, double end);
};
// The tiers the loads take on their member (the most of its two sides).
int TiersOf(const std::vector<FactoredLoad>& loads);

// Fits the frame into box, below a title line, with room around it for the
// supports, loads and labels; the frame is centred in what is left.
FrameLayout FitFrame(const FrameModel& frame, const Box& box);
FrameLayout FitFrame(const FrameModel& frame, const Box& box, const FitRoom& room);
// The room the frame's own loads take (its most distributed loads on one member).
int StackedLoadsOf(const FrameModel& frame);

// Whether a member load of the type is drawn as a distributed load.
bool IsDistributed(long loadType);

// The page directions of member m's axes: x from end 1 to end 2, y turned a
// quarter counter-clockwise from it as the frame is seen (up for a member
// drawn left to right).
struct MemberAxes {
  Point Start;  // end 1 on the page
  Point End;    // end 2
  Point X;      // unit vectors on the page
  Point Y;
  double Length = 0;  // on the page
};
MemberAxes AxesOf(const FrameModel& frame, const FrameLayout& layout, int member);

// Whether member m is drawn from its end 2: the result views read every member
// from its left end, or its lower end when it is vertical, whichever end the
// frame stores first, so that a picture does not depend on how the members
// and joints are numbered.
bool ReadFromEnd2(const FrameModel& frame, int member);
// The axes of member m read that way: x from its left (lower) end, y a
// quarter turn counter-clockwise from it (up for a beam, left for a column).
MemberAxes ReadingAxesOf(const FrameModel& frame, const FrameLayout& layout, int member);

// The page point at distance x along the member (frame units) and offset v
// points to its y side.
Point AlongMember(const MemberAxes& axes, const FrameLayout& layout, double x, double v);

}  // namespace kestrel
