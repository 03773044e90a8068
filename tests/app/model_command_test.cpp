// Model files on the command line, as a script uses them: the built kestrel
// run on the example models and frames of data/examples, copied into a
// temporary directory. A model of one load case gives byte for byte what its
// frame file gives; load cases and combinations of a model what the frame
// files and their combinations file give; convert goes both ways; a wrong
// model is refused with exit status 1 naming its place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "modelfile/model_file.h"
#include "persistence/frame_file.h"
#include "support/picture_checks.h"
#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;
using testing::ToolRun;

// Only read from here: SetUp copies the directory, and the runs write into the copy, so the source
// tree stays as it was.
const fs::path ExamplesDir = fs::path(KESTREL_SOURCE_DIR) / "data" / "examples";

// GoogleTest builds a new fixture object for each test, so each one starts from a new copy of the
// examples and can overwrite or add files without touching another test. The runs are child
// processes that change into that copy themselves. The test process stays where it was, which is
// why files are reached here through Path, while arguments given to the program are bare names
// relative to the copy.
class ModelCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy(ExamplesDir, dir_.Path(), fs::copy_options::recursive); }

  // kestrel run in the directory with the arguments.
  ToolRun Kestrel(const std::vector<std::string>& args) const {
    // With sh -c the first word after the script becomes $0, here the directory, and the rest
    // become "$@", here the program and its arguments. The quotes keep an argument with spaces or
    // an empty one whole. Because of exec the program replaces the shell, so the exit status is
    // its own; if the cd fails, the program is not run at all.
    std::vector<std::string> command = {"sh", "-c", "cd \"$0\" && exec \"$@\"",
                                        dir_.Path().string(), KESTREL_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return testing::RunTool(command);
  }
  // Its standard output, the run required to succeed quietly.
  std::string Output(const std::vector<std::string>& args) const {
    const ToolRun run = Kestrel(args);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
    // function that returns a string. After a failure the caller therefore still gets whatever was
    // printed and goes on.
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    return run.Out;
  }
  std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }
  std::string Read(const std::string& name) const { return FileContents(Path(name)); }
  void Write(const std::string& name, std::string_view text) const {
    // The stream is a temporary that is closed at the end of the statement, so the file is
    // complete before the next run reads it. Binary mode keeps the bytes as given.
    std::ofstream(Path(name), std::ios::binary) << text;
  }

  testing::TempDirectory dir_{"kestrel-model-"};
};

// The text with each load case's heading, which names its file, left out.
std::string WithoutCaseHeadings(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    // The length end - at + 1 takes the newline along, so a dropped line leaves no blank one
    // behind. A last line without a newline is taken up to the end of the text.
    const std::string line = text.substr(at, end == std::string::npos ? end : end - at + 1);
    if (line.find("LOAD CASE ") == std::string::npos) out += line;
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

TEST_F(ModelCommandTest, AModelOfOneLoadCaseGivesExactlyWhatItsFrameFileGives) {
  EXPECT_EQ(Output({"solve", "portal.json"}), Output({"solve", "PORTAL.FRM"}));
  // The JSON form is compared as well as the text form, with stations along the members asked for,
  // so that the values between the member ends must agree too.
  EXPECT_EQ(Output({"solve", "portal.json", "--json", "--stations", "4"}),
            Output({"solve", "PORTAL.FRM", "--json", "--stations", "4"}));
  EXPECT_EQ(Output({"report", "portal.json"}), Output({"report", "PORTAL.FRM"}));
  Output({"plot", "portal.json", "--moment", "--deformed", "-o", "model.svg"});
  // The model names its units, which label its picture as --units would.
  Output({"plot", "PORTAL.FRM", "--moment", "--deformed", "--units", "kN,m", "-o", "frame.svg"});
  EXPECT_EQ(Read("model.svg"), Read("frame.svg"));
  Output({"plot", "portal.json"});  // named after the model
  // Without -o the picture lands in the directory the program runs in, under the model's stem with
  // .svg.
  EXPECT_TRUE(fs::exists(Path("portal.svg")));
}

TEST_F(ModelCommandTest, LoadCasesAndCombinationsOfAModelAreThoseOfItsFrameFiles) {
  const std::vector<std::string> frames = {"G.FRM", "Q.FRM", "W.FRM", "--combos", "COMBOS.TXT"};
  auto ofFrames = [&](std::vector<std::string> args) {
    // The files go in after the subcommand, which has to be the first argument: "solve --envelope
    // --json" becomes "solve G.FRM Q.FRM W.FRM --combos COMBOS.TXT --envelope --json".
    args.insert(args.begin() + 1, frames.begin(), frames.end());
    return Output(args);
  };
  EXPECT_EQ(Output({"solve", "design.json", "--envelope", "--json"}),
            ofFrames({"solve", "--envelope", "--json"}));
  // The text headings name the file a load case came from and so differ between model and frame
  // files; the rest must match. The JSON above is compared whole.
  EXPECT_EQ(WithoutCaseHeadings(Output({"solve", "design.json", "--envelope"})),
            WithoutCaseHeadings(ofFrames({"solve", "--envelope"})));
  // A single case picked from the model must give the same JSON as its frame file solved alone,
  // with no trace of the other cases or the combinations.
  EXPECT_EQ(Output({"solve", "design.json", "--case", "W", "--json"}),
            Output({"solve", "W.FRM", "--json"}));

  // A group: its combinations and their envelope, named after it.
  Write("ULS.TXT",
        "ULS1 = 1.35*G + 1.5*Q\nULS2 = 1.35*G + 1.5*Q + 0.9*W\n"
        "ULS3 = 1.35*G + 1.05*Q + 1.5*W\nUPLIFT = G + 1.5*W\n");
  // Not const, because the group's name is taken out below before the comparison.
  nlohmann::json group =
      nlohmann::json::parse(Output({"solve", "design.json", "--group", "ULS", "--json"}));
  const nlohmann::json expected = nlohmann::json::parse(
      Output({"solve", "G.FRM", "Q.FRM", "W.FRM", "--combos", "ULS.TXT", "--envelope", "--json"}));
  EXPECT_EQ(group["envelope"]["group"], "ULS");
  // The frame file run has an envelope but no group to name, so this key is the one permitted
  // difference. ULS.TXT above must list the same combinations as the group ULS in design.json, or
  // the comparison fails.
  group["envelope"].erase("group");
  EXPECT_EQ(group, expected);
  EXPECT_NE(Output({"solve", "design.json", "--group", "SLS"}).find("ENVELOPE OF GROUP SLS"),
            std::string::npos);

  // One combination picked, and one defined beside it.
  const nlohmann::json picked = nlohmann::json::parse(
      Output({"solve", "design.json", "--combo", "SLS", "--combo", "WIND=W", "--json"}));
  EXPECT_EQ(picked["combinations"].size(), 2u);
  // WIND is W with a factor of 1, so its results must equal those of the load case exactly, not
  // just within a tolerance.
  EXPECT_EQ(picked["combinations"]["WIND"], picked["cases"]["W"]);

  Output({"plot", "design.json", "--group", "ULS", "-o", "uls.svg"});
  Output({"plot", "design.json", "--combo", "ULS2", "--moment", "-o", "uls2.pdf"});
  Output({"plot", "design.json", "--case", "G", "--moment", "-o", "g.png"});
  for (const char* picture : {"uls.svg", "uls2.pdf", "g.png"}) {
    // Only that each picture was written and is not empty; what is drawn is not looked at here.
    EXPECT_TRUE(fs::file_size(Path(picture)) > 0) << picture;
  }
  // The outer comparison with false turns the test round: the report of case Q must contain
  // "Describe Members".
  EXPECT_EQ(Output({"report", "design.json", "--case", "Q"}).find("Describe Members") ==
                std::string::npos,
            false);
}

// A member carries loads beyond what a frame file holds; the statics of the
// beam give its reactions.
TEST_F(ModelCommandTest, AMemberOfAModelCarriesMoreLoadsThanAFrameFileHolds) {
  const nlohmann::json result =
      nlohmann::json::parse(Output({"solve", "beam-loads.json", "--json"}));
  // 15 loads of 2 at 0.75 .. 11.25 and 12 over the first half of a span of 12:
  // R1 = 15 + 12 * 9 / 12, R2 = 15 + 12 * 3 / 12.
  EXPECT_FLOAT_EQ(result["reactions"][0]["y"].get<float>(), 24);
  EXPECT_FLOAT_EQ(result["reactions"][1]["y"].get<float>(), 18);
  // Loads acting downward are negative: 15 * 2 + 12 = 42, which the two reactions, 24 + 18,
  // balance.
  EXPECT_FLOAT_EQ(result["equilibrium"]["member_loads"]["y"].get<float>(), -42);
}

TEST_F(ModelCommandTest, ConvertGoesBothWays) {
  // One frame file to a model and back: the same file, byte for byte.
  for (const char* frame : {"PORTAL.FRM", "PORTOLD.FRM", "D.FRM"}) {
    SCOPED_TRACE(frame);
    Output({"convert", frame, "-o", "one.json"});
    // Clears the previous round's result, so that the file read below can only come from this
    // conversion, which also has to make the directory anew.
    fs::remove_all(Path("back"));
    const std::string stem = fs::path(frame).stem().string();
    // The load case in one.json carries the stem of the frame file, not of the model, so
    // PORTAL.FRM comes back as PORTAL.FRM although the model between is called one.json.
    EXPECT_EQ(Output({"convert", "one.json", "-o", "back/"}), stem + " -> back/" + stem + ".FRM\n");
    FrameModel read;
    const std::string bytes = Read(frame);
    (IsEarlierLayout(bytes) ? ReadEarlierFrameFile : ReadFrameFile)(bytes, read, false);
    // The expected bytes are the frame read and written again by FrameFileText, not the raw
    // original. A file in the earlier layout is thus compared in the layout that FrameFileText
    // writes.
    EXPECT_EQ(Read("back/" + stem + ".FRM"), FrameFileText(read));
  }

  // Load cases with their combinations to a model, and back to frame files
  // and a combinations file that solve as the originals do.
  Output({"convert", "G.FRM", "Q.FRM", "W.FRM", "--combos", "COMBOS.TXT", "-o", "three.json"});
  EXPECT_EQ(Output({"solve", "three.json", "--envelope", "--json"}),
            Output({"solve", "design.json", "--envelope", "--json"}));
  // Run through Kestrel and not Output, because converting this model also prints the message
  // about its units on standard error, which Output would count as a failure. The directory is
  // given without a closing slash here.
  EXPECT_EQ(Kestrel({"convert", "design.json", "-o", "out"}).Out,
            "G -> out/G.FRM\nQ -> out/Q.FRM\nW -> out/W.FRM\ncombinations -> out/COMBOS.TXT\n");
  EXPECT_EQ(Output({"solve", "out/G.FRM", "out/Q.FRM", "out/W.FRM", "--combos", "out/COMBOS.TXT",
                    "--envelope", "--json"}),
            Output({"solve", "design.json", "--envelope", "--json"}));
  // The group survives as a line starting with #, and the solve just above shows that the
  // combinations file is still read with that line in it.
  EXPECT_NE(Read("out/COMBOS.TXT").find("# group ULS: ULS1 ULS2 ULS3 UPLIFT\n"), std::string::npos);
}

// Frame files are named after the load cases, upper-cased, cut to eight
// characters and made unique; the units are left out with a message.
TEST_F(ModelCommandTest, ConvertNamesTheFrameFilesAfterTheLoadCases) {
  std::string model = Read("design.json");
  // Replaces the name wherever it stands in quotes, so the combinations follow the renamed load
  // cases. The search goes on one character into the new text, which ends only because no new name
  // contains the old quoted one.
  auto rename = [&model](const std::string& from, const std::string& to) {
    for (std::size_t at = model.find(from); at != std::string::npos;
         at = model.find(from, at + 1)) {
      model.replace(at, from.size(), to);
    }
  };
  rename("\"G\"", "\"dead_load_1\"");
  rename("\"Q\"", "\"DEAD_LOAD_2\"");
  rename("\"W\"", "\"dead_lo\"");
  Write("named.json", model);
  const ToolRun run = Kestrel({"convert", "named.json", "-o", "n/"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  // Traced in the order of the cases: dead_load_1 is upper-cased and cut to DEAD_LOA. DEAD_LOAD_2
  // would be cut to the same name, so its eighth character gives way to a 2, making DEAD_LO2.
  // dead_lo has seven characters and clashes with neither, so it is only upper-cased.
  EXPECT_EQ(run.Out,
            "dead_load_1 -> n/DEAD_LOA.FRM\nDEAD_LOAD_2 -> n/DEAD_LO2.FRM\ndead_lo -> "
            "n/DEAD_LO.FRM\ncombinations -> n/COMBOS.TXT\n");
  EXPECT_EQ(run.Err,
            "kestrel: the units (kN, m) label the model only: frame files have no room "
            "for them\n");
  // The combinations must use the names of the files, not those of the model's load cases, or the
  // solve below could not match them to the frames.
  EXPECT_NE(Read("n/COMBOS.TXT").find("ULS1 = 1.35*DEAD_LOA + 1.5*DEAD_LO2\n"), std::string::npos);
  Output(
      {"solve", "n/DEAD_LOA.FRM", "n/DEAD_LO2.FRM", "n/DEAD_LO.FRM", "--combos", "n/COMBOS.TXT"});
}

TEST_F(ModelCommandTest, WrongModelsAndUsesAreRefusedWithTheirStatus) {
  Write("wrong.json", "{\"format\": \"kestrel-model\", \"version\": 1, \"materials\": {}}\n");
  Write("empty.json", "");
  std::string reversed = Read("portal.json");
  // The 20 is the length of the text looked for. If portal.json no longer holds it, find gives
  // npos and replace throws, so the test fails rather than going on with an unchanged model.
  reversed.replace(reversed.find("\"end1\": 3, \"end2\": 4"), 20, "\"end1\": 4, \"end2\": 3");
  Write("reversed.json", reversed);
  std::string euro = Read("portal.json");
  euro.replace(euro.find("Workshop"), 8, "Workshop \u20ac");
  Write("euro.json", euro);
  std::string quoted = Read("portal.json");
  quoted.replace(quoted.find("\"AM\""), 4, "\"A \\\"M\\\"\"");
  Write("quoted.json", quoted);
  // A model file over the bound, sparse: refused before it is read.
  {
    const int fd = ::open(Path("huge.json").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // One byte over the limit is the smallest size that must be refused. Extending the file this
    // way writes no data, so the test needs hardly any disk space where the file system supports
    // sparse files.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(ModelFileLimit) + 1), 0);
    ASSERT_EQ(::pwrite(fd, "{", 1, 0), 1);
    ::close(fd);
  }
  // Each case gives the arguments, the exit status and the whole of standard error. Status 1 goes
  // with files that cannot be read or converted as they stand, status 2 with arguments that do not
  // fit the files or each other.
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::string Err;
  } cases[] = {
      {{"solve", "wrong.json"},
       1,
       "kestrel: Model file wrong.json is refused.\n"
       "kestrel: materials: no material; a model has at least one, with its modulus of "
       "elasticity E (error code 5, error address 1406)\n"},
      {{"solve", "huge.json"},
       1,
       "kestrel: Model file huge.json is refused.\n"
       "kestrel: the file is larger than a model file may be (256 MiB) (error code 5, error "
       "address 1401)\n"},
      {{"solve", "missing.json"},
       1,
       "kestrel: Cannot locate file: missing.json\nkestrel: missing.json: No such file or "
       "directory (error code 53, error address 801)\n"},
      {{"solve", "empty.json"},
       1,
       "kestrel: Cannot locate file: empty.json\nkestrel: empty.json: the file is empty (error "
       "code 53, error address 803)\n"},
      {{"report", "design.json"},
       2,
       "kestrel: design.json has 3 load cases (G, Q, W): the report is of one, named with --case "
       "NAME\n"},
      {{"solve", "design.json", "--case", "X"},
       2,
       "kestrel: --case: design.json has no load case X (its load cases are G, Q, W)\n"},
      {{"solve", "design.json", "--group", "ALS"},
       2,
       "kestrel: --group: design.json has no group ALS (its groups are ULS, SLS)\n"},
      {{"solve", "design.json", "--combo", "G"},
       2,
       "kestrel: --combo: design.json has no combination G; it is a load case: choose it with "
       "--case G\n"},
      {{"solve", "design.json", "--case", "G", "--envelope"},
       2,
       "kestrel: --case solves one load case by itself: leave out --combo, --combos, --group and "
       "--envelope\n"},
      {{"solve", "design.json", "--group", "ULS", "--combo", "SLS"},
       2,
       "kestrel: --group shows the combinations of its group: leave out --combo and --combos\n"},
      {{"solve", "G.FRM", "design.json"},
       2,
       "kestrel: design.json is a model file, which holds its load cases itself: give it alone, "
       "or convert it to frame files with \"kestrel convert design.json -o DIR/\"\n"},
      {{"solve", "G.FRM", "--case", "G"},
       2,
       "kestrel: --case chooses in a model file; frame files are load cases by themselves\n"},
      {{"plot", "design.json", "-o", "x.svg"},
       2,
       "kestrel: design.json has 3 load cases: name the one to draw with --case NAME or a "
       "combination with --combo NAME, or ask for --envelope or --group NAME\n"},
      {{"convert", "beam-loads.json", "-o", "b/"},
       1,
       "kestrel: beam-loads.json cannot become frame files: load case WHEELS: member 1 carries 16 "
       "loads; a frame file holds at most 10 on a member\n"},
      {{"convert", "reversed.json", "-o", "r/"},
       1,
       "kestrel: reversed.json cannot become frame files: member 3 runs from joint 4 to joint 3; a "
       "frame file holds a member from its lower-numbered joint (give it end1 3 and end2 4, its "
       "loads measured from joint 3)\n"},
      {{"convert", "design.json", "-o", "COMBOS.TXT"},
       2,
       "kestrel: -o COMBOS.TXT: a model file becomes frame files in a directory, such as DIR/\n"},
      {{"convert", "design.json", "--combos", "COMBOS.TXT", "-o", "d/"},
       2,
       "kestrel: a model file holds its combinations: --combo and --combos go with frame files\n"},
      {{"convert", "G.FRM", "D.FRM", "-o", "x.json"},
       1,
       "kestrel: Load case D does not describe the structure of load case G: the number of joints "
       "is 3, not 4\n"},
      {{"design.json"},
       2,
       "kestrel: design.json is a model file; the full-screen program reads frame files only: "
       "make frame files of it with \"kestrel convert design.json -o DIR/\"\n"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.Args) line += a + " ";
    SCOPED_TRACE(line);
    const ToolRun run = Kestrel(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Err, c.Err);
    // A refused run prints nothing on standard output, so a script never takes half a result for a
    // whole one.
    EXPECT_EQ(run.Out, "");
  }
  // The two conversions refused for the contents of their model must not leave even the output
  // directory behind.
  EXPECT_FALSE(fs::exists(Path("b")));
  EXPECT_FALSE(fs::exists(Path("r")));
}

// Every example model solves, but the one that shows a fault.
TEST_F(ModelCommandTest, EveryExampleModelSolves) {
  int models = 0;
  for (const auto& entry : fs::directory_iterator(ExamplesDir)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++models;
    // --envelope is given to each model alike, so one without combinations, such as a single load
    // case, has to accept it too.
    const ToolRun run = Kestrel({"solve", name, "--envelope"});
    EXPECT_EQ(run.Status, name == "faulty.json" ? 1 : 0) << run.Err;
  }
  // Guards against passing on nothing: if the examples moved or changed their extension, the loop
  // would check no model and report no failure.
  EXPECT_GE(models, 4);
}

// docs/model-file.md shows data/examples/design.json line for line, each line
// perhaps followed by a comment.
TEST_F(ModelCommandTest, TheCommentedExampleIsTheExampleModel) {
  const std::string document =
      FileContents((fs::path(KESTREL_SOURCE_DIR) / "docs" / "model-file.md").string());
  const std::size_t heading = document.find("## A commented example");
  ASSERT_NE(heading, std::string::npos);
  // The 4 skips the fence and its newline. The opening fence has to be bare: one with a language
  // word after it would not match, and the search would run on to a later fence.
  const std::size_t start = document.find("```\n", heading) + 4;
  const std::size_t end = document.find("```", start);
  std::string block;
  std::size_t at = start;
  while (at < end) {
    std::string line = document.substr(at, document.find('\n', at) - at);
    // Must come before the comment is cut off, since the step to the next line needs the full
    // length of this one.
    at += line.size() + 1;
    const std::size_t comment = line.find("  //");
    // The match starts at the two spaces next to the slashes; searching back from there also drops
    // wider alignment. With 7 characters of text and 4 spaces the match is at 9, the last
    // character that is no space at 6, and 7 characters are kept. A line holding only a comment
    // becomes an empty line, which the model would need to have as well.
    if (comment != std::string::npos)
      line = line.substr(0, line.find_last_not_of(' ', comment) + 1);
    block += line + "\n";
  }
  EXPECT_EQ(block, Read("design.json"));
}

}  // namespace
}  // namespace kestrel
