// Frames compared table by table through the frame model's one list of its
// tables (ForEachTable), so that a table added to the list is compared too.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "model/frame_model.h"

namespace kestrel::testing {

// The names of the tables of the given role that differ between a and b, in the
// list's order. With loadsInUse, member loads are compared only up to each
// member's load count of a (what a frame file carries); otherwise every table
// is compared whole.
inline std::vector<std::string> TablesThatDiffer(const FrameModel& a, const FrameModel& b,
                                                 TableRole role, bool loadsInUse = false) {
  std::vector<std::string> differ;
  ForEachTable([&](auto table, const TableInfo& info) {
    if (info.Role != role) return;
    const auto& left = a.*table;
    const auto& right = b.*table;
    bool same = left == right;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(left)>, OneBased<MemberLoadSet>>) {
      if (loadsInUse) {
        same = left.Count() == right.Count();
        for (int m = 1; same && m <= static_cast<int>(left.Count()); ++m) {
          for (int k = 1; same && k <= LoadTotal(a, m); ++k) same = left[m][k] == right[m][k];
        }
      }
    }
    if (!same) differ.emplace_back(info.Name);
  });
  return differ;
}

}  // namespace kestrel::testing
