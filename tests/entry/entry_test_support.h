// Helpers shared by the data-entry screen tests.
#pragma once

#include <string>
#include <string_view>

#include "model/frame_model.h"
#include "platform/console.h"
#include "support/test_support.h"

namespace kestrel::testing {

// A new frame of the given size, as the structure screen leaves it.
inline FrameModel MakeFrame(int joints, int members) {
  FrameModel frame;
  frame.JointCount = static_cast<float>(joints);
  frame.MemberCount = static_cast<float>(members);
  frame.SupportedJointCount = 1;
  frame.DofCount = static_cast<float>(3 * joints);
  frame.FreeDofCount = frame.DofCount;
  ResetFrameStorage(frame);
  return frame;
}

struct CursorSpot {
  int Row;
  int Column;
  friend bool operator==(const CursorSpot&, const CursorSpot&) = default;
};

inline CursorSpot Cursor() { return {CursorRow(), CursorColumn()}; }

inline std::ostream& operator<<(std::ostream& out, const CursorSpot& spot) {
  return out << "(" << spot.Row << ", " << spot.Column << ")";
}

// The text of a row slice with the blanks around it removed.
inline std::string Trimmed(int row, int first, int count) {
  const std::string text = RowSlice(row, first, count);
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The row's text from the column on, as long as the expected text.
inline std::string TextAt(int row, int column, std::string_view expected) {
  int length = 0;
  for (const char c : expected) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return RowSlice(row, column, length);
}

}  // namespace kestrel::testing
