// The frame-and-loads view: joint and member loads as arrows labelled with
// their size (distributed loads with their total and intensity), the
// reactions of a solved frame at its supports, and the dimension lines of its
// spans and storey heights.
#pragma once

#include <string>
#include <vector>

#include "drawing/frame_layout.h"
#include "drawing/frame_picture.h"
#include "drawing/symbols.h"
#include "model/frame_model.h"

namespace kestrel {

// Ranks of the loads view's labels among the value ranks.
constexpr int RankLoad = 0;
constexpr int RankReaction = 10;
constexpr int RankDimension = 20;

// The member loads a picture draws of member m: the frame's own, or those of
// the member's drawn state with their factors.
std::vector<FactoredLoad> DrawnLoads(const FrameModel& frame, const DrawnResults& results, int m);

// What the loads view shows, for its legend.
struct LoadsShown {
  bool JointLoads = false;
  bool MemberLoads = false;
  bool Distributed = false;
  bool OffMember = false;
  bool Reactions = false;
  bool Springs = false;
  bool Settlements = false;
  bool Temperatures = false;
};
LoadsShown LoadsShownOf(const FrameModel& frame, const DrawnResults& results);

// The loads that do not lie on their member, each in words, for the notes of
// the loads view ("Member 3, load 2: uniform 12 from 5 over 8 lies outside the
// member of length 10").
std::vector<std::string> LoadsOffTheirMembers(const FrameModel& frame, const DrawnResults& results);

// A load of the picture: a component of a joint load (Index 0 X, 1 Y, 2 the
// moment) or a member load (Index its place in DrawnLoads).
struct LoadKey {
  bool Joint = false;
  int Number = 0;
  int Index = 0;
  friend bool operator==(const LoadKey&, const LoadKey&) = default;
};

// The number of loads the loads view draws (each component of a joint load
// one), and the count largest by size, joint forces and member loads alike (a
// moment counts by its value).
std::size_t LoadCount(const FrameModel& frame, const DrawnResults& results);
std::vector<LoadKey> LargestLoads(const FrameModel& frame, const DrawnResults& results,
                                  std::size_t count);

// Draws the joint and member loads with their labels; only those of only when
// it is given (a picture too full for every load draws its largest).
void DrawLoads(const FrameModel& frame, const DrawnResults& results, const FrameLayout& layout,
               Sketch& sketch, const std::vector<LoadKey>* only = nullptr);

// The loads of joint j (1..), and those of member m (1..), as DrawLoads draws
// them: for a picture of part of a frame (the sketch of what is in view),
// whose work then grows with that part.
void DrawJointLoadsOf(const FrameModel& frame, const FrameLayout& layout, const PictureStyle& style,
                      int joint, Sketch& sketch);
void DrawMemberLoadsOf(const FrameModel& frame, const DrawnResults& results,
                       const FrameLayout& layout, int member, Sketch& sketch);

// Draws the reactions of a solved frame (SupportReaction) at its supports as
// arrows that point the way the support pushes the frame, each labelled with
// its size; a moment as a curved arrow.
void DrawReactions(const FrameModel& frame, const FrameLayout& layout, const PictureStyle& style,
                   Sketch& sketch);

// Draws the dimension lines below and left of the frame: one length between
// each two neighbouring joint coordinates, and the whole. A run of equal
// lengths too short to label one by one is labelled once ("20 × 3.5 = 70").
void DrawDimensions(const FrameModel& frame, const FrameLayout& layout, const PictureStyle& style,
                    bool reactions, Sketch& sketch);

// The page direction a support symbol at joint j faces: away from its members;
// an inclined support's against the direction it holds the joint in.
Point SupportFacing(const FrameModel& frame, const FrameLayout& layout, int joint);

// The same from the unit page vectors along the joint's members summed: a
// support that holds Y stands under the joint (over it when all its members
// hang below); one that holds X alone beside it, away from its members; a
// fixed one away from its members.
Point SupportSide(SupportKind kind, Point members);

// The page direction the spring of joint j in X (direction 0) or Y (1) is
// drawn toward: away from its members.
Point SpringFacing(const FrameModel& frame, const FrameLayout& layout, int joint, int direction);

// Draws the springs of joint j (DofSpring): a zigzag to the ground for one in
// X or Y, a spiral for one of its rotation.
void DrawSprings(const FrameModel& frame, const FrameLayout& layout, int joint, Sketch& sketch);

// Draws the settlements of a load case (DofSettlement) at their joints: a
// dashed arrow of the support's movement and its size, a dashed turning arrow
// for a rotation.
void DrawSettlements(const FrameModel& frame, const FrameLayout& layout, const PictureStyle& style,
                     Sketch& sketch);

// Draws the temperature loads of the members: a dashed line beside the member
// on its warmer face for a gradient (on both faces for a uniform change alone)
// and a label "dT +20, gradient -10" (each part only when it is not 0).
void DrawTemperatures(const FrameModel& frame, const FrameLayout& layout, Sketch& sketch);

}  // namespace kestrel
