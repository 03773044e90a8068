#include "format/text.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

// Code page 437: the control bytes go one for one, its letters of 128 to 159
// and its other characters stay.
TEST(ReplaceCp437Controls, ReplacesTheControlBytesOnly) {
  const struct {
    std::string Text;
    std::string Shown;
  } cases[] = {
      {"Warehouse portal", "Warehouse portal"},
      {"\x1b]0;PWNED\a\x1b[2J", "?]0;PWNED??[2J"},
      {std::string("a\0b\r\n\f\x7f", 7), "a?b????"},
      {"M\x81ller \x84\x94\x9b \xe1", "M\x81ller \x84\x94\x9b \xe1"},  // Müller äö¢ ß
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceCp437Controls(c.Text), c.Shown) << c.Text;
}

// UTF-8 or another 8-bit code: C0, DEL and C1, whether written in UTF-8 or as
// a byte by itself; every character of UTF-8 stays, and bytes that belong to
// no character but are no control.
TEST(ReplaceControls, ReplacesC0DelAndC1) {
  const struct {
    std::string Text;
    std::string Shown;
  } cases[] = {
      {"ULS1 = 1.35*G", "ULS1 = 1.35*G"},
      {"M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80",
       "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {std::string("A\0B\x1b[2J\x7f", 8), "A?B?[2J?"},
      {"\xC2\x9B"
       "2J \xC2\x85 \xC2\xA0",
       "?2J ? \xC2\xA0"},  // CSI and NEL; no-break space stays
      {"\x9B"
       "2J \x85",
       "?2J ?"},                                 // 8-bit C1
      {"\xC4NDERUNG \xE9", "\xC4NDERUNG \xE9"},  // Latin-1 letters stay
      {"\xE2\x9B", "\xE2?"},                     // a sequence cut short: its 0x9B stands alone
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceControls(c.Text), c.Shown) << c.Text;
  EXPECT_EQ(ReplaceControls("line 1\nline\t2\r", "\n"), "line 1\nline?2?");
}

}  // namespace
}  // namespace kestrel
