// Tables indexed from 1, as joints, members, degrees of freedom and loads are numbered.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel {

// True where a value-initialised T is all zero bits: numbers, arrays of them,
// and the plain records that say so by specialising it (every member zero).
template <class T>
inline constexpr bool ZeroBitsAreValueInitialised = std::is_arithmetic_v<T>;
template <class T, std::size_t N>
inline constexpr bool ZeroBitsAreValueInitialised<std::array<T, N>> =
    ZeroBitsAreValueInitialised<T>;

// Storage taken zeroed from the system (calloc), whose elements of such types
// are left as they come instead of being written over with zeros: a large
// table's pages are not touched until something is stored in them.
template <class T>
struct ZeroedStorage {
  using value_type = T;
  ZeroedStorage() = default;
  template <class U>
  explicit ZeroedStorage(const ZeroedStorage<U>&) noexcept {}
  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* items = std::calloc(count, sizeof(T));
    if (items == nullptr) throw std::bad_alloc();
    return static_cast<T*>(items);
  }
  void deallocate(T* items, std::size_t) noexcept { std::free(items); }
  template <class U, class... Args>
  void construct(U* item, Args&&... args) {
    if constexpr (sizeof...(Args) != 0 || !ZeroBitsAreValueInitialised<U>) {
      ::new (static_cast<void*>(item)) U(std::forward<Args>(args)...);
    }
  }
  friend bool operator==(const ZeroedStorage&, const ZeroedStorage&) noexcept { return true; }
};

// A table indexed from 1 (joint, member, degree of freedom or load number).
// Element 0 is a spare that nothing writes and that reads as zero.
template <class T>
class OneBased {
 public:
  static constexpr std::size_t ItemBytes = sizeof(T);  // what one item takes in the table
  OneBased() = default;
  explicit OneBased(std::size_t count) : items_(count + 1) {}
  // Re-creates the table for items 1..count, every element value-initialised.
  void Reset(std::size_t count) { items_ = Items(count + 1); }
  std::size_t Count() const { return items_.empty() ? 0 : items_.size() - 1; }
  T& operator[](std::size_t i) {
    assert(i < items_.size());
    return items_[i];
  }
  const T& operator[](std::size_t i) const {
    assert(i < items_.size());
    return items_[i];
  }
  T* Data() { return items_.data(); }
  const T* Data() const { return items_.data(); }
  friend bool operator==(const OneBased&, const OneBased&) = default;

 private:
  using Items = std::vector<T, ZeroedStorage<T>>;
  Items items_ = Items(1);
};

}  // namespace kestrel
