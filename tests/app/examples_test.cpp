// The examples that README.md and docs/ show a newcomer, held to the program:
// every frame of data/examples gives exactly its expected `kestrel solve`
// output, the README's worked example typed key by key into the dialogue
// saves the example portal byte for byte, and every command the documents
// show with its output prints what they show.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.h"
#include "persistence/frame_file.h"
#include "platform/console.h"
#include "support/picture_checks.h"
#include "support/test_support.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;

const fs::path SourceDir = KESTREL_SOURCE_DIR;
const fs::path ExamplesDir = SourceDir / "data" / "examples";

// The load-case run whose expected output is kept beside the frames; every
// other NAME.solve.txt is the output of `kestrel solve NAME.FRM`.
const std::vector<std::string> CombinationsRun = {"solve",    "G.FRM",      "Q.FRM",     "W.FRM",
                                                  "--combos", "COMBOS.TXT", "--envelope"};

// The lines of a text, carriage returns and form feeds left out.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r' && c != '\f') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// What rounding leaves of a zero (the residual of K.x - load, the out of
// balance, the rotation over the middle support of a symmetric beam) differs in
// its digits and its sign between builds and between the kernels a processor
// may run (AVX2 with FMA or the portable one). A line that holds such a value,
// a number below 1E-12 in size, is compared with every one of them as 0 and its
// blanks as one; the values of these examples are all far larger.
constexpr double RoundingLevel = 1e-12;

bool IsRoundingLevel(std::string_view word) {
  if (word.ends_with(',')) word.remove_suffix(1);
  const std::string text(word);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::fabs(value) < RoundingLevel;
}

std::string Masked(const std::string& line) {
  std::istringstream in(line);
  std::string masked, word;
  bool any = false;
  while (in >> word) {
    const bool zero = IsRoundingLevel(word);
    any = any || zero;
    masked +=
        (masked.empty() ? "" : " ") + (zero ? std::string(word.ends_with(',') ? "0," : "0") : word);
  }
  return any ? masked : line;
}

// A shown line as the output must hold it: trailing blanks do not count.
std::string Shown(const std::string& line) {
  const std::string masked = Masked(line);
  return masked.substr(0, masked.find_last_not_of(' ') + 1);
}

// The built kestrel run in dir with the arguments.
testing::ToolRun Kestrel(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> command = {"sh", "-c", "cd \"$0\" && exec \"$@\"", dir.string(),
                                      KESTREL_BINARY};
  command.insert(command.end(), args.begin(), args.end());
  return testing::RunTool(command);
}

// The first line where the two texts differ, residuals masked; empty when none.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = Lines(expected), b = Lines(actual);
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? Masked(a[i]) : "(the end)";
    const std::string y = i < b.size() ? Masked(b[i]) : "(the end)";
    if (x != y) {
      return "line " + std::to_string(i + 1) + ":\n  expected " + x + "\n  actual   " + y;
    }
  }
  return {};
}

// A fenced block of a Markdown file: the word after its opening ``` and its
// lines, the fence's indentation taken off.
struct Block {
  std::string Kind;
  int FirstLine = 0;  // line number in the file of its first line
  std::vector<std::string> Lines;
};

std::vector<Block> FencedBlocks(const fs::path& path) {
  std::vector<Block> blocks;
  const std::vector<std::string> lines = Lines(FileContents(path.string()));
  bool inside = false;
  std::size_t indent = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const auto start = line.find_first_not_of(' ');
    const bool fence = start != std::string::npos && line.compare(start, 3, "```") == 0;
    if (fence) {
      inside = !inside;
      if (inside) {
        indent = start;
        blocks.push_back({line.substr(start + 3), static_cast<int>(i + 2), {}});
      }
    } else if (inside) {
      blocks.back().Lines.push_back(line.substr(std::min(indent, line.size())));
    }
  }
  return blocks;
}

// Splits a command line as the shell does for these examples: blanks between
// words, quotes around a word that holds blanks or shell characters.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool any = false;
  char quote = 0;
  for (char c : text) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      any = true;
    } else if (c == ' ') {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// True when the shown lines are lines of the output in order, each run of
// them between cut marks ("...") one after another in the output.
bool ShowsOutput(const std::vector<std::string>& shown, const std::vector<std::string>& output,
                 std::string& why) {
  std::vector<std::vector<std::string>> runs(1);
  for (const std::string& line : shown) {
    if (line.find_first_not_of(' ') != std::string::npos &&
        line.substr(line.find_first_not_of(' ')) == "...") {
      runs.emplace_back();
    } else {
      runs.back().push_back(Shown(line));
    }
  }
  std::vector<std::string> masked;
  for (const std::string& line : output) masked.push_back(Shown(line));
  auto from = masked.begin();
  for (const auto& run : runs) {
    if (run.empty()) continue;
    const auto found = std::search(from, masked.end(), run.begin(), run.end());
    if (found == masked.end()) {
      why = "these lines are not in the output, in this order, after what came before:\n";
      for (const std::string& line : run) why += "  " + line + "\n";
      return false;
    }
    from = found + static_cast<std::ptrdiff_t>(run.size());
  }
  return true;
}

// The key names of the README's worked example; every other word is typed
// as it stands.
bool PushNamedKey(const std::string& word) {
  const std::pair<std::string_view, Key> named[] = {
      {"Enter", Keys::Enter}, {"F10", Keys::F10}, {"Esc", Keys::Esc},   {"Down", Keys::Down},
      {"Up", Keys::Up},       {"F1", Keys::F1},   {"F3", Keys::F3},     {"F4", Keys::F4},
      {"Home", Keys::Home},   {"End", Keys::End}, {"PgDn", Keys::PgDn}, {"PgUp", Keys::PgUp},
      {"F9", Keys::F9},
  };
  for (const auto& [name, key] : named) {
    if (word == name) {
      PushKey(key);
      return true;
    }
  }
  return false;
}

class ExamplesTest : public testing::ScreenTest {
 protected:
  // data/examples copied afresh, so that the commands may write beside the frames.
  void SetUp() override {
    ScreenTest::SetUp();
    fs::copy(ExamplesDir, dir_.Path(), fs::copy_options::recursive);
  }
  std::string Example(const std::string& name) const {
    return FileContents((ExamplesDir / name).string());
  }

  testing::TempDirectory dir_{"kestrel-examples-"};
};

TEST_F(ExamplesTest, EachExampleGivesExactlyItsExpectedSolveOutput) {
  struct Run {
    std::string Expected;
    std::vector<std::string> Args;
  };
  std::vector<Run> runs = {{"COMBOS.solve.txt", CombinationsRun}};
  std::vector<std::string> expectedFiles;
  for (const auto& entry : fs::directory_iterator(ExamplesDir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".FRM") {
      runs.push_back({entry.path().stem().string() + ".solve.txt", {"solve", name}});
    }
    // A model with its expected output beside it.
    const std::string modelOutput = entry.path().stem().string() + ".solve.txt";
    if (entry.path().extension() == ".json" && fs::exists(ExamplesDir / modelOutput)) {
      runs.push_back({modelOutput, {"solve", name}});
    }
    if (name.ends_with(".solve.txt")) expectedFiles.push_back(name);
  }
  for (const std::string& name : expectedFiles) {
    EXPECT_TRUE(
        std::any_of(runs.begin(), runs.end(), [&](const Run& r) { return r.Expected == name; }))
        << name << " is the output of no example run";
  }
  ASSERT_TRUE(fs::exists(ExamplesDir / "PORTAL.FRM"));
  for (const Run& run : runs) {
    SCOPED_TRACE(run.Expected);
    const std::string expected = Example(run.Expected);
    ASSERT_FALSE(expected.empty()) << "data/examples/" << run.Expected << " is missing";
    const testing::ToolRun result = Kestrel(dir_.Path(), run.Args);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const std::string difference = FirstDifference(expected, result.Out);
    EXPECT_TRUE(difference.empty()) << difference;
  }
}

TEST_F(ExamplesTest, EachExampleInTheCurrentLayoutIsWhatTheProgramWrites) {
  for (const auto& entry : fs::directory_iterator(ExamplesDir)) {
    if (entry.path().extension() != ".FRM") continue;
    const std::string bytes = FileContents(entry.path().string());
    if (bytes.starts_with('"')) continue;  // the earlier layout is read, never written
    SCOPED_TRACE(entry.path().filename().string());
    FrameModel frame;
    ReadFrameFile(bytes, frame);
    EXPECT_EQ(FrameFileText(frame), bytes);
  }
}

TEST_F(ExamplesTest, TheReadmeKeysDescribeAndSaveTheExamplePortal) {
  std::vector<Block> keys;
  for (Block& block : FencedBlocks(SourceDir / "README.md")) {
    if (block.Kind == "keys") keys.push_back(block);
  }
  ASSERT_EQ(keys.size(), 1u) << "README.md has one ```keys block, the worked example";
  for (const std::string& line : keys[0].Lines) {
    for (const std::string& word : Words(line.substr(0, line.find('#')))) {
      if (!PushNamedKey(word)) PushText(word);
    }
  }
  testing::TempDirectory work("kestrel-readme-keys-", true);
  ProgramState state;
  ASSERT_FALSE(testing::RunsOutOfKeys([&] { RunProgram(state); }))
      << "the program waited for more keys than the README gives";
  EXPECT_EQ(PendingKeys(), 0u) << "the program ended before the README's last keys";
  EXPECT_EQ(BellCount(), 0) << "a key of the README was refused";
  EXPECT_EQ(FileContents("PORTAL.FRM"), Example("PORTAL.FRM"));
}

TEST_F(ExamplesTest, EveryCommandTheDocumentsShowPrintsWhatTheyShow) {
  std::vector<fs::path> documents = {SourceDir / "README.md"};
  for (const auto& entry : fs::directory_iterator(SourceDir / "docs")) {
    if (entry.path().extension() == ".md") documents.push_back(entry.path());
  }
  std::sort(documents.begin(), documents.end());
  for (const fs::path& document : documents) {
    for (const Block& block : FencedBlocks(document)) {
      for (std::size_t i = 0; i < block.Lines.size(); ++i) {
        const std::string& line = block.Lines[i];
        if (!line.starts_with("$ ")) continue;
        const std::string where = document.filename().string() + " line " +
                                  std::to_string(block.FirstLine + static_cast<int>(i));
        SCOPED_TRACE(where + ": " + line);
        std::vector<std::string> shown;
        for (std::size_t k = i + 1; k < block.Lines.size() && !block.Lines[k].starts_with("$ ");
             ++k) {
          shown.push_back(block.Lines[k]);
        }
        const std::vector<std::string> words = Words(line.substr(2));
        ASSERT_FALSE(words.empty());
        std::vector<std::string> output;
        if (words[0] == "cd") {
          continue;  // into data/examples, where the commands run
        } else if (words[0] == "cat" && words.size() == 2) {
          output = Lines(FileContents((dir_.Path() / words[1]).string()));
        } else if (words[0] == "kestrel") {
          const testing::ToolRun run =
              Kestrel(dir_.Path(), std::vector<std::string>(words.begin() + 1, words.end()));
          const bool error = std::any_of(shown.begin(), shown.end(), [](const std::string& s) {
            return s.starts_with("kestrel: ");
          });
          EXPECT_EQ(run.Status != 0, error) << "exit status " << run.Status << "\n" << run.Err;
          output = Lines(run.Out);
          for (std::string& l : Lines(run.Err)) output.push_back(l);
        } else {
          ADD_FAILURE() << "only kestrel, cat and cd are run from the documents";
          continue;
        }
        std::string why;
        EXPECT_TRUE(ShowsOutput(shown, output, why)) << why;
      }
    }
  }
}

TEST_F(ExamplesTest, TheFrameFileDocumentShowsTheExamplesAsTheyAre) {
  const std::string document = FileContents((SourceDir / "docs" / "frame-file.md").string());
  for (const char* name : {"PORTAL.FRM", "PORTOLD.FRM"}) {
    std::string text;
    for (const std::string& line : Lines(Example(name))) text += line + "\n";
    EXPECT_NE(document.find(text), std::string::npos)
        << "docs/frame-file.md does not show data/examples/" << name << " line for line";
  }
}

}  // namespace
}  // namespace kestrel
