// The field loop of every entry form, and the bounds each numeric field keeps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "entry/joint_screen.h"
#include "entry/member_screen.h"
#include "entry/project_screen.h"
#include "entry/structure_screen.h"
#include "entry_test_support.h"
#include "shell/progress.h"

namespace kestrel {
namespace {

using testing::Cursor;
using testing::CursorSpot;
using testing::MakeFrame;
using testing::RunsOutOfKeys;

enum class Form { Project, Structure, Adjust, Joint, Member };

// A frame every form opens with values its fields accept as they stand.
FrameModel FormFrame() {
  FrameModel frame = MakeFrame(4, 2);
  frame.ElasticModulus = 29000;
  frame.MemberEnd1[1] = 1;
  frame.MemberEnd2[1] = 2;
  // No loads counted, so that Enter on the load count moves on; load 1 is kept.
  frame.MemberLoads[1][1] = MemberLoad{1, 10, 2, 0};
  return frame;
}

void Open(Form form, FrameModel& frame, Progress& progress) {
  switch (form) {
    case Form::Project:
      ProjectScreen(frame);
      break;
    case Form::Structure:
      StructureScreen(frame, progress);
      break;
    case Form::Adjust:
      AdjustScreen(frame);
      break;
    case Form::Joint:
      JointScreen(frame, 2);
      break;
    case Form::Member:
      MemberScreen(frame, 1);
      break;
  }
}

struct FormFields {
  const char* Name;
  Form Which;
  std::vector<CursorSpot> Fields;  // field starts, in order
};

const FormFields AllForms[] = {
    {"project", Form::Project, {{9, 26}, {10, 26}, {11, 26}, {12, 26}, {13, 26}, {15, 26}}},
    {"structure", Form::Structure, {{9, 50}, {10, 50}, {11, 50}, {13, 50}}},
    {"adjust", Form::Adjust, {{10, 50}, {12, 50}}},
    {"joint",
     Form::Joint,
     {{8, 10}, {9, 10}, {8, 45}, {9, 45}, {10, 45}, {8, 62}, {9, 62}, {10, 62}}},
    {"member", Form::Member, {{7, 27}, {7, 34}, {8, 27}, {8, 34}, {10, 33}, {11, 33}, {12, 33}}},
};

struct BoundCase {
  std::string Name;
  Form Which;
  std::vector<Key> Reach;  // keys that bring the cursor to the field
  std::string Typed;
  bool Accepted;
  float Expected;  // the stored value when accepted
  std::function<float(const FrameModel&)> Stored;
};

class EntryFormTest : public testing::ScreenTest {
 protected:
  FrameModel frame = FormFrame();
  Progress progress;

  // Opens the form afresh, types the keys and returns where the cursor waits.
  CursorSpot WaitingAt(Form form, const std::vector<Key>& keys) {
    ResetScreenState();
    frame = FormFrame();
    for (const Key& key : keys) PushKey(key);
    EXPECT_TRUE(RunsOutOfKeys([&] { Open(form, frame, progress); }));
    return Cursor();
  }

  // True when the form returned after the keys.
  bool Leaves(Form form, const std::vector<Key>& keys) {
    ResetScreenState();
    frame = FormFrame();
    for (const Key& key : keys) PushKey(key);
    return !RunsOutOfKeys([&] { Open(form, frame, progress); });
  }

  // Opens the form afresh, types the case's entry into its field and checks
  // that it was stored, or refused with a beep and the old value kept.
  void ExpectBoundKept(const BoundCase& c) {
    SCOPED_TRACE(c.Name);
    ResetScreenState();
    frame = FormFrame();
    const float before = c.Stored(frame);
    for (const Key& key : c.Reach) PushKey(key);
    // Erase the value shown, type the entry and leave the field downwards; a
    // refused entry shows the old value again, which F10 then accepts.
    testing::TypeKeys(Keys::CtrlEnd, c.Typed, Keys::Down, Keys::F10, Keys::F10, Keys::F10);
    ASSERT_FALSE(RunsOutOfKeys([&] { Open(c.Which, frame, progress); }));
    if (c.Accepted) {
      EXPECT_EQ(c.Stored(frame), c.Expected);
      EXPECT_EQ(BellCount(), 0);
    } else {
      EXPECT_EQ(c.Stored(frame), before);
      EXPECT_GE(BellCount(), 1);
    }
  }
};

std::vector<Key> Repeated(Key key, int times) { return std::vector<Key>(times, key); }

TEST_F(EntryFormTest, EnterAndDownGoForwardUpGoesBackBothWrapF10Leaves) {
  for (const FormFields& form : AllForms) {
    SCOPED_TRACE(form.Name);
    const int n = static_cast<int>(form.Fields.size());
    EXPECT_EQ(WaitingAt(form.Which, {}), form.Fields[0]);
    for (int moves = 1; moves <= n; ++moves) {
      const CursorSpot next = form.Fields[static_cast<std::size_t>(moves % n)];
      EXPECT_EQ(WaitingAt(form.Which, Repeated(Keys::Enter, moves)), next) << moves << " Enter";
      EXPECT_EQ(WaitingAt(form.Which, Repeated(Keys::Down, moves)), next) << moves << " Down";
    }
    EXPECT_EQ(WaitingAt(form.Which, {Keys::Up}), form.Fields[static_cast<std::size_t>(n - 1)]);
    EXPECT_EQ(WaitingAt(form.Which, {Keys::Up, Keys::Up}),
              form.Fields[static_cast<std::size_t>(n > 2 ? n - 2 : 0)]);
    EXPECT_EQ(WaitingAt(form.Which, {Keys::Down, Keys::Up}), form.Fields[0]);
    for (int field = 1; field <= n; ++field) {
      std::vector<Key> keys = Repeated(Keys::Down, field - 1);
      keys.push_back(Keys::F10);
      EXPECT_TRUE(Leaves(form.Which, keys)) << "F10 on field " << field;
    }
  }
}

std::vector<Key> Downs(int n) { return Repeated(Keys::Down, n); }
// A field of load 1: the load count is set to 1 and Enter opens the load table.
std::vector<Key> LoadField(int field) {
  std::vector<Key> keys = Downs(6);
  keys.insert(keys.end(), {Keys::CtrlEnd, CharKey('1'), Keys::Enter});
  for (int f = 1; f < field; ++f) keys.push_back(Keys::Enter);
  return keys;
}

float MemberCountOf(const FrameModel& f) { return f.MemberCount; }
float JointCountOf(const FrameModel& f) { return f.JointCount; }
float SupportedOf(const FrameModel& f) { return f.SupportedJointCount; }
float Joint2X(const FrameModel& f) { return f.JointX[2]; }
float Joint2RestrainedY(const FrameModel& f) { return f.DofRestrained[DofsOf(2).Y]; }
float Joint2Moment(const FrameModel& f) { return f.DofLoad[DofsOf(2).Rotation]; }
float End2Of(const FrameModel& f) { return f.MemberEnd2[1]; }
float Pinned2Of(const FrameModel& f) { return f.MemberPinned[1].End2; }
float LoadCountOf(const FrameModel& f) { return f.MemberLoadCount[1]; }
float TypeOf(const FrameModel& f) { return f.MemberLoads[1][1].LoadType; }
float WeightOf(const FrameModel& f) { return f.MemberLoads[1][1].LoadWeight; }
float StartOf(const FrameModel& f) { return f.MemberLoads[1][1].LoadStart; }
float LengthOf(const FrameModel& f) { return f.MemberLoads[1][1].LoadLength; }
float ModulusOf(const FrameModel& f) { return static_cast<float>(f.ElasticModulus); }

TEST_F(EntryFormTest, EachFieldKeepsItsBounds) {
  const BoundCase cases[] = {
      {"member count 0", Form::Structure, {}, "0", true, 0, MemberCountOf},
      {"member count 32000", Form::Structure, {}, "32000", true, 32000, MemberCountOf},
      {"member count 32001", Form::Structure, {}, "32001", false, 0, MemberCountOf},
      {"member count 2.5", Form::Structure, {}, "2.5", false, 0, MemberCountOf},
      {"joint count 1", Form::Structure, Downs(1), "1", false, 0, JointCountOf},
      {"joint count 2", Form::Structure, Downs(1), "2", true, 2, JointCountOf},
      {"joint count 32000", Form::Structure, Downs(1), "32000", true, 32000, JointCountOf},
      {"supported above joints", Form::Structure, Downs(2), "5", false, 0, SupportedOf},
      {"supported 0", Form::Structure, Downs(2), "0", false, 0, SupportedOf},
      {"supported all joints", Form::Structure, Downs(2), "4", true, 4, SupportedOf},
      {"negative modulus", Form::Structure, Downs(3), "-1", false, 0, ModulusOf},
      {"modulus", Form::Structure, Downs(3), "2.9e7", true, 2.9e7f, ModulusOf},
      {"adjust: supported above joints", Form::Adjust, {}, "5", false, 0, SupportedOf},
      {"adjust: supported all joints", Form::Adjust, {}, "4", true, 4, SupportedOf},
      {"negative coordinate", Form::Joint, {}, "-3.5", true, -3.5f, Joint2X},
      {"restraint 2", Form::Joint, Downs(3), "2", false, 0, Joint2RestrainedY},
      {"restraint -1", Form::Joint, Downs(3), "-1", false, 0, Joint2RestrainedY},
      {"restraint .5", Form::Joint, Downs(3), ".5", false, 0, Joint2RestrainedY},
      {"restraint 1", Form::Joint, Downs(3), "1", true, 1, Joint2RestrainedY},
      {"negative moment", Form::Joint, Downs(7), "-250", true, -250, Joint2Moment},
      {"end joint 0", Form::Member, Downs(1), "0", false, 0, End2Of},
      {"end joint above joints", Form::Member, Downs(1), "5", false, 0, End2Of},
      {"end joint 4", Form::Member, Downs(1), "4", true, 4, End2Of},
      {"pinned 2", Form::Member, Downs(3), "2", false, 0, Pinned2Of},
      {"pinned 1", Form::Member, Downs(3), "1", true, 1, Pinned2Of},
      {"load count 8", Form::Member, Downs(6), "8", false, 0, LoadCountOf},
      {"load count 7", Form::Member, Downs(6), "7", true, 7, LoadCountOf},
      {"load type 0", Form::Member, LoadField(1), "0", false, 0, TypeOf},
      {"load type 6", Form::Member, LoadField(1), "6", false, 0, TypeOf},
      {"load type 5", Form::Member, LoadField(1), "5", true, 5, TypeOf},
      {"negative weight", Form::Member, LoadField(2), "-12.5", true, -12.5f, WeightOf},
      {"negative start", Form::Member, LoadField(3), "-1", false, 0, StartOf},
      {"start", Form::Member, LoadField(3), "2.5", true, 2.5f, StartOf},
      {"negative length", Form::Member, LoadField(4), "-1", false, 0, LengthOf},
      {"length", Form::Member, LoadField(4), "3", true, 3, LengthOf},
  };
  for (const BoundCase& c : cases) ExpectBoundKept(c);
}

// The text typed for a bound.
std::string BoundText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// The load table's Type field takes the number of every kind the dialogue
// takes, and no other; the Weight, Start and Length fields of a load of that
// kind take its bounds and nothing beyond them.
TEST_F(EntryFormTest, TheLoadTableTakesTheKindsOfTheDialogueWithinTheirBounds) {
  std::vector<BoundCase> cases;
  const int beyond = static_cast<int>(LoadKinds().size()) + 1;
  // The field is as wide as the highest type it takes: a longer number cannot be typed.
  const std::size_t width = std::to_string(HighestLoadType(LoadUse::Dialogue)).size();
  for (int type = 0; type <= beyond; ++type) {
    const LoadKindInfo* kind = FindLoadKind(static_cast<long>(type));
    const bool taken = kind != nullptr && kind->InDialogue;
    const std::string typed = std::to_string(type);
    if (typed.size() > width) continue;
    cases.push_back({"load type " + typed, Form::Member, LoadField(1), typed, taken,
                     static_cast<float>(type), TypeOf});
    if (!taken) continue;
    // Type the kind, then Enter to each field in turn.
    std::vector<Key> reach = LoadField(1);
    reach.push_back(Keys::CtrlEnd);
    for (const char c : typed) reach.push_back(CharKey(c));
    const struct {
      const char* Name;
      ValueBounds Bounds;
      std::function<float(const FrameModel&)> Stored;
    } fields[] = {{"weight", kind->Bounds.Weight, WeightOf},
                  {"start", kind->Bounds.Start, StartOf},
                  {"length", kind->Bounds.Length, LengthOf}};
    for (const auto& field : fields) {
      reach.push_back(Keys::Enter);
      const float lower = field.Bounds.Lower, upper = field.Bounds.Upper;
      const float below = lower - std::max(1.0f, std::fabs(lower));
      const float above = upper + std::max(1.0f, std::fabs(upper));
      const std::string name = std::string(kind->Name) + " " + field.Name + " ";
      cases.push_back(
          {name + "lowest", Form::Member, reach, BoundText(lower), true, lower, field.Stored});
      cases.push_back(
          {name + "highest", Form::Member, reach, BoundText(upper), true, upper, field.Stored});
      cases.push_back(
          {name + "below", Form::Member, reach, BoundText(below), false, 0, field.Stored});
      cases.push_back(
          {name + "above", Form::Member, reach, BoundText(above), false, 0, field.Stored});
    }
  }
  for (const BoundCase& c : cases) ExpectBoundKept(c);
}

}  // namespace
}  // namespace kestrel
