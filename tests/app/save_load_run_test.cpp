// Frames in each state the dialogue can leave them in, saved with S and loaded
// again with G in a later run: the same frame comes back.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "app/main_loop.h"
#include "disk/frame_disk.h"
#include "persistence/frame_file.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

using testing::FileContents;
using testing::RowSlice;
using testing::RunsOutOfKeys;
using testing::TypeKeys;
namespace fs = std::filesystem;

// Each value replaces the field's text and is left with Enter, the last with F10.
void Form(const std::vector<std::string>& values) {
  // Only the last value gets F10, so {"1", "2"} leaves the 1 with Enter and the 2 with F10, and a
  // single value gets F10 alone.
  for (std::size_t i = 0; i < values.size(); ++i) {
    TypeKeys(Keys::CtrlEnd, values[i], i + 1 == values.size() ? Keys::F10 : Keys::Enter);
  }
}

class SaveLoadRunTest : public testing::ScreenTest {
 protected:
  // One run of the program: the disclaimer accepted, the keys typed, X.
  static ProgramState Run(const std::function<void()>& keys) {
    // The whole session is queued before RunProgram starts, in the order the program will read it.
    // A script out of step with the dialogue leaves it asking for a key after the x, which fails
    // here instead of hanging. The failure is not fatal, so the state is still returned.
    ProgramState state;
    TypeKeys("y");
    keys();
    TypeKeys("x");
    EXPECT_FALSE(RunsOutOfKeys([&] { RunProgram(state); })) << "the run waited for more keys";
    return state;
  }
  // Directory order is unspecified, so comparing the result with a list works only while at most
  // one file is expected.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  testing::TempDirectory temp_{"kestrel-save-load-", true};
};

TEST_F(SaveLoadRunTest, EveryStateOfTheDialogueSavesAndLoadsAsTheSameFrame) {
  // Describe only queues keys; nothing happens until Run starts the program. Check is applied
  // twice, to the frame saved and to the one loaded.
  const struct {
    const char* Name;
    std::function<void()> Describe;
    std::function<void(const FrameModel&)> Check;
  } cases[] = {
      {"a new frame left at once, before any size was typed", [] { TypeKeys("2", Keys::F10); },
       [](const FrameModel& f) {
         EXPECT_EQ(f.JointCount, 0);
         EXPECT_EQ(f.MemberCount, 0);
       }},
      {"a new frame whose members have no ends yet",
       [] {
         TypeKeys("2");
         // The second value is the joint count, 3. No member is opened afterwards, so both ends
         // stay 0.
         Form({"2", "3", "1", "200"});
       },
       [](const FrameModel& f) {
         EXPECT_EQ(f.JointCount, 3);
         EXPECT_EQ(f.MemberEnd1[2], 0);
         EXPECT_EQ(f.MemberEnd2[2], 0);
       }},
      {"a member left with one end given and loads added but untouched",
       [] {
         TypeKeys("2");
         Form({"2", "2", "1", "200"});
         TypeKeys("3", Keys::Esc, "4");
         TypeKeys(Keys::Enter, Keys::CtrlEnd, "2", Keys::F10);  // end 1 only, then left
         TypeKeys(Keys::Down, Keys::Enter);
         // Ends 1 and 2, pinned flags 1 and 0, and last a count of 3, which gives member 2 three
         // loads that still equal MemberLoad{}.
         Form({"1", "2", "1", "0", "5", "6", "3"});  // F10 on the count: rows untouched
         TypeKeys(Keys::Esc);
       },
       [](const FrameModel& f) {
         // The screen put the ends in order: the missing one first.
         EXPECT_EQ(f.MemberEnd1[1], 0);
         EXPECT_EQ(f.MemberEnd2[1], 2);
         EXPECT_EQ(f.MemberLoadCount[2], 3);
         EXPECT_EQ(f.MemberLoads[2][3], MemberLoad{});
         EXPECT_EQ(f.MemberPinned[2], (EndPair{1, 0}));
       }},
      {"a complete cantilever",
       [] {
         TypeKeys("2");
         Form({"1", "2", "1", "10000"});
         TypeKeys("3", Keys::Enter);
         Form({"0", "0", "1", "1", "1", "0", "0", "0"});
         TypeKeys(Keys::Down, Keys::Enter);
         // Joint 2 owns degrees of freedom 4 to 6, so the -10 in Y lands in DofLoad[5]. Its place
         // (4, 0) against (0, 0) makes the member 4 long.
         Form({"4", "0", "0", "0", "0", "0", "-10", "0"});
         TypeKeys(Keys::Esc, "4", Keys::Enter);
         Form({"1", "2", "0", "0", "1", "1", "0"});
         TypeKeys(Keys::Esc);
       },
       [](const FrameModel& f) {
         EXPECT_EQ(f.DofLoad[5], -10);
         EXPECT_EQ(f.MemberLength[1], 4);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetScreenState();
    // Files of the previous case must go, or the check for exactly one file would fail.
    for (const auto& name : Names()) fs::remove(name);
    const ProgramState saved = Run([&] {
      c.Describe();
      TypeKeys("s", "frame", Keys::Enter, Keys::Enter);
    });
    // The name typed in lower case comes back in capitals with its extension. Without this file
    // the load below means nothing, so a mismatch ends the test.
    ASSERT_EQ(Names(), std::vector<std::string>{"FRAME.FRM"});
    c.Check(saved.Frame);

    ResetScreenState();
    // A fresh ProgramState and a reset screen leave the file as the only source of the frame.
    const ProgramState loaded = Run([] { TypeKeys("g", Keys::Enter); });
    EXPECT_EQ(loaded.Frame.FrameFileName, "FRAME.FRM") << "the file did not load";
    // Equal texts would not reveal a field the file omits, so Check then reads the loaded fields
    // directly.
    EXPECT_EQ(FrameFileText(loaded.Frame), FrameFileText(saved.Frame));
    c.Check(loaded.Frame);
  }
}

TEST_F(SaveLoadRunTest, ALoadedFrameWithAMemberNotFilledInIsRefusedByTheCalculation) {
  Run([] {
    TypeKeys("2");
    Form({"1", "2", "1", "200"});
    TypeKeys("s", "open", Keys::Enter, Keys::Enter);
  });
  ResetScreenState();
  ProgramState state;
  // No x follows: the program is left waiting with the message still on the screen, where it can
  // be read.
  TypeKeys("y", "g", Keys::Enter, "r");
  EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(state); }));
  // The 7 is the length of "PANIC: ".
  EXPECT_EQ(RowSlice(13, 4, 7 + IncompleteFrameMessage.size()),
            "PANIC: " + std::string(IncompleteFrameMessage));
  // Shows that the refusal met the loaded frame, not a missing one.
  EXPECT_EQ(state.Frame.FrameFileName, "OPEN.FRM");
}

TEST_F(SaveLoadRunTest, SavingBeforeAnyFrameExistsSaysSoAndWritesNothing) {
  ProgramState state;
  TypeKeys("y", "s");
  EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(state); }));
  EXPECT_EQ(RowSlice(13, 4, 7 + NoFrameToSaveMessage.size()),
            "PANIC: " + std::string(NoFrameToSaveMessage));
  ResetScreenState();
  EXPECT_EQ(RowSlice(23, 25, 22), std::string(22, ' ')) << "no name was asked for";
  ResetScreenState();
  // Here Enter answers the message, so the run can go on to its x and end normally.
  Run([] { TypeKeys("s", Keys::Enter); });
  EXPECT_TRUE(Names().empty());
}

// Every file under the current directory with its bytes, by path.
std::map<std::string, std::string> Tree() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    if (entry.is_regular_file()) files[entry.path().string()] = FileContents(entry.path());
  }
  return files;
}

// The name field takes a path: its folder as typed, its name part cleaned and
// never cut, and the file goes there and nowhere else.
TEST_F(SaveLoadRunTest, TheSaveNameIsAPathWhoseNamePartIsNeverCut) {
  fs::create_directories("data/portal");
  fs::create_directories("x");
  fs::create_directories("work");
  std::ofstream("data/PO.FRM") << "an earlier frame";
  std::ofstream("work/ABCDEFGH.FRM") << "another";
  const std::string portal = fs::absolute("data/portal").string() + "/g";
  ASSERT_GT(portal.size(), 33u) << "the path is longer than the field's columns";
  const auto save = [](const std::string& typed) {
    TypeKeys("2", Keys::F10, "s", Keys::CtrlEnd, typed, Keys::Enter, Keys::Enter);
  };
  const std::map<std::string, std::string> before = Tree();

  const ProgramState saved = Run([&] { save(portal); });
  EXPECT_EQ(saved.Frame.FrameFileName, portal.substr(0, portal.size() - 1) + "G.FRM");
  fs::current_path("work");
  Run([&] { save("../x/g"); });
  fs::current_path("..");

  // A name part of nine characters is refused, naming the limit.
  ResetScreenState();
  ProgramState refused;
  TypeKeys("y", "2", Keys::F10, "s", "abcdefghi", Keys::Enter);
  EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(refused); }));
  EXPECT_EQ(RowSlice(13, 4, 7 + LongSaveNameMessage.size()),
            "PANIC: " + std::string(LongSaveNameMessage));
  EXPECT_EQ(refused.Frame.FrameFileName, "");
  fs::current_path("work");
  Run([&] { save("abcdefghi"); });  // the second Enter takes the message away
  fs::current_path("..");

  std::map<std::string, std::string> after = Tree();
  ASSERT_EQ(after.size(), before.size() + 2);
  EXPECT_EQ(after["./data/portal/G.FRM"], FrameFileText(saved.Frame));
  EXPECT_EQ(after.count("./x/G.FRM"), 1u);
  after.erase("./data/portal/G.FRM");
  after.erase("./x/G.FRM");
  EXPECT_EQ(after, before) << "another file was created or changed";
}

// G in a folder without frame files says so and opens the selector there:
// F6 reaches the folder of the frames and one loads from it. Deleting the last
// file there leaves the selector open on the empty list.
TEST_F(SaveLoadRunTest, GInAFolderWithoutFramesOpensTheSelectorThere) {
  fs::create_directory("frames");
  const ProgramState saved = Run([] {
    TypeKeys("2");
    Form({"1", "2", "1", "200"});
    TypeKeys("s", "frames/p", Keys::Enter, Keys::Enter);
  });
  const fs::path top = fs::current_path();

  ResetScreenState();
  const ProgramState loaded = Run([] {
    TypeKeys("g", Keys::Enter, Keys::F6, "y", Keys::CtrlEnd, "frames", Keys::Enter, Keys::Enter);
  });
  EXPECT_EQ(loaded.Frame.FrameFileName, "P.FRM");
  EXPECT_EQ(FrameFileText(loaded.Frame), FrameFileText(saved.Frame));
  EXPECT_EQ(fs::current_path(), top / "frames");

  ResetScreenState();
  ProgramState state;
  TypeKeys("y", "g", Keys::F4, "y");
  EXPECT_TRUE(RunsOutOfKeys([&] { RunProgram(state); }));
  EXPECT_EQ(RowSlice(1, 29, 21), "FILE COMMAND SELECTOR");
  EXPECT_EQ(RowSlice(3, 3, 29), "No *.FRM files in this folder");
  EXPECT_TRUE(Names().empty());
  fs::current_path(top);
}

}  // namespace
}  // namespace kestrel
