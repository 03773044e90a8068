// The masses of a model file and the loadings whose critical load factor it
// asks for: what they read as, the masses the frequencies take of them, the
// version they are written in, and their faults.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "modelfile/model_file.h"

namespace kestrel {
namespace {

// A portal of steel columns (mass density 7.85) and a timber beam whose
// section gives its own, a mass at the top of a column, two cases and a
// combination of them, the critical factor asked for of the combination.
const std::string Masses = R"({
  "format": "kestrel-model",
  "version": 3,
  "materials": {"steel": {"E": 200, "mass_density": 7.85}},
  "sections": {
    "column": {"I": 2, "A": 0.5},
    "beam": {"I": 3, "A": 0.25, "mass_density": 0.6}
  },
  "joints": [
    {"x": 0, "y": 0, "restraints": ["x", "y", "rotation"]},
    {"x": 0, "y": 4},
    {"x": 6, "y": 4},
    {"x": 6, "y": 0, "restraints": ["x", "y"]}
  ],
  "members": [
    {"end1": 1, "end2": 2, "section": "column"},
    {"end1": 2, "end2": 3, "section": "beam"},
    {"end1": 3, "end2": 4, "I": 2, "A": 0.5}
  ],
  "load_cases": {
    "G": {"joint_loads": [{"joint": 2, "y": -10}, {"joint": 3, "y": -10}]},
    "W": {"joint_loads": [{"joint": 2, "x": 1}]}
  },
  "combinations": {"ULS": {"G": 1.35, "W": 1.5}},
  "joint_masses": [{"joint": 2, "mass": 1.5}, {"joint": 3, "mass": 0.5, "rotation": 0.25}],
  "critical_load_factors": ["ULS", "G"]
})";

// Masses with each edit's first `from` replaced by its `to`, in turn.
std::string Edited(std::initializer_list<std::pair<std::string_view, std::string_view>> edits) {
  std::string text = Masses;
  for (const auto& [from, to] : edits) {
    // The search starts at the beginning of the text on each pass, so an edit sees what earlier
    // ones left and changes one place only: "7.85" is found in the steel material, its first
    // occurrence.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE lets the test run on after a miss, and replace would throw std::out_of_range at
    // npos, so a text that was not found is left as it stands.
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// The common case of one edit; several edits that must hold together go through Edited.
std::string With(std::string_view from, std::string_view to) { return Edited({{from, to}}); }

TEST(ModelMasses, ReadAsTheMassesOfTheFrame) {
  const Model model = ReadModelText(Masses);
  EXPECT_EQ(model.Version, 3);
  // 7.85 and 0.6 have no exact binary form, so they are compared as float literals; the double
  // 7.85 would not equal the value rounded to float.
  EXPECT_EQ(model.Materials[0].MassDensity, 7.85f);
  // A section without a density is kept apart from one whose density is 0: the first leaves the
  // choice to the material, the second overrides it.
  EXPECT_FALSE(model.Sections[0].MassDensity.has_value());
  EXPECT_EQ(model.Sections[1].MassDensity, 0.6f);
  EXPECT_EQ(model.CriticalLoadFactors, (std::vector<std::string>{"ULS", "G"}));

  // The section's density where it gives one, the material's elsewhere (a
  // section without one, a member of its own I and A).
  const FrameMasses masses = ModelMasses(model);
  // Three members give four entries because the table is indexed by member number, from 1. The
  // joint masses below are a plain list instead, counted from 0, with the joint's number held in
  // each entry.
  ASSERT_EQ(masses.Members.size(), 4u);
  EXPECT_EQ(masses.Members[1].MassDensity, 7.85f);
  EXPECT_EQ(masses.Members[2].MassDensity, 0.6f);
  EXPECT_EQ(masses.Members[3].MassDensity, 7.85f);
  // The mass of a member comes from its density here, so the other way of giving it, per length,
  // stays at 0 and nothing is counted twice.
  EXPECT_EQ(masses.Members[1].MassPerLength, 0);
  ASSERT_EQ(masses.Joints.size(), 2u);
  EXPECT_EQ(masses.Joints[0].Joint, 2);
  // The one "mass" of the file, 1.5, acts in both directions of movement. Rotation is given apart
  // from it and is 0 when left out, as at joint 2.
  EXPECT_EQ(masses.Joints[0].X, 1.5);
  EXPECT_EQ(masses.Joints[0].Y, 1.5);
  EXPECT_EQ(masses.Joints[0].Rotation, 0);
  EXPECT_EQ(masses.Joints[1].Rotation, 0.25);

  // A density of 0 on a section holds its members without mass, whatever
  // their material's.
  const Model light = ReadModelText(With("\"A\": 0.5}", "\"A\": 0.5, \"mass_density\": 0}"));
  // The edit reaches the first "A": 0.5} in the text, which is the column's. Member 3 has the same
  // words further on and keeps the steel's 7.85, which shows that the 0 stays with the section.
  EXPECT_EQ(ModelMasses(light).Members[1].MassDensity, 0);
  EXPECT_EQ(ModelMasses(light).Members[3].MassDensity, 7.85f);
}

// Written in version 3 when it has any of them, read back the same; a model
// without them in the version its other keys need.
TEST(ModelMasses, AreWrittenInTheVersionThatHoldsThem) {
  const Model model = ReadModelText(Masses);
  // The version needed follows from what the model holds, not from the version it was read in; the
  // stripped models below depend on this.
  EXPECT_EQ(ModelVersionNeeded(model), MassesVersion);
  const std::string text = ModelText(model);
  EXPECT_TRUE(text.starts_with("{\n  \"format\": \"kestrel-model\",\n  \"version\": 3,\n")) << text;
  // The density is written as the short decimal 7.85, not as the longer digits of the float
  // widened to a double.
  EXPECT_NE(text.find(R"("steel": {"E": 200, "mass_density": 7.85})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"({"joint": 3, "mass": 0.5, "rotation": 0.25})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("critical_load_factors": ["ULS", "G"])"), std::string::npos) << text;
  const Model again = ReadModelText(text);
  // Comparing the second writing with the first covers whatever the writer puts out, without
  // naming each field.
  EXPECT_EQ(ModelText(again), text);

  // Each row removes some of the version 3 content from a copy of the model and gives the version
  // that what remains needs. The lambdas capture nothing, so they convert to plain function
  // pointers.
  const struct {
    const char* Name;
    void (*Strip)(Model&);
    int Version;
  } strips[] = {
      {"all of them", [](Model&) {}, 3},
      {"only a section's density",
       [](Model& m) {
         // On a material a density of 0 counts as none. What remains of version 3 is the beam's
         // own 0.6, enough to need version 3 by itself.
         m.Materials[0].MassDensity = 0;
         m.JointMasses.clear();
         m.CriticalLoadFactors.clear();
       },
       3},
      {"only the critical factors",
       [](Model& m) {
         m.Materials[0].MassDensity = 0;
         // Setting this to 0 would not do, since a section's 0 is a density given; only an empty
         // optional counts as none.
         m.Sections[1].MassDensity.reset();
         m.JointMasses.clear();
       },
       3},
      {"none",
       [](Model& m) {
         m.Materials[0].MassDensity = 0;
         m.Sections[1].MassDensity.reset();
         m.JointMasses.clear();
         m.CriticalLoadFactors.clear();
       },
       1},
      {"none, and a section's depth",
       [](Model& m) {
         m.Materials[0].MassDensity = 0;
         m.Sections[1].MassDensity.reset();
         // A depth belongs to version 2, so the result is 2: neither the lowest version, 1, nor
         // the 3 the model was read in.
         m.Sections[1].Depth = 0.3f;
         m.JointMasses.clear();
         m.CriticalLoadFactors.clear();
       },
       2},
  };
  for (const auto& s : strips) {
    SCOPED_TRACE(s.Name);
    // A fresh copy for each row keeps one strip from carrying over into the next.
    Model stripped = model;
    s.Strip(stripped);
    EXPECT_EQ(ModelVersionNeeded(stripped), s.Version);
    const std::string written = ModelText(stripped);
    // The version is read back out of the written text, so the header has to agree with
    // ModelVersionNeeded and the reader has to accept the content under that version.
    EXPECT_EQ(ReadModelText(written).Version, s.Version);
    EXPECT_EQ(ModelText(ReadModelText(written)), written);
  }
}

TEST(ModelMasses, FrameFilesHaveNoPlaceForThem) {
  const Model model = ReadModelText(Masses);
  // One misfit is named at a time, so each step below removes the one just named to bring out the
  // next: materials, then sections, joint masses and critical factors.
  EXPECT_EQ(FrameFileMisfit(model),
            "material steel has a mass_density, which frame files cannot hold");
  Model m = model;
  m.Materials[0].MassDensity = 0;
  EXPECT_EQ(FrameFileMisfit(m), "section beam has a mass_density, which frame files cannot hold");
  m.Sections[1].MassDensity.reset();
  EXPECT_EQ(FrameFileMisfit(m), "joint 2 has a mass, which frame files cannot hold");
  m.JointMasses.clear();
  // Both ULS and G are still listed; the first is the one named.
  EXPECT_EQ(FrameFileMisfit(m),
            "critical_load_factors names ULS, which frame files have no place for");
  m.CriticalLoadFactors.clear();
  // An empty string means that the model fits a frame file.
  EXPECT_EQ(FrameFileMisfit(m), "");
}

TEST(ModelMasses, FaultsAreRefusedNamingTheirPlace) {
  // In the version 1 rows the unknown top-level key joint_masses is reported ahead of the
  // material's density, so the row on densities first swaps both version 3 lists for groups, which
  // version 1 knows.
  const struct {
    const char* Name;
    std::string Text;
    // The kind of fault: LocModelKey for an unknown key, LocModelType for the wrong type of value,
    // LocModelValue for a value that is not allowed, and LocModelName for a loading that does not
    // exist.
    int Location;
    // Paths count list entries from 0 while joints are numbered from 1, so a second mass on joint
    // 2 is placed at joint_masses[1]. Left empty, the wording is not compared.
    std::string Detail;
  } cases[] = {
      {"version 1 has no joint masses", With("\"version\": 3", "\"version\": 1"), LocModelKey,
       "joint_masses: unknown key (a model has format, version, units, project, materials, "
       "sections, joints, members, load_cases, combinations, groups and frame_file)"},
      {"nor mass densities",
       Edited(
           {{"\"version\": 3", "\"version\": 1"},
            {R"("joint_masses": [{"joint": 2, "mass": 1.5}, {"joint": 3, "mass": 0.5, "rotation": 0.25}],
  "critical_load_factors": ["ULS", "G"])",
             R"("groups": {"ALL": ["ULS"]})"}}),
       LocModelKey, "materials.steel.mass_density: unknown key (a material has E)"},
      {"version 2 has no joint masses either", With("\"version\": 3", "\"version\": 2"),
       LocModelKey, ""},
      {"nor mass densities in version 2",
       Edited(
           {{"\"version\": 3", "\"version\": 2"},
            {R"("joint_masses": [{"joint": 2, "mass": 1.5}, {"joint": 3, "mass": 0.5, "rotation": 0.25}],
  "critical_load_factors": ["ULS", "G"])",
             R"("groups": {"ALL": ["ULS"]})"}}),
       LocModelKey,
       "materials.steel.mass_density: unknown key (a material has E, unit_weight and "
       "thermal_expansion)"},
      {"a negative density", With("7.85", "-7.85"), LocModelValue,
       "materials.steel.mass_density: -7.85 is negative; a mass density (a mass per volume) is 0 "
       "or more"},
      {"a density as text", With("0.6", "\"0.6\""), LocModelType,
       "sections.beam.mass_density: a number, not the string \"0.6\""},
      {"a mass twice", With("{\"joint\": 3, \"mass\": 0.5", "{\"joint\": 2, \"mass\": 0.5"),
       LocModelValue, "joint_masses[1].joint: joint 2 has a mass already"},
      {"no such joint", With("{\"joint\": 2, \"mass\": 1.5}", "{\"joint\": 5, \"mass\": 1.5}"),
       LocModelValue, "joint_masses[0].joint: 5 is not a joint (joints are 1..4)"},
      {"a mass of nothing", With("{\"joint\": 2, \"mass\": 1.5}", "{\"joint\": 2}"), LocModelValue,
       "joint_masses[0]: no mass; a joint mass has mass (moving in x and y), rotation (its "
       "moment of inertia) or both"},
      {"a negative mass", With("\"mass\": 1.5", "\"mass\": -1.5"), LocModelValue,
       "joint_masses[0].mass: -1.5 is negative; a mass is 0 or more"},
      {"a mass's unknown key", With("\"mass\": 1.5", "\"mas\": 1.5"), LocModelKey,
       "joint_masses[0].mas: unknown key; did you mean mass? (a joint mass has joint, mass and "
       "rotation)"},
      {"no such loading", With("[\"ULS\", \"G\"]", "[\"ULS\", \"Q\"]"), LocModelName,
       "critical_load_factors[1]: the string \"Q\" is not a load case or a combination (the load "
       "cases are G, W; the combinations are ULS)"},
      {"a loading twice", With("[\"ULS\", \"G\"]", "[\"ULS\", \"ULS\"]"), LocModelValue,
       "critical_load_factors[1]: the string \"ULS\" is given twice"},
      {"not a name", With("[\"ULS\", \"G\"]", "[1]"), LocModelType,
       "critical_load_factors[0]: the name of a load case or a combination is a string, not the "
       "number 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ReadModelText(c.Text);
      // Reached only when the text was read without a throw; without it a fault that goes
      // unnoticed would pass.
      ADD_FAILURE() << "read";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.Code, ErrInvalidArgument);
      EXPECT_EQ(e.Location, c.Location);
      if (!c.Detail.empty()) {
        EXPECT_EQ(e.Detail, c.Detail);
      }
    }
  }
}

}  // namespace
}  // namespace kestrel
