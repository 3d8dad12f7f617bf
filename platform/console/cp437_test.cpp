/*
 * Checks the CP437 conversions from both sides: byte to code point for chosen values and for
 * uniqueness, code point back to byte, and whole strings to UTF-8. The tests call the free
 * functions directly and share no state, so they may run in any order.
 */
#include "platform/console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Cp437, SpotChecks) {
  struct Case {
    std::uint8_t byte;
    char32_t code_point;
  };
  const Case cases[] = {
      {0x00, 0x0000}, {0x01, 0x263A}, {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041}, {0x7F, 0x2302},
      {0x80, 0x00C7}, {0x9E, 0x20A7}, {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554},
      {0xBB, 0x2557}, {0xC8, 0x255A}, {0xBC, 0x255D}, {0xCD, 0x2550}, {0xBA, 0x2551}, {0xDA, 0x250C},
      {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437CodePoint(c.byte), c.code_point) << "byte " << int(c.byte);
}

// A set drops duplicates, so 256 entries prove that no two bytes share a character; a shared one
// could not be turned back into a single byte.
TEST(Cp437, EveryByteHasItsOwnCharacter) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) seen.insert(Cp437CodePoint(static_cast<std::uint8_t>(b)));
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp437, TypedCharactersMapBackToTheirByte) {
  for (int b = 0x20; b < 256; ++b) {
    if (b == 0x7F) continue;  // the house glyph is not a typed character
    auto byte = Cp437FromCodePoint(Cp437CodePoint(static_cast<std::uint8_t>(b)));
    ASSERT_TRUE(byte.has_value()) << b;
    EXPECT_EQ(*byte, b);
  }
  EXPECT_FALSE(Cp437FromCodePoint(U'\u00F8').has_value());  // o with stroke: not in CP437
  EXPECT_FALSE(Cp437FromCodePoint(U'\u20AC').has_value());  // euro sign
}

TEST(Cp437, Utf8Text) {
  EXPECT_EQ(Cp437ToUtf8(std::string("A\xC9\xCD\xBB", 4)), "A\u2554\u2550\u2557");
  EXPECT_EQ(Cp437ToUtf8(std::string("a\0b", 3)), "a b");  // NUL shows as a blank
  EXPECT_EQ(Cp437ToUtf8("\xFF"), "\u00A0");
  EXPECT_EQ(Cp437ToUtf8("\x01"), "\u263A");
  // CP437 characters need at most three bytes in UTF-8, so the four-byte form is reached only by
  // calling AppendUtf8 directly.
  std::string four;
  AppendUtf8(four, U'\U0001F600');
  EXPECT_EQ(four, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace platform
