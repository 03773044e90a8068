#include "analysis/band_storage.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace kestrel {
namespace {

// Bands from this size on are asked to be held in the system's large pages.
constexpr std::size_t LargePageBandBytes = std::size_t{8} << 20;

// A large band's fresh pages are zeroed by the system when first touched, one
// small page at a time: on a band of 100 MB that is some 25 000 page faults,
// and the assembly, which touches every page first, would cost as much as the
// factorisation. In 2 MiB pages the same band takes 50. Only a hint: where
// the system keeps no large pages the band is held as before.
void AskForLargePages(void* entries, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes < LargePageBandBytes) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<std::uintptr_t>(entries) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(entries) + bytes) / page * page;
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)entries;
  (void)bytes;
#endif
}

// count zeroed doubles from the system; nullptr for none.
double* ObtainZeroed(std::size_t count) {
  if (count == 0) return nullptr;
  // calloc refuses a count whose bytes do not fit a size_t.
  void* entries = std::calloc(count, sizeof(double));
  if (entries == nullptr) throw std::bad_alloc();
  AskForLargePages(entries, count * sizeof(double));
  return static_cast<double*>(entries);
}

}  // namespace

BandStorage::BandStorage(std::initializer_list<double> values)
    : Entries(ObtainZeroed(values.size())), Count(values.size()) {
  std::copy(values.begin(), values.end(), Entries);
}

BandStorage::BandStorage(const BandStorage& other)
    : Entries(ObtainZeroed(other.Count)), Count(other.Count) {
  std::copy(other.begin(), other.end(), Entries);
}

BandStorage::BandStorage(BandStorage&& other) noexcept
    : Entries(std::exchange(other.Entries, nullptr)), Count(std::exchange(other.Count, 0)) {}

BandStorage& BandStorage::operator=(const BandStorage& other) {
  if (this != &other) *this = BandStorage(other);
  return *this;
}

BandStorage& BandStorage::operator=(BandStorage&& other) noexcept {
  if (this != &other) {
    Release();
    Entries = std::exchange(other.Entries, nullptr);
    Count = std::exchange(other.Count, 0);
  }
  return *this;
}

BandStorage& BandStorage::operator=(std::initializer_list<double> values) {
  return *this = BandStorage(values);
}

BandStorage::~BandStorage() { Release(); }

void BandStorage::AssignZeros(std::size_t count) {
  Release();
  Entries = ObtainZeroed(count);
  Count = count;
}

void BandStorage::Release() noexcept {
  std::free(Entries);
  Entries = nullptr;
  Count = 0;
}

}  // namespace kestrel
