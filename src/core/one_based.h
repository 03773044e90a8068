// Tables indexed from 1, as joints, members, degrees of freedom and loads are numbered.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace kestrel {

// A table indexed from 1 (joint, member, degree of freedom or load number).
// Element 0 is a spare that nothing writes and that reads as zero.
template <class T>
class OneBased {
 public:
  OneBased() = default;
  explicit OneBased(std::size_t count) : items_(count + 1) {}
  // Re-creates the table for items 1..count, every element value-initialised.
  void Reset(std::size_t count) { items_ = std::vector<T>(count + 1); }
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
  std::vector<T> items_ = std::vector<T>(1);
};

}  // namespace kestrel
