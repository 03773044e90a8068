// The command line's analyses beyond the first order: --buckling, --second-order
// and --modes of solve and report, plot's --buckling-mode and --vibration-mode,
// what they add to the text and the document (and what they leave as it was),
// and what they refuse with which message.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/frame_builders.h"
#include "app/command_line.h"
#include "format/masks.h"
#include "output/stability_output.h"
#include "persistence/frame_file.h"
#include "stability/stability.h"
#include "support/picture_checks.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

using nlohmann::json;
using testing::Fixed;
using testing::Free;
using testing::SetJoint;
using testing::SetMember;

// What one run of the command line left behind. The tests read Status as 0 for an answer, 1 for a
// request the loading or the file cannot satisfy, and 2 for a command line that is itself wrong.
struct Outcome {
  // Starts at a value that none of the tests expects, so a result that was not filled in cannot
  // pass for success or for a refusal.
  int Status = -1;
  std::string Out;
  std::string Err;
};

// A portal of 4 by 6 on fixed bases: gravity g on each column top and a
// sideways load h at the left one.
FrameModel Portal(float g, float h) {
  // Joints 1 and 4 are the bases, 2 and 3 the column tops, and the members run 1-2, 2-3, 3-4 with
  // lengths 4, 6 and 4. PortalModel writes the same geometry, modulus, inertia and area as JSON,
  // and a test compares the two, so a change here has to be made there as well.
  FrameModel frame = testing::NewFrame(4, 3, 2.0E+8);
  SetJoint(frame, 1, 0, 0, Fixed);
  // Loads are given as x, y and moment with y pointing up, so gravity goes in negated: g = 500
  // becomes -500, and g = -500 becomes an upward pull of 500.
  SetJoint(frame, 2, 0, 4, Free, {h, -g, 0});
  SetJoint(frame, 3, 6, 4, Free, {0, -g, 0});
  SetJoint(frame, 4, 6, 0, Fixed);
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f);
  SetMember(frame, 2, 2, 3, 1.0E-4f, 1.0E-2f);
  SetMember(frame, 3, 3, 4, 1.0E-4f, 1.0E-2f);
  return frame;
}

// Writes four loadings of the same portal to a temporary directory and runs the command line on
// them in this process. Expected numbers come from calling the engine directly on an equal frame,
// not from stored figures, so these tests check how the command passes on the engine's answers and
// not the theory behind them.
class StabilityCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // P carries both loads at once. G and W split them into two load cases that the combinations
    // put together again, and G has no sideways load at all.
    Write("P.FRM", Portal(500, 20));
    Write("G.FRM", Portal(500, 0));
    Write("W.FRM", Portal(0, 20));
    Write("UP.FRM", Portal(-500, 0));  // pulled up: every column in tension
  }
  void Write(const std::string& name, const FrameModel& frame) const {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before a command reads it. Binary mode keeps the line ends exactly as
    // FrameFileText made them.
    std::ofstream(Path(name), std::ios::binary) << FrameFileText(frame);
  }
  std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }

  // Runs the command line in this process, each FILE.FRM or NAME=FILE.FRM
  // argument taken in the test's directory.
  Outcome Kestrel(std::vector<std::string> args) const {
    // Rewrites just the arguments that end in .FRM. Combinations such as ULS=1.35*G+1.5*W pass
    // through as typed, and so do model files and -o targets, which is why the tests wrap those in
    // Path themselves.
    for (std::string& a : args) {
      if (!a.ends_with(".FRM")) continue;
      // When there is no equals sign find returns npos, and adding 1 wraps it round to 0, so the
      // whole argument is the file. For G=G.FRM the result is 2: the prefix G= is kept and the
      // directory goes in front of the second G.
      const std::size_t name = a.find('=') + 1;  // 0 without a NAME=
      a = a.substr(0, name) + Path(a.substr(name));
    }
    // The pointers refer to the strings in args, so args must not be changed or resized between
    // here and the call. The first entry takes the place of the program name.
    std::vector<const char*> argv = {"kestrel"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Outcome run;
    run.Status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), {}, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
  }

  // The engine's own answer for a frame file of the test.
  static FrameModel Solved(const FrameModel& frame) {
    // AnalyseFrame writes its results into the frame it is given, hence the copy. The check is an
    // EXPECT because a fatal ASSERT can be used only in a function returning void; after a failure
    // the unsolved frame is still returned.
    FrameModel solved = frame;
    EXPECT_EQ(AnalyseFrame(solved).Status, AnalysisStatus::Solved);
    return solved;
  }

  testing::TempDirectory dir_{"kst-stability-"};
};

TEST_F(StabilityCommandTest, BucklingIsAddedAfterTheUnchangedResults) {
  const Outcome plain = Kestrel({"solve", "P.FRM"});
  const Outcome run = Kestrel({"solve", "P.FRM", "--buckling", "2"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // The plain output must be an exact prefix of the longer one. This has to be an ASSERT: if the
  // output were shorter than the plain one, the substr that follows would start past the end and
  // throw.
  ASSERT_EQ(run.Out.substr(0, plain.Out.size()), plain.Out);
  const std::string added = run.Out.substr(plain.Out.size());
  EXPECT_NE(added.find("Elastic Critical Load Factors"), std::string::npos);
  EXPECT_NE(added.find("Buckling Mode 2"), std::string::npos);
  const FrameModel solved = Solved(Portal(500, 20));
  // The 2 asks the engine for as many modes as the command line did. The factor is then put
  // through the same row mask as the printed table, so the text comparison depends on the digits
  // shown and not on the full double.
  const BucklingResult engine =
      CriticalLoadFactors(FactoriseStructure(solved), LoadingOfFrame(solved), {2});
  ASSERT_EQ(engine.Modes.size(), 2u);
  EXPECT_NE(added.find(FormatRowMask("###   +########.####", {1, engine.Modes[0].Factor})),
            std::string::npos)
      << added;

  const json first = json::parse(Kestrel({"solve", "P.FRM", "--json"}).Out);
  const json doc = json::parse(Kestrel({"solve", "P.FRM", "--json", "--buckling", "2"}).Out);
  // Each key of the plain document must keep its value; the new one stands beside them under
  // buckling.
  for (const auto& [key, value] : first.items()) EXPECT_EQ(doc[key], value) << key;
  const json& b = doc["buckling"];
  EXPECT_EQ(b["status"], "found");
  ASSERT_EQ(b["modes"].size(), 2u);
  EXPECT_NEAR(b["modes"][0]["critical_load_factor"].get<double>(), engine.Modes[0].Factor,
              1.0E-6 * engine.Modes[0].Factor);
  // One displacement entry for each of the four joints. Shapes along the members are left out
  // until --stations asks for them, as the next checks show.
  EXPECT_EQ(b["modes"][0]["displacements"].size(), 4u);
  EXPECT_FALSE(b["modes"][0].contains("members"));
  const json stations =
      json::parse(Kestrel({"solve", "P.FRM", "--json", "--stations", "4", "--buckling", "1"}).Out);
  // Four stations give five entries, as dividing a member into four parts gives five points when
  // both ends are counted.
  EXPECT_EQ(stations["buckling"]["modes"][0]["members"][0]["stations"].size(), 5u);
}

TEST_F(StabilityCommandTest, SecondOrderReplacesTheResultsAndSaysSo) {
  const Outcome run = Kestrel({"solve", "P.FRM", "--second-order"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("Second-Order Analysis"), std::string::npos);
  EXPECT_NE(run.Out.find("do not superpose"), std::string::npos);
  // The printed amplification formula: with alpha_cr = 5, for example, it gives 1 / (1 - 0.2) =
  // 1.25.
  EXPECT_NE(run.Out.find("1 / (1 - 1 / alpha_cr)"), std::string::npos);
  const FrameModel solved = Solved(Portal(500, 20));
  const SecondOrderResult engine =
      SecondOrderAnalysis(FactoriseStructure(solved), LoadingOfFrame(solved));
  // The engine's second-order results are sent through the ordinary table writer, and the whole
  // block must appear word for word in the output. That shows the tables hold second-order values
  // and not the first-order ones.
  std::ostringstream tables;
  SendSolveText(tables, ResultsOfSecondOrder(engine));
  EXPECT_NE(run.Out.find(tables.str()), std::string::npos);

  const json doc = json::parse(Kestrel({"solve", "P.FRM", "--second-order", "--json"}).Out);
  const json& s = doc["second_order"];
  EXPECT_EQ(s["superposed"], false);
  EXPECT_EQ(s["sway"]["joint"], engine.Sway.Joint);
  // The amplification is the second-order sway divided by the first-order sway of the same joint.
  // It must exceed 1 here because the gravity load puts the columns in compression, which softens
  // the frame sideways.
  EXPECT_NEAR(s["sway"]["amplification"].get<double>(), engine.Sway.Second / engine.Sway.First,
              1.0E-6);
  EXPECT_GT(s["sway"]["amplification"].get<double>(), 1);
  // The document counts joints from 0 and the engine counts degrees of freedom from 1, three to a
  // joint. Entry 1 is therefore joint 2, whose x is number 3 * (2 - 1) + 1 = 4.
  EXPECT_NEAR(doc["displacements"][1]["x"].get<double>(), engine.Frame.JointDisplacement[4],
              1.0E-7 * std::fabs(engine.Frame.JointDisplacement[4]));
}

TEST_F(StabilityCommandTest, CombinationsAreEachAnalysedByThemselves) {
  const Outcome run = Kestrel({"solve", "G=G.FRM", "W=W.FRM", "--combo", "ULS=1.35*G+1.5*W",
                               "--combo", "SLS=G+W", "--second-order", "--envelope"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("COMBINATION ULS = 1.35*G + 1.5*W, SECOND ORDER"), std::string::npos);
  EXPECT_NE(run.Out.find("ENVELOPE OF THE COMBINATIONS, SECOND ORDER"), std::string::npos);
  EXPECT_EQ(run.Out.find("LOAD CASE G"), std::string::npos);  // the cases are not superposed

  const json doc = json::parse(Kestrel({"solve", "G=G.FRM", "W=W.FRM", "--combo",
                                        "ULS=1.35*G+1.5*W", "--second-order", "--json"})
                                   .Out);
  EXPECT_EQ(doc["second_order"]["over"], "combinations");
  ASSERT_TRUE(doc["combinations"].contains("ULS"));
  // The combination is the frame loaded so, analysed as a whole.
  const FrameModel solved = Solved(Portal(1.35f * 500, 1.5f * 20));
  const SecondOrderResult direct =
      SecondOrderAnalysis(FactoriseStructure(solved), LoadingOfFrame(solved));
  EXPECT_NEAR(doc["combinations"]["ULS"]["displacements"][1]["x"].get<double>(),
              direct.Frame.JointDisplacement[4], 1.0E-5 * direct.Frame.JointDisplacement[4]);
  EXPECT_NEAR(doc["combinations"]["ULS"]["second_order"]["critical_load_factor"].get<double>(),
              direct.CriticalFactor, 1.0E-4 * direct.CriticalFactor);

  // Without combinations each load case is one, with factor 1.
  const json cases = json::parse(
      Kestrel({"solve", "G=G.FRM", "UP=UP.FRM", "--second-order", "--json", "--buckling", "1"})
          .Out);
  // With second order the load cases take the place of combinations, and each holds its own
  // buckling entry. In the first-order document further down, buckling is a key at the top with
  // the loadings inside it.
  EXPECT_EQ(cases["second_order"]["over"], "cases");
  EXPECT_TRUE(cases["combinations"].contains("G"));
  EXPECT_EQ(cases["combinations"]["G"]["buckling"]["status"], "found");
  EXPECT_EQ(cases["combinations"]["UP"]["buckling"]["status"], "no_compression");
  // A frame with no compression has no critical load, so the factor is null rather than some very
  // large number.
  EXPECT_TRUE(cases["combinations"]["UP"]["second_order"]["critical_load_factor"].is_null());
  // First-order load cases with --buckling keep their document and add the factors.
  const json first = json::parse(Kestrel({"solve", "G=G.FRM", "W=W.FRM", "--json"}).Out);
  const json with =
      json::parse(Kestrel({"solve", "G=G.FRM", "W=W.FRM", "--json", "--buckling", "1"}).Out);
  for (const auto& [key, value] : first.items()) EXPECT_EQ(with[key], value) << key;
  EXPECT_EQ(with["buckling"]["G"]["status"], "found");
}

TEST_F(StabilityCommandTest, RefusalsNameTheLoadingAndWhatIsMissing) {
  // The lowest critical factor of the gravity case by itself, worked out here so that the test
  // does not depend on a fixed number. It multiplies the same load of 500 that G.FRM holds, so it
  // can be used directly as a combination factor.
  const double critical = [] {
    const FrameModel solved = Solved(Portal(500, 0));
    return CriticalLoadFactors(FactoriseStructure(solved), LoadingOfFrame(solved)).Modes[0].Factor;
  }();
  // Twenty per cent above the critical load: a factor of 10 would give OVER=12.000000*G.
  const std::string over = "OVER=" + std::to_string(1.2 * critical) + "*G";
  const Outcome above = Kestrel({"solve", "G=G.FRM", "W=W.FRM", "--combo", over, "--second-order"});
  EXPECT_EQ(above.Status, 1);
  // A refused combination leaves the standard output empty, so no partial tables come before the
  // message.
  EXPECT_EQ(above.Out, "");
  EXPECT_NE(above.Err.find("kestrel: Combination OVER lies above its elastic critical load"),
            std::string::npos)
      << above.Err;

  // Tension throughout is an answer and not an error, so solve ends with 0 and says so in the
  // text. Plot is stricter in a later test: with no mode to draw it ends with 1.
  const Outcome tension = Kestrel({"solve", "UP.FRM", "--buckling", "1"});
  EXPECT_EQ(tension.Status, 0);
  EXPECT_NE(tension.Out.find("No member is in compression: the frame does not buckle"),
            std::string::npos);

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"solve", "P.FRM", "--modes", "3"},
        std::vector<std::string>{"report", "P.FRM", "--modes", "1"}}) {
    const Outcome modes = Kestrel(args);
    EXPECT_EQ(modes.Status, 1);
    EXPECT_NE(modes.Err.find("--modes: " + Path("P.FRM") +
                             " is a frame file, which holds no masses: the natural frequencies "
                             "need the masses of a model file"),
              std::string::npos)
        << modes.Err;
  }
  const Outcome plot = Kestrel({"plot", "P.FRM", "--vibration-mode", "1"});
  EXPECT_EQ(plot.Status, 1);
  EXPECT_NE(plot.Err.find("--vibration-mode: "), std::string::npos);

  // These four are mistakes in the command line itself, a missing or zero count and two options
  // that do not go together, and they end with 2. The refusals above, which depend on what the
  // file holds, end with 1.
  EXPECT_EQ(Kestrel({"solve", "P.FRM", "--buckling"}).Status, 2);  // N is required
  EXPECT_EQ(Kestrel({"solve", "P.FRM", "--buckling", "0"}).Status, 2);
  EXPECT_EQ(Kestrel({"solve", "P.FRM", "--modes"}).Status, 2);
  EXPECT_EQ(Kestrel({"plot", "P.FRM", "--buckling-mode", "1", "--moment"}).Status, 2);
}

TEST_F(StabilityCommandTest, MechanismUnderCompressionIsNamed) {
  // A pin-ended column with nothing holding its top sideways.
  FrameModel frame = testing::NewFrame(2, 1, 2.0E+8);
  SetJoint(frame, 1, 0, 0, testing::Pinned);
  // The load is purely vertical, so the top has neither stiffness nor load in x. What makes that
  // free direction matter is the axial force in the column, and the message has to name both the
  // joint and the member.
  SetJoint(frame, 2, 0, 5, Free, {0, -100, 0});
  SetMember(frame, 1, 1, 2, 1.0E-4f, 1.0E-2f, true, true);
  Write("STRUT.FRM", frame);
  for (const char* option : {"--buckling", "--second-order"}) {
    std::vector<std::string> args = {"solve", "STRUT.FRM", option};
    // The option --buckling takes a count while --second-order stands alone, so the number is
    // added for the first one.
    if (std::string(option) == "--buckling") args.push_back("1");
    const Outcome run = Kestrel(args);
    EXPECT_EQ(run.Status, 1) << option;
    EXPECT_NE(run.Err.find("joint 2 X is stiffened by no member, and the axial force of member 1 "
                           "acts on it"),
              std::string::npos)
        << run.Err;
  }
}

TEST_F(StabilityCommandTest, ReportAndPlotShowThem) {
  const Outcome plain = Kestrel({"report", "P.FRM"});
  const Outcome report = Kestrel({"report", "P.FRM", "--second-order", "--buckling", "1"});
  ASSERT_EQ(report.Status, 0) << report.Err;
  EXPECT_NE(report.Out.find("Second-Order Analysis"), std::string::npos);
  EXPECT_NE(report.Out.find("Buckling Mode 1"), std::string::npos);
  EXPECT_GT(report.Out.size(), plain.Out.size());
  // The frame description and first-order results come first, as ever: every
  // page of the plain report but its last one (where the section begins).
  const std::size_t lastPage = plain.Out.rfind('\f', plain.Out.size() - 2) + 1;
  EXPECT_EQ(report.Out.substr(0, lastPage), plain.Out.substr(0, lastPage));

  const Outcome picture =
      Kestrel({"plot", "P.FRM", "--buckling-mode", "2", "-o", Path("MODE.svg")});
  ASSERT_EQ(picture.Status, 0) << picture.Err;
  const std::string svg = testing::FileContents(Path("MODE.svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // No combination is defined here, yet --combo G is accepted: as in solve, each load case then
  // counts as a combination of its own.
  const Outcome cases = Kestrel(
      {"plot", "G=G.FRM", "W=W.FRM", "--combo", "G", "--buckling-mode", "1", "-o", Path("G.png")});
  EXPECT_EQ(cases.Status, 0) << cases.Err;
  const Outcome none = Kestrel({"plot", "G=G.FRM", "UP=UP.FRM", "--combo", "UP", "--buckling-mode",
                                "1", "-o", Path("UP.png")});
  EXPECT_EQ(none.Status, 1);
  EXPECT_NE(none.Err.find("does not buckle"), std::string::npos);
}

TEST_F(StabilityCommandTest, TheReportOfLoadCasesGivesThemAfterTheEnvelope) {
  const Outcome report = Kestrel({"report", "G=G.FRM", "W=W.FRM", "--combo", "ULS=1.35*G+1.5*W",
                                  "--envelope", "--second-order", "--buckling", "1"});
  ASSERT_EQ(report.Status, 0) << report.Err;
  const std::string heading =
      "SECOND ORDER AND CRITICAL LOAD FACTORS: COMBINATION ULS = 1.35*G + 1.5*W";
  const std::size_t envelope = report.Out.find("ENVELOPE OF THE COMBINATIONS");
  const std::size_t section = report.Out.find(heading);
  ASSERT_NE(envelope, std::string::npos);
  ASSERT_NE(section, std::string::npos) << report.Out;
  EXPECT_LT(envelope, section);
  EXPECT_NE(report.Out.find("Second order, critical factors: Combination ULS"),
            std::string::npos);  // in the contents
  // The factor and the second-order sway of the combination, as solve gives them.
  const json doc =
      json::parse(Kestrel({"solve", "G=G.FRM", "W=W.FRM", "--combo", "ULS=1.35*G+1.5*W",
                           "--second-order", "--buckling", "1", "--json"})
                      .Out);
  const json& uls = doc["combinations"]["ULS"];
  // Cut at the heading so that the factor has to be found inside this section and cannot be
  // matched by a number earlier in the report.
  const std::string after = report.Out.substr(section);
  EXPECT_NE(after.find(FormatRowMask(
                "###   +########.####",
                {1, uls["buckling"]["modes"][0]["critical_load_factor"].get<double>()})),
            std::string::npos)
      << after;
  EXPECT_NE(after.find("Second-Order Analysis"), std::string::npos);

  // A frame's PDF report has the section too; a request refused writes nothing.
  const Outcome pdf = Kestrel({"report", "P.FRM", "--buckling", "1", "-o", Path("P.pdf")});
  ASSERT_EQ(pdf.Status, 0) << pdf.Err;
  const std::string text = testing::PdfText(Path("P.pdf"));
  EXPECT_NE(text.find("Critical load factors: Load case P"), std::string::npos);
  EXPECT_NE(text.find("Buckling Mode 1"), std::string::npos);
  // A thousand times the gravity load is far above the critical one. The refusal must come before
  // the output file is created, or an empty or partial PDF would be left behind.
  const Outcome refused = Kestrel({"report", "G=G.FRM", "W=W.FRM", "--combo", "OVER=1000*G",
                                   "--second-order", "-o", Path("R.pdf")});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_FALSE(std::filesystem::exists(Path("R.pdf")));
  const Outcome noMasses = Kestrel({"report", "G=G.FRM", "W=W.FRM", "--modes", "1"});
  EXPECT_EQ(noMasses.Status, 1);
  EXPECT_EQ(noMasses.Out, "");
}

// The portal of the fixture as a model of two load cases and a combination,
// its members of mass density 8 (or density); `more` is added as its last
// keys.
std::string PortalModel(const std::string& more, const std::string& density = "8") {
  // The text in `more` follows the closing brace of the combinations, so it must begin with a
  // comma; the final brace closes the whole object. The density is inserted as it stands, so it
  // must be a valid JSON number.
  return R"({
  "format": "kestrel-model",
  "version": 3,
  "materials": {"steel": {"E": 2e8, "mass_density": )" +
         density + R"(}},
  "sections": {"S": {"I": 1e-4, "A": 1e-2}},
  "joints": [
    {"x": 0, "y": 0, "restraints": ["x", "y", "rotation"]},
    {"x": 0, "y": 4},
    {"x": 6, "y": 4},
    {"x": 6, "y": 0, "restraints": ["x", "y", "rotation"]}
  ],
  "members": [
    {"end1": 1, "end2": 2, "section": "S"},
    {"end1": 2, "end2": 3, "section": "S"},
    {"end1": 3, "end2": 4, "section": "S"}
  ],
  "load_cases": {
    "G": {"joint_loads": [{"joint": 2, "y": -500}, {"joint": 3, "y": -500}]},
    "W": {"joint_loads": [{"joint": 2, "x": 20}]}
  },
  "combinations": {"ULS": {"G": 1, "W": 1}})" +
         more + "\n}\n";
}

TEST_F(StabilityCommandTest, AModelGivesItsMassesAndTheLoadingsItAsksTheFactorOf) {
  // M.json has masses and asks for no critical factors. C.json asks for the factor of ULS and has
  // density 0 with no joint masses, so it can also serve as the model without masses at the end.
  std::ofstream(Path("M.json")) << PortalModel(
      ",\n  \"joint_masses\": [{\"joint\": 2, \"mass\": 2}, {\"joint\": 3, \"mass\": 2}]");
  std::ofstream(Path("C.json")) << PortalModel(",\n  \"critical_load_factors\": [\"ULS\"]", "0");
  const std::string m = Path("M.json"), c = Path("C.json");

  // The loadings the model names have their lowest factor after the results
  // as ever (the headings name the file), the others none.
  std::string plain = Kestrel({"solve", m}).Out;
  // Puts the path of C.json wherever the plain output names M.json. The paths differ in one letter
  // and are equally long, so a replaced path does not match again and the loop moves on to the
  // next one.
  for (std::size_t at = plain.find(m); at != std::string::npos; at = plain.find(m, at)) {
    plain.replace(at, m.size(), c);
  }
  const Outcome critical = Kestrel({"solve", c});
  ASSERT_EQ(critical.Status, 0) << critical.Err;
  ASSERT_EQ(critical.Out.substr(0, plain.size()), plain);
  const std::string added = critical.Out.substr(plain.size());
  EXPECT_NE(added.find("CRITICAL LOAD FACTORS OF COMBINATION ULS = G + W"), std::string::npos);
  EXPECT_EQ(added.find("LOAD CASE"), std::string::npos) << added;
  EXPECT_EQ(added.find("Buckling Mode 2"), std::string::npos);
  const json doc = json::parse(Kestrel({"solve", c, "--json"}).Out);
  ASSERT_TRUE(doc.contains("buckling"));
  // ULS is the single loading named in critical_load_factors, so G and W must have no entry, and
  // ULS has just its lowest mode.
  EXPECT_EQ(doc["buckling"].size(), 1u);
  EXPECT_EQ(doc["buckling"]["ULS"]["modes"].size(), 1u);
  // --buckling N asks it of every loading shown; a case by itself has it
  // only when asked.
  EXPECT_NE(Kestrel({"solve", c, "--buckling", "2"}).Out.find("Buckling Mode 2"),
            std::string::npos);
  // C.json's own request must not show when one case is picked out, so the two models have to
  // print the same text here.
  EXPECT_EQ(Kestrel({"solve", c, "--case", "G"}).Out, Kestrel({"solve", m, "--case", "G"}).Out);

  // The frequencies with the model's masses, as the engine finds them.
  const Outcome modes = Kestrel({"solve", m, "--modes", "2", "--json"});
  ASSERT_EQ(modes.Status, 0) << modes.Err;
  const json frequencies = json::parse(modes.Out)["modes"];
  // The loads are zero because they play no part: the frequencies come from the stiffness and the
  // masses alone.
  FrameModel frame = Portal(0, 0);
  // Members are numbered from 1, so the list of member masses starts with an empty entry for index
  // 0, followed by density 8 for each of the three. The joint masses name joints 2 and 3, as
  // M.json does.
  const FrameMasses masses{{{}, {8, 0}, {8, 0}, {8, 0}}, {{2, 2, 2, 0}, {3, 2, 2, 0}}};
  const VibrationResult engine = NaturalFrequencies(FactoriseStructure(frame), masses, {2});
  ASSERT_EQ(engine.Modes.size(), 2u);
  ASSERT_EQ(frequencies["modes"].size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const double omega = engine.Modes[k].CircularFrequency;
    EXPECT_NEAR(frequencies["modes"][k]["circular_frequency"].get<double>(), omega, 1e-6 * omega);
  }
  // Two joint masses of 2 make 4. The members add density 8 times area 0.01 times total length 4 +
  // 6 + 4 = 14, which is 1.12, so the total is 5.12.
  EXPECT_NEAR(frequencies["total_mass"]["x"].get<double>(), 4 + 8 * 1e-2 * 14, 1e-6);
  const Outcome report = Kestrel({"report", m, "--case", "G", "--modes", "1"});
  ASSERT_EQ(report.Status, 0) << report.Err;
  EXPECT_NE(report.Out.find("Natural Frequencies"), std::string::npos);
  // Without --case the report covers the whole model and sets its section headings in capitals;
  // the report of one case above uses mixed case. The searches tell the two forms apart.
  const Outcome design = Kestrel({"report", m, "--modes", "1"});
  ASSERT_EQ(design.Status, 0) << design.Err;
  EXPECT_NE(design.Out.find("NATURAL FREQUENCIES"), std::string::npos);
  EXPECT_EQ(design.Out.find("CRITICAL LOAD FACTORS"), std::string::npos);
  const Outcome asked = Kestrel({"report", c});
  ASSERT_EQ(asked.Status, 0) << asked.Err;
  EXPECT_NE(asked.Out.find("CRITICAL LOAD FACTORS: COMBINATION ULS = G + W"), std::string::npos);
  for (const char* k : {"1", "2"}) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely of overlapping
    // copies in a literal added to a string.
    std::string name = "V";
    name += k;
    name += ".svg";
    const Outcome picture = Kestrel({"plot", m, "--vibration-mode", k, "-o", Path(name)});
    ASSERT_EQ(picture.Status, 0) << picture.Err;
  }
  EXPECT_NE(testing::FileContents(Path("V1.svg")).find("<svg"), std::string::npos);
  // The two pictures must differ, which shows that the mode number reaches the drawing.
  EXPECT_NE(testing::FileContents(Path("V1.svg")), testing::FileContents(Path("V2.svg")));
  const Outcome buckled =
      Kestrel({"plot", m, "--buckling-mode", "1", "--combo", "ULS", "-o", Path("B.svg")});
  EXPECT_EQ(buckled.Status, 0) << buckled.Err;
  // A buckling mode belongs to one loading, and this model has several, so leaving the name out is
  // a command line mistake with status 2. The vibration plots above needed no name because the
  // frequencies do not depend on the loading.
  const Outcome which = Kestrel({"plot", m, "--buckling-mode", "1", "-o", Path("B.svg")});
  EXPECT_EQ(which.Status, 2);
  EXPECT_NE(which.Err.find("name the loading of the mode with --case NAME or --combo NAME"),
            std::string::npos);

  // A model without masses says what is missing.
  const Outcome none = Kestrel({"solve", c, "--modes", "1"});
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Out, "");
  // Compared as a whole, so the wording, the path and the closing line end are all fixed, and
  // nothing else may be written to the error stream.
  EXPECT_EQ(none.Err, "kestrel: --modes: " + c +
                          " holds no masses: the natural frequencies need a mass_density (a mass "
                          "per volume) of its sections or materials, or joint_masses\n");
}

}  // namespace
}  // namespace kestrel
