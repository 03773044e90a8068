// The command line as a script uses it: the built kestrel run with its output
// in files and no terminal, compared with what the program's own loader,
// analysis and report make of the same frame file in this process.
#include "app/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/member_forces.h"
#include "analysis/stages.h"
#include "core/errors.h"
#include "disk/frame_disk.h"
#include "format/masks.h"
#include "persistence/frame_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "report/report_body.h"
#include "report/report_fixtures.h"
#include "report/report_pages.h"
#include "shell/recovery.h"
#include "support/test_support.h"

extern char** environ;

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;

// ------------------------------------------------------------------ frames

FrameModel NewFrame(int joints, int members) {
  FrameModel frame;
  frame.JointCount = static_cast<float>(joints);
  frame.MemberCount = static_cast<float>(members);
  frame.DofCount = static_cast<float>(3 * joints);
  // The counts have to be set before this call, which lays out the joint and member storage that
  // SetJoint and SetMember then index from 1.
  ResetFrameStorage(frame);
  frame.ElasticModulus = 29000;
  return frame;
}

// Writes the coordinates of joint j, then its restraints and loads in the order X, Y, rotation. A
// restraint is 1 for held and 0 for free, and loads left out are 0. Calling it again for the same
// joint replaces what was there.
void SetJoint(FrameModel& frame, int j, float x, float y, std::array<int, 3> restrained,
              std::array<float, 3> loads = {}) {
  frame.JointX[j] = x;
  frame.JointY[j] = y;
  const JointDofs d = DofsOf(j);
  // Pairs positions 0 to 2 of the two arrays with the joint's degrees of freedom; for joint 4
  // these are 10, 11 and 12.
  const int dofs[] = {d.X, d.Y, d.Rotation};
  for (int i = 0; i < 3; ++i) {
    frame.DofRestrained[dofs[i]] = static_cast<float>(restrained[i]);
    frame.DofLoad[dofs[i]] = loads[i];
  }
}

// Sets one member with its loads. It computes no length, because the joints may not be in place
// yet; callers run ComputeMemberGeometry once joints and members are complete.
void SetMember(FrameModel& frame, int m, int end1, int end2, float inertia, float area,
               EndPair pinned = {}, std::vector<MemberLoad> loads = {}) {
  frame.MemberEnd1[m] = static_cast<float>(end1);
  frame.MemberEnd2[m] = static_cast<float>(end2);
  frame.MemberInertia[m] = inertia;
  frame.MemberArea[m] = area;
  frame.MemberPinned[m] = pinned;
  frame.MemberLoadCount[m] = static_cast<float>(loads.size());
  // The vector counts from 0 and the stored loads from 1, so loads[0] becomes load 1. The count
  // stored above tells readers how many entries are in use.
  for (std::size_t k = 0; k < loads.size(); ++k) frame.MemberLoads[m][k + 1] = loads[k];
}

// A portal 20 wide and 12 high: fixed at joint 1, pinned at joint 4, a sway
// load and a moment at the top, loads on every member, the beam pinned at end 2.
FrameModel Portal() {
  FrameModel frame = NewFrame(4, 3);
  frame.Project.ProjectName = "Warehouse portal";
  frame.Project.ProjectCode = "P-7";
  frame.Project.FrameDesignation = "Portal B";
  SetJoint(frame, 1, 0, 0, {1, 1, 1});
  SetJoint(frame, 2, 0, 12, {0, 0, 0}, {10, 0, 0});
  SetJoint(frame, 3, 20, 12, {0, 0, 0}, {0, -5, 7.5f});
  SetJoint(frame, 4, 20, 0, {1, 1, 0});
  SetMember(frame, 1, 1, 2, 300, 12, {}, {{PointLoad, 4, 6, 0}});
  // The second flag pins the beam at joint 3. The last of its three loads starts at 10 and is 10
  // long, so it ends exactly at the member's end at 20 and must still be accepted.
  SetMember(frame, 2, 2, 3, 500, 15, {0, 1},
            {{UniformLoad, -40, 0, 20}, {PointLoad, -12.5f, 5, 0}, {IncreasingToEnd2, -3, 10, 10}});
  // This column runs from joint 4 at the base up to joint 3, so its end 1 is the lower end, unlike
  // the numbering of joints might suggest.
  SetMember(frame, 3, 4, 3, 300, 12, {}, {{AxialLoad, -2, 4, 0}, {IncreasingToEnd1, 1.5f, 2, 8}});
  ComputeMemberGeometry(frame);
  return frame;
}

// Two bars pinned at both ends: no member stiffens any joint's rotation.
FrameModel Truss(float apexMoment = 0) {
  FrameModel frame = NewFrame(3, 2);
  frame.Project.FrameDesignation = "Truss";
  SetJoint(frame, 1, 0, 0, {1, 1, 0});
  // Joint 2 stands at (4, 3), which makes both bars 5 long. A moment here has no stiffness to act
  // against: with 0 the truss is solved, with another value it is refused.
  SetJoint(frame, 2, 4, 3, {0, 0, 0}, {0.1f, -10, apexMoment});
  SetJoint(frame, 3, 8, 0, {1, 1, 0});
  SetMember(frame, 1, 1, 2, 10, 2, {1, 1});
  SetMember(frame, 2, 2, 3, 10, 2, {1, 1});
  ComputeMemberGeometry(frame);
  return frame;
}

// A beam on two rollers: nothing holds it along its axis.
FrameModel Mechanism() {
  FrameModel frame = NewFrame(2, 1);
  // Both joints are held in Y alone, so X stays free at each of them. Callers that want a stable
  // beam restrain X of joint 1 themselves.
  SetJoint(frame, 1, 0, 0, {0, 1, 0});
  SetJoint(frame, 2, 10, 0, {0, 1, 0}, {0, 0, 5});
  SetMember(frame, 1, 1, 2, 100, 10);
  ComputeMemberGeometry(frame);
  return frame;
}

// The beam of Mechanism() made stable, with one load outside it. Holding X matters: the load's
// position is then the one thing left to refuse.
FrameModel LoadOffMember() {
  FrameModel frame = Mechanism();
  frame.DofRestrained[DofsOf(1).X] = 1;
  frame.MemberLoadCount[1] = 1;
  // The load stands at 15 on a member that is 10 long.
  frame.MemberLoads[1][1] = {PointLoad, -1, 15, 0};
  return frame;
}

// The beam of Mechanism(), held along X, with joint 2 moved onto joint 1. The geometry is computed
// again after the move so that the member's stored length becomes 0.
FrameModel ZeroLengthMember() {
  FrameModel frame = Mechanism();
  frame.DofRestrained[DofsOf(1).X] = 1;
  frame.JointX[2] = 0;
  ComputeMemberGeometry(frame);
  return frame;
}

// A cantilever of 10 in the earlier layout (inertia before area, no fillers),
// with a point load of -2 at 5 and a joint load at its tip.
constexpr std::string_view EarlierCantilever =
    "\"Cantilever\",\"Old job\",\"Here\",\"C-1\",\"Me\"\r\n"
    "1,2,1,3,29000,6,3\r\n"
    "0,0,1,1,1,0,0,0\r\n"
    "10,0,0,0,0,0,-5,0\r\n"
    "1,2,100,10,1,0,0\r\n"
    "1,-2,5,0\r\n";

// ------------------------------------------------------------------ running kestrel

struct Outcome {
  // Stays -1 when the program could not be started. Otherwise it is the exit code, or 128 plus the
  // signal number for a program ended by a signal.
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Gives each test a temporary directory of its own holding PORTAL.FRM, TRUSS.FRM and OLD.FRM.
// Arguments can name these files without a path because kestrel runs inside that directory, while
// the test itself reaches them through Path().
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("PORTAL.FRM", FrameFileText(Portal()));
    Write("TRUSS.FRM", FrameFileText(Truss()));
    Write("OLD.FRM", EarlierCantilever);
  }

  std::string Path(const std::string& name) const { return (fs::path(dir_) / name).string(); }
  void Write(const std::string& name, std::string_view bytes) const {
    // Binary mode keeps CR LF pairs and control bytes as given. The stream is a temporary, so it
    // is flushed and closed when the statement ends and the file is complete before a program
    // reads it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  // Runs kestrel in the test directory with standard input from /dev/null and
  // standard output and error into files (standard output into stdoutPath
  // when given).
  Outcome Kestrel(const std::vector<std::string>& args, const std::string& stdoutPath = "") const {
    // These two files lie among the test's own and are truncated by each run, so an Outcome copies
    // their contents before the next run starts.
    const std::string outPath = Path(".stdout"), errPath = Path(".stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1,
                                     stdoutPath.empty() ? outPath.c_str() : stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // File actions are carried out in the order they were added: the three standard streams are
    // opened first, then the directory changes, and from there on relative names in the arguments
    // refer to the test directory.
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    std::vector<std::string> strings = {KESTREL_BINARY};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the characters of strings, so that vector must be complete before this loop
    // and must outlive the spawn. The null pointer added below ends the list, as the call
    // requires.
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    Outcome run;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, KESTREL_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, so the returned value is what
    // goes to strerror. After a failure there is no process to wait for, and the unchanged Outcome
    // is returned.
    EXPECT_EQ(spawned, 0) << std::strerror(spawned);
    if (spawned != 0) return run;
    int status = 0;
    // A signal to the test process can interrupt the wait. Trying again on EINTR makes sure the
    // status belongs to a program that has ended.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Follows the convention of shells: SIGTERM, number 15, would be reported as 143, apart from
    // ordinary exit codes.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // With a path given, the output went there and Out stays empty. The path may be a device such
    // as /dev/full, which is not to be read back.
    run.Out = stdoutPath.empty() ? FileContents(outPath) : std::string();
    run.Err = FileContents(errPath);
    return run;
  }

  // The file loaded and calculated in this process as the program does it.
  FrameModel Analysed(const std::string& name, AnalysisOutcome* outcome = nullptr) const {
    FrameModel frame;
    Progress progress;
    LoadFrameFile(frame, progress, Path(name));
    const AnalysisOutcome result = AnalyseFrame(frame);
    // Meant for frames that can be solved; any other status fails the test here and shows the
    // engine's message. The outcome is handed out for callers that also compare the diagnostics.
    EXPECT_EQ(result.Status, AnalysisStatus::Solved) << result.Message;
    if (outcome) *outcome = result;
    return frame;
  }

  testing::TempDirectory temp_{"kst-cli-"};
  const std::string dir_ = temp_.Path().string();
};

// Splits at newlines and drops them. A newline at the very end adds no empty line, while an empty
// line in between is kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ------------------------------------------------------------------ JSON numbers

// The significant digits of a decimal number text: "0.0" has none, "1.5e-07" two.
std::string Digits(std::string_view text) {
  std::string digits;
  // Stops at the exponent, if there is one, and skips sign and point. For "-0.0120e+3" the loop
  // collects 00120, and the trimming below leaves 12.
  for (char c : text.substr(0, text.find_first_of("eE"))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const auto first = digits.find_first_not_of('0');
  // A zero has no digit to start from, and erasing up to npos would be meaningless, so it returns
  // early with an empty text.
  if (first == std::string::npos) return "";
  digits.erase(0, first);
  // Trailing zeros go too, so "100" and "1e+02" both give "1". The magnitude is lost by this,
  // which is why the values are compared separately from the digits.
  digits.erase(digits.find_last_not_of('0') + 1);
  return digits;
}

// Without a precision argument to_chars writes the fewest digits that read back as the same float:
// 0.1f gives "0.1", where the same value as a double would need 0.10000000149011612. The buffer is
// far longer than such a text can be.
std::string ShortestFloatText(float x) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

// The text of every floating-point number of a JSON document, in order.
struct FloatTexts : nlohmann::json_sax<nlohmann::json> {
  std::vector<std::string> Texts;
  // The parser passes the number as it stands in the document along with its value. A parsed
  // document keeps the value alone, so the way a number was written can be checked only here.
  bool number_float(number_float_t, const string_t& text) override {
    Texts.push_back(text);
    return true;
  }
  // Returning true tells the parser to go on. These events carry no floating-point text and are
  // passed over.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // Stops the parse and makes sax_parse return false, which the caller asserts on.
    return false;
  }
};

// ------------------------------------------------------------------ solve

// Every value of the document is the float the analysis left in memory, and
// is written with the fewest digits that read back as that float.
void ExpectDocumentHolds(const std::string& document, const FrameModel& frame,
                         const AnalysisOutcome& outcome) {
  // The ordered form keeps the keys as they stand in the document, which the check of the key
  // order below relies on.
  const auto json = nlohmann::ordered_json::parse(document);
  std::vector<float> expected;
  // Compares one number and also appends the wanted float to expected. The calls must therefore
  // follow the order of the document, because the last loop matches the collected texts with this
  // list by position. A missing key leaves just this lambda, not the whole function.
  auto value = [&expected](const nlohmann::ordered_json& item, const char* key, float want) {
    ASSERT_TRUE(item.contains(key)) << key;
    EXPECT_EQ(static_cast<float>(item[key].get<double>()), want) << key << " " << item.dump();
    expected.push_back(want);
  };

  const int joints = JointTotal(frame);
  ASSERT_EQ(json["displacements"].size(), static_cast<std::size_t>(joints));
  for (int j = 1; j <= joints; ++j) {
    // The array counts from 0 and joints from 1, so joint j is item j - 1.
    const auto& item = json["displacements"][j - 1];
    EXPECT_EQ(item["joint"], j);
    const JointDofs d = DofsOf(j);
    value(item, "x", frame.JointDisplacement[d.X]);
    value(item, "y", frame.JointDisplacement[d.Y]);
    value(item, "rotation", frame.JointDisplacement[d.Rotation]);
  }
  const int members = MemberTotal(frame);
  ASSERT_EQ(json["member_forces"].size(), static_cast<std::size_t>(members));
  // The six end forces are stored from index 1, so the first name is a blank that is never looked
  // up.
  static constexpr const char* ForceKeys[] = {
      "", "axial_end1", "shear_end1", "moment_end1", "axial_end2", "shear_end2", "moment_end2"};
  static constexpr const char* ExtremeKeys[] = {"max_moment", "min_moment", "max_shear",
                                                "min_shear"};
  for (int m = 1; m <= members; ++m) {
    const auto& item = json["member_forces"][m - 1];
    EXPECT_EQ(item["member"], m);
    for (int k = 1; k <= 6; ++k) value(item, ForceKeys[k], frame.MemberEndForce[m][k]);
    // The span extremes come after the end forces, which keep their order.
    std::vector<std::string> keys;
    for (auto it = item.begin(); it != item.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"member", "axial_end1", "shear_end1", "moment_end1",
                                        "axial_end2", "shear_end2", "moment_end2", "extremes"}));
    // The extremes are not stored in the frame. They are derived again from the member's state and
    // then rounded to float, the precision in which the document gives them.
    const MemberExtremes e = ExtremesOf(MemberStateOf(frame, m));
    const ExtremeValue values[] = {e.MaxMoment, e.MinMoment, e.MaxShear, e.MinShear};
    for (int k = 0; k < 4; ++k) {
      ASSERT_TRUE(item["extremes"].contains(ExtremeKeys[k])) << ExtremeKeys[k];
      value(item["extremes"][ExtremeKeys[k]], "value", static_cast<float>(values[k].Value));
      value(item["extremes"][ExtremeKeys[k]], "at", static_cast<float>(values[k].At));
    }
  }
  // Reactions are listed for supported joints alone, so their position runs apart from the joint
  // number: in the portal, joints 1 and 4 are items 0 and 1.
  std::size_t reaction = 0;
  for (int j = 1; j <= joints; ++j) {
    const JointDofs d = DofsOf(j);
    // The three flags are 0 or 1, so a sum of 0 means that the joint is free in all directions and
    // has no entry.
    if (frame.DofRestrained[d.X] + frame.DofRestrained[d.Y] + frame.DofRestrained[d.Rotation] ==
        0) {
      continue;
    }
    ASSERT_LT(reaction, json["reactions"].size());
    const auto& item = json["reactions"][reaction++];
    EXPECT_EQ(item["joint"], j);
    value(item, "x", frame.SupportReaction[d.X]);
    value(item, "y", frame.SupportReaction[d.Y]);
    value(item, "moment", frame.SupportReaction[d.Rotation]);
  }
  // The loop has shown that the expected entries are there; equal sizes show that nothing follows
  // them.
  EXPECT_EQ(json["reactions"].size(), reaction);

  const AnalysisDiagnostics& diag = outcome.Diagnostics;
  const auto& equilibrium = json["equilibrium"];
  const std::pair<const char*, EquilibriumSums> sums[] = {{"joint_loads", diag.JointLoads},
                                                          {"member_loads", diag.MemberLoads},
                                                          {"reactions", diag.Reactions}};
  for (const auto& [key, sum] : sums) {
    value(equilibrium[key], "x", static_cast<float>(sum.X));
    value(equilibrium[key], "y", static_cast<float>(sum.Y));
    value(equilibrium[key], "moment", static_cast<float>(sum.Moment));
  }
  value(equilibrium, "relative_residual", static_cast<float>(diag.RelativeResidual));
  const auto& unstiffened = json["diagnostics"]["unstiffened_dofs"];
  ASSERT_EQ(unstiffened.size(), diag.UnstiffenedDofs.size());
  for (std::size_t i = 0; i < unstiffened.size(); ++i) {
    // Direction counts 0, 1, 2 from X and serves as the index into these names.
    const char* directions[] = {"x", "y", "rotation"};
    EXPECT_EQ(unstiffened[i]["joint"], diag.UnstiffenedDofs[i].Joint);
    EXPECT_EQ(unstiffened[i]["direction"], directions[diag.UnstiffenedDofs[i].Direction]);
  }

  // A second pass over the same document, this time for the spelling of its numbers.
  FloatTexts texts;
  ASSERT_TRUE(nlohmann::json::sax_parse(document, &texts));
  // Equal counts mean that no floating-point number went unchecked above. A value written without
  // point or exponent would be read as an integer and missing here, so this also holds zeros to
  // the form "0.0".
  ASSERT_EQ(texts.Texts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Digits(texts.Texts[i]), Digits(ShortestFloatText(expected[i]))) << texts.Texts[i];
  }
}

TEST_F(CommandLineTest, SolveJsonHoldsWhatTheAnalysisLeavesInMemory) {
  for (const char* name : {"PORTAL.FRM", "TRUSS.FRM", "OLD.FRM"}) {
    SCOPED_TRACE(name);
    AnalysisOutcome outcome;
    const FrameModel frame = Analysed(name, &outcome);
    // The three files cover a frame with a mix of loads, one with unstiffened rotations, and one
    // in the earlier file layout.
    const Outcome run = Kestrel({"solve", name, "--json"});
    EXPECT_EQ(run.Status, StatusSuccess) << run.Err;
    EXPECT_EQ(run.Err, "");
    ExpectDocumentHolds(run.Out, frame, outcome);
  }
}

TEST_F(CommandLineTest, SolveJsonWithStationsAddsTheSectionsAlongEveryMember) {
  static constexpr const char* StationKeys[] = {
      "at", "axial", "shear", "moment", "transverse_displacement", "axial_displacement"};
  // The numbers of intervals include both limits: 1 gives just the two ends, and 1000 is the
  // largest value accepted.
  for (const auto& [name, n] : {std::pair{"PORTAL.FRM", 4}, {"OLD.FRM", 1}, {"TRUSS.FRM", 1000}}) {
    SCOPED_TRACE(name);
    const FrameModel frame = Analysed(name);
    // The run without stations is kept for the comparison at the end.
    const Outcome plain = Kestrel({"solve", name, "--json"});
    const Outcome run = Kestrel({"solve", name, "--json", "--stations", std::to_string(n)});
    ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
    EXPECT_EQ(run.Err, "");
    auto json = nlohmann::ordered_json::parse(run.Out);
    ASSERT_EQ(json["member_forces"].size(), static_cast<std::size_t>(MemberTotal(frame)));
    for (int m = 1; m <= MemberTotal(frame); ++m) {
      SCOPED_TRACE(m);
      // A reference into json, not a copy, so that erasing the stations later changes the document
      // itself.
      auto& item = json["member_forces"][m - 1];
      ASSERT_EQ(item.back(), item["stations"]);  // the last key
      const auto& stations = item["stations"];
      const std::vector<MemberSection> want = Stations(MemberStateOf(frame, m), n);
      // n intervals have n + 1 boundaries, both ends included: 4 gives five sections.
      ASSERT_EQ(stations.size(), static_cast<std::size_t>(n) + 1);
      for (std::size_t i = 0; i < want.size(); ++i) {
        const auto& at = stations[i];
        std::vector<std::string> keys;
        for (auto it = at.begin(); it != at.end(); ++it) keys.push_back(it.key());
        // The keys are compared as a list, so their order counts as well as their presence.
        ASSERT_EQ(keys, std::vector<std::string>(std::begin(StationKeys), std::end(StationKeys)));
        const MemberSection& w = want[i];
        const double values[] = {
            w.At, w.Axial, w.Shear, w.Moment, w.TransverseDisplacement, w.AxialDisplacement};
        for (int k = 0; k < 6; ++k) {
          EXPECT_EQ(static_cast<float>(at[StationKeys[k]].get<double>()),
                    static_cast<float>(values[k]))
              << StationKeys[k] << " " << i;
        }
      }
      // Evenly spaced, with the end forces at both ends.
      const float length = frame.MemberLength[m];
      // With n = 1 the second section is the far end. The quotient is compared to within a few
      // units in the last place, the far end itself exactly.
      EXPECT_FLOAT_EQ(static_cast<float>(stations[1]["at"].get<double>()),
                      length / static_cast<float>(n));
      EXPECT_EQ(stations.back()["at"].get<double>(), length);
      // Sections and end forces use different sign rules. At end 1 the axial force and the moment
      // change sign and the shear does not; at end 2 it is the shear alone that changes.
      EXPECT_EQ(stations.front()["axial"], -item["axial_end1"].get<double>());
      EXPECT_EQ(stations.front()["shear"], item["shear_end1"]);
      EXPECT_EQ(stations.front()["moment"], -item["moment_end1"].get<double>());
      EXPECT_EQ(stations.back()["axial"], item["axial_end2"]);
      EXPECT_EQ(stations.back()["shear"], -item["shear_end2"].get<double>());
      EXPECT_EQ(stations.back()["moment"], item["moment_end2"]);
      // This must come last in the loop body, because stations refers to the part being removed.
      // What remains of the member should match the run without the option.
      item.erase("stations");
    }
    // Everything else is the document without stations.
    EXPECT_EQ(json, nlohmann::ordered_json::parse(plain.Out));
  }
}

TEST_F(CommandLineTest, SolveJsonShowsTheChecksOfTheAnalysis) {
  const auto portal = nlohmann::json::parse(Kestrel({"solve", "PORTAL.FRM", "--json"}).Out);
  const auto& eq = portal["equilibrium"];
  EXPECT_EQ(eq["joint_loads"]["x"], 10.0);
  EXPECT_EQ(eq["joint_loads"]["y"], -5.0);
  for (const char* axis : {"x", "y", "moment"}) {
    // At equilibrium the loads and the reactions add up to zero along each axis. The three sums
    // were rounded to float separately, so a small remainder is allowed.
    const double balance = eq["joint_loads"][axis].get<double>() +
                           eq["member_loads"][axis].get<double>() +
                           eq["reactions"][axis].get<double>();
    EXPECT_NEAR(balance, 0, 1e-3) << axis;
  }
  // Relative to the size of the problem, so the bound can be far tighter than the absolute one
  // used for the sums.
  EXPECT_LT(eq["relative_residual"].get<double>(), 1e-9);
  EXPECT_EQ(portal["diagnostics"]["unstiffened_dofs"], nlohmann::json::array());

  const auto truss = nlohmann::json::parse(Kestrel({"solve", "TRUSS.FRM", "--json"}).Out);
  EXPECT_EQ(truss["diagnostics"]["unstiffened_dofs"],
            nlohmann::json::parse(R"([{"joint":1,"direction":"rotation"},
                                      {"joint":2,"direction":"rotation"},
                                      {"joint":3,"direction":"rotation"}])"));
  // The text is compared rather than the value, since 0, 0.0 and -0.0 are equal as numbers but are
  // not written alike.
  EXPECT_EQ(truss["displacements"][0]["x"].dump(), "0.0");  // a support does not move
}

// The numbers of a line of the check, after its label.
std::vector<double> Numbers(const std::string& line) {
  std::vector<double> numbers;
  // The label may hold no digit or sign, or reading starts inside it; callers cut such labels off
  // first. The line needs at least one number, because substr throws when the search finds
  // nothing. Reading ends at the first text that is no number, so trailing words do no harm.
  std::istringstream in(line.substr(line.find_first_of("+-0123456789")));
  for (double x; in >> x;) numbers.push_back(x);
  return numbers;
}

TEST_F(CommandLineTest, SolveTextIsTheReportsResultTablesAndTheChecks) {
  for (const char* name : {"PORTAL.FRM", "TRUSS.FRM", "OLD.FRM"}) {
    SCOPED_TRACE(name);
    const FrameModel frame = Analysed(name);
    ReportState state;
    const auto body = testing::ReportBodyLines(
        testing::ReportPages(BuildReport(frame, state, frame.Project.FrameDesignation)));
    // The report starts with the input data. From this heading to its end come the result tables,
    // and that stretch is what the solve command must repeat line for line.
    const auto first = std::find(body.begin(), body.end(),
                                 Margin("=============== Joint Displacements ================"));
    ASSERT_NE(first, body.end());
    const std::vector<std::string> tables(first, body.end());

    const Outcome run = Kestrel({"solve", name});
    EXPECT_EQ(run.Status, StatusSuccess) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::vector<std::string> lines = Lines(run.Out);
    // Checked before the slices and indexes below, which would otherwise reach past the end of a
    // short output.
    ASSERT_GT(lines.size(), tables.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + tables.size()), tables);
    // Then the span table: three heading lines, two rows a member, two of notes.
    const std::size_t span = tables.size() + 1;
    // With the portal's three members this is span + 3 + 6 + 2, so the empty line before the
    // equilibrium check is the eleventh after the span heading.
    const std::size_t check = span + 3 + 2 * static_cast<std::size_t>(MemberTotal(frame)) + 2;
    ASSERT_GT(lines.size(), check + 1);
    EXPECT_EQ(lines[tables.size()], "");
    EXPECT_EQ(lines[span],
              Margin("==================== Member Span Maxima and Minima ====================="));
    EXPECT_EQ(lines[check], "");
    EXPECT_EQ(lines[check + 1], Margin("================ Equilibrium Check ================="));
  }
}

// The portal's rotations are below the tables' four decimals and keep their
// digits in exponent form; the moment the solution leaves at the pinned
// support (joint 4) is rounding residue and prints as zero.
TEST_F(CommandLineTest, SolveTablesKeepSmallResultsAndNotTheResidueAtAPin) {
  const FrameModel frame = Analysed("PORTAL.FRM");
  const std::vector<std::string> lines = Lines(Kestrel({"solve", "PORTAL.FRM"}).Out);
  // Finds the first line that begins with the given text after the page margin, or returns an
  // empty string. A row of the same joint in a later table is not reached.
  const auto rowOf = [&lines](const std::string& start) {
    const auto it = std::find_if(lines.begin(), lines.end(), [&start](const std::string& line) {
      return line.starts_with(Margin(start));
    });
    return it == lines.end() ? std::string() : *it;
  };
  const float rotation = frame.JointDisplacement[DofsOf(4).Rotation];
  // Guards the premise: with a larger rotation four decimals would do, and the exponent form would
  // not be needed.
  ASSERT_LT(std::fabs(rotation), 9.5e-5f);
  const std::string joint4 = rowOf("  4   ");  // the first row of joint 4: its displacements
  EXPECT_NE(joint4.find("E-0"), std::string::npos) << joint4;
  // The joint number is cut off first, as Numbers would otherwise return it as the first value.
  // The three left are X, Y and rotation.
  const std::vector<double> shown = Numbers(joint4.substr(Margin("  4").size()));
  ASSERT_EQ(shown.size(), 3u) << joint4;
  EXPECT_NEAR(shown[2], rotation, 1e-6 * std::fabs(rotation)) << joint4;

  // The moments are entries 3 and 6 of the end forces. Which of them belongs to joint 4 depends on
  // the end at which the member names that joint.
  const int end = frame.MemberEnd1[3] == 4 ? 3 : 6;  // member 3's end at joint 4
  const float residue = frame.MemberEndForce[3][end];
  // The exact moment at a pin is 0. This makes sure that what the solution leaves there is small
  // enough to count as rounding.
  ASSERT_LT(std::fabs(residue), 1e-9f);
  const auto moments =
      std::find(lines.begin(), lines.end(), Margin("======= Member Moment Forces ========"));
  ASSERT_LT(moments + 4, lines.end());
  // Member 3's row is the fourth line after the heading.
  const std::string member3 = moments[4];
  // A moment is 15 characters wide. That of end 2 closes the row, and that of end 1 begins 32
  // characters before the row's end, leaving two characters between them.
  const std::string text = member3.substr(member3.size() - (end == 3 ? 32 : 15), 15);
  // The residue can have either sign, and a rounded zero keeps it, so both forms are accepted.
  EXPECT_TRUE(text == "        +0.0000" || text == "        -0.0000") << member3;
}

TEST_F(CommandLineTest, SolveTextTabulatesTheSpanExtremesOfEveryMember) {
  const FrameModel frame = Analysed("PORTAL.FRM");
  const std::vector<std::string> lines = Lines(Kestrel({"solve", "PORTAL.FRM"}).Out);
  const auto heading =
      std::find(lines.begin(), lines.end(),
                Margin("==================== Member Span Maxima and Minima ====================="));
  ASSERT_NE(heading, lines.end());
  // Skips the heading and the two lines under it.
  auto row = heading + 3;
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    SCOPED_TRACE(m);
    const MemberExtremes e = ExtremesOf(MemberStateOf(frame, m));
    ASSERT_LT(row + 1, lines.end());
    // A member has two rows, first its moments and then its shears. Reading both advances the
    // iterator to the next member.
    const std::string moments = *row++, shears = *row++;
    // As wide as the rows of the end forces, the member number where theirs is.
    EXPECT_EQ(moments.size(), Margin(FormatMask(ForceMask, {1, 1, 1, 1, 1})).size());
    const std::size_t margin = Margin("").size();
    EXPECT_EQ(moments.substr(0, margin + 3), Margin(RightNumber(static_cast<float>(m), 3)));
    EXPECT_EQ(moments.substr(margin + 3, 2), " M");
    EXPECT_EQ(shears.substr(0, margin + 5), Margin("    V"));
    const std::vector<double> m4 = Numbers(moments.substr(margin + 5));
    // The first five characters hold the member number and the letter. They are cut off so that
    // what is left are four numbers: the largest value, its position, the smallest value, its
    // position.
    const std::vector<double> v4 = Numbers(shears.substr(margin + 5));
    const std::vector<double> wantM = {e.MaxMoment.Value, e.MaxMoment.At, e.MinMoment.Value,
                                       e.MinMoment.At};
    const std::vector<double> wantV = {e.MaxShear.Value, e.MaxShear.At, e.MinShear.Value,
                                       e.MinShear.At};
    ASSERT_EQ(m4.size(), 4u);
    ASSERT_EQ(v4.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      // Four decimals are printed, so a value can be off by half a unit of the last one, 5e-5; the
      // rest is slack for the comparison.
      EXPECT_NEAR(m4[i], wantM[i], 5.1e-5) << moments;
      EXPECT_NEAR(v4[i], wantV[i], 5.1e-5) << shears;
    }
  }
}

TEST_F(CommandLineTest, SolveTextChecksEquilibriumAndNamesTheUnstiffenedDofs) {
  const std::vector<std::string> portal = Lines(Kestrel({"solve", "PORTAL.FRM"}).Out);
  auto row = [](const std::vector<std::string>& lines, const std::string& label) {
    const auto it = std::find_if(lines.begin(), lines.end(), [&label](const std::string& line) {
      return line.starts_with(Margin(label));
    });
    return it == lines.end() ? std::string() : *it;
  };
  // The moment is taken about the origin as x * Fy - y * Fx plus the joint moments: -12 * 10 at
  // joint 2, 20 * -5 at joint 3, and 7.5, which makes -212.5.
  EXPECT_EQ(Numbers(row(portal, "Joint loads")), (std::vector<double>{10, -5, -212.5}));
  const std::vector<double> balance = Numbers(row(portal, "Out of balance"));
  ASSERT_EQ(balance.size(), 3u);
  for (double x : balance) EXPECT_NEAR(x, 0, 1e-3);
  // The text ends with this statement, so back() also shows that nothing is written after it.
  EXPECT_EQ(portal.back(), Margin("Free degrees of freedom that no member stiffens: none"));

  const std::vector<std::string> truss = Lines(Kestrel({"solve", "TRUSS.FRM"}).Out);
  ASSERT_GE(truss.size(), 4u);
  // The last four lines are the heading and one line a joint, in rising joint order.
  EXPECT_EQ(std::vector<std::string>(truss.end() - 4, truss.end()),
            (std::vector<std::string>{
                Margin("Free degrees of freedom that no member stiffens (unit diagonal):"),
                Margin("  joint 1 rotation"), Margin("  joint 2 rotation"),
                Margin("  joint 3 rotation")}));
}

// ------------------------------------------------------------------ load cases

// The portal's structure with only the given joint loads (joint, X, Y,
// moment) and member loads (member, load).
FrameModel PortalCase(std::vector<std::pair<int, std::array<float, 3>>> jointLoads,
                      std::vector<std::pair<int, MemberLoad>> memberLoads) {
  FrameModel frame = Portal();
  // Removes the loads that Portal() brings along and keeps joints, members and supports. Setting a
  // member's count to 0 is enough, since loads beyond the count are not in use.
  for (int d = 1; d <= DofTotal(frame); ++d) frame.DofLoad[d] = 0;
  for (int m = 1; m <= MemberTotal(frame); ++m) frame.MemberLoadCount[m] = 0;
  for (const auto& [j, loads] : jointLoads) {
    const JointDofs d = DofsOf(j);
    // Assigned, not added: a joint given twice would keep the later loads.
    frame.DofLoad[d.X] = loads[0];
    frame.DofLoad[d.Y] = loads[1];
    frame.DofLoad[d.Rotation] = loads[2];
  }
  for (const auto& [m, load] : memberLoads) {
    // The next free place follows from the current count, so several loads for one member queue up
    // in the order given. In Q, member 2 receives its loads as 1 and 2.
    const int n = LoadTotal(frame, m) + 1;
    frame.MemberLoads[m][n] = load;
    frame.MemberLoadCount[m] = static_cast<float>(n);
  }
  return frame;
}

// Three cases of the portal (pinned beam end, all five load kinds among them).
struct PortalCases {
  FrameModel G =
      PortalCase({{3, {0, -5, 0}}}, {{1, {PointLoad, 4, 6, 0}}, {2, {UniformLoad, -40, 0, 20}}});
  // Q has no joint loads, so the combinations also take in a case that acts on members alone.
  FrameModel Q = PortalCase({}, {{2, {PointLoad, -12.5f, 5, 0}},
                                 {2, {IncreasingToEnd2, -3, 10, 10}},
                                 {3, {IncreasingToEnd1, 1.5f, 2, 8}}});
  FrameModel W = PortalCase({{2, {10, 0, 0}}, {3, {0, 0, 7.5f}}},
                            {{3, {AxialLoad, -2, 4, 0}}, {1, {UniformLoad, 6, 2, 8}}});
};

// The frame whose loads are the factored sum of the cases' loads: joint loads
// added, member loads one after the other with their weights factored.
FrameModel FactoredFrame(const std::vector<std::pair<double, const FrameModel*>>& terms) {
  FrameModel frame = PortalCase({}, {});
  for (int d = 1; d <= DofTotal(frame); ++d) {
    // The sum is formed in double and rounded once at the end, so the order of the terms hardly
    // matters. With 1.35 for G alone, the -5 at joint 3 becomes -6.75.
    double load = 0;
    for (const auto& [factor, f] : terms) load += factor * f->DofLoad[d];
    frame.DofLoad[d] = static_cast<float>(load);
  }
  for (int m = 1; m <= MemberTotal(frame); ++m) {
    // Runs on across the terms, so the loads of a later case follow those of an earlier one. Under
    // G, Q and W the beam ends up with one load from G and two from Q, three in all.
    int n = 0;
    for (const auto& [factor, f] : terms) {
      for (int k = 1; k <= LoadTotal(*f, m); ++k) {
        MemberLoad load = f->MemberLoads[m][k];
        // The weight alone is scaled; kind, start and length stay. A factor of -1 turns the load
        // round.
        load.LoadWeight = static_cast<float>(factor * load.LoadWeight);
        frame.MemberLoads[m][++n] = load;
      }
    }
    frame.MemberLoadCount[m] = static_cast<float>(n);
  }
  return frame;
}

// Every number of two documents of the same shape agrees to within tol of the
// largest number of its array of objects ("displacements", "member_forces",
// ...) or of its top-level object ("equilibrium"); the keys in skip are left out.
void ExpectNumbersAgree(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b,
                        double tol, const std::vector<std::string>& skip, double scale = 0,
                        const std::string& where = "") {
  ASSERT_EQ(a.type(), b.type()) << where;
  // A scale of 0 is replaced by the largest number found in b, and so is the scale at a non-empty
  // array of objects. Other parts inherit the scale of what contains them, so a tiny value is
  // judged against its neighbours and not against itself.
  if (scale == 0 || (a.is_array() && !a.empty() && a.front().is_object())) {
    double largest = 0;
    // Held in a std::function because it calls itself for nested objects and arrays. Integers such
    // as joint numbers are left out of the search.
    std::function<void(const nlohmann::ordered_json&)> visit = [&](const auto& v) {
      if (v.is_number_float()) largest = std::max(largest, std::fabs(v.template get<double>()));
      if (v.is_structured()) {
        for (const auto& item : v) visit(item);
      }
    };
    visit(b);
    scale = largest;
  }
  if (a.is_object()) {
    std::vector<std::string> keysA, keysB;
    for (auto it = a.begin(); it != a.end(); ++it) keysA.push_back(it.key());
    for (auto it = b.begin(); it != b.end(); ++it) keysB.push_back(it.key());
    // The keys must match in order too before they are used to descend; the skip list affects the
    // comparison of values, not this one.
    ASSERT_EQ(keysA, keysB) << where;
    for (const std::string& key : keysA) {
      if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
      ExpectNumbersAgree(a[key], b[key], tol, skip, scale, where + "/" + key);
    }
  } else if (a.is_array()) {
    ASSERT_EQ(a.size(), b.size()) << where;
    for (std::size_t i = 0; i < a.size(); ++i) {
      ExpectNumbersAgree(a[i], b[i], tol, skip, scale, where + "/" + std::to_string(i));
    }
  } else if (a.is_number_float()) {
    // When a whole group is zero the scale is 0 as well. The tiny lower bound keeps the tolerance
    // from vanishing entirely.
    EXPECT_NEAR(a.get<double>(), b.get<double>(), tol * std::max(scale, 1e-30)) << where;
  } else {
    // Texts, integers and truth values have no rounding and must be equal.
    EXPECT_EQ(a, b) << where;
  }
}

TEST_F(CommandLineTest, EachLoadCaseIsSolvedAsItsOwnFileIs) {
  const PortalCases portal;
  Write("G.FRM", FrameFileText(portal.G));
  Write("Q.FRM", FrameFileText(portal.Q));
  Write("WIND.FRM", FrameFileText(portal.W));
  // Two cases take their names from their files, the third is named on the command line, so that
  // both ways of naming are covered.
  const Outcome json =
      Kestrel({"solve", "G.FRM", "Q.FRM", "W=WIND.FRM", "--json", "--stations", "3"});
  ASSERT_EQ(json.Status, StatusSuccess) << json.Err;
  EXPECT_EQ(json.Err, "");
  const auto document = nlohmann::ordered_json::parse(json.Out);
  std::vector<std::string> keys;
  for (auto it = document.begin(); it != document.end(); ++it) keys.push_back(it.key());
  // Without an envelope option there is no third key, and the list of combinations is present
  // though empty.
  EXPECT_EQ(keys, (std::vector<std::string>{"cases", "combinations"}));
  EXPECT_EQ(document["combinations"], nlohmann::ordered_json::object());
  const std::pair<const char*, const char*> cases[] = {
      {"G", "G.FRM"}, {"Q", "Q.FRM"}, {"W", "WIND.FRM"}};
  ASSERT_EQ(document["cases"].size(), 3u);
  // The iterator moves along with the expected names, which checks that the cases come in the
  // order of the arguments.
  auto item = document["cases"].begin();
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(item.key(), name);
    // Solving a case together with others must change nothing, down to the last digit and the
    // order of the keys.
    EXPECT_EQ(item.value(), nlohmann::ordered_json::parse(
                                Kestrel({"solve", file, "--json", "--stations", "3"}).Out));
    ++item;
  }

  // The text: each case's tables under its heading, as its own solve writes them.
  const std::vector<std::string> lines =
      Lines(Kestrel({"solve", "G.FRM", "Q.FRM", "W=WIND.FRM"}).Out);
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    const std::string title = Margin(std::string("LOAD CASE ") + name + ": " + file);
    const auto heading = std::find(lines.begin(), lines.end(), title);
    ASSERT_NE(heading, lines.end());
    const std::vector<std::string> own = Lines(Kestrel({"solve", file}).Out);
    // Room for the heading, the rule and the empty line below it, and the case's own text; the
    // slices further down depend on it.
    ASSERT_GE(lines.end() - heading, static_cast<std::ptrdiff_t>(own.size() + 3));
    // A rule also precedes the heading, so the line before it exists.
    EXPECT_EQ(*(heading + 1), *(heading - 1));  // the rules above and below
    EXPECT_EQ(*(heading + 2), "");
    EXPECT_EQ(std::vector<std::string>(heading + 3,
                                       heading + 3 + static_cast<std::ptrdiff_t>(own.size())),
              own);
  }
}

TEST_F(CommandLineTest, ACombinationIsTheFrameUnderTheFactoredLoadsOfItsCases) {
  const PortalCases portal;
  Write("G.FRM", FrameFileText(portal.G));
  Write("Q.FRM", FrameFileText(portal.Q));
  Write("W.FRM", FrameFileText(portal.W));
  // The file holds a comment line, a comment after an expression, a case without a factor and a
  // subtraction, each of which the parser has to handle.
  Write("COMBOS.TXT",
        "# ultimate limit states\n"
        "ULS1 = 1.35*G + 1.5*Q + 0.9*W\n"
        "ULS2 = G + 0.9*W - Q   # uplift\n");
  // The expected results come from frames that carry the factored loads themselves. The command
  // may combine the case results instead, and by linearity both ways must agree.
  Write("ULS1.FRM",
        FrameFileText(FactoredFrame({{1.35, &portal.G}, {1.5, &portal.Q}, {0.9, &portal.W}})));
  Write("ULS2.FRM",
        FrameFileText(FactoredFrame({{1, &portal.G}, {0.9, &portal.W}, {-1, &portal.Q}})));
  Write("SLS.FRM", FrameFileText(FactoredFrame({{-0.5, &portal.W}})));
  const Outcome run = Kestrel({"solve", "G.FRM", "Q.FRM", "W.FRM", "--combos", "COMBOS.TXT",
                               "--combo", "SLS=-0.5*W", "--json", "--stations", "4"});
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  const auto combinations = nlohmann::ordered_json::parse(run.Out)["combinations"];
  std::vector<std::string> names;
  for (auto it = combinations.begin(); it != combinations.end(); ++it) names.push_back(it.key());
  // The combinations of the file come first in the file's order, then the one from the command
  // line.
  ASSERT_EQ(names, (std::vector<std::string>{"ULS1", "ULS2", "SLS"}));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Outcome single = Kestrel({"solve", name + ".FRM", "--json", "--stations", "4"});
    ASSERT_EQ(single.Status, StatusSuccess) << single.Err;
    // The positions of the extremes may move by rounding where a value is flat.
    ExpectNumbersAgree(combinations[name], nlohmann::ordered_json::parse(single.Out), 2e-6,
                       {"at", "relative_residual"});
    EXPECT_LT(combinations[name]["equilibrium"]["relative_residual"].get<double>(), 1e-9);
  }
  // The text shows each combination's terms in its heading.
  const std::vector<std::string> text =
      Lines(Kestrel({"solve", "G.FRM", "Q.FRM", "W.FRM", "--combos", "COMBOS.TXT", "--combo",
                     "SLS=-0.5*W"})
                .Out);
  // The heading shows the terms as given, in their order, but without the comment behind ULS2.
  for (const char* title : {"COMBINATION ULS1 = 1.35*G + 1.5*Q + 0.9*W",
                            "COMBINATION ULS2 = G + 0.9*W - Q", "COMBINATION SLS = -0.5*W"}) {
    EXPECT_NE(std::find(text.begin(), text.end(), Margin(title)), text.end()) << title;
  }
}

// Names of a combinations file are written as texts: a NUL or an escape
// sequence in one as "?", in the text and the JSON document alike; two names
// that would then read alike are refused.
TEST_F(CommandLineTest, ControlCharactersOfCombinationNamesAreWrittenAsQuestionMarks) {
  const PortalCases portal;
  Write("G.FRM", FrameFileText(portal.G));
  Write("Q.FRM", FrameFileText(portal.Q));
  // The NUL is added as a single character because a text literal would be taken to end at it. The
  // second name holds an escape sequence and a byte above 127.
  Write("NAMES.TXT", std::string("A") + '\0' + "B = G + Q\nC\x1b[2J\x9b = 1.35*G\n");
  const Outcome text = Kestrel({"solve", "G.FRM", "Q.FRM", "--combos", "NAMES.TXT", "--envelope"});
  EXPECT_EQ(text.Status, StatusSuccess) << text.Err;
  EXPECT_NE(text.Out.find("COMBINATION A?B = G + Q"), std::string::npos);
  EXPECT_NE(text.Out.find("COMBINATION C?[2J? = 1.35*G"), std::string::npos);
  // The length is given so that the leading NUL belongs to the set searched for instead of ending
  // it.
  EXPECT_EQ(text.Out.find_first_of(std::string("\0\x1b\x9b", 3)), std::string::npos);
  const Outcome json = Kestrel({"solve", "G.FRM", "Q.FRM", "--combos", "NAMES.TXT", "--json"});
  EXPECT_EQ(json.Status, StatusSuccess) << json.Err;
  const nlohmann::json document = nlohmann::json::parse(json.Out);
  EXPECT_TRUE(document["combinations"].contains("A?B"));
  EXPECT_TRUE(document["combinations"].contains("C?[2J?"));

  // The two names differ as bytes, but both are written "A?". As keys of the document or headings
  // of the text they could not be told apart.
  Write("ALIKE.TXT", "A\x01 = G\nA\x02 = Q\n");
  const Outcome alike = Kestrel({"solve", "G.FRM", "Q.FRM", "--combos", "ALIKE.TXT"});
  EXPECT_EQ(alike.Status, StatusUsage);
  EXPECT_EQ(alike.Out, "");
  EXPECT_TRUE(alike.Err.starts_with("kestrel: two combinations are written alike, as A?"))
      << alike.Err;
}

TEST_F(CommandLineTest, TheEnvelopeNamesTheGoverningCombination) {
  // Two spans of 10 on a pin and two rollers: dead load on both, live load on
  // one span each (uniform loads of total weight -20 and -30 per span).
  auto beam = [](std::vector<std::pair<int, MemberLoad>> loads) {
    // Builds the two-span beam with at most one load a member and returns it as file text. The
    // loads are the one difference between the three files, as cases of one structure require.
    FrameModel frame = NewFrame(3, 2);
    SetJoint(frame, 1, 0, 0, {1, 1, 0});
    SetJoint(frame, 2, 10, 0, {0, 1, 0});
    SetJoint(frame, 3, 20, 0, {0, 1, 0});
    SetMember(frame, 1, 1, 2, 100, 10);
    SetMember(frame, 2, 2, 3, 100, 10);
    for (const auto& [m, load] : loads) {
      frame.MemberLoads[m][1] = load;
      frame.MemberLoadCount[m] = 1;
    }
    ComputeMemberGeometry(frame);
    return FrameFileText(frame);
  };
  Write("D.FRM", beam({{1, {UniformLoad, -20, 0, 10}}, {2, {UniformLoad, -20, 0, 10}}}));
  Write("L1.FRM", beam({{1, {UniformLoad, -30, 0, 10}}}));
  Write("L2.FRM", beam({{2, {UniformLoad, -30, 0, 10}}}));
  // BOTH is listed first, so a governing SPAN1 or SPAN2 below cannot be the result of merely
  // naming the first entry.
  Write("PATTERN.TXT", "BOTH = D + L1 + L2\nSPAN1 = D + L1\nSPAN2 = D + L2\n");
  const std::vector<std::string> args = {"solve",    "D.FRM",       "L1.FRM",    "L2.FRM",
                                         "--combos", "PATTERN.TXT", "--envelope"};
  std::vector<std::string> jsonArgs = args;
  jsonArgs.push_back("--json");
  const Outcome run = Kestrel(jsonArgs);
  ASSERT_EQ(run.Status, StatusSuccess) << run.Err;
  const auto envelope = nlohmann::ordered_json::parse(run.Out)["envelope"];
  EXPECT_EQ(envelope["over"], "combinations");
  const auto& left = envelope["member_extremes"][0];
  EXPECT_EQ(left["member"], 1);
  EXPECT_EQ(left["moment"]["min_combination"], "BOTH");  // over the middle support
  // Both spans carry 50 over 10, that is w = 5, and the moment over the middle support is w L^2 /
  // 8 = 62.5.
  EXPECT_NEAR(left["moment"]["min"].get<double>(), -62.5, 1e-4);
  EXPECT_NEAR(left["moment"]["min_at"].get<double>(), 10, 1e-6);
  EXPECT_EQ(left["moment"]["max_combination"], "SPAN1");  // in the span
  // Under SPAN1 the spans carry 5 and 2 a unit length, so the middle moment is (5 + 2) * 100 / 16
  // = 43.75 and the left reaction 25 - 4.375 = 20.625. The span moment peaks at 20.625 / 5 = 4.125
  // with 20.625^2 / (2 * 5) = 42.54.
  EXPECT_NEAR(left["moment"]["max"].get<double>(), 20.625 * 20.625 / 10, 1e-4);
  EXPECT_NEAR(left["moment"]["max_at"].get<double>(), 4.125, 1e-5);
  EXPECT_EQ(envelope["member_extremes"][1]["moment"]["max_combination"], "SPAN2");
  EXPECT_EQ(envelope["member_forces"][0]["moment_end2"]["min_combination"], "BOTH");
  const auto& middle = envelope["reactions"][1];
  EXPECT_EQ(middle["joint"], 2);
  EXPECT_EQ(middle["y"]["max_combination"], "BOTH");
  // Each span brings half its load and the share of the middle moment: 2 * (25 + 62.5 / 10) =
  // 62.5.
  EXPECT_NEAR(middle["y"]["max"].get<double>(), 62.5, 1e-4);
  // Under SPAN2 the left reaction is 10 - 4.375 = 5.625, against 18.75 under BOTH and 20.625 under
  // SPAN1.
  EXPECT_EQ(envelope["reactions"][0]["y"]["min_combination"], "SPAN2");
  EXPECT_EQ(envelope["displacements"].size(), 3u);
  for (const char* key : {"x", "y", "rotation"}) {
    std::vector<std::string> keys;
    for (auto it = envelope["displacements"][1][key].begin();
         it != envelope["displacements"][1][key].end(); ++it) {
      keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"max", "max_combination", "min", "min_combination"}));
  }

  // The same in the text's envelope tables.
  const std::vector<std::string> lines = Lines(Kestrel(args).Out);
  const auto heading =
      std::find(lines.begin(), lines.end(), Margin("ENVELOPE OF THE COMBINATIONS"));
  ASSERT_NE(heading, lines.end());
  auto row = [&](const std::string& start) {
    // The search begins at the envelope's heading, because the tables of the cases and
    // combinations before it have rows of their own.
    const auto it = std::find_if(heading, lines.end(), [&](const std::string& line) {
      return line.starts_with(Margin(start));
    });
    return it == lines.end() ? std::string() : *it;
  };
  EXPECT_EQ(row("  1 M largest"),
            Margin("  1 M largest          +42.5391          +4.1250  SPAN1"));
  EXPECT_EQ(row("    M smallest"),
            Margin("    M smallest         -62.5000         +10.0000  BOTH"));
  const std::string moment = row("    Moment 2");
  // The largest moment at end 2 is the least negative one. SPAN1 and SPAN2 both give -43.75 by
  // symmetry, and the row names SPAN1, the earlier of the two.
  EXPECT_EQ(moment, Margin("    Moment 2         -43.7500  SPAN1               -62.5000  BOTH"));
  // Without combinations the envelope is that of the cases.
  const auto cases = nlohmann::ordered_json::parse(
      Kestrel({"solve", "D.FRM", "L1.FRM", "L2.FRM", "--envelope", "--json"}).Out)["envelope"];
  EXPECT_EQ(cases["over"], "cases");
  // The dead load alone gives 25 at the middle support and a live load on one span 18.75, so D
  // governs.
  EXPECT_EQ(cases["reactions"][1]["y"]["max_combination"], "D");
}

// ------------------------------------------------------------------ report

TEST_F(CommandLineTest, ReportWritesTheBytesOfThePrintout) {
  const FrameModel portal = Analysed("PORTAL.FRM");
  // BuildReport takes the state by reference and reads the page number from it, so each expected
  // report starts from a state of its own.
  ReportState first;
  const std::string plain = BuildReport(portal, first, "Portal B");
  const Outcome run = Kestrel({"report", "PORTAL.FRM"});
  EXPECT_EQ(run.Status, StatusSuccess) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, plain);

  ReportState seventh;
  seventh.PageNumber = 7;
  // The option is passed in UTF-8, while the report is written in the printer's character set. Cp
  // makes the same conversion for the expected text.
  const std::string chosen = BuildReport(portal, seventh, Cp("Süd-Halle, Achse 12 und 13"));
  const Outcome options = Kestrel(
      {"report", "PORTAL.FRM", "--first-page", "7", "--designation", "Süd-Halle, Achse 12 und 13"});
  EXPECT_EQ(options.Status, StatusSuccess) << options.Err;
  EXPECT_EQ(options.Out, chosen);
  // Makes sure that the options had an effect; otherwise two equal reports would prove nothing.
  EXPECT_NE(chosen, plain);

  // Written with a leading zero, the page is still decimal (CLI11 alone reads 010 as 8).
  ReportState tenth;
  tenth.PageNumber = 10;
  const Outcome leadingZero = Kestrel({"report", "PORTAL.FRM", "--first-page", "010"});
  EXPECT_EQ(leadingZero.Status, StatusSuccess) << leadingZero.Err;
  EXPECT_EQ(leadingZero.Out, BuildReport(portal, tenth, "Portal B"));

  Write("REPORT.PRN", "an older report that is longer than nothing");
  // The option stands before the file name here, and the empty designation must replace the
  // frame's own instead of counting as not given. Nothing goes to standard output when a file is
  // named.
  const Outcome toFile = Kestrel({"report", "-o", "REPORT.PRN", "OLD.FRM", "--designation", ""});
  EXPECT_EQ(toFile.Status, StatusSuccess) << toFile.Err;
  EXPECT_EQ(toFile.Out, "");
  ReportState again;
  EXPECT_EQ(FileContents(Path("REPORT.PRN")), BuildReport(Analysed("OLD.FRM"), again, ""));
}

// An output that is one of the inputs, however it is named, is refused before
// anything is written: a frame file named like a picture is not drawn over
// itself, nor a report written over its frame file.
TEST_F(CommandLineTest, AnOutputThatIsAnInputIsRefused) {
  const std::string portal = FrameFileText(Portal());
  Write("P.svg", portal);
  Write("C.svg", "U = G + Q\n");
  fs::create_directory(Path("sub"));
  // A hard link is a second name of the same file, so comparing paths, even resolved ones, would
  // not recognise it. The symbolic link below and the detour through sub are the cases that
  // resolving does settle.
  ASSERT_EQ(::link(Path("PORTAL.FRM").c_str(), Path("HARD.FRM").c_str()), 0);
  fs::create_symlink("PORTAL.FRM", Path("SOFT.prn"));
  const std::vector<std::string> cases[] = {
      {"plot", "P.svg"},  // the default name: the file's own with .svg
      {"plot", "P.svg", "-o", "./P.svg"},
      {"report", "PORTAL.FRM", "-o", "PORTAL.FRM"},
      {"report", "PORTAL.FRM", "-o", "HARD.FRM"},
      {"report", "PORTAL.FRM", "-o", "SOFT.prn"},
      {"report", "PORTAL.FRM", "-o", "sub/../PORTAL.FRM"},
      {"plot", "G=PORTAL.FRM", "Q=P.svg", "--envelope", "-o", "P.svg"},
      {"plot", "G=PORTAL.FRM", "Q=HARD.FRM", "--combos", "C.svg", "--envelope", "-o", "C.svg"},
      {"convert", "PORTAL.FRM", "-o", "HARD.FRM"},
      {"convert", "G=PORTAL.FRM", "Q=P.svg", "--combos", "C.svg", "-o", "C.svg"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string command;
    for (const std::string& arg : args) command += " " + arg;
    SCOPED_TRACE("kestrel" + command);
    const Outcome run = Kestrel(args);
    EXPECT_EQ(run.Status, StatusUsage);
    EXPECT_TRUE(run.Err.starts_with("kestrel: the output ")) << run.Err;
    // Checked after each command, since a refusal that came after opening the output would already
    // have emptied the file.
    EXPECT_EQ(FileContents(Path("PORTAL.FRM")), portal);
    EXPECT_EQ(FileContents(Path("P.svg")), portal);
    EXPECT_EQ(FileContents(Path("C.svg")), "U = G + Q\n");
  }
  // A file replaced by a new one would leave the symbolic link turned into a plain file or the
  // link count at 1.
  EXPECT_TRUE(fs::is_symlink(Path("SOFT.prn")));
  EXPECT_EQ(fs::hard_link_count(Path("PORTAL.FRM")), 2u);

  // A model converted into a folder where a frame file it would write is the model itself.
  ASSERT_EQ(Kestrel({"convert", "PORTAL.FRM", "-o", "M.json"}).Status, StatusSuccess);
  const std::string model = FileContents(Path("M.json"));
  // The folder receives one frame file a load case, named after the case. PORTAL.FRM in it is made
  // a second name of the model, so writing that file would overwrite the model being read.
  ASSERT_EQ(::link(Path("M.json").c_str(), Path("sub/PORTAL.FRM").c_str()), 0);
  const Outcome run = Kestrel({"convert", "M.json", "-o", "sub/"});
  EXPECT_EQ(run.Status, StatusUsage);
  EXPECT_TRUE(run.Err.starts_with("kestrel: the output ")) << run.Err;
  EXPECT_EQ(FileContents(Path("M.json")), model);
}

// A report written over a file with other names (hard links): those keep the
// old contents, which the command says; the file keeps its owner (as root).
TEST_F(CommandLineTest, AReplacedFileKeepsItsOwnerAndTheCommandNamesItsOtherNames) {
  Write("OUT.PRN", "OLD");
  ASSERT_EQ(::link(Path("OUT.PRN").c_str(), Path("OTHER.PRN").c_str()), 0);
  // Giving a file to another user is reserved to root, so the owner is changed and checked when
  // the test runs as root and skipped otherwise.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(Path("OUT.PRN").c_str(), 65534, 65534), 0);
  }
  const Outcome run = Kestrel({"report", "PORTAL.FRM", "-o", "OUT.PRN"});
  EXPECT_EQ(run.Status, StatusSuccess);
  EXPECT_EQ(run.Err,
            "kestrel: OUT.PRN had another name (a hard link), which keeps the old "
            "contents\n");
  ReportState state;
  EXPECT_EQ(FileContents(Path("OUT.PRN")), BuildReport(Analysed("PORTAL.FRM"), state, "Portal B"));
  // The report was put in place as a new file under the name OUT.PRN. The other name still leads
  // to the old one, which is what the message tells the user.
  EXPECT_EQ(FileContents(Path("OTHER.PRN")), "OLD");
  struct stat st {};
  ASSERT_EQ(::stat(Path("OUT.PRN").c_str(), &st), 0);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  // After the first run the new file has a single name, so a second replacement has nothing to
  // report.
  EXPECT_EQ(Kestrel({"report", "PORTAL.FRM", "-o", "OUT.PRN"}).Err, "");  // its only name now
}

// The texts of a frame file reach the terminal without their control
// characters: an escape sequence in the project's name is printed as text.
TEST_F(CommandLineTest, ReportShowsTheControlCharactersOfTheFrameTextsAsQuestionMarks) {
  FrameModel frame = Portal();
  frame.Project.ProjectName = "\x1b]0;PWNED\a\x1b[2J";
  // The text is split because a hexadecimal escape takes in all hex digits that follow: joined,
  // the 2 and the c would become part of the character codes.
  frame.Project.FirmName =
      "\x9b"
      "2J\x1b"
      "c";
  Write("ESCAPE.FRM", FrameFileText(frame));
  const Outcome run = Kestrel({"report", "ESCAPE.FRM", "--designation", "\x1b[31m"});
  EXPECT_EQ(run.Status, StatusSuccess) << run.Err;
  // One question mark stands for one control character. The printable rest of a sequence stays,
  // which is harmless without the character that starts it.
  EXPECT_NE(run.Out.find("Project: ?]0;PWNED??[2J"), std::string::npos);
  EXPECT_NE(run.Out.find("DESIGN OF PLANE FRAME: ?[31m"), std::string::npos);
  // These two are searched for in the whole output, in case a text is also printed somewhere the
  // checks above do not look.
  for (const char control : {'\x1b', '\a'}) EXPECT_EQ(run.Out.find(control), std::string::npos);
}

// Output names that are not plain files, run by a user as a shell runs them
// (root could have replaced what a user may not): the report reaches standard
// output, a pipe and a process substitution, and /dev/null takes it; none of
// them is turned into a file.
TEST_F(CommandLineTest, ReportGoesToStandardOutputPipesAndDevicesAsAUser) {
  const std::string plain = Kestrel({"report", "PORTAL.FRM"}).Out;
  ASSERT_FALSE(plain.empty());
  ::chmod(dir_.c_str(), 0777);
  // Prefix of the shell commands below. The directory has been opened to other users, because the
  // shell runs without privileges and creates its output files there.
  const std::string kestrel = std::string(KESTREL_BINARY) + " report PORTAL.FRM -o ";
  struct Case {
    std::string Command;
    std::string File;  // where the report must arrive; empty for /dev/null
  };
  // pipefail keeps a failure of kestrel from being hidden by a successful cat. In the third
  // command wait holds the shell until the cat behind the substitution has finished, or its file
  // could be read too early.
  const Case cases[] = {
      {kestrel + "/dev/stdout > STDOUT.PRN", "STDOUT.PRN"},
      {"set -o pipefail; " + kestrel + "/dev/stdout | cat > PIPE.PRN", "PIPE.PRN"},
      {kestrel + ">(cat > SUBST.PRN); wait $!", "SUBST.PRN"},
      {kestrel + "/dev/null", ""},
  };
  for (const Case& c : cases) {
    // The function runs in a child process. execl returns only on failure, so 102 means that the
    // shell did not start and 101 that the directory could not be entered.
    const testing::ChildResult run = testing::RunUnprivileged([&] {
      if (::chdir(dir_.c_str()) != 0) return 101;
      ::execl("/bin/bash", "bash", "-c", c.Command.c_str(), static_cast<char*>(nullptr));
      return 102;
    });
    ASSERT_TRUE(run.Ran) << run.Reason;
    EXPECT_EQ(run.Status, StatusSuccess) << c.Command;
    if (!c.File.empty()) {
      EXPECT_EQ(FileContents(Path(c.File)), plain) << c.Command;
    }
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  // A program that replaces its output by renaming would have left a plain file here. /dev/null
  // has to be a character device still, and /dev/stdout a symbolic link.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

// ------------------------------------------------------------------ failures

struct BadCase {
  // One command line and how it must end. The texts are prefixes, so a case states the part that
  // matters and leaves the rest of a line open.
  std::vector<std::string> Args;
  int Status;
  std::vector<std::string> ErrStarts;  // the first lines of standard error, each a prefix
};

TEST_F(CommandLineTest, BadInvocationsAndBadFilesSayWhatHappened) {
  Write("EMPTY.FRM", "");
  const std::string portal = FrameFileText(Portal());
  // Half the text ends in the middle of the values, which is a damaged file rather than an empty
  // one.
  Write("SHORT.FRM", portal.substr(0, portal.size() / 2));
  FrameModel badEnd = Portal();
  // The portal has four joints, so this member leads to one that does not exist.
  badEnd.MemberEnd2[3] = 9;
  Write("BADEND.FRM", FrameFileText(badEnd));
  Write("MECH.FRM", FrameFileText(Mechanism()));
  Write("MOMENT.FRM", FrameFileText(Truss(2.5f)));
  Write("OFF.FRM", FrameFileText(LoadOffMember()));
  Write("ZERO.FRM", FrameFileText(ZeroLengthMember()));
  // Joint 2 is free and loaded, but the frame has no member that could hold it.
  FrameModel bare = NewFrame(2, 0);
  SetJoint(bare, 1, 0, 0, {1, 1, 1});
  SetJoint(bare, 2, 4, 0, {0, 0, 0}, {0, -5, 0});
  Write("BARE.FRM", FrameFileText(bare));
  // A load whose moment about the origin lies beyond a stored number.
  FrameModel huge = NewFrame(2, 1);
  SetJoint(huge, 1, 0, 0, {1, 1, 1});
  SetJoint(huge, 2, 12.5f, 0, {1, 1, 1});
  // The load's resultant stands at 6.25, so its moment about the origin is 3E+38 * 6.25 = 1.9E+39,
  // beyond the largest float of about 3.4E+38.
  SetMember(huge, 1, 1, 2, 1, 1, {}, {{2, -3.0E+38f, 0, 12.5f}});
  ComputeMemberGeometry(huge);
  Write("HUGE.FRM", FrameFileText(huge));
  const std::string overflow = "kestrel: AN ERROR HAS OCCURRED (error code 6, error address " +
                               std::to_string(LocDiagnosticsOverflow) + ")";
  // A beam on two supports with a point load in its middle at the origin: its
  // end forces, reactions and sums fit, its span moment P L / 4 does not.
  FrameModel span = NewFrame(2, 1);
  SetJoint(span, 1, -4, 0, {1, 1, 0});
  SetJoint(span, 2, 4, 0, {0, 1, 0});
  // The load stands 4 along a member that begins at X = -4, at the origin, where it has no moment.
  // Each support takes 1.5E+38, but the span moment is 3E+38 * 8 / 4 = 6E+38.
  SetMember(span, 1, 1, 2, 1, 1, {}, {{1, -3.0E+38f, 4, 0}});
  ComputeMemberGeometry(span);
  Write("SPAN.FRM", FrameFileText(span));
  const std::string spanOverflow = "kestrel: AN ERROR HAS OCCURRED (error code 6, error address " +
                                   std::to_string(LocForcesOverflow) + ")";
  const std::string run = "kestrel: run \"kestrel --help\" for the usage";

  // Besides wrong arguments the table tries the limits from outside: first pages 0 and 256, and
  // stations 0 and 1001. Errors of usage and failures of the work itself have different exit
  // codes.
  const BadCase cases[] = {
      {{"solve"}, StatusUsage, {"kestrel: FILE is required", run}},
      {{"report"}, StatusUsage, {"kestrel: FILE is required", run}},
      {{"--bogus"}, StatusUsage, {"kestrel: The following argument was not expected: --bogus"}},
      {{"solve", "PORTAL.FRM", "--bogus"}, StatusUsage, {"kestrel: The following argument"}},
      {{"solve", "PORTAL.FRM", "TRUSS.FRM"},
       StatusFailed,
       {"kestrel: Load case TRUSS does not describe the structure of load case PORTAL: the "
        "number of joints is 3, not 4"}},
      {{"solve", "PORTAL.FRM", "-o", "X.PRN"}, StatusUsage, {"kestrel: The following argument"}},
      {{"report", "PORTAL.FRM", "--json"}, StatusUsage, {"kestrel: The following argument"}},
      {{"report", "PORTAL.FRM", "--first-page", "0"}, StatusUsage, {"kestrel: --first-page"}},
      {{"report", "PORTAL.FRM", "--first-page", "256"}, StatusUsage, {"kestrel: --first-page"}},
      {{"report", "PORTAL.FRM", "--first-page", "two"}, StatusUsage, {"kestrel: --first-page"}},
      {{"report", "PORTAL.FRM", "-o"}, StatusUsage, {"kestrel: --output"}},
      {{"report", "PORTAL.FRM", "-o", ""},
       StatusUsage,
       {"kestrel: --output: the report file's name is empty"}},
      {{"report", "PORTAL.FRM", "--first-page", "0x10"},
       StatusUsage,
       {"kestrel: --first-page: a whole number in decimal digits is expected: 0x10"}},
      {{"solve", "PORTAL.FRM", "--json", "--stations", "0x10"},
       StatusUsage,
       {"kestrel: --stations: a whole number in decimal digits is expected: 0x10"}},
      {{"solve", "PORTAL.FRM", "--json", "--stations", " 8"},
       StatusUsage,
       {"kestrel: --stations: a whole number in decimal digits is expected:  8"}},
      {{"solve", "PORTAL.FRM", "--stations", "4"},
       StatusUsage,
       {"kestrel: --stations requires --json", run}},
      {{"solve", "PORTAL.FRM", "--json", "--stations", "0"}, StatusUsage, {"kestrel: --stations"}},
      {{"solve", "PORTAL.FRM", "--json", "--stations", "1001"},
       StatusUsage,
       {"kestrel: --stations"}},
      {{"solve", "PORTAL.FRM", "--json", "--stations", "-3"}, StatusUsage, {"kestrel: "}},
      {{"solve", "PORTAL.FRM", "--json", "--stations", "2.5"},
       StatusUsage,
       {"kestrel: --stations"}},
      {{"solve", "PORTAL.FRM", "--json", "--stations", "ten"},
       StatusUsage,
       {"kestrel: --stations"}},
      {{"solve", "PORTAL.FRM", "--json", "--stations"}, StatusUsage, {"kestrel: --stations"}},
      {{"report", "PORTAL.FRM", "--stations", "3"},
       StatusUsage,
       {"kestrel: The following argument"}},
      {{"PORTAL.FRM", "TRUSS.FRM"}, StatusUsage, {"kestrel: The following argument"}},
      {{"PORTAL.FRM", "solve", "TRUSS.FRM"}, StatusUsage, {"kestrel: The following argument"}},
      {{"solve", "MISSING.FRM"},
       StatusFailed,
       {"kestrel: Cannot locate file: MISSING.FRM",
        "kestrel: MISSING.FRM: No such file or directory (error code 53, error address 801)"}},
      {{"report", "EMPTY.FRM"}, StatusFailed, {"kestrel: Cannot locate file: EMPTY.FRM"}},
      {{"solve", "NO\x1b]0;X\a.FRM"}, StatusFailed, {"kestrel: Cannot locate file: NO?]0;X?.FRM"}},
      {{"solve", "."}, StatusFailed, {"kestrel: Cannot locate file: ."}},
      {{"solve", "SHORT.FRM", "--json"},
       StatusFailed,
       {"kestrel: File: SHORT.FRM is corrupt.  Cannot load.",
        "kestrel: the file ends before all values were read (error code 62, error address 804)"}},
      {{"report", "BADEND.FRM"},
       StatusFailed,
       {"kestrel: File: BADEND.FRM is corrupt.  Cannot load."}},
      {{"solve", "MECH.FRM"},
       StatusFailed,
       {"kestrel: BAD INPUT DATA - Frame fails, recheck input",
        "kestrel: the failing pivot belongs to joint 2 X"}},
      {{"solve", "MOMENT.FRM", "--json"},
       StatusFailed,
       {"kestrel: BAD INPUT DATA - Frame fails, recheck input",
        "kestrel: joint 2 rotation carries a load, but no member stiffens it"}},
      {{"report", "OFF.FRM"},
       StatusFailed,
       {"kestrel: Member 1: load 1 lies outside the member - recheck input"}},
      {{"solve", "ZERO.FRM"}, StatusFailed, {"kestrel: Member 1 has zero length - recheck input"}},
      {{"solve", "BARE.FRM", "--json"},
       StatusFailed,
       {"kestrel: No members stiffen the free joints - recheck input"}},
      {{"solve", "HUGE.FRM"}, StatusFailed, {overflow}},
      {{"solve", "HUGE.FRM", "--json"}, StatusFailed, {overflow}},
      {{"report", "HUGE.FRM"}, StatusFailed, {overflow}},
      {{"plot", "HUGE.FRM", "--moment", "-o", "HUGE.png"}, StatusFailed, {overflow}},
      {{"solve", "SPAN.FRM"}, StatusFailed, {spanOverflow}},
      {{"solve", "SPAN.FRM", "--json", "--stations", "4"}, StatusFailed, {spanOverflow}},
      {{"plot", "SPAN.FRM", "--moment", "-o", "SPAN.svg"}, StatusFailed, {spanOverflow}},
      {{"report", "PORTAL.FRM", "-o", "NO-SUCH-DIR/REPORT.PRN"},
       StatusFailed,
       {"kestrel: AN ERROR HAS OCCURRED (error code 76, error address " +
        std::to_string(LocReportWrite) + ")"}},
  };
  for (const BadCase& c : cases) {
    std::string command;
    for (const std::string& arg : c.Args) command += " " + arg;
    SCOPED_TRACE("kestrel" + command);
    const Outcome result = Kestrel(c.Args);
    EXPECT_EQ(result.Status, c.Status);
    // A failed command leaves standard output empty, so a script cannot take part of a result for
    // the whole.
    EXPECT_EQ(result.Out, "");
    const std::vector<std::string> lines = Lines(result.Err);
    // Further lines are allowed here, but the expected ones must come first and in this order.
    ASSERT_GE(lines.size(), c.ErrStarts.size()) << result.Err;
    for (std::size_t i = 0; i < c.ErrStarts.size(); ++i) {
      EXPECT_TRUE(lines[i].starts_with(c.ErrStarts[i])) << lines[i];
    }
  }
  // A refused command must not have created its output or the folder for it.
  EXPECT_FALSE(fs::exists(Path("NO-SUCH-DIR")));
  EXPECT_FALSE(fs::exists(Path("HUGE.png")));
  EXPECT_FALSE(fs::exists(Path("SPAN.svg")));
}

TEST_F(CommandLineTest, LoadCasesAndCombinationsThatCannotBeUsedAreRefused) {
  const PortalCases portal;
  Write("G.FRM", FrameFileText(portal.G));
  Write("Q.FRM", FrameFileText(portal.Q));
  // Writes a file that departs from case Q in one respect. The geometry is computed after the
  // change, so a moved joint does not leave an outdated length that could be reported in its
  // place.
  auto differing = [this, &portal](const std::string& name,
                                   const std::function<void(FrameModel&)>& change) {
    FrameModel frame = portal.Q;
    change(frame);
    ComputeMemberGeometry(frame);
    Write(name, FrameFileText(frame));
  };
  differing("COORD.FRM", [](FrameModel& f) { f.JointY[3] = 12.5f; });
  differing("SUPPORT.FRM", [](FrameModel& f) { f.DofRestrained[DofsOf(4).Rotation] = 1; });
  differing("HINGE.FRM", [](FrameModel& f) { f.MemberPinned[2].End2 = 0; });
  differing("SECTION.FRM", [](FrameModel& f) { f.MemberInertia[3] = 250; });
  differing("ENDS.FRM", [](FrameModel& f) { f.MemberEnd1[3] = 1; });
  // This one keeps the structure and moves a load to 30 on a member of 12, so it passes the
  // comparison and is refused by the engine.
  differing("OFF.FRM", [](FrameModel& f) { f.MemberLoads[3][1].LoadStart = 30; });
  FrameModel bigger = NewFrame(5, 3);
  SetJoint(bigger, 5, 30, 0, {1, 1, 1});
  for (int j = 1; j <= 4; ++j) {
    // The shared joints keep their places but lose their supports, and the members are left unset.
    // The expected message still speaks of the joint count, so that is compared first.
    SetJoint(bigger, j, portal.G.JointX[j], portal.G.JointY[j], {0, 0, 0});
  }
  Write("MORE.FRM", FrameFileText(bigger));
  Write("MECH.FRM", FrameFileText(Mechanism()));
  Write("dead-load.frm", FrameFileText(portal.G));
  // Positions count from 1 within a line. The W in the last line is its 21st character, as the
  // message expected below says.
  Write("BAD.TXT", "# combinations\nULS1 = 1.35*G + 1.5*Q\nULS2 = 1.35*G + 1.5*W\n");
  Write("TWICE.TXT", "A = G\nA = Q\n");
  // One byte more than 1 MiB, the smallest size that is refused.
  Write("BIG.TXT", std::string((1 << 20) + 1, '#'));
  fs::create_directory(Path("FOLDER.TXT"));
  const std::string differ =
      "kestrel: Load case Q does not describe the structure of load case G: ";
  const std::string run = "kestrel: run \"kestrel --help\" for the usage";

  // The groups follow the order of the work: structures, names, expressions, then combination
  // files. One entry is expected to succeed, to show that the name refused before it works once
  // NAME= is added.
  const BadCase cases[] = {
      // Structures that differ.
      {{"solve", "G.FRM", "Q=COORD.FRM"},
       StatusFailed,
       {differ + "joint 3 Y coordinate is 12.5, not 12"}},
      {{"solve", "G.FRM", "Q=SUPPORT.FRM", "--json"},
       StatusFailed,
       {differ + "joint 4 is restrained in rotation, not free"}},
      {{"solve", "G.FRM", "Q=HINGE.FRM"},
       StatusFailed,
       {differ + "member 2 end 2 is rigid, not pinned"}},
      {{"solve", "G.FRM", "Q=SECTION.FRM"},
       StatusFailed,
       {differ + "member 3 moment of inertia is 250, not 300"}},
      {{"solve", "G.FRM", "Q=ENDS.FRM"},
       StatusFailed,
       {differ + "member 3 end 1 is joint 1, not joint 3"}},
      {{"solve", "G.FRM", "Q=MORE.FRM"},
       StatusFailed,
       {differ + "the number of joints is 5, not 4"}},
      // A case the engine refuses; a mechanism, refused once for all its cases.
      {{"solve", "G.FRM", "Q=OFF.FRM"},
       StatusFailed,
       {"kestrel: Load case Q: Member 3: load 1 lies outside the member - recheck input"}},
      {{"solve", "MECH.FRM", "A=MECH.FRM", "B=MECH.FRM", "--combo", "U=MECH+A+B"},
       StatusFailed,
       {"kestrel: BAD INPUT DATA - Frame fails, recheck input",
        "kestrel: the failing pivot belongs to joint 2 X"}},
      {{"solve", "G.FRM", "MISSING.FRM"},
       StatusFailed,
       {"kestrel: Cannot locate file: MISSING.FRM", "kestrel: MISSING.FRM: No such file"}},
      // Names of the cases.
      {{"solve", "G.FRM", "dead-load.frm"},
       StatusUsage,
       {"kestrel: load case \"dead-load\" of dead-load.frm: a load case name is a letter or \"_\" "
        "followed by letters, digits and \"_\"; name it as NAME=dead-load.frm"}},
      {{"solve", "G.FRM", "D=dead-load.frm", "--json"}, StatusSuccess, {}},
      {{"solve", "G.FRM", "G=Q.FRM"},
       StatusUsage,
       {"kestrel: two load cases are named G; name them as NAME=FILE"}},
      {{"solve", "G.FRM", "Q="}, StatusUsage, {"kestrel: no frame file after \"Q=\""}},
      // Expressions.
      {{"solve", "G.FRM", "Q.FRM", "--combo", "U=1.35*G+1.5*X"},
       StatusUsage,
       {"kestrel: --combo \"U=1.35*G+1.5*X\", position 14: unknown load case \"X\" (the load "
        "cases are G, Q)"}},
      {{"solve", "G.FRM", "--combo", "U=1.35*G+*Q"},
       StatusUsage,
       {"kestrel: --combo \"U=1.35*G+*Q\", position 10: a factor or a load case name is expected"}},
      {{"solve", "G.FRM", "Q.FRM", "--combo", "U=G*1.5"},
       StatusUsage,
       {"kestrel: --combo \"U=G*1.5\", position 4: the factor goes before its load case, as in "
        "1.5*G"}},
      {{"solve", "G.FRM", "Q.FRM", "--combo", "1.35*G"},
       StatusUsage,
       {"kestrel: --combo \"1.35*G\", position 7: \"=\" is expected after the combination name"}},
      {{"solve", "G.FRM", "Q.FRM", "--combo", "U=G", "--combo", "U=Q"},
       StatusUsage,
       {"kestrel: --combo \"U=Q\", position 1: combination U is already defined"}},
      {{"solve", "G.FRM", "--combo"}, StatusUsage, {"kestrel: --combo", run}},
      // Factors each in range whose sum is not; a factor whose results are not.
      {{"solve", "G.FRM", "Q.FRM", "--combo", "U=1e308*G+1e308*G"},
       StatusUsage,
       {"kestrel: --combo \"U=1e308*G+1e308*G\", position 11: the factors of load case G add "
        "up to more than a number can hold"}},
      {{"solve", "G.FRM", "Q.FRM", "--combo", "U=1e300*G+Q", "--json"},
       StatusFailed,
       {"kestrel: AN ERROR HAS OCCURRED (error code 6, error address " +
        std::to_string(LocCombinationOverflow) + ")"}},
      {{"plot", "G.FRM", "Q.FRM", "--combo", "U=1e300*G+Q", "--moment", "-o", "U.svg"},
       StatusFailed,
       {"kestrel: AN ERROR HAS OCCURRED (error code 6, error address " +
        std::to_string(LocCombinationOverflow) + ")"}},
      // Combination files.
      {{"solve", "G.FRM", "Q.FRM", "--combos", "BAD.TXT"},
       StatusUsage,
       {"kestrel: BAD.TXT, line 3, position 21: unknown load case \"W\" (the load cases are G, "
        "Q)"}},
      {{"solve", "G.FRM", "Q.FRM", "--combos", "TWICE.TXT", "--json"},
       StatusUsage,
       {"kestrel: TWICE.TXT, line 2, position 1: combination A is already defined"}},
      {{"solve", "G.FRM", "--combos", "NONE.TXT"},
       StatusUsage,
       {"kestrel: --combos: cannot read NONE.TXT: No such file or directory"}},
      {{"solve", "G.FRM", "--combos", "FOLDER.TXT"},
       StatusUsage,
       {"kestrel: --combos: FOLDER.TXT is a directory"}},
      {{"solve", "G.FRM", "--combos", "BIG.TXT"},
       StatusUsage,
       {"kestrel: --combos: BIG.TXT is larger than 1 MiB, not a list of combinations"}},
      {{"solve", "G.FRM", "Q.FRM", "--envelope", "--stations", "3"},
       StatusUsage,
       {"kestrel: --stations requires --json", run}},
  };
  for (const BadCase& c : cases) {
    std::string command;
    for (const std::string& arg : c.Args) command += " " + arg;
    SCOPED_TRACE("kestrel" + command);
    const Outcome result = Kestrel(c.Args);
    EXPECT_EQ(result.Status, c.Status);
    const std::vector<std::string> lines = Lines(result.Err);
    // Each refusal says what it says once, and writes no results.
    EXPECT_EQ(lines.size(), c.ErrStarts.size()) << result.Err;
    if (c.Status != StatusSuccess) {
      EXPECT_EQ(result.Out, "");
    }
    // Both lengths bound the loop, because the size check above records a failure and goes on.
    for (std::size_t i = 0; i < c.ErrStarts.size() && i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i].starts_with(c.ErrStarts[i])) << lines[i];
    }
  }
}

// A cantilever of eight pieces along X whose tip carries a bar pinned at both
// ends: the bar's free end can swing about the tip, a mechanism found at that
// joint's Y equation whatever order the equations take. alongX names the
// joints from the support to the tip, pendulum the bar's free end.
FrameModel CantileverWithPendulum(const std::vector<int>& alongX, int pendulum) {
  // Nine joint numbers make eight pieces. With the bar and its free end this gives ten joints and
  // nine members.
  const int pieces = static_cast<int>(alongX.size()) - 1;
  FrameModel frame = NewFrame(pieces + 2, pieces + 1);
  for (int p = 0; p <= pieces; ++p) {
    // The position along X follows from p and not from the joint's number, so the numbering can be
    // shuffled without changing the frame. The first joint is fixed and the tip comes to 20.
    SetJoint(frame, alongX[static_cast<std::size_t>(p)], 2.5f * static_cast<float>(p), 0,
             p == 0 ? std::array<int, 3>{1, 1, 1} : std::array<int, 3>{0, 0, 0}, {0, -1, 0});
  }
  for (int m = 1; m <= pieces; ++m) {
    SetMember(frame, m, alongX[static_cast<std::size_t>(m) - 1],
              alongX[static_cast<std::size_t>(m)], 100, 10);
  }
  // The bar runs from the tip at (20, 0) to (21.5, -2), which makes it 2.5 long. It slopes, so X
  // has stiffness of its own and the failure appears at Y, once X is eliminated.
  SetJoint(frame, pendulum, 2.5f * static_cast<float>(pieces) + 1.5f, -2, {0, 0, 0}, {0, -3, 0});
  SetMember(frame, pieces + 1, alongX.back(), pendulum, 1, 2, {1, 1});
  ComputeMemberGeometry(frame);
  return frame;
}

// The band of the frame in the equation order the program takes, and in DOF order.
std::pair<int, int> BandWidths(FrameModel frame) {
  // The frame is passed by value because the stages write into it. Stage 2 sets the band width, so
  // nothing further has to run, and the frame may be a mechanism.
  int widths[2] = {};
  for (bool reorder : {true, false}) {
    AnalysisWork work;
    work.ReorderEquations = reorder;
    for (int stage = 1; stage <= 2; ++stage) RunAnalysisStage(stage, frame, work);
    widths[reorder ? 0 : 1] = work.BandWidth;
  }
  return {widths[0], widths[1]};
}

TEST_F(CommandLineTest, SolveNamesTheUsersJointOfAFailingPivotInAnyEquationOrder) {
  // As numbered, the equations keep DOF order; numbered out of turn, the
  // program orders them, and the message still names the joint as numbered.
  const FrameModel inTurn = CantileverWithPendulum({1, 2, 3, 4, 5, 6, 7, 8, 9}, 10);
  const FrameModel outOfTurn = CantileverWithPendulum({1, 10, 3, 8, 6, 2, 9, 4, 7}, 5);
  const auto [inTurnChosen, inTurnDofOrder] = BandWidths(inTurn);
  // The joints follow one another along the frame, so no other order is narrower and the program
  // keeps this one. The shuffled numbering below must give a narrower band when ordered, or the
  // test would not involve reordering at all.
  EXPECT_EQ(inTurnChosen, inTurnDofOrder);
  const auto [outOfTurnChosen, outOfTurnDofOrder] = BandWidths(outOfTurn);
  EXPECT_LT(outOfTurnChosen, outOfTurnDofOrder);
  Write("INTURN.FRM", FrameFileText(inTurn));
  Write("OUTTURN.FRM", FrameFileText(outOfTurn));
  for (const auto& [file, joint] :
       {std::pair<std::string, int>{"INTURN.FRM", 10}, {"OUTTURN.FRM", 5}}) {
    for (bool json : {false, true}) {
      std::vector<std::string> args = {"solve", file};
      if (json) args.push_back("--json");
      SCOPED_TRACE(file + (json ? " --json" : ""));
      const Outcome result = Kestrel(args);
      EXPECT_EQ(result.Status, StatusFailed);
      EXPECT_EQ(result.Out, "");
      const std::vector<std::string> lines = Lines(result.Err);
      ASSERT_GE(lines.size(), 2u) << result.Err;
      EXPECT_EQ(lines[0], "kestrel: BAD INPUT DATA - Frame fails, recheck input");
      // The pivot is found under an equation number, which has to be turned back into the user's
      // joint. For the shuffled frame that is joint 5 and not the place it was given in the order.
      EXPECT_EQ(lines[1],
                "kestrel: the failing pivot belongs to joint " + std::to_string(joint) + " Y");
    }
  }
}

TEST_F(CommandLineTest, OutputThatCannotBeWrittenIsAFailure) {
  // Opening /dev/full succeeds and writing to it fails as on a full disk. The failure may appear
  // only when buffered output is flushed, so the program has to check that before it reports
  // success.
  const Outcome run = Kestrel({"solve", "PORTAL.FRM"}, "/dev/full");
  EXPECT_EQ(run.Status, StatusFailed);
  EXPECT_TRUE(run.Err.starts_with("kestrel: AN ERROR HAS OCCURRED (error code 57, error address " +
                                  std::to_string(LocOutputWrite) + ")"))
      << run.Err;
}

TEST_F(CommandLineTest, HelpAndVersionNeedNoFrame) {
  const Outcome version = Kestrel({"--version"});
  EXPECT_EQ(version.Status, StatusSuccess);
  EXPECT_EQ(version.Out, "kestrel 3.03\n");
  // Help is asked for in its long and short forms and before or after a command. None of them
  // names a frame file, which must not be demanded first.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"solve", "--help"}, {"report", "-h"}}) {
    const Outcome help = Kestrel(args);
    EXPECT_EQ(help.Status, StatusSuccess);
    EXPECT_EQ(help.Err, "");
    EXPECT_NE(help.Out.find("Usage: kestrel"), std::string::npos) << help.Out;
  }
  EXPECT_NE(Kestrel({"report", "--help"}).Out.find("--first-page"), std::string::npos);
}

// ------------------------------------------------------------------ signals

// A terminating signal while report -o writes through a named temporary file
// (a file system without unnamed ones): the command ends as the signal, with
// the old file whole and no temporary file left, and the signal's handling is
// as it was before.
TEST(CommandLineSignals, ATerminatingSignalDuringAWriteLeavesNoTemporaryFile) {
  const testing::TempDirectory temp("kst-cli-");
  const std::string frame = (temp.Path() / "PORTAL.FRM").string();
  const std::string report = (temp.Path() / "OUT.PRN").string();
  std::ofstream(frame, std::ios::binary) << FrameFileText(Portal());
  std::ofstream(report, std::ios::binary) << "OLD";
  // The hook is called before a file operation, and a value other than 0 makes that operation fail
  // with it. Refusing the unnamed file forces the named one. At the write it raises the signal and
  // returns 0, so the write itself goes on.
  SetFileFaultHook([](FileOperation operation, const std::string&) {
    if (operation == FileOperation::OpenUnnamed) return EOPNOTSUPP;
    if (operation == FileOperation::Write) ::raise(SIGTERM);
    return 0;
  });
  std::ostringstream out, err;
  const char* args[] = {"kestrel", "report", frame.c_str(), "-o", report.c_str()};
  int status = 0;
  // RunCommandLine runs in the test process, so the signal reaches this process. The command must
  // have its handler in force by then, and it leaves by an exception that carries the status
  // instead of ending the process.
  try {
    RunCommandLine(
        5, args, [](const AfterAccept&) { return 0; }, out, err);
  } catch (const ExitRequested& request) {
    status = request.Status;
  }
  // The hook and the interrupt outlast this call. They are cleared before the checks, so later
  // tests start from a clean state even if one of these fails.
  SetFileFaultHook({});
  ClearInterrupt();
  // SIGTERM is 15, so the status is 143.
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(FileContents(report), "OLD");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // The exact list of names shows that no temporary file remains, whatever it was called.
  EXPECT_EQ(names, (std::vector<std::string>{"OUT.PRN", "PORTAL.FRM"}));
  struct sigaction now {};
  ::sigaction(SIGTERM, nullptr, &now);
  // Called without a new action, sigaction just reports the current one. Anything but the default
  // would mean that the command left its handler installed.
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// solve blocked on a pipe that nobody reads: SIGTERM ends it as the signal
// ends a program, without a message about the write it cut short.
TEST_F(CommandLineTest, ATerminatingSignalEndsABlockedCommandAsTheSignal) {
  // A thousand joints make far more text than a pipe holds, so the program is bound to wait in a
  // write.
  constexpr int Joints = 1000;
  FrameModel beam = NewFrame(Joints, Joints - 1);
  for (int j = 1; j <= Joints; ++j) {
    SetJoint(beam, j, static_cast<float>(j), 0,
             j == 1 ? std::array<int, 3>{1, 1, 1} : std::array<int, 3>{0, 0, 0}, {0, -1, 0});
  }
  for (int m = 1; m < Joints; ++m) SetMember(beam, m, m, m + 1, 100, 10);
  ComputeMemberGeometry(beam);
  Write("BEAM.FRM", FrameFileText(beam));
  int pipe[2];
  // Close-on-exec keeps the child from inheriting the reading end. The copy made as its standard
  // output does not carry that flag and stays open.
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, Path(".stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
  std::string binary = KESTREL_BINARY, solve = "solve", file = "BEAM.FRM";
  char* argv[] = {binary.data(), solve.data(), file.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, KESTREL_BINARY, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  // Once the pipe is full, the program waits in its write.
  for (int i = 0; i < 200; ++i) {
    // Looks up to 200 times with 50 ms between, about ten seconds at most, and stops as soon as
    // the pipe holds 65536 bytes, its usual capacity on Linux.
    int queued = 0;
    if (::ioctl(pipe[0], FIONREAD, &queued) == 0 && queued >= 65536) break;
    ::usleep(50000);
  }
  ::kill(pid, SIGTERM);
  // The reading end stays open until the program has ended. Closed earlier, the write would fail
  // with a broken pipe, and the program could end for that reason instead.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(pipe[0]);
  // Ending by the signal differs from exiting with 143: a parent process can see that the program
  // was terminated.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(FileContents(Path(".stderr")), "");
}

// ------------------------------------------------------------------ interactive start

TEST(CommandLineStart, OpensTheFileInsideTheDialogueOrStartsItPlain) {
  std::vector<bool> withFile;
  // Stands in for the interactive program. It records whether it was given something to run after
  // the start and returns a number of its own, which RunCommandLine has to pass on.
  const InteractiveStart start = [&withFile](const AfterAccept& afterAccept) {
    withFile.push_back(static_cast<bool>(afterAccept));
    return 42;
  };
  std::ostringstream out, err;
  const char* plain[] = {"kestrel"};
  EXPECT_EQ(RunCommandLine(1, plain, start, out, err), 42);
  const char* open[] = {"kestrel", "/nonexistent/PORTAL.FRM"};
  // The path does not exist, and yet the start succeeds without a message: the file is not touched
  // before the dialogue is up and can show the error itself.
  EXPECT_EQ(RunCommandLine(2, open, start, out, err), 42);
  EXPECT_EQ(withFile, (std::vector<bool>{false, true}));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

TEST(CommandLineStart, TheFileIsLoadedUnderTheLoaderRoutes) {
  AfterAccept opened;
  const InteractiveStart start = [&opened](const AfterAccept& afterAccept) {
    // The function is copied out and called later by the test, in place of the dialogue that would
    // call it.
    opened = afterAccept;
    return 0;
  };
  std::ostringstream out, err;
  const char* args[] = {"kestrel", "/nonexistent/PORTAL.FRM"};
  ASSERT_EQ(RunCommandLine(2, args, start, out, err), 0);
  ASSERT_TRUE(opened);
  ProgramState state;
  // A frame is already in memory, so that the last check can show that a failed load leaves it as
  // it was.
  state.Frame = Portal();
  const std::string before = FrameFileText(state.Frame);
  try {
    opened(state);
    ADD_FAILURE() << "a missing file loads nothing";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code, ErrFileNotFound);
  }
  // The loader names the recovery route and the file before it fails, which tells whoever catches
  // the error how to answer it.
  EXPECT_EQ(RouteInForce, RecoveryRoute::FileNotFound);
  EXPECT_EQ(RouteFileName, "/nonexistent/PORTAL.FRM");
  // Both are shared by the whole process and are put back for the tests that follow, after the
  // checks have read them.
  RouteInForce = RecoveryRoute::General;
  RouteFileName.clear();
  EXPECT_EQ(FrameFileText(state.Frame), before);
}

}  // namespace
}  // namespace kestrel
