// The memory the machine can still give the program.
#pragma once

namespace kestrel {

// Bytes of memory available to the program, as the operating system says
// (MemAvailable, else the free pages); -1 when it does not say.
long long AvailableMemoryBytes();

}  // namespace kestrel
