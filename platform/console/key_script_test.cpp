/*
 * Holds the key script parser to its notation: single tokens, plain text mixed with tokens, UTF-8
 * input, and scripts that must be refused. Text goes straight into ParseKeyScript, and where steps
 * are compared, kind, key and wait time must all match. The tests share no state.
 */
#include "platform/console/key_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/console/keys.h"

namespace platform {
namespace {

using Kind = ScriptStep::Kind;

ScriptStep Key(std::string k) { return {Kind::kKey, std::move(k), 0}; }

TEST(KeyScript, EachTokenIsItsKey) {
  struct Case {
    const char* text;
    // A std::string, because <x00> expects one NUL character, which a C string would lose.
    std::string key;
  };
  const Case cases[] = {
      {"<F1>", keys::F(1)},         {"<F5>", keys::F(5)},          {"<F10>", keys::F(10)},
      {"<Up>", keys::kUp},          {"<Down>", keys::kDown},       {"<Left>", keys::kLeft},
      {"<Right>", keys::kRight},    {"<Home>", keys::kHome},       {"<End>", keys::kEnd},
      {"<PgUp>", keys::kPgUp},      {"<PgDn>", keys::kPgDn},       {"<Ins>", keys::kIns},
      {"<Del>", keys::kDel},        {"<Tab>", keys::kTab},         {"<S-Tab>", keys::kShiftTab},
      {"<Alt-X>", keys::kAltX},     {"<Enter>", keys::kEnter},     {"<Esc>", keys::kEsc},
      {"<BS>", keys::kBackspace},   {"<lt>", "<"},                 {"<x41>", "A"},
      {"<x00>", std::string(1, '\0')}, {"<xff>", "\xFF"},          {"<xC9>", "\xC9"},
      {"<enter>", keys::kEnter},    {"<ALT-X>", keys::kAltX},      {"<f2>", keys::F(2)},
  };
  for (const Case& c : cases) {
    // ElementsAre with a single matcher also fails when the parser yields extra steps.
    EXPECT_THAT(ParseKeyScript(c.text), testing::ElementsAre(Key(c.key))) << c.text;
  }
}

TEST(KeyScript, PlainTextLinesDumpsAndWaits) {
  // Outside a token > is a plain key, and so are tab and blank; only CR and LF vanish.
  EXPECT_THAT(ParseKeyScript("ab\r\n>c<Dump>\n<Wait 250><Wait 0>\t "),
              testing::ElementsAre(Key("a"), Key("b"), Key(">"), Key("c"), ScriptStep{Kind::kDump, "", 0},
                                   ScriptStep{Kind::kWait, "", 250}, ScriptStep{Kind::kWait, "", 0}, Key("\t"),
                                   Key(" ")));
  EXPECT_THAT(ParseKeyScript("<Await>x"), testing::ElementsAre(ScriptStep{Kind::kAwait, "", 0}, Key("x")));
  EXPECT_TRUE(ParseKeyScript("").empty());
  EXPECT_TRUE(ParseKeyScript("\r\n\n").empty());
}

TEST(KeyScript, Utf8CharactersTypeTheirCp437Byte) {
  EXPECT_THAT(ParseKeyScript("M\u00fcl \u2554"), testing::ElementsAre(Key("M"), Key("\x81"), Key("l"), Key(" "), Key("\xC9")));
  // Bytes that are not well-formed UTF-8 are typed as they stand.
  EXPECT_THAT(ParseKeyScript("\x81\xFF\xC3"), testing::ElementsAre(Key("\x81"), Key("\xFF"), Key("\xC3")));
  EXPECT_THAT(ParseKeyScript("\xC0\x80"), testing::ElementsAre(Key("\xC0"), Key("\x80")));  // overlong NUL
  EXPECT_THAT(ParseKeyScript("\xED\xA0\x80"), testing::SizeIs(3));                       // a surrogate
  EXPECT_THROW(ParseKeyScript("5 \u20AC"), KeyScriptError);                                 // no euro sign on a PC
}

TEST(KeyScript, BadTokensAreRefused) {
  // Several get part of the way: <F01> has the shape of a function key but a leading zero, the
  // split <Enter> meets a line end before its >, and the long wait has more than the nine digits
  // allowed. Blanks are not trimmed, so <Dump > and < Up> match no name.
  const char* bad[] = {
      "<F11>", "<F0>", "<F01>", "<Foo>", "<>",        "<", "abc<Enter", "<Ent\ner>", "<x4>",
      "<xG1>", "<x123>", "<Wait>", "<Wait x>", "<Wait -5>", "<Wait 99999999999>", "<Dump >", "< Up>",
  };
  for (const char* text : bad) {
    EXPECT_THROW(ParseKeyScript(text), KeyScriptError) << text;
  }
}

TEST(KeyScript, ErrorNamesTheOffset) {
  try {
    // The letters a, b and c take offsets 0 to 2, so the < stands at 3.
    ParseKeyScript("abc<Nope>");
    // Reached only if nothing was thrown.
    FAIL();
  } catch (const KeyScriptError& e) {
    EXPECT_THAT(e.what(), testing::HasSubstr("offset 3"));
    EXPECT_THAT(e.what(), testing::HasSubstr("<Nope>"));
  }
}

}  // namespace
}  // namespace platform
