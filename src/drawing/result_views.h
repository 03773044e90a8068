// The result views of a solved frame: the deflected shape and the moment,
// shear and axial force diagrams along every member, and the moment envelope,
// from the engine's forces and displacements along members
// (analysis/member_forces.h), every member read from its left (lower) end.
#pragma once

#include <string>
#include <vector>

#include "analysis/envelope.h"
#include "analysis/load_cases.h"
#include "analysis/member_forces.h"
#include "drawing/frame_layout.h"
#include "drawing/frame_picture.h"
#include "drawing/symbols.h"
#include "model/frame_model.h"

namespace kestrel {

// Label ranks of the panels: joint numbers first, then values (the larger
// values of a view first), then member numbers.
constexpr int RankJointNumber = -1;
constexpr int ValueRanks = 100;
constexpr int RankMemberNumber = 300;

// The rank of a value among values up to largest: 0 for the largest.
int RankOf(double value, double largest);

// What a result view needs of every member, gathered once.
struct ResultData {
  // By member, 1..Members, read from its left (lower) end (ReadFromEnd2:
  // reversed); length 0 when not drawn. Empty for the envelope.
  std::vector<MemberState> States;
  double Largest = 0;        // the largest |value| of the view along any member
  double Magnification = 1;  // of the deflected shape, the style's factor included
  // The moment envelope view: by member, its sections (MomentEnvelopeAlong),
  // read from the left end, and the names of the combinations their indices
  // refer to.
  std::vector<std::vector<EnvelopeValue>> Envelope;
  std::vector<std::string> EnvelopeNames;
};

// Reads the frame's last results for view (not Loads), or those of results
// when it has states of its own. pointsPerUnit, the scale the frame will be
// drawn at (0: not known), sets how finely the envelope is taken between its
// extremes.
ResultData GatherResults(const FrameModel& frame, FrameView view, const DrawnResults& results = {},
                         double pointsPerUnit = 0);

// The title of a result view.
std::string ResultTitle(FrameView view, const ResultData& data);

// title after the caption of results that belongs to view, if any.
std::string CaptionedTitle(FrameView view, const DrawnResults& results, std::string title);

// Page points per unit of a diagram's value: the layout's diagram size for the
// largest value, times the style's factor; 0 without values.
double PerValue(const FrameLayout& layout, const ResultData& data, const PictureStyle& style);

// Draws the deflected shape or the diagram of view over the frame, with its
// values as labels waiting to be placed (each end value, and the largest and
// smallest inside the member where they are not at its ends).
void DrawResultView(const FrameModel& frame, FrameView view, const FrameLayout& layout,
                    const ResultData& data, const PictureStyle& style, Sketch& sketch);

}  // namespace kestrel
