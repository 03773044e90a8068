// The memory figures from the system's and the control groups' files, read
// from a tree of such files in a temporary directory.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_files.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

constexpr long long KiB = 1024, MiB = 1024 * KiB, GiB = 1024 * MiB;

struct MemoryCase {
  std::string Name;
  std::string SelfCgroup;                                  // /proc/self/cgroup
  std::vector<std::pair<std::string, std::string>> Files;  // under the cgroup root
  long long Expected;
};

class AvailableMemoryTest : public ::testing::TestWithParam<MemoryCase> {
 protected:
  void Write(const std::string& path, const std::string& text) const {
    const fs::path full = temp_.Path() / path;
    fs::create_directories(full.parent_path());
    std::ofstream(full) << text;
  }
  MemorySources Sources() const {
    return {.MemInfo = (temp_.Path() / "meminfo").string(),
            .SelfCgroup = (temp_.Path() / "cgroup").string(),
            .CgroupRoot = (temp_.Path() / "fs").string()};
  }
  testing::TempDirectory temp_{"kst-memory-"};
};

// The system says 8 GiB are available in every case.
const std::string MemInfo =
    "MemTotal:       16777216 kB\nMemFree:         1048576 kB\nMemAvailable:    8388608 kB\n";

TEST_P(AvailableMemoryTest, TheTightestOfTheSystemAndTheControlGroups) {
  Write("meminfo", MemInfo);
  Write("cgroup", GetParam().SelfCgroup);
  for (const auto& [path, text] : GetParam().Files) Write("fs/" + path, text);
  EXPECT_EQ(AvailableMemoryBytes(Sources()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AvailableMemoryTest,
    ::testing::Values(
        MemoryCase{"NoGroupFiles", "0::/user.slice/session-1.scope\n", {}, 8 * GiB},
        MemoryCase{"V2Unlimited",
                   "0::/app\n",
                   {{"app/memory.max", "max\n"}, {"app/memory.current", "1000000\n"}},
                   8 * GiB},
        MemoryCase{"V2Limited",
                   "0::/app\n",
                   {{"app/memory.max", "2147483648\n"},
                    {"app/memory.current", "536870912\n"},
                    {"app/memory.stat", "anon 400000000\nfile 136870912\ninactive_file 0\n"}},
                   GiB + GiB / 2},
        // The page cache the group may drop counts as room.
        MemoryCase{"V2InactiveFilesCountAsFree",
                   "0::/app\n",
                   {{"app/memory.max", "2147483648\n"},
                    {"app/memory.current", "1610612736\n"},
                    {"app/memory.stat", "active_file 10\ninactive_file 536870912\n"}},
                   GiB},
        // A parent's tighter limit rules; the container's own group (the root
        // of what it sees, "0::/") counts too.
        MemoryCase{"V2ParentTighter",
                   "0::/outer/inner\n",
                   {{"outer/memory.max", "1073741824\n"},
                    {"outer/memory.current", "805306368\n"},
                    {"outer/inner/memory.max", "4294967296\n"},
                    {"outer/inner/memory.current", "1048576\n"}},
                   GiB / 4},
        MemoryCase{"V2ContainerRoot",
                   "0::/\n",
                   {{"memory.max", "536870912\n"}, {"memory.current", "268435456\n"}},
                   256 * MiB},
        // A container that sees the host's path of its group in
        // /proc/self/cgroup and its own group mounted as the root.
        MemoryCase{"V1PathNotMountedUsesTheRoot",
                   "12:pids:/docker/abc\n4:cpu,memory:/docker/abc\n",
                   {{"memory/memory.limit_in_bytes", "3221225472\n"},
                    {"memory/memory.usage_in_bytes", "1073741824\n"},
                    {"memory/memory.stat", "cache 5\ntotal_inactive_file 1073741824\n"}},
                   3 * GiB},
        MemoryCase{"V1UnlimitedIsNoLimit",
                   "4:memory:/process_api/x\n",
                   {{"memory/memory.limit_in_bytes", "9223372036854771712\n"},
                    {"memory/memory.usage_in_bytes", "2503680000\n"},
                    {"memory/process_api/x/memory.limit_in_bytes", "9223372036854771712\n"},
                    {"memory/process_api/x/memory.usage_in_bytes", "6901760\n"}},
                   8 * GiB},
        MemoryCase{"UsageAboveTheLimitLeavesNoRoom",
                   "0::/app\n",
                   {{"app/memory.max", "1000\n"}, {"app/memory.current", "5000\n"}},
                   0},
        MemoryCase{"UnreadableFiguresAreIgnored",
                   "garbage\n0::/app\n",
                   {{"app/memory.max", "lots\n"}, {"app/memory.current", "1\n"}},
                   8 * GiB}),
    [](const ::testing::TestParamInfo<MemoryCase>& param) { return param.param.Name; });

TEST(BandMemoryLimitTest, LeavesAReserveForTheProgramAndTheSystem) {
  const std::pair<long long, long long> cases[] = {
      {-1, -1},  // nothing known: no limit
      {0, 0},
      {200 * MiB, 100 * MiB},  // less than 512 MiB: half
      {512 * MiB, 256 * MiB},  // 256 MiB at least
      {GiB, 768 * MiB},
      {20500 * MiB, 20500 * MiB - 5125 * MiB}  // a quarter: a band of 19.2 GB is refused
  };
  for (const auto& [available, limit] : cases) {
    EXPECT_EQ(BandMemoryLimit(available), limit) << available;
  }
  EXPECT_LT(BandMemoryLimit(20500 * MiB), 19200 * MiB);
}

}  // namespace
}  // namespace kestrel
