// The one step that places every label of a picture. Each label knows what it
// describes (a member or a joint) and where; it is placed where it overlaps
// no other label, support symbol or obstacle, crosses no member line, stays on
// the side of its member it belongs to, and lies nearer to its own member (or
// joint) than to any other: the nearest point of its box is nearer to its own
// than the nearest point to any other. Where no place near what it describes is free,
// it moves further away with a leader line back to it; where there is none
// either, a value is handed back to the caller, who writes it in a note, and a
// label that is not a value (a member number) is left out.
//
// The step works in whatever units the page has: points for the pictures
// cairo renders, character cells for a sketch on a terminal (TextMetrics says
// how text is measured there). It knows nothing of frames: the caller gives
// it the page positions of the members, joints and obstacles.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "drawing/scene.h"

namespace kestrel {

// A label waiting for its place.
struct LabelRequest {
  Label Text;  // Owner says whose it is; At, Anchor and Leader are set when it is placed
  Point Base;  // the place it describes on its owner: a member's section, a joint
  // Where a leader line points when the label has to move away (the tip of a
  // diagram at Base); Base when it has none of its own.
  Point Tip;
  // The side of its member the label stays on, as a unit page vector: it lies
  // wholly beyond the line through Base along the member. (0, 0): any side.
  // A side that says nothing of the value (where a load is drawn from) is only
  // where the label goes first: with SideKept false, a label moved away with a
  // leader may go round to the other side.
  Point Side;
  bool SideKept = true;
  std::vector<Point> Centres;  // its places next to what it describes, best first
  int Rank = 0;                // lower ranks are placed first
  bool Value = true;           // a value is never left out: without room it comes back
  double Magnitude = 0;        // the size of the value, to pick the largest when room is short
  std::string Where;           // what it describes, in words, for a note ("member 3 at joint 4")
  // The box is at least this many characters wide, so that labels of one kind
  // (joint numbers) take the same room whatever their text.
  int Cells = 0;
  // False for a label that goes only at its own places, never further away
  // with a leader (the joint numbers of a sketch on a terminal, where a
  // leader of dots would be taken for part of the frame).
  bool MayMove = true;
};

class LabelPlacement {
 public:
  // Labels go inside bounds; cell is the size of the cells the positions are
  // kept in (about a label's width is right: placing n labels then takes time
  // in proportion to n).
  LabelPlacement(const Box& bounds, double cell, const TextMetrics& metrics = {});

  // What labels are measured against.
  void AddMember(int number, Point a, Point b);
  void AddJoint(int number, Point at);
  // A box no label may cover (a support symbol) and a line no label may cross
  // (an arrow).
  void AddObstacle(const Box& box);
  void AddObstacleLine(Point a, Point b);
  // A label already on the picture (a title): later labels keep off it.
  void Reserve(const Box& box);

  // Places the requests in rank order, and within a rank in the order of their
  // places on the page (so that the picture does not depend on how members and
  // joints are numbered), adding each label, and each leader line as a shape,
  // to scene. Returns the values that found no place, in the same order;
  // labels that are not values and found no place are left out.
  std::vector<LabelRequest> Place(std::vector<LabelRequest> requests, Scene& scene);

  // Places one request, its places next to what it describes first, then
  // further away with a leader. With anyOwner the label need not lie nearer
  // its owner than any other (its leader says whose it is: the markers of a
  // picture too full for its values). False when it found no place.
  bool PlaceOne(LabelRequest& request, Scene& scene, bool anyOwner = false);

  const TextMetrics& Metrics() const { return metrics_; }

 private:
  struct Segment {
    Point A, B;
    int Member = 0;  // 0: an obstacle line
  };
  using Cell = std::uint64_t;
  Cell Key(long cx, long cy) const;
  template <class Visit>
  void CellsOf(const Box& box, Visit&& visit) const;
  bool Clear(const Box& box, const LabelRequest& request) const;
  bool NearestOwner(const Box& box, const LabelOwner& owner) const;
  bool Fits(const Box& box, const Box& text, const LabelRequest& request, bool anyOwner) const;
  void Put(LabelRequest& request, const Box& box, Point at, bool leader, Scene& scene);

  Box bounds_;
  double cell_;
  TextMetrics metrics_;
  LabelGrid placed_;
  std::vector<Segment> segments_;
  std::unordered_map<Cell, std::vector<std::size_t>> segmentCells_;
  std::unordered_map<int, std::size_t> memberSegment_;
  std::vector<std::pair<int, Point>> joints_;
  std::unordered_map<Cell, std::vector<std::size_t>> jointCells_;
  std::unordered_map<int, std::size_t> jointIndex_;
};

}  // namespace kestrel
