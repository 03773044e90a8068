// The storage of the stiffness band: one contiguous array of doubles that
// starts out all zero. It is obtained zeroed from the system (calloc), so a
// large band is not written once over before the assembly fills it: the
// system hands out fresh pages that already read as zero, and only the pages
// the assembly touches become resident.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace kestrel {

class BandStorage {
 public:
  BandStorage() = default;
  BandStorage(std::initializer_list<double> values);
  BandStorage(const BandStorage& other);
  BandStorage(BandStorage&& other) noexcept;
  BandStorage& operator=(const BandStorage& other);
  BandStorage& operator=(BandStorage&& other) noexcept;
  BandStorage& operator=(std::initializer_list<double> values);
  ~BandStorage();

  // Releases the entries held, then holds count entries, all 0. Throws
  // std::bad_alloc when the storage cannot be had (the old entries are gone
  // either way, so a failed band never keeps the memory of the last one).
  void AssignZeros(std::size_t count);
  // Releases the entries held.
  void Release() noexcept;

  double* data() noexcept { return Entries; }
  const double* data() const noexcept { return Entries; }
  std::size_t size() const noexcept { return Count; }
  bool empty() const noexcept { return Count == 0; }
  double& operator[](std::size_t i) noexcept { return Entries[i]; }
  const double& operator[](std::size_t i) const noexcept { return Entries[i]; }
  double* begin() noexcept { return Entries; }
  double* end() noexcept { return Entries + Count; }
  const double* begin() const noexcept { return Entries; }
  const double* end() const noexcept { return Entries + Count; }

  // A copy of the entries, for comparing a band with expected values.
  operator std::vector<double>() const { return std::vector<double>(begin(), end()); }

 private:
  double* Entries = nullptr;
  std::size_t Count = 0;
};

}  // namespace kestrel
