/*
 * Checks the key decoding with tables of inputs and expected key texts, without opening a
 * terminal. Each of the first three tests covers one of the KeyTextFor functions, including input
 * that must give no key. The last covers EscapeSequenceComplete, which decides when a sequence
 * ends, whether or not it has a key.
 */
#include "platform/console/terminal_keys.h"

#include <ncurses.h>

#include <gtest/gtest.h>

#include "platform/console/keys.h"

namespace platform {
namespace {

TEST(TerminalKeys, CursesKeyCodes) {
  struct Case {
    int code;
    std::string key;
  };
  const Case cases[] = {
      {KEY_F(1), keys::F(1)},        {KEY_F(10), keys::F(10)},     {KEY_UP, keys::kUp},
      {KEY_DOWN, keys::kDown},       {KEY_LEFT, keys::kLeft},      {KEY_RIGHT, keys::kRight},
      {KEY_HOME, keys::kHome},       {KEY_END, keys::kEnd},        {KEY_PPAGE, keys::kPgUp},
      {KEY_NPAGE, keys::kPgDn},      {KEY_IC, keys::kIns},         {KEY_DC, keys::kDel},
      {KEY_BTAB, keys::kShiftTab},   {KEY_BACKSPACE, keys::kBackspace}, {KEY_ENTER, keys::kEnter},
      {KEY_FIND, keys::kHome},       {KEY_SELECT, keys::kEnd},     {KEY_A1, keys::kHome},
      {KEY_C3, keys::kPgDn},
  };
  for (const Case& c : cases) {
    auto key = KeyTextForCursesKey(c.code);
    // Stops the test here when there is no key, since the next line dereferences it.
    ASSERT_TRUE(key.has_value()) << c.code;
    EXPECT_EQ(*key, c.key) << c.code;
  }
  // F10 is the last function key accepted, so F11 is the first to give nothing.
  EXPECT_EQ(KeyTextForCursesKey(KEY_F(11)), std::nullopt);
  EXPECT_EQ(KeyTextForCursesKey(KEY_MOUSE), std::nullopt);
  EXPECT_EQ(KeyTextForCursesKey(KEY_RESIZE), std::nullopt);
}

TEST(TerminalKeys, Characters) {
  struct Case {
    char32_t ch;
    std::optional<std::string> key;
  };
  // Control character 3 passes through as one byte, accented letters become their CP437 bytes, and
  // U+00F8 reads as Alt-X. The euro sign has no CP437 byte and gives nothing.
  const Case cases[] = {
      {U'a', "a"},           {U'Z', "Z"},          {U' ', " "},         {U'\r', keys::kEnter},
      {U'\n', keys::kEnter}, {8, keys::kBackspace}, {127, keys::kBackspace}, {U'\t', keys::kTab},
      {3, "\x03"},           {U'\u00E9', "\x82"},  {U'\u00C7', "\x80"}, {U'\u00F8', keys::kAltX},
      {U'\u20AC', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyTextForCharacter(c.ch), c.key) << static_cast<int>(c.ch);
}

TEST(TerminalKeys, EscapeSequences) {
  struct Case {
    const char* after_esc;
    std::optional<std::string> key;
  };
  // The entries without a key are whole sequences all the same: "a" is complete after one
  // character, and "[1;5A" ends at its final byte.
  const Case cases[] = {
      {"", keys::kEsc},        {"x", keys::kAltX},     {"X", keys::kAltX},     {"[A", keys::kUp},
      {"OB", keys::kDown},     {"[C", keys::kRight},   {"OD", keys::kLeft},    {"[1~", keys::kHome},
      {"OH", keys::kHome},     {"[4~", keys::kEnd},    {"[F", keys::kEnd},     {"[5~", keys::kPgUp},
      {"[6~", keys::kPgDn},    {"[2~", keys::kIns},    {"[3~", keys::kDel},    {"[Z", keys::kShiftTab},
      {"OP", keys::F(1)},      {"OS", keys::F(4)},     {"[15~", keys::F(5)},   {"[17~", keys::F(6)},
      {"[21~", keys::F(10)},   {"[[A", keys::F(1)},    {"[[E", keys::F(5)},    {"a", std::nullopt},
      {"[1;5A", std::nullopt}, {"[23~", std::nullopt}, {"[M", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyTextForEscapeSequence(c.after_esc), c.key) << c.after_esc;
}

TEST(TerminalKeys, SequenceEnds) {
  // Each of these is the start of a sequence in the list below: "[1;5" needs its "A", "O" its "P",
  // and "[[" one more letter although "[" lies in the final byte range.
  const char* incomplete[] = {"", "[", "[1", "[1;", "[1;5", "O", "[["};
  const char* complete[] = {"x", "[A", "[1~", "[1;5A", "OP", "[[A", "a"};
  for (const char* s : incomplete) EXPECT_FALSE(EscapeSequenceComplete(s)) << s;
  for (const char* s : complete) EXPECT_TRUE(EscapeSequenceComplete(s)) << s;
}

}  // namespace
}  // namespace platform
