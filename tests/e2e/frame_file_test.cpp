// Saving a frame with S and opening it again with G, in the real program.
#include "persistence/frame_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_steps.h"
#include "e2e/tmux_session.h"
#include "persistence/sample_frames.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;

FrameModel ReadFrameFileText(const std::string& text) {
  FrameModel frame;
  ReadFrameFile(text, frame);
  return frame;
}

// Polls until the file exists: a saved file appears complete, by a rename.
bool WaitForFile(const fs::path& path) {
  return PollUntil(5000, [&path] { return fs::exists(path); });
}

// Opens the joint table from the main menu and returns the row of joint 2.
std::string JointTwoRow(TmuxSession& session) {
  session.Keys({"3"});
  EXPECT_TRUE(session.WaitForText("Describe Joints and Loads"));
  return session.Row(7);
}

TEST(FrameFileEndToEnd, SaveWithSAndReopenWithG) {
  const testing::TempDirectory temp("kst-frame-e2e-");
  const fs::path& work = temp.Path();
  const std::string portal = Joined(SmallFileLines);  // joint 2 at X = 12.5
  std::ofstream(work / "PORTAL.FRM", std::ios::binary) << portal;
  {
    TmuxSession session({}, work.string());
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));

    // Load the file and change joint 2 to X = 20.75 on the joint screen.
    session.Keys({"g"});
    ASSERT_TRUE(session.WaitForText("portal.frm"));
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
    EXPECT_NE(JointTwoRow(session).find("│  2│     12.5 │"), std::string::npos);
    session.Keys({"Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("DESCRIBE JOINT NUMBER: 2"));
    session.Type("20.75");
    session.Keys({"F10"});
    ASSERT_TRUE(session.WaitForText("20.75"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "F10"));

    // Save it under a new name; the loaded file's name is offered first.
    session.Keys({"s"});
    ASSERT_TRUE(session.WaitForText("Name of File to Save: PORTAL.FRM"));
    session.Type("framebee");
    session.Keys({"C-End", "Enter"});
    ASSERT_TRUE(session.WaitForText("Frame Designation:    FRAME A"));
    session.Keys({"Enter"});
    ASSERT_TRUE(WaitForFile(work / "FRAMEBEE.FRM"));
    EXPECT_EQ(FileContents(work / "PORTAL.FRM"), portal);
    const std::string saved = FileContents(work / "FRAMEBEE.FRM");
    EXPECT_NE(saved.find("\r\n20.75,0,0,1,0,10,0,-2.5,"), std::string::npos) << saved;

    // Open the old file, then the saved one, both from the selector.
    session.Keys({"g"});
    ASSERT_TRUE(session.WaitForText("framebee.frm"));
    session.Keys({"Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
    EXPECT_NE(JointTwoRow(session).find("│  2│     12.5 │"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "F10"));
    session.Keys({"g"});
    ASSERT_TRUE(session.WaitForText("framebee.frm"));
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
    const std::string row = JointTwoRow(session);
    EXPECT_NE(row.find("│  2│    20.75 │        0 │No │Yes│No │         10 │          0 │"),
              std::string::npos)
        << row;
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "F10"));

    ASSERT_NO_FATAL_FAILURE(ExitFromMainMenu(session));
  }
}

// The name field takes a whole path, scrolling within its row: the frame is
// saved in the folder typed, under the name typed, and nowhere else; a name
// longer than eight characters is refused.
TEST(FrameFileEndToEnd, SaveUnderAPathLongerThanTheField) {
  const testing::TempDirectory temp("kst-frame-e2e-");
  const fs::path& work = temp.Path();
  fs::create_directories(work / "data" / "portal");
  const std::string path = (work / "data" / "portal").string() + "/g";
  ASSERT_GT(path.size(), 33u);
  {
    TmuxSession session({}, work.string());
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
    ASSERT_NO_FATAL_FAILURE(CreateFrame(session, 1, 2, 1, "200"));
    session.Keys({"s"});
    ASSERT_TRUE(session.WaitForText("Name of File to Save: "));
    session.Type(path);
    ASSERT_TRUE(session.WaitForText("data/portal/g"));
    const std::string row = session.Row(23);
    EXPECT_EQ(row.substr(row.size() - 3), "│") << row;  // the field stays inside the frame
    EXPECT_EQ(row.find(path), std::string::npos) << "the beginning has scrolled away: " << row;
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Frame Designation:"));
    session.Keys({"Enter"});
    ASSERT_TRUE(WaitForFile(work / "data" / "portal" / "G.FRM"));

    session.Keys({"s"});
    ASSERT_TRUE(session.WaitForText("Name of File to Save: " + path.substr(0, 10)));
    session.Keys({"C-End"});
    session.Type("framebees");
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitForText("PANIC: File name longer than 8 characters - nothing saved"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "Enter"));
    ASSERT_NO_FATAL_FAILURE(ExitFromMainMenu(session));
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(work)) {
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), work).string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"data/portal/G.FRM"});
}

TEST(FrameFileEndToEnd, ACorruptFileIsReportedAndTheFrameStays) {
  const testing::TempDirectory temp("kst-frame-e2e-");
  const fs::path& work = temp.Path();
  std::ofstream(work / "PORTAL.FRM", std::ios::binary) << Joined(SmallFileLines);
  std::ofstream(work / "BAD.FRM", std::ios::binary) << Joined({SmallFileLines[0]});
  {
    TmuxSession session({}, work.string());
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
    session.Keys({"g"});
    ASSERT_TRUE(session.WaitForText("portal.frm"));
    session.Keys({"Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));

    session.Keys({"g"});
    ASSERT_TRUE(session.WaitForText("bad.frm"));
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitForText("PANIC: File: BAD.FRM is corrupt.  Cannot load."));
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
    // The step order holds again after the message, so the frame is checked by
    // saving it: S still offers the loaded file's name and writes the same file.
    fs::remove(work / "PORTAL.FRM");
    session.Keys({"s"});
    ASSERT_TRUE(session.WaitForText("Name of File to Save: PORTAL.F"));
    session.Keys({"Enter", "Enter"});
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
    session.Keys({"x"});
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(FileContents(work / "PORTAL.FRM"), Joined(SmallFileLines));
  }
}

// A file may give a member ten loads, three more than the member screen
// enters: opening that member and leaving it again keeps all ten, as saving
// the frame shows.
TEST(FrameFileEndToEnd, AMemberWithTenLoadsIsOpenedAndLeftWithThem) {
  const testing::TempDirectory temp("kst-frame-e2e-");
  const fs::path& work = temp.Path();
  std::string text =
      "101,303,\"X\",0,1,2,0,\"\",\"\",0,0,0,0,0\r\n"
      "\"\",\"\",\"\",\"\",\"\",\"F\",1,0,1000,6,0,\"\",\"\",0,0,0,0,0\r\n"
      "0,0,1,1,1,0,0,0,\"\",\"\",0,0,0,0,0\r\n"
      "10,0,0,0,0,0,-1,0,\"\",\"\",0,0,0,0,0\r\n"
      "1,2,\"\",1,1,0,0,10,0,0,\"\",\"\",0,0,0,0,0\r\n";
  for (int k = 1; k <= 10; ++k) {
    text += "1,-" + std::to_string(k) + ",5,0,\"\",\"\",0,0,0,0\r\n";
  }
  std::ofstream(work / "TENLOADS.FRM", std::ios::binary) << text;
  const FrameModel read = ReadFrameFileText(text);
  {
    TmuxSession session({}, work.string());
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu(session));
    session.Keys({"g"});
    ASSERT_TRUE(session.WaitForText("tenloads.frm"));
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitForText("[ KESTREL MAIN MENU ]"));
    session.Keys({"4"});
    ASSERT_TRUE(session.WaitForText("Describe Members"));
    session.Keys({"Enter"});
    ASSERT_TRUE(session.WaitForText("DESCRIBE MEMBER NUMBER: 1"));
    EXPECT_NE(session.Row(12).find("Number of Loads on Member:   10"), std::string::npos)
        << session.Row(12);
    // Through every field, into the load table and out, and off the screen.
    session.Keys({"Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "F10", "F10"});
    ASSERT_TRUE(session.WaitForText("Describe Members"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu(session, "F10"));
    session.Keys({"s"});
    ASSERT_TRUE(session.WaitForText("Name of File to Save: TENLOADS"));
    session.Type("kept");
    session.Keys({"C-End", "Enter"});
    ASSERT_TRUE(session.WaitForText("Frame Designation:"));
    session.Keys({"Enter"});
    ASSERT_TRUE(WaitForFile(work / "KEPT.FRM"));
    ASSERT_NO_FATAL_FAILURE(ExitFromMainMenu(session));
  }
  const FrameModel saved = ReadFrameFileText(FileContents(work / "KEPT.FRM"));
  EXPECT_EQ(saved.MemberLoadCount[1], 10);
  EXPECT_EQ(saved.MemberLoads[1], read.MemberLoads[1]);
}

}  // namespace
}  // namespace kestrel
