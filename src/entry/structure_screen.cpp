/*
 * Takes the frame-level numbers on two similar forms that treat the frame differently.
 * StructureScreen edits a local FrameSize and passes it to StartNewFrame once the field loop has
 * ended, so the frame in memory stays as it was during entry. AdjustScreen writes straight into
 * the frame and offers only the two values that do not set the size of its tables. Both print with
 * PrintValue and edit the modulus with EditModulus.
 */
#include "entry/structure_screen.h"

#include <string>

#include "core/startup.h"
#include "entry/field_loop.h"
#include "format/masks.h"
#include "format/text.h"
#include "platform/console.h"
#include "shell/screen_helpers.h"

namespace kestrel {
namespace {

constexpr int LabelColumn = 20;
constexpr int ValueColumn = 50;
// Counts go to 32000, so their fields take five characters.
constexpr int CountWidth = 5;
constexpr int ModulusWidth = 10;
constexpr float CountHigh = static_cast<float>(CountLimit);

void PrintValue(int row, float value) { PrintAt(row, ValueColumn, NumberText(value)); }

// The number field works on a float, so the double passes through a local one. It is written back
// whichever key left the field, and holds no more than a float's precision from then on.
int EditModulus(int row, double& modulus) {
  float value = static_cast<float>(modulus);
  const int exit = EditNumberAt(row, ValueColumn, value, 0, HugeValue, ModulusWidth);
  modulus = value;
  return exit;
}

}  // namespace

void StartNewFrame(FrameModel& frame, Progress& progress, const FrameSize& size) {
  // FrameCounts is given the joints first, while FrameSize lists the members first, and both
  // counts are floats, so a swap would compile unnoticed. Four joints give 3 * 4 = 12 degrees of
  // freedom.
  SizeFrame(frame, FrameCounts{size.JointCount, size.MemberCount, 3 * size.JointCount});
  // Reads the DofCount that SizeFrame has just set, so it cannot move above that call.
  frame.FreeDofCount = frame.DofCount;
  frame.SupportedJointCount = size.SupportedJointCount;
  frame.ElasticModulus = size.ElasticModulus;
  progress.FrameIncomplete = true;
  progress.JointsDescribed = false;
  progress.MembersDescribed = false;
  progress.ProgressStep = 2;
}

void StructureScreen(FrameModel& frame, Progress& progress) {
  // The entries are held here until the storage for them has been obtained.
  FrameSize size{frame.MemberCount, frame.JointCount, frame.SupportedJointCount,
                 frame.ElasticModulus};
  DrawScreenFrame();
  PrintAt(7, 2, CenterText("STRUCTURE INFORMATION", 78));
  PrintAt(9, LabelColumn, "Number of Members:");
  PrintAt(10, LabelColumn, "Number of Joints:");
  PrintAt(11, LabelColumn, "No. Supported Joints:");
  PrintAt(13, LabelColumn, "Elastic Modulus:");
  PrintValue(9, size.MemberCount);
  PrintValue(10, size.JointCount);
  PrintValue(11, size.SupportedJointCount);
  PrintValue(13, static_cast<float>(size.ElasticModulus));
  ShowEntryHelp();
  RunFieldLoop(4, [&](int field) {
    switch (field) {
      case 1:
        return EditNumberAt(9, ValueColumn, size.MemberCount, 0, CountHigh, CountWidth,
                            NumberField::Whole);
      case 2:
        return EditNumberAt(10, ValueColumn, size.JointCount, 2, CountHigh, CountWidth,
                            NumberField::Whole);
      // The upper bound is read afresh each time this field is entered: once 12 joints have been
      // accepted, it takes 1 to 12 supported joints.
      case 3:
        return EditNumberAt(11, ValueColumn, size.SupportedJointCount, 1, size.JointCount,
                            CountWidth, NumberField::Whole);
      default:
        return EditModulus(13, size.ElasticModulus);
    }
  });
  StartNewFrame(frame, progress, size);
}

void AdjustScreen(FrameModel& frame) {
  DrawScreenFrame();
  PrintAt(6, 2, CenterText("ADJUST STRUCTURE INFORMATION", 78));
  PrintAt(8, LabelColumn, "Number of Members:");
  PrintAt(9, LabelColumn, "Number of Joints:");
  PrintAt(10, LabelColumn, "No. Supported Joints:");
  PrintAt(12, LabelColumn, "Elastic Modulus:");
  PrintValue(8, frame.MemberCount);
  PrintValue(9, frame.JointCount);
  PrintValue(10, frame.SupportedJointCount);
  PrintValue(12, static_cast<float>(frame.ElasticModulus));
  // Rows 8 and 9 are for reference only; the loop below has no field for them.
  PrintAt(8, 60, "CANNOT BE ADJUSTED");
  PrintAt(9, 60, "CANNOT BE ADJUSTED");
  PrintAt(14, 6, "NOTE: Number of Members and Number of Joints MUST remain the same.");
  PrintAt(15, 6, "      If you must change them, select Describe a New Frame from the");
  PrintAt(16, 6, "      Main Menu.  Changing the number of Members or Joints requires");
  PrintAt(17, 6, "      re-initializing the frame data structures.");
  ShowEntryHelp();
  RunFieldLoop(2, [&](int field) {
    if (field == 1) {
      return EditNumberAt(10, ValueColumn, frame.SupportedJointCount, 1, frame.JointCount,
                          CountWidth, NumberField::Whole);
    }
    return EditModulus(12, frame.ElasticModulus);
  });
}

}  // namespace kestrel
