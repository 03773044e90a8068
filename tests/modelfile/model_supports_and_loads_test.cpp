// What version 2 of the model file adds: springs, inclined supports,
// settlements, temperatures, self weight, loads in global directions and
// concentrated moments, read into frames, written back, refused where they
// are wrong, and kept out of frame files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "core/errors.h"
#include "modelfile/model_file.h"
#include "support/frame_tables.h"

namespace kestrel {
namespace {

// A portal on a pin (joint 1, with a rotational spring) and an inclined
// roller (joint 4), a spring under joint 3, and a load case of each kind.
const std::string Base = R"({
  "format": "kestrel-model",
  "version": 2,
  "materials": {"steel": {"E": 2e8, "unit_weight": 78.5, "thermal_expansion": 1.2e-5}},
  "sections": {"HEB": {"I": 1e-4, "A": 1e-2, "depth": 0.3}},
  "joints": [
    {"x": 0, "y": 0, "restraints": ["x", "y"], "springs": {"rotation": 5000}},
    {"x": 0, "y": 4},
    {"x": 6, "y": 4, "springs": {"y": 2000}},
    {"x": 6, "y": 0, "restraints": ["rotation"], "inclined_support": 90}
  ],
  "members": [
    {"end1": 1, "end2": 2, "section": "HEB"},
    {"end1": 2, "end2": 3, "section": "HEB"},
    {"end1": 3, "end2": 4, "I": 2e-4, "A": 1e-2, "depth": 0.4}
  ],
  "load_cases": {
    "G": {
      "self_weight": true,
      "member_loads": [
        {"member": 2, "kind": "uniform_y_projected", "intensity": -5, "start": 0, "length": 6},
        {"member": 2, "kind": "moment", "moment": 12, "start": 2}
      ]
    },
    "S": {"settlements": [{"joint": 1, "y": -0.01}, {"joint": 4, "x": 0.002, "y": -0.005}]},
    "T": {
      "temperatures": [{"member": 2, "change": 20, "gradient": -10}, {"member": 3, "change": 5}],
      "member_loads": [{"member": 1, "kind": "point_x", "total": 3, "start": 2}]
    }
  }
})";

// Replaces the first occurrence only, so an edit of "section": "HEB"} changes member 1 and leaves
// member 2 alone. Base itself is not touched.
std::string With(std::string_view from, std::string_view to) {
  std::string text = Base;
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // A miss has already been recorded as a failure but does not stop the test; replace would throw
  // at npos.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Turns a refusal into a value that can be compared: the detail of the error, or an empty string
// when the text reads. An exception of another type passes through and fails the test.
std::string RefusalOf(std::string_view text) {
  try {
    ReadModelText(text);
  } catch (const RunTimeError& e) {
    return e.Detail;
  }
  return {};
}

TEST(ModelSupportsAndLoads, ReadIntoTheFramesOfTheirCases) {
  const Model model = ReadModelText(Base);
  EXPECT_EQ(model.Version, 2);
  EXPECT_EQ(model.Materials[0].UnitWeight, 78.5f);
  EXPECT_EQ(model.Materials[0].ThermalExpansion, 1.2e-5f);
  // Member 1 names a section and takes its depth of 0.3; member 3 has no section and gives its own
  // 0.4.
  EXPECT_EQ(model.Members[0].Depth, 0.3f);
  EXPECT_EQ(model.Members[2].Depth, 0.4f);
  // The three places are x, y and rotation, with 0 for a direction without a spring.
  EXPECT_EQ(model.Joints[2].Springs, (std::array<float, 3>{0, 2000, 0}));
  EXPECT_EQ(model.Joints[3].Inclined, 90.0f);
  // Self weight is held as a factor, so true reads as 1; the writer puts out that number, not the
  // word.
  EXPECT_EQ(model.Cases[0].SelfWeight, 1);

  const std::vector<LoadCase> cases = LoadCasesOf(model);
  // The cases keep the order G, S, T of the file, and the indices below rely on it; the assertion
  // stops the test before they could run past the end.
  ASSERT_EQ(cases.size(), 3u);
  const FrameModel& g = cases[0].Frame;
  // The lists of the model count from 0, but the tables of a frame go by joint and member number
  // from 1, and those of directions by the numbers DofsOf gives for a joint.
  EXPECT_EQ(g.DofSpring[DofsOf(1).Rotation], 5000);
  EXPECT_EQ(g.DofSpring[DofsOf(3).Y], 2000);
  // At 90 degrees the direction is straight up. A cosine worked out from a rounded pi would leave
  // a tiny x part instead of 0 and fail this comparison.
  EXPECT_EQ(g.JointSupportDirection[4], (DirectionCosines{0, 1}));  // exact
  EXPECT_EQ(g.MemberUnitWeight[3], 78.5f);
  EXPECT_EQ(g.MemberThermalCoeff[2], 1.2e-5f);
  EXPECT_EQ(g.MemberDepth[3], 0.4f);
  EXPECT_EQ(g.SelfWeightFactor, 1);
  // The last argument counts the loads of one member from 1. The fields are kind, amount, start
  // and length; the moment that follows gives no length and has 0 there.
  EXPECT_EQ(MemberLoadAt(g, 2, 1), (MemberLoad{UniformYProjected, -5, 0, 6}));
  EXPECT_EQ(MemberLoadAt(g, 2, 2), (MemberLoad{MomentLoad, 12, 2, 0}));
  const FrameModel& s = cases[1].Frame;
  // Each frame carries the loads of its own case only: the self weight of G is absent from S, and
  // the settlement of S is absent from T.
  EXPECT_EQ(s.SelfWeightFactor, 0);
  EXPECT_EQ(s.DofSettlement[DofsOf(1).Y], -0.01f);
  EXPECT_EQ(s.DofSettlement[DofsOf(4).X], 0.002f);
  const FrameModel& t = cases[2].Frame;
  EXPECT_EQ(t.MemberTempChange[2], 20);
  EXPECT_EQ(t.MemberTempGradient[2], -10);
  EXPECT_EQ(t.MemberTempChange[3], 5);
  EXPECT_EQ(t.DofSettlement[DofsOf(1).Y], 0);
  // The supports, springs and members must be the same in every case, whatever its loads; an empty
  // string means no difference.
  for (const LoadCase& c : cases) EXPECT_EQ(StructureDifference(g, c.Frame), "") << c.Name;

  // The analysis writes its results into the frames it is given, so it works on a copy.
  std::vector<LoadCase> solved = cases;
  ASSERT_EQ(AnalyseLoadCases(solved).Status, LoadCasesStatus::Solved);
  // The reaction is measured along the support's direction, here upwards. The loads of G press
  // down, with 5 per unit over a length of 6 making 30 besides the self weight, so it has to be
  // positive.
  EXPECT_GT(solved[0].Frame.InclinedReaction[4], 0);
}

// Written back, a model of version 2 reads as the same model; a model that
// uses nothing of version 2 is written as version 1, as frame files convert.
TEST(ModelSupportsAndLoads, TheWrittenTextReadsBackAsTheSameModel) {
  const Model model = ReadModelText(Base);
  const std::string text = ModelText(model);
  EXPECT_TRUE(text.starts_with("{\n  \"format\": \"kestrel-model\",\n  \"version\": 2,\n")) << text;
  EXPECT_NE(text.find(R"("springs": {"rotation": 5000})"), std::string::npos) << text;
  // The word moment stands for both the kind of load and the key of its amount, where other kinds
  // have total or intensity.
  EXPECT_NE(text.find(R"("kind": "moment", "moment": 12, "start": 2})"), std::string::npos);
  EXPECT_NE(text.find(R"("self_weight": 1)"), std::string::npos);
  const Model again = ReadModelText(text);
  EXPECT_EQ(ModelText(again), text);
  // Equal text could still hide something the writer leaves out, so the frames made from both
  // models are compared as well.
  const std::vector<LoadCase> a = LoadCasesOf(model), b = LoadCasesOf(again);
  for (std::size_t c = 0; c < a.size(); ++c) {
    EXPECT_TRUE(testing::TablesThatDiffer(a[c].Frame, b[c].Frame, TableRole::Description).empty());
    // The factor is a single number of the frame and is compared apart from its tables.
    EXPECT_EQ(a[c].Frame.SelfWeightFactor, b[c].Frame.SelfWeightFactor);
  }
  // Declares version 2 but uses nothing from it, so the version written has to come from the
  // content.
  const std::string plain = R"({"format": "kestrel-model", "version": 2,
    "materials": {"m": {"E": 1}}, "joints": [{"x": 0, "y": 0}, {"x": 1, "y": 0}],
    "members": [], "load_cases": {"A": {}}})";
  EXPECT_TRUE(ModelText(ReadModelText(plain))
                  .starts_with("{\n  \"format\": \"kestrel-model\",\n  \"version\": 1,\n"));
  // A settlement of nothing keeps a direction its joint holds.
  const Model zero = ReadModelText(With(R"({"joint": 1, "y": -0.01})", R"({"joint": 1, "y": 0})"));
  // The y of 0 comes back as an x of 0: x is the first direction in which joint 1 is restrained.
  // Some direction must be written, because the reader refuses a settlement that has only its
  // joint.
  EXPECT_NE(ModelText(zero).find(R"({"joint": 1, "x": 0})"), std::string::npos);
  // An empty refusal shows that the text written for the zero settlement can be read again.
  EXPECT_EQ(RefusalOf(ModelText(zero)), "");
}

// What version 2 adds is unknown to version 1: its keys and its kinds of load.
TEST(ModelSupportsAndLoads, AreUnknownToVersion1) {
  // Reading stops at the first fault, which in Base is the steel's unit_weight. The other features
  // therefore have small models of their own, with nothing else in them that version 1 lacks.
  const struct {
    std::string Text;
    std::string Detail;
  } cases[] = {
      {With("\"version\": 2", "\"version\": 1"),
       "materials.steel.unit_weight: unknown key (a material has E)"},
      {R"({"format": "kestrel-model", "version": 1, "materials": {"m": {"E": 1}},
         "joints": [{"x": 0, "y": 0, "restraints": ["x", "y", "rotation"]}, {"x": 1, "y": 0}],
         "members": [{"end1": 1, "end2": 2, "I": 1, "A": 1}],
         "load_cases": {"A": {"member_loads": [{"member": 1, "kind": "moment", "total": 1}]}}})",
       "load_cases.A.member_loads[0].kind: the string \"moment\" is not a kind of load (the kinds "
       "are none, point, uniform, increasing_to_end2, increasing_to_end1, axial)"},
      {R"({"format": "kestrel-model", "version": 1, "materials": {"m": {"E": 1}},
         "joints": [{"x": 0, "y": 0, "springs": {"x": 1}}, {"x": 1, "y": 0}],
         "members": [], "load_cases": {"A": {}}})",
       "joints[0].springs: unknown key (a joint has joint, x, y and restraints)"},
      {R"({"format": "kestrel-model", "version": 1, "materials": {"m": {"E": 1}},
         "joints": [{"x": 0, "y": 0}, {"x": 1, "y": 0}],
         "members": [], "load_cases": {"A": {"self_weight": true}}})",
       "load_cases.A.self_weight: unknown key (a load case has joint_loads and member_loads)"},
  };
  for (const auto& c : cases) EXPECT_EQ(RefusalOf(c.Text), c.Detail);
}

TEST(ModelSupportsAndLoads, AreRefusedWhereTheyAreWrongNamingThePlace) {
  // Each row spoils one thing in Base and expects the full wording of the refusal. Places in lists
  // count from 0 and members and joints from 1, so temperatures[0] speaks of member 2. Some faults
  // show only when parts are taken together: a depth of 0 reads as no depth, and is refused
  // because member 2 has a gradient of -10.
  const struct {
    const char* Name;
    std::string Text;
    std::string Detail;
  } cases[] = {
      {"a spring at a restraint",
       With(R"("springs": {"rotation": 5000})", R"("springs": {"x": 1})"),
       "joints[0].springs.x: the joint is restrained in x; a spring holds a direction that is "
       "free"},
      {"a negative spring", With(R"("springs": {"y": 2000})", R"("springs": {"y": -2})"),
       "joints[2].springs.y: -2 is negative; a spring's stiffness is 0 or more"},
      {"an inclined support at a restraint",
       With(R"("restraints": ["rotation"], "inclined_support")",
            R"("restraints": ["y"], "inclined_support")"),
       "joints[3].inclined_support: the joint is restrained in y; an inclined support holds a "
       "joint free in x and y along the direction given"},
      {"a depth beside a section", With(R"("section": "HEB"})", R"("section": "HEB", "depth": 1})"),
       "members[0].depth: a member with a section has the section's depth, not its own"},
      {"a settlement of a free direction",
       With(R"({"joint": 1, "y": -0.01})", R"({"joint": 2, "y": -0.01})"),
       "load_cases.S.settlements[0].y: joint 2 is not restrained in y; a settlement moves a "
       "support"},
      {"a settlement of nothing", With(R"({"joint": 1, "y": -0.01})", R"({"joint": 1})"),
       "load_cases.S.settlements[0]: no displacement; a settlement has x, y or rotation"},
      {"a joint settled twice", With(R"({"joint": 4, "x")", R"({"joint": 1, "x")"),
       "load_cases.S.settlements[1].joint: joint 1 has a settlement already in this load case"},
      {"a temperature without expansion",
       With(R"("unit_weight": 78.5, "thermal_expansion": 1.2e-5)", R"("unit_weight": 78.5)"),
       "load_cases.T.temperatures[0].member: member 2's material steel has no "
       "thermal_expansion, which a temperature needs"},
      {"a gradient without a depth", With(R"("depth": 0.3)", R"("depth": 0)"),
       "load_cases.T.temperatures[0].gradient: member 2 has no depth, which a gradient needs "
       "(give its section a depth)"},
      {"self weight without unit weight",
       With(R"("unit_weight": 78.5, "thermal_expansion")", R"("thermal_expansion")"),
       "load_cases.G.self_weight: no material has a unit_weight, which self weight needs"},
      {"a total for an intensity", With(R"("intensity": -5)", R"("total": -5)"),
       "load_cases.G.member_loads[0].total: a uniform_y_projected load has its intensity, not "
       "total"},
      {"no moment", With(R"("moment": 12, )", ""),
       "load_cases.G.member_loads[1]: moment is missing (a member load has its moment, "
       "counter-clockwise positive)"},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since the rows share one assertion.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RefusalOf(c.Text), c.Detail);
  }
}

// Frame files hold none of it: convert names the feature and where it is.
TEST(ModelSupportsAndLoads, FrameFilesCannotHoldThem) {
  // The joints are looked at in order, so the spring of joint 1 hides that of joint 3 until it is
  // taken out of the text.
  const struct {
    std::string Text;
    std::string Misfit;
  } cases[] = {
      {Base, "joint 1 has a spring in rotation, which frame files cannot hold"},
      {With(R"(, "springs": {"rotation": 5000})", ""),
       "joint 3 has a spring in y, which frame files cannot hold"},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameFileMisfit(ReadModelText(c.Text)), c.Misfit);
  // From here the model is edited directly, removing each feature once it has been named so that
  // the next one comes out.
  Model model = ReadModelText(Base);
  for (ModelJoint& joint : model.Joints) joint.Springs = {};
  EXPECT_EQ(FrameFileMisfit(model),
            "joint 4 has an inclined support, which frame files cannot hold");
  model.Joints[3].Inclined.reset();
  // The inclined support at 90 degrees held joint 4 along y. A plain restraint in y takes its
  // place, with rotation held as before, which is a support that frame files can hold.
  model.Joints[3].Restrained = {false, true, true};
  EXPECT_EQ(FrameFileMisfit(model),
            "load case G takes the members' self weight, which frame files "
            "cannot hold");
  // A factor of 0 means that the case takes no self weight.
  model.Cases[0].SelfWeight = 0;
  EXPECT_EQ(FrameFileMisfit(model),
            "load case S: joint 1 has a settlement, which frame files cannot hold");
  // The projected load of case G is still there, but the settlements of S and the temperatures of
  // T are named ahead of it: the kinds of member load come after these for all the cases, not case
  // by case.
  model.Cases[1].Settlements.clear();
  EXPECT_EQ(FrameFileMisfit(model),
            "load case T: member 2 has a temperature, which frame files cannot hold");
  model.Cases[2].Temperatures.clear();
  // With the settlements and temperatures gone, the load of G is reached at last. Of the two loads
  // on member 2 the first is named, ahead of the moment.
  EXPECT_EQ(FrameFileMisfit(model),
            "load case G: member 2 carries a uniform_y_projected load, "
            "which frame files cannot hold");
}

}  // namespace
}  // namespace kestrel
