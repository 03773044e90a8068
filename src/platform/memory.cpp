#include "platform/memory.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace kestrel {
namespace {

constexpr long long MiB = 1024LL * 1024;
// cgroup v1 shows "no limit" as a number near 2^63, rounded to pages.
constexpr long long NoLimitFrom = 1LL << 60;

std::optional<long long> ReadNumber(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// The first line of a file, or nothing when it cannot be read.
std::optional<std::string> FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

// The value of "key value" in a file of such lines (memory.stat, meminfo).
std::optional<long long> KeyedValue(const std::string& path, std::string_view key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    long long value = 0;
    if (fields >> name >> value && name == key && value >= 0) return value;
  }
  return std::nullopt;
}

long long SystemAvailable(const MemorySources& sources) {
  if (const auto kb = KeyedValue(sources.MemInfo, "MemAvailable:")) return *kb * 1024;
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<long long>(pages) * size : -1;
}

// The files of one version of control groups.
struct GroupFiles {
  std::string Limit, Usage, Stat, InactiveKey;
};

// The room left in one group's directory, or nothing when it sets no limit.
std::optional<long long> RoomIn(const std::string& directory, const GroupFiles& files) {
  const auto limitText = FirstLine(directory + "/" + files.Limit);
  if (!limitText) return std::nullopt;
  const auto limit = ReadNumber(*limitText);  // "max": no limit
  if (!limit || *limit >= NoLimitFrom) return std::nullopt;
  const auto usageText = FirstLine(directory + "/" + files.Usage);
  const auto usage = usageText ? ReadNumber(*usageText) : std::nullopt;
  if (!usage) return std::nullopt;
  const long long cache = KeyedValue(directory + "/" + files.Stat, files.InactiveKey).value_or(0);
  return std::max(0LL, *limit - std::max(0LL, *usage - cache));
}

// The tightest room from the process's group up to the hierarchy's root. A
// group path that the mount does not show (a container that sees its own
// group as the root) is looked for from its nearest ancestor that it shows.
std::optional<long long> RoomUpFrom(const std::string& root, std::string path,
                                    const GroupFiles& files) {
  std::optional<long long> room;
  for (;;) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (const auto here = RoomIn(root + path, files)) room = std::min(room.value_or(*here), *here);
    if (path.empty()) return room;
    path.erase(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
  }
}

std::optional<long long> CgroupRoom(const MemorySources& sources) {
  std::ifstream in(sources.SelfCgroup);
  std::string line;
  std::optional<long long> room;
  const auto tighten = [&room](std::optional<long long> r) {
    if (r) room = std::min(room.value_or(*r), *r);
  };
  while (std::getline(in, line)) {
    // hierarchy-id:controllers:path
    const auto first = line.find(':');
    const auto second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      tighten(RoomUpFrom(sources.CgroupRoot, path,
                         {"memory.max", "memory.current", "memory.stat", "inactive_file"}));
      continue;
    }
    std::istringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');) {
      if (name != "memory") continue;
      tighten(RoomUpFrom(sources.CgroupRoot + "/memory", path,
                         {"memory.limit_in_bytes", "memory.usage_in_bytes", "memory.stat",
                          "total_inactive_file"}));
    }
  }
  return room;
}

}  // namespace

long long AvailableMemoryBytes(const MemorySources& sources) {
  const long long system = SystemAvailable(sources);
  const auto group = CgroupRoom(sources);
  if (!group) return system;
  return system < 0 ? *group : std::min(system, *group);
}

long long BandMemoryLimit(long long available) {
  if (available < 0) return -1;
  const long long reserve =
      available < 512 * MiB ? available / 2 : std::max(available / 4, 256 * MiB);
  return available - reserve;
}

long long BandMemoryLimitBytes() { return BandMemoryLimit(AvailableMemoryBytes()); }

}  // namespace kestrel
