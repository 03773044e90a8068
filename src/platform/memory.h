// The memory the machine can still give the program, and how much of it a
// calculation's band may take.
#pragma once

#include <string>

namespace kestrel {

// Where the figures are read. A test points them at files of its own.
struct MemorySources {
  std::string MemInfo = "/proc/meminfo";         // the system's MemAvailable
  std::string SelfCgroup = "/proc/self/cgroup";  // the control groups of this process
  std::string CgroupRoot = "/sys/fs/cgroup";     // where the control-group files are mounted
};

// Bytes of memory available to the program: the system's MemAvailable (else
// its free pages), or less where a control group of the process (a container)
// sets a memory limit: the room left under the limit, the smallest over the
// process's group and every group above it. A group's room is its limit less
// its usage, the page cache it may drop (inactive files) counted as free:
// memory.max and memory.current for cgroup v2, memory.limit_in_bytes and
// memory.usage_in_bytes for cgroup v1. -1 when nothing says.
long long AvailableMemoryBytes(const MemorySources& sources = {});

// The most a calculation's band may take out of available bytes: what is
// available less a reserve for the rest of the program (its frame, the work
// vectors, the screens) and for the system, so that a band is refused rather
// than the machine run short. The reserve is a quarter of what is available,
// but at least 256 MiB, or half when less than 512 MiB are available. -1 (no
// limit known) for a negative available.
long long BandMemoryLimit(long long available);

// BandMemoryLimit of AvailableMemoryBytes(): what the callers of AnalyseFrame pass.
long long BandMemoryLimitBytes();

}  // namespace kestrel
