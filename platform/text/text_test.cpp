/*
 * Checks the text operations at their edges: empty and all-blank texts, 0 bytes inside a text,
 * widths of 0 and below, and the bytes next to the letter ranges.
 */
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::text {
namespace {

using namespace std::string_literals;

TEST(Text, TrimTakesOnlyBlanks) {
  // The members are strings, not char pointers, because a pointer would lose everything after the
  // first 0 byte.
  struct Case {
    std::string in, both, right;
  } const cases[] = {
      {"", "", ""},
      {"    ", "", ""},
      {"  AB C  ", "AB C", "  AB C"},
      {"\tA\t", "\tA\t", "\tA\t"},            // a tab is not a blank
      {" \0A\0 "s, "\0A\0"s, " \0A\0"s},      // 0 bytes are data
      {" \xFF ", "\xFF", " \xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trim(c.in), c.both) << '"' << c.in << '"';
    EXPECT_EQ(TrimRight(c.in), c.right) << '"' << c.in << '"';
  }
}

TEST(Text, PadOrCutGivesExactlyTheWidth) {
  EXPECT_EQ(PadOrCut("AB", 5), "AB   ");
  EXPECT_EQ(PadOrCut("ABCDEF", 3), "ABC");
  EXPECT_EQ(PadOrCut("ABC", 3), "ABC");
  EXPECT_EQ(PadOrCut("", 2), "  ");
  EXPECT_EQ(PadOrCut("ABC", 0), "");
  EXPECT_EQ(PadOrCut("ABC", -4), "");
  // The 0 byte counts towards the width, so just one blank is added.
  EXPECT_EQ(PadOrCut("A\0"s, 3), "A\0 "s);
}

TEST(Text, CaseChangesOnlyAsciiLetters) {
  // The bytes ` and { stand right before a and right after z, so a range wrong by one would change
  // them.
  EXPECT_EQ(UpperAscii("job-0001 az{`@"), "JOB-0001 AZ{`@");
  EXPECT_EQ(LowerAscii("JOBEDIT-AZ[@`"), "jobedit-az[@`");
  EXPECT_EQ(UpperAscii("\x81\x84\xE9"), "\x81\x84\xE9");  // CP437 ü, ä, Θ stay
  EXPECT_EQ(LowerAscii("\x9A\x8E"), "\x9A\x8E");          // and Ü, Ä
  EXPECT_EQ(UpperAscii('q'), 'Q');
  EXPECT_EQ(UpperAscii('\xE0'), '\xE0');
  std::string s = "ab\0c"s;
  UpperAsciiInPlace(s);
  EXPECT_EQ(s, "AB\0C"s);
}

}  // namespace
}  // namespace platform::text
