// The model file: what a model reads as, the text it is written as, its frames,
// and the faults it is refused for, each named by its place.
#include "modelfile/model_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "core/errors.h"
#include "persistence/frame_file.h"
#include "support/frame_tables.h"

namespace kestrel {
namespace {

// A cantilever of 6 with a post of 4 pinned at its top, two load cases, a
// combination and a group.
const std::string Base = R"({
  "format": "kestrel-model",
  "version": 1,
  "units": {"force": "kN", "length": "m"},
  "project": {"name": "Yard", "designation": "CANT"},
  "materials": {"steel": {"E": 200}},
  "sections": {"S": {"I": 2, "A": 3, "material": "steel"}},
  "joints": [
    {"joint": 1, "x": 0, "y": 0, "restraints": ["x", "y", "rotation"]},
    {"x": 6, "y": 0},
    {"x": 6, "y": 4}
  ],
  "members": [
    {"end1": 1, "end2": 2, "section": "S"},
    {"member": 2, "end1": 2, "end2": 3, "I": 1, "A": 1.5, "pinned": ["end2"]}
  ],
  "load_cases": {
    "G": {
      "joint_loads": [{"joint": 3, "x": 1}, {"joint": 3, "x": 0.5, "moment": -2}],
      "member_loads": [{"member": 1, "kind": "uniform", "total": -6, "start": 0, "length": 6}]
    },
    "Q": {"member_loads": [{"member": 2, "kind": "point", "total": 2, "start": 1}]}
  },
  "combinations": {"ULS": {"G": 1.35, "Q": 1.5}},
  "groups": {"ALL": ["ULS"]}
})";

// Base with its first `from` replaced by `to`.
std::string With(std::string_view from, std::string_view to) {
  // Works on a copy, so Base stays the same for the other tests and each faulty text differs from
  // it in one place.
  std::string text = Base;
  // Only the first match is replaced, so the order of Base decides what an edit hits: "x": 6 is
  // first found in joint 2, which is why the faults made there are reported at joints[1].x.
  const std::size_t at = text.find(from);
  // An expectation that stops the test cannot stand in a function that returns a value, so a
  // fragment Base does not hold is recorded as a failure and the unchanged text is returned.
  EXPECT_NE(at, std::string::npos) << from;
  // std::string::replace throws std::out_of_range for a position of npos, so a failed search must
  // not reach it.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Base with a second material, oak, and member 2's own section given more.
std::string TwoMaterials(std::string_view more) {
  // The outer braces are part of the searched text, so the whole materials object is replaced and
  // steel stays its first entry.
  std::string text = With(R"({"steel": {"E": 200}})", R"({"steel": {"E": 200}, "oak": {"E": 10}})");
  // Section S holds "I": 2 and "A": 3, so this text is found only in member 2, which gives its own
  // values.
  const std::string own = R"("I": 1, "A": 1.5)";
  // The addition lands straight after 1.5 and before the comma that leads to "pinned", so it must
  // bring its own leading comma or be empty. With , "material": "oak" the member names its
  // material; with an empty text it names none of the two.
  text.insert(text.find(own) + own.size(), more);
  return text;
}

// What a refused text is reported with, taken from the RunTimeError. A Code of 0 means that the
// text was read without one.
struct Refusal {
  int Code = 0;
  int Location = 0;
  std::string Detail;
};

// Turns the exception of a refused model into a value, so that a table of faults can compare code,
// place and wording in a loop. Any exception other than RunTimeError passes through to the test.
Refusal RefusalOf(std::string_view text, long long memoryLimitBytes = -1) {
  try {
    // The model read is dropped; the callers here ask only whether, and how, the text is refused.
    ReadModelText(text, memoryLimitBytes);
  } catch (const RunTimeError& e) {
    return {e.Code, e.Location, e.Detail};
  }
  // Reached only when nothing was thrown: the default members give Code 0.
  return {};
}

// Goes through Base twice: first the Model, whose lists count from 0, then the frames made from
// it, whose tables count from 1. Member 2 of the text is therefore Members[1] in the model and
// MemberPinned[2] in a frame.
TEST(ModelFile, ReadsEveryPartOfAModel) {
  const Model model = ReadModelText(Base);
  EXPECT_EQ(model.ForceUnit, "kN");
  EXPECT_EQ(model.LengthUnit, "m");
  EXPECT_EQ(model.Project.ProjectName, "Yard");
  EXPECT_EQ(model.Project.FrameDesignation, "CANT");
  EXPECT_EQ(model.Project.FirmName, DefaultFirmName);
  // The size is asserted, not expected, because the lines after it index the list; a shorter one
  // must end the test here.
  ASSERT_EQ(model.Joints.size(), 3u);
  EXPECT_EQ(model.Joints[0].Restrained, (std::array<bool, 3>{true, true, true}));
  EXPECT_EQ(model.Joints[2].Y, 4);
  ASSERT_EQ(model.Members.size(), 2u);
  EXPECT_EQ(model.Members[0].Section, 0);
  EXPECT_EQ(model.Members[0].Inertia, 2);
  EXPECT_EQ(model.Members[0].Area, 3);
  EXPECT_EQ(model.Members[1].Section, -1);
  EXPECT_EQ(model.Members[1].Material, 0);  // the only one
  EXPECT_EQ(model.Members[1].Pinned, (std::array<bool, 2>{false, true}));
  ASSERT_EQ(model.Cases.size(), 2u);
  EXPECT_EQ(model.Cases[0].JointLoads.size(), 2u);
  // Base gives this point load no length, which reads as 0; a distributed load without one is
  // refused.
  EXPECT_EQ(model.Cases[1].MemberLoads[0].Load, (MemberLoad{PointLoad, 2, 1, 0}));
  ASSERT_EQ(model.Combinations.size(), 1u);
  // A term refers to its load case by position, not by name: Q is the second case, so index 1.
  EXPECT_EQ(model.Combinations[0].Terms[1].Case, 1);
  EXPECT_EQ(model.Combinations[0].Terms[1].Factor, 1.5);
  ASSERT_EQ(model.Groups.size(), 1u);
  // Groups hold their combinations by position too: ULS is the first, so 0.
  EXPECT_EQ(model.Groups[0].Combinations, std::vector<int>{0});

  // The frames: the structure of every case, each case's own loads, the
  // joint loads on one direction summed.
  const std::vector<LoadCase> cases = LoadCasesOf(model);
  ASSERT_EQ(cases.size(), 2u);
  // A reference into cases, valid because the vector is not changed after this.
  const FrameModel& g = cases[0].Frame;
  EXPECT_EQ(cases[0].Name, "G");
  EXPECT_EQ(g.ElasticModulus, 200);
  EXPECT_EQ(g.JointCount, 3);
  // Case G loads joint 3 in x twice, and 1 + 0.5 gives 1.5. DofsOf(3).X is 3 * 3 - 2 = 7 in the
  // frame's table.
  EXPECT_EQ(g.DofLoad[DofsOf(3).X], 1.5f);
  // Only the second of the two joint loads has a moment, and it goes to the rotation of the same
  // joint.
  EXPECT_EQ(g.DofLoad[DofsOf(3).Rotation], -2);
  EXPECT_EQ(g.MemberPinned[2], (EndPair{0, 1}));
  // Already computed when the frame is handed over: from (6, 0) to (6, 4) is 4.
  EXPECT_FLOAT_EQ(g.MemberLength[2], 4);
  EXPECT_EQ(LoadTotal(g, 1), 1);
  EXPECT_EQ(LoadTotal(g, 2), 0);
  EXPECT_EQ(LoadTotal(cases[1].Frame, 2), 1);
  // G's 1.5 on this direction must not leak into Q, since each frame starts from the structure
  // alone.
  EXPECT_EQ(cases[1].Frame.DofLoad[DofsOf(3).X], 0);
  // The three support counts are filled in with the frame. Only joint 1 is restrained, in three
  // directions, which leaves 3 * 3 - 3 = 6 free.
  EXPECT_EQ(g.SupportedJointCount, 1);
  EXPECT_EQ(g.SupportRestraintCount, 3);
  EXPECT_EQ(g.FreeDofCount, 6);
  // The two frames carry different loads and still show no difference, so loads do not count as
  // structure here.
  EXPECT_TRUE(StructureDifference(g, cases[1].Frame).empty());
}

// The text a model is written as reads back as the same model, and writing
// that again gives the same text.
TEST(ModelFile, TheWrittenTextReadsBackAsTheSameModel) {
  const Model model = ReadModelText(Base);
  const std::string text = ModelText(model);
  // The text starts with version 1 although the reader takes versions up to 3, so a rise of the
  // highest version must not change what this model is written as.
  EXPECT_TRUE(text.starts_with("{\n  \"format\": \"kestrel-model\",\n  \"version\": 1,\n")) << text;
  const Model again = ReadModelText(text);
  // Comparing texts also covers what the frames do not carry, such as the names of combinations
  // and groups.
  EXPECT_EQ(ModelText(again), text);
  const std::vector<LoadCase> a = LoadCasesOf(model), b = LoadCasesOf(again);
  for (std::size_t c = 0; c < a.size(); ++c) {
    // Only the tables that describe the frame are compared; no analysis has run, so there are no
    // results yet.
    EXPECT_TRUE(testing::TablesThatDiffer(a[c].Frame, b[c].Frame, TableRole::Description).empty());
  }
}

// Every number reads as the float nearest its decimal text, and is written
// as the shortest text of that float: nothing is lost either way.
TEST(ModelFile, NumbersAreTheNearestFloatAndComeBackBitForBit) {
  // Each text takes the place of joint 2's y. Moving that joint up or down can only lengthen
  // member 1, so its load over a length of 6 still fits and the number alone is tested.
  const struct {
    const char* Text;
    float Value;
  } numbers[] = {
      {"0.1", 0.1f},
      {"16777217", 16777216.0f},  // between two floats: the even one
      {"3.4028234e38", FLT_MAX},
      {"1e-45", 1.4e-45f},  // the smallest subnormal
      {"1e-50", 0.0f},      // below any float
      {"-0.0", -0.0f},
      {"-1e-400", -0.0f},                            // below any double
      {"1.00000017881393432617187499", 1.0000001f},  // not the double's rounding
      {"123456789012345678901234567890", 1.2345679e29f},
  };
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.Text);
    // Read once through RefusalOf, so that a number wrongly refused shows the reader's message;
    // the assertion then keeps the plain read below from throwing.
    const Refusal refusal =
        RefusalOf(With("\"x\": 6, \"y\": 0", "\"x\": 6, \"y\": " + std::string(n.Text)));
    ASSERT_EQ(refusal.Code, 0) << refusal.Detail;
    const Model model =
        ReadModelText(With("\"x\": 6, \"y\": 0", "\"x\": 6, \"y\": " + std::string(n.Text)));
    const float y = model.Joints[1].Y;
    // Compared as bits because -0.0 == 0.0 holds, and a lost sign would go unnoticed.
    EXPECT_EQ(std::memcmp(&y, &n.Value, sizeof y), 0) << y;
    // The second half of the promise: the written decimal text must lead back to the same bits.
    const Model again = ReadModelText(ModelText(model));
    const float back = again.Joints[1].Y;
    EXPECT_EQ(std::memcmp(&back, &y, sizeof y), 0) << ModelText(model);
  }
  // The modulus and the factors are double precision.
  const Model model = ReadModelText(With("\"E\": 200", "\"E\": 0.1"));
  // Exact equality is meant: 0.1 taken through a float becomes about 0.10000000149 as a double and
  // would fail here.
  EXPECT_EQ(model.Materials[0].E, 0.1);
  EXPECT_EQ(ReadModelText(ModelText(model)).Materials[0].E, 0.1);
}

// A member takes any number of loads, each case its own, into its frame.
TEST(ModelFile, AMemberTakesAnyNumberOfLoads) {
  // Builds 25 point loads on member 1 at steps of 0.25, from 0 to 24 * 0.25 = 6. The last one sits
  // exactly on the far end of the member, which is allowed.
  std::string loads;
  for (int k = 0; k < 25; ++k) {
    // The separator goes before each load but the first. std::to_string writes six decimals, which
    // holds multiples of 0.25 exactly.
    loads += std::string(k == 0 ? "" : ", ") +
             R"({"member": 1, "kind": "point", "total": -1, "start": )" + std::to_string(k * 0.25) +
             "}";
  }
  // The new loads go in front of Q's own load on member 2, hence the closing comma.
  const Model model = ReadModelText(
      With(R"("Q": {"member_loads": [)", R"("Q": {"member_loads": [)" + loads + ", "));
  const std::vector<LoadCase> cases = LoadCasesOf(model);
  const FrameModel& q = cases[1].Frame;
  // Ten loads fill the member's slots and 15 go beyond them; LoadTotal counts both. Asserted
  // because load 25 is read next.
  ASSERT_EQ(LoadTotal(q, 1), 25);
  // Loads are numbered from 1, so load 25 is the one made with k = 24, at 24 * 0.25 = 6.
  EXPECT_EQ(MemberLoadAt(q, 1, 25).LoadStart, 6);
  EXPECT_EQ(LoadTotal(q, 2), 1);
  // The limit of ten belongs to the frame file alone: the same frame is analysed below with all
  // its loads.
  EXPECT_EQ(FrameFileMisfit(model),
            "load case Q: member 1 carries 25 loads; a frame file holds at most 10 on a member");
  // A copy, because the analysis writes its results into the frame and q is const.
  FrameModel frame = q;
  const AnalysisOutcome outcome = AnalyseFrame(frame);
  ASSERT_EQ(outcome.Status, AnalysisStatus::Solved);
  // Member 1 is horizontal, so its 25 loads of -1 add up to -25 in y. Member 2 is vertical and its
  // load acts across it, in x, which is the 0 in the sum.
  EXPECT_NEAR(outcome.Diagnostics.MemberLoads.Y, -25 + 0, 1e-9);
}

// FrameFileMisfit answers with a text: empty when a frame file can hold the model, otherwise the
// reason, with the remedy where there is one.
TEST(ModelFile, FrameFilesCannotHoldEveryModel) {
  EXPECT_EQ(FrameFileMisfit(ReadModelText(Base)), "");
  // The model itself is valid with its ends given as 3 and 2, since it is read without a refusal;
  // only the frame file asks for the lower joint first.
  EXPECT_EQ(
      FrameFileMisfit(ReadModelText(With(R"("end1": 2, "end2": 3)", R"("end1": 3, "end2": 2)"))),
      "member 2 runs from joint 3 to joint 2; a frame file holds a member from its "
      "lower-numbered joint (give it end1 2 and end2 3, its loads measured from joint 2)");
  Model large = ReadModelText(Base);
  // One joint above the limit of 32000. The joints are added to the model in memory and belong to
  // no member, so the count alone must give the answer.
  large.Joints.resize(32001, ModelJoint{});
  EXPECT_EQ(FrameFileMisfit(large), "the model has 32001 joints; a frame file holds at most 32000");
}

// Nothing is read of a model refused, whatever its fault; each fault names its
// place, what is wrong and what is allowed.
TEST(ModelFile, AFaultyModelIsRefusedNamingThePlaceOfItsFault) {
  // One row for each fault. Most rows change a single fragment of Base, so the fault named must be
  // the one put in and not a consequence of another.
  const struct {
    const char* Name;
    std::string Text;
    // The kind of fault: a text that stops too soon, a number too large and any other wrong
    // content have codes of their own in these rows.
    int Code;
    // Tells apart faults that share a code, such as broken syntax, an unknown key, a wrong type
    // and a name that does not exist.
    int Location;
    // The full message, compared word for word. An empty text leaves the wording unchecked for
    // that row, as for the number of 401 digits.
    std::string Detail;
  } cases[] = {
      {"empty", "  \n", ErrInputPastEnd, LocModelSyntax, "the file holds no model: it is empty"},
      {"not JSON", With("\"version\": 1,", "\"version\": 1,,"), ErrInvalidArgument, LocModelSyntax,
       "the model: not JSON at line 3, column 16: unexpected ','; expected string literal"},
      {"cut short", Base.substr(0, Base.find("\"members\"") + 20), ErrInputPastEnd, LocModelSyntax,
       "members[0]: the text ends at line 14, column 8 before the model does: it is cut short"},
      {"NaN", With("\"x\": 6", "\"x\": NaN"), ErrInvalidArgument, LocModelSyntax,
       "joints[1].x: not JSON at line 10, column 11: invalid literal; last read: '\"x\": N'"},
      {"an array", "[1, 2]", ErrInvalidArgument, LocModelFormat,
       "the model: the text holds an array, not a model (a JSON object that starts with "
       "\"format\": \"kestrel-model\")"},
      {"another format", With("kestrel-model", "kestrel-modle"), ErrInvalidArgument, LocModelFormat,
       "format: the string \"kestrel-modle\" is not \"kestrel-model\""},
      {"a later version", With("\"version\": 1", "\"version\": 4"), ErrInvalidArgument,
       LocModelFormat,
       "version: version 4 is newer than this program reads (version 3 and earlier)"},
      {"format not first",
       With("\"version\": 1,", "\"units\": {\"force\": \"kN\", \"length\": \"m\"},"),
       ErrInvalidArgument, LocModelFormat,
       "the model: a model starts with \"format\": \"kestrel-model\" and \"version\": 3, and this "
       "one starts with format"},
      // The units take the names --units takes.
      {"a unit with a blank", With("\"force\": \"kN\"", "\"force\": \"k N\""), ErrInvalidArgument,
       LocModelValue,
       "units.force: the force unit \"k N\" may hold only letters, then letters, digits, \".\" "
       "and \"_\", such as kN or m"},
      {"a unit too long", With("\"length\": \"m\"", "\"length\": \"millimetre_10\""),
       ErrInvalidArgument, LocModelValue,
       "units.length: the length unit \"millimetre_10\" is longer than 12 characters, such as kN "
       "or m"},
      {"a unit of a comma", With("\"length\": \"m\"", "\"length\": \"m,s\""), ErrInvalidArgument,
       LocModelValue,
       "units.length: the length unit \"m,s\" may hold only letters, then letters, digits, \".\" "
       "and \"_\", such as kN or m"},
      {"unknown key", With("\"sections\"", "\"sectoins\""), ErrInvalidArgument, LocModelKey,
       "sectoins: unknown key; did you mean sections? (a model has format, version, units, "
       "project, materials, sections, joints, members, load_cases, combinations, groups and "
       "frame_file)"},
      {"unknown key of a member", With("\"section\": \"S\"", "\"sectoin\": \"S\""),
       ErrInvalidArgument, LocModelKey,
       "members[0].sectoin: unknown key; did you mean section? (a member has member, end1, end2, "
       "pinned, section, I, A, material and frame_file)"},
      {"unknown key, nothing near", With("\"x\": 6", "\"colour\": \"red\", \"x\": 6"),
       ErrInvalidArgument, LocModelKey,
       "joints[1].colour: unknown key (a joint has joint, x, y and restraints)"},
      {"a key twice", With("\"x\": 6", "\"x\": 6, \"x\": 7"), ErrInvalidArgument, LocModelKey,
       "joints[1].x: given twice"},
      {"a name twice", With("\"Q\": {", "\"G\": {"), ErrInvalidArgument, LocModelName,
       "load_cases.G: the name is given twice"},
      {"a key missing", With("\"end1\": 1, \"end2\": 2,", "\"end1\": 1,"), ErrInvalidArgument,
       LocModelKey, "members[0]: end2 is missing (a member has end1 and end2)"},
      {"a string for a number", With("\"x\": 6", "\"x\": \"6\""), ErrInvalidArgument, LocModelType,
       "joints[1].x: a number, not the string \"6\""},
      {"a number for an object", With("{\"x\": 6, \"y\": 0}", "7"), ErrInvalidArgument,
       LocModelType, "joints[1]: a joint is an object, not the number 7"},
      {"huge", With("\"x\": 6", "\"x\": 1e39"), ErrOverflow, LocModelValue,
       "joints[1].x: 1e39 lies beyond single precision (a number of a model is at most "
       "3.4028235e+38 in size)"},
      {"beyond double", With("\"x\": 6", "\"x\": -1e400"), ErrOverflow, LocModelValue,
       "joints[1].x: -1e400 lies beyond single precision (a number of a model is at most "
       "3.4028235e+38 in size)"},
      {"400 digits", With("\"x\": 6", "\"x\": 1" + std::string(400, '0')), ErrOverflow,
       LocModelValue, ""},
      {"loads that add up beyond",
       With(R"({"joint": 3, "x": 1}, {"joint": 3, "x": 0.5,)",
            R"({"joint": 3, "x": 3e38}, {"joint": 3, "x": 3e38,)"),
       ErrOverflow, LocModelValue,
       "load_cases.G.joint_loads[1]: the loads on joint 3 in x add up to beyond single precision"},
      {"not a joint", With("\"joint\": 3, \"x\": 1", "\"joint\": 4, \"x\": 1"), ErrInvalidArgument,
       LocModelValue, "load_cases.G.joint_loads[0].joint: 4 is not a joint (joints are 1..3)"},
      {"not a member", With("\"member\": 2, \"kind\"", "\"member\": 3, \"kind\""),
       ErrInvalidArgument, LocModelValue,
       "load_cases.Q.member_loads[0].member: 3 is not a member (members are 1..2)"},
      {"a joint number not whole", With("\"end1\": 1,", "\"end1\": 1.5,"), ErrInvalidArgument,
       LocModelValue, "members[0].end1: 1.5 is not a joint (joints are 1..3)"},
      {"a joint's own number", With("{\"x\": 6, \"y\": 0}", "{\"joint\": 5, \"x\": 6, \"y\": 0}"),
       ErrInvalidArgument, LocModelValue,
       "joints[1].joint: 5 is not this joint's number 2 (joints are numbered in order from 1)"},
      {"a load beyond its member",
       With("\"start\": 0, \"length\": 6", "\"start\": 7.5, \"length\": 6"), ErrInvalidArgument,
       LocModelValue,
       "load_cases.G.member_loads[0].start: 7.5 lies beyond the length 6 of member 1 (measured "
       "from joint 1)"},
      {"a load running past its member",
       With("\"start\": 0, \"length\": 6", "\"start\": 2, \"length\": 5"), ErrInvalidArgument,
       LocModelValue,
       "load_cases.G.member_loads[0].length: the load runs from 2 to 7, beyond the length 6 of "
       "member 1 (measured from joint 1)"},
      {"a distributed load without its length", With(", \"length\": 6}", "}"), ErrInvalidArgument,
       LocModelKey,
       "load_cases.G.member_loads[0]: length is missing (a distributed load has the length it "
       "covers)"},
      {"a kind of no load", With("\"point\"", "\"pont\""), ErrInvalidArgument, LocModelValue,
       "load_cases.Q.member_loads[0].kind: the string \"pont\" is not a kind of load (the kinds "
       "are none, point, uniform, increasing_to_end2, increasing_to_end1, axial)"},
      {"a joint load of nothing", With("{\"joint\": 3, \"x\": 1}", "{\"joint\": 3}"),
       ErrInvalidArgument, LocModelValue,
       "load_cases.G.joint_loads[0]: no load; a joint load has x, y or moment"},
      {"a restraint of no direction", With("\"rotation\"]", "\"z\"]"), ErrInvalidArgument,
       LocModelValue, "joints[0].restraints[2]: the string \"z\" is not one of x, y and rotation"},
      {"a member on one joint", With("\"end1\": 1, \"end2\": 2", "\"end1\": 1, \"end2\": 1"),
       ErrInvalidArgument, LocModelValue,
       "members[0].end2: member 1 ends at joint 1 at both ends; a member joins two joints"},
      {"a member of no length", With("{\"x\": 6, \"y\": 4}", "{\"x\": 6, \"y\": 0}"),
       ErrInvalidArgument, LocModelValue,
       "members[1]: member 2 has no length: joints 2 and 3 lie at one place (6, 0)"},
      {"no section of the name", With("\"section\": \"S\"", "\"section\": \"T\""),
       ErrInvalidArgument, LocModelName,
       "members[0].section: the string \"T\" is not a section (the sections are S)"},
      {"a section and I", With("\"section\": \"S\"", "\"section\": \"S\", \"I\": 4"),
       ErrInvalidArgument, LocModelValue,
       "members[0].I: a member has a section or its own I and A, not both"},
      {"a negative inertia", With("\"I\": 1,", "\"I\": -1,"), ErrInvalidArgument, LocModelValue,
       "members[1].I: -1 is negative; a moment of inertia is 0 or more"},
      {"no modulus", With("\"E\": 200", "\"E\": 0"), ErrInvalidArgument, LocModelValue,
       "materials.steel.E: 0 is not a modulus of elasticity (more than 0)"},
      {"two moduli", TwoMaterials(", \"material\": \"oak\""), ErrInvalidArgument, LocModelValue,
       "members[1]: its material oak has E 10, but member 1's steel has E 200; version 3 takes "
       "one modulus for the whole frame"},
      {"which material", TwoMaterials(""), ErrInvalidArgument, LocModelValue,
       "members[1]: no material; the model has 2 (steel, oak): name one with material"},
      {"no case of the name", With("\"Q\": 1.5}", "\"R\": 1.5}"), ErrInvalidArgument, LocModelName,
       "combinations.ULS.R: \"R\" is not a load case (the load cases are G, Q)"},
      {"no combination of the name", With("[\"ULS\"]", "[\"SLS\"]"), ErrInvalidArgument,
       LocModelName,
       "groups.ALL[0]: the string \"SLS\" is not a combination (the combinations are ULS)"},
      {"a combination named as a case", With("\"ULS\": {", "\"G\": {"), ErrInvalidArgument,
       LocModelName,
       "combinations.G: the name of a load case; a combination has a name of its own"},
      {"a load case name", With("\"Q\": {", "\"1Q\": {"), ErrInvalidArgument, LocModelName,
       "load_cases[\"1Q\"]: a load case's name is a letter or \"_\" followed by letters, digits "
       "and \"_\" (at most 64)"},
      {"a control character", With("\"Yard\"", "\"Ya\\u001b[31mrd\""), ErrInvalidArgument,
       LocModelValue,
       "project.name: a text without control characters, not the string \"Ya\\u001B[31mrd\""},
      {"a key with a control character", With("\"x\": 6", "\"\\u001b\": 6"), ErrInvalidArgument,
       LocModelKey, ""},
      {"one joint",
       With(R"(,
    {"x": 6, "y": 0},
    {"x": 6, "y": 4})",
            ""),
       ErrInvalidArgument, LocModelValue, "joints: 1 joint; a model has 2 to 16777216"},
      {"nested deeply", std::string(40, '[') + std::string(40, ']'), ErrInvalidArgument,
       LocModelSyntax, ""},
  };
  // Expectations, not assertions, are used in the loop, so one wrong row does not hide the rows
  // after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Refusal refusal = RefusalOf(c.Text);
    EXPECT_EQ(refusal.Code, c.Code);
    EXPECT_EQ(refusal.Location, c.Location);
    if (!c.Detail.empty()) {
      EXPECT_EQ(refusal.Detail, c.Detail);
    }
    EXPECT_EQ(refusal.Detail.find('\x1b'), std::string::npos) << "a control character shown";
  }
}

// A text cut anywhere is refused, never read in part.
TEST(ModelFile, EveryPrefixOfAModelIsRefused) {
  // Starts with the empty text. A cut may fall inside a word, a number or between two parts, so
  // only the refusal itself is required, not a certain code.
  for (std::size_t size = 0; size < Base.size() - 1; ++size) {
    // The prefix is a view into Base, so no text is copied for each size.
    const Refusal refusal = RefusalOf(std::string_view(Base).substr(0, size));
    EXPECT_NE(refusal.Code, 0) << size;
  }
}

// The memory check of error 7: a model, or its frames, larger than the memory
// available is refused before it takes it.
TEST(ModelFile, AModelLargerThanTheMemoryAvailableIsRefused) {
  std::string joints;
  // Each joint has an x of its own at y = 1, and none belongs to a member, which the reader
  // accepts.
  for (int j = 0; j < 20000; ++j) joints += ", {\"x\": " + std::to_string(j) + ", \"y\": 1}";
  // The joints follow joint 3, so the model has 20003 of them.
  const std::string text = With("{\"x\": 6, \"y\": 4}", "{\"x\": 6, \"y\": 4}" + joints);
  // Without a limit the same text is read, which shows that the refusal below comes from the limit
  // and not from a fault in the text.
  EXPECT_EQ(RefusalOf(text).Code, 0);
  // The text alone is over 400000 characters long, well above the 100000 bytes allowed.
  const Refusal refusal = RefusalOf(text, 100000);
  EXPECT_EQ(refusal.Code, ErrOutOfMemory);
  EXPECT_EQ(refusal.Location, LocModelStorage);

  const Model model = ReadModelText(text);
  // A lower bound only: two load cases, each with a frame of its own, times 20000 joints times 8
  // bytes is 320000.
  EXPECT_GT(ModelFramesBytes(model), 2 * 20000 * 8);
  // The frames are checked apart from the text: a model that was read may still need more than the
  // limit once each case has its frame. Caught by hand because the code and the place are compared
  // as well as the type.
  try {
    // The limit is 1048576 bytes, about 26 for each joint in each of the two frames.
    LoadCasesOf(model, 1 << 20);
    // Without this line the test would pass when nothing is thrown.
    ADD_FAILURE() << "frames of 20003 joints in a mebibyte";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, ErrOutOfMemory);
    // The same place as for a text too large to read, so both refusals are reported alike.
    EXPECT_EQ(e.Location, LocModelStorage);
  }
}

}  // namespace
}  // namespace kestrel
