// The results menu and its four scrolling tables: joint displacements, member
// axial and shear end forces, member end moments and support reactions.
#pragma once

#include <vector>

#include "model/frame_model.h"
#include "shell/progress.h"

namespace kestrel {

// Screen rows of the table window; their difference (21) is the paging step.
constexpr int ViewFirstRow = 3;
constexpr int ViewLastRow = 24;
constexpr int ViewPage = ViewLastRow - ViewFirstRow;

// The row of the results menu that says, centred in the highlight colours,
// that the results are not current.
constexpr int StaleNoticeRow = 17;

// The results menu command: sets ProgressStep to 6, then runs the results menu
// and the view chosen from it until "Return to Main Menu". While the results
// are not current (ResultsCurrent false) the menu says so on StaleNoticeRow.
// Reads the frame's counts and result storage, never writes them. A value
// whose index lies outside its table is shown as 0; nothing outside the tables
// is read. F9 in the menu and in the views shows the sketch of the frame.
void ViewResults(const FrameModel& frame, Progress& progress);

// The joints the support reactions view lists, in order. While
// RestrainedJointCount and SupportJointList are those of a calculation on the
// storage the frame holds (a count no larger than the list and the joints,
// entries naming ascending joints 1..JointCount), they are the list. A count
// left over from an earlier calculation after a new frame or a load (the list
// was cleared) is not used: the view then lists, like the printed report, every
// joint that has at least one restraint now.
std::vector<int> ReactionJoints(const FrameModel& frame);

}  // namespace kestrel
