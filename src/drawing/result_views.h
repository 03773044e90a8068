// The result views of a solved frame: the deflected shape and the moment,
// shear and axial force diagrams along every member, from the engine's forces
// and displacements along members (analysis/member_forces.h).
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

// Label ranks of the panels: values first (0..ValueRanks, the larger values
// of a result view first), then joint numbers, then member numbers.
constexpr int ValueRanks = 100;
constexpr int RankJointNumber = 200;
constexpr int RankMemberNumber = 300;

// What a result view needs of every member, gathered once.
struct ResultData {
  std::vector<MemberState> States;  // by member, 1..Members; length 0 when not drawn
  double Largest = 0;               // the largest |value| of the view along any member
  double Magnification = 1;         // of the deflected shape
  // The moment envelope view: by member, its sections (MomentEnvelopeAlong),
  // and the names of the combinations their indices refer to.
  std::vector<std::vector<EnvelopeValue>> Envelope;
  std::vector<std::string> EnvelopeNames;
};

// Reads the frame's last results for view (not Loads), or those of results
// when it has states of its own.
ResultData GatherResults(const FrameModel& frame, FrameView view, const DrawnResults& results = {});

// The title of a result view.
std::string ResultTitle(FrameView view, const ResultData& data);

// title after the caption of results that belongs to view, if any.
std::string CaptionedTitle(FrameView view, const DrawnResults& results, std::string title);

// Draws the deflected shape or the diagram of view over the frame, with its
// extreme values as labels waiting to be placed.
void DrawResultView(const FrameModel& frame, FrameView view, const FrameLayout& layout,
                    const ResultData& data, Sketch& sketch);

}  // namespace kestrel
