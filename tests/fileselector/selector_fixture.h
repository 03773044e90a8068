// A fresh screen and an empty temporary directory as the current directory for
// every selector test; the previous directory is restored afterwards.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileselector/file_selector.h"
#include "platform/directory.h"
#include "support/test_support.h"

namespace kestrel::testing {

class SelectorTest : public ScreenTest {
 public:
  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
  }
  // Sets the modification time to a local date and time.
  static void SetModified(const std::string& name, int year, int month, int day, int hour,
                          int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
  }
  // Every name in the directory, hidden ones included, sorted.
  std::vector<std::string> DirectoryNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The name column of a list row (screen row 3 .. 23), blanks trimmed.
  static std::string ListedAt(int row) {
    std::string name = RowSlice(row, 3, 12);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
  }
  static bool Highlighted(int row) { return CellAttr(row, 3) == Attr(Black, LightGrey); }
  // Runs the selector until it returns or waits for more keys.
  struct Outcome {
    bool Waiting = false;
    int Result = -1;
  };
  Outcome Run(std::string& selected, const std::string& filter = "*.FRM") {
    Outcome outcome;
    outcome.Waiting = RunsOutOfKeys([&] { outcome.Result = FileSelector(selected, filter); });
    return outcome;
  }

  TempDirectory temp_{"kestrel-selector-", true};
  // The directory as the selector shows it, with no link in the way.
  const std::filesystem::path dir_ = std::filesystem::canonical(temp_.Path());
};

}  // namespace kestrel::testing
