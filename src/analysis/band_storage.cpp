#include "analysis/band_storage.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace kestrel {
namespace {

// count zeroed doubles from the system; nullptr for none.
double* ObtainZeroed(std::size_t count) {
  if (count == 0) return nullptr;
  // calloc refuses a count whose bytes do not fit a size_t.
  void* entries = std::calloc(count, sizeof(double));
  if (entries == nullptr) throw std::bad_alloc();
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
