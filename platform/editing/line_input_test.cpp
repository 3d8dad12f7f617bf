/*
 * Drives the line editor and the search services with scripted keys, hands the command line its
 * keys directly, and checks the help parser on a literal text. MakeConsole turns a script into a
 * headless console and a KeyInput wraps it; the service under test then reads its keys from there.
 * Where a result is visible, the console's cells are read back by row and column.
 */
#include "platform/editing/line_input.h"

#include <gtest/gtest.h>

#include "platform/console/headless_backend.h"
#include "platform/datamanager/data_manager.h"
#include "platform/editing/command_line.h"
#include "platform/editing/help_file.h"
#include "platform/editing/search_services.h"

namespace platform::editing {
namespace {

struct ScriptSpent {};

std::unique_ptr<Console> MakeConsole(const std::string& script) {
  HeadlessOptions options;
  // Throwing takes the place of ending the process, so an exit request stops the test it happens
  // in and not the whole run.
  options.exit_process = [](int) { throw ScriptSpent{}; };
  return std::make_unique<Console>(std::make_unique<HeadlessBackend>(script, options));
}

TEST(LineInput, Keys) {
  struct Case {
    const char* name;
    const char* start;
    int type;
    bool upper;
    const char* script;
    const char* text;
    int code, key, length;
  } cases[] = {
      {"type replaces", "OLD ", 1, false, "ab<Enter>", "ab  ", kExitDone, 0, 2},
      {"upper case", "    ", 1, true, "ab<Enter>", "AB  ", kExitDone, 0, 2},
      {"correct after a move", "SMITH", 1, false, "<Right>O<Enter>", "SOITH", kExitDone, 0, 5},
      {"backspace", "    ", 1, false, "abc<BS>d<Enter>", "abd ", kExitDone, 0, 3},
      {"delete", "ABCD", 1, false, "<Del><Enter>", "BCD ", kExitDone, 0, 3},
      {"insert", "ABCD", 1, false, "<Right><Ins>X<Enter>", "AXBC", kExitDone, 0, 4},
      {"full field stays", "   ", 1, false, "abcd<Enter>", "abd", kExitDone, 0, 3},
      {"numbers take digits only", "    ", 2, false, "1x2<Enter>", "12  ", kExitDone, 0, 2},
      {"up", "AB", 1, false, "<Up>", "AB", kExitDone, 1, 2},
      {"shift-tab", "AB", 1, false, "<S-Tab>", "AB", kExitDone, 1, 2},
      {"home twice", "AB", 1, false, "<Right><Home><Home>", "AB", kExitDone, 2, 2},
      {"f9", "AB", 1, false, "<F9>", "AB", kExitDone, 3, 2},
      {"pgdn", "AB", 1, false, "<PgDn>", "AB", kExitDone, 4, 2},
      {"pgup", "AB", 1, false, "<PgUp>", "AB", kExitDone, 5, 2},
      {"tab is the rest of the row", "AB", 1, false, "<Tab>", "AB", kExitDone, 6, 2},
      {"esc", "AB", 1, false, "x<Esc>", "x ", kExitEsc, 0, 1},
      {"f10", "AB", 1, false, "<F10>", "AB", kExitDuplicate, 0, 2},
      {"? first is help", "AB", 1, false, "?", "AB", kExitSpecialKey, kHelpExitKey, 2},
      {"? later is typed", "    ", 1, false, "A?<Enter>", "A?  ", kExitDone, 0, 2},
      {"exit-list key", "AB", 1, false, "<F1>", "AB", kExitSpecialKey, 59, 2},
  };
  for (const auto& c : cases) {
    auto console = MakeConsole(c.script);
    KeyInput input(*console);
    LineInputRequest r;
    // Built with an explicit length because the first literal holds only 0 bytes, which the editor
    // ignores. 0x3b is 59, the F1 code that the last case expects back as its exit key.
    r.exit_keys = std::string("\0\0\0\0", 4) + "\x3b";
    r.type = c.type;
    // The start text also sets the field length. In the field of 3, abcd gives abd: the cursor
    // stays on the last place, so d overwrites c.
    r.length = static_cast<int>(std::string(c.start).size());
    r.row = 5;
    r.column = 10;
    r.upper_case = c.upper;
    std::string text = c.start;
    int kept = 0;
    const LineInputResult out = LineInputService(input, r, text, kept);
    // The text is compared after Esc as well: x typed over AB leaves "x ", since the editor does
    // not undo the edit.
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(out.exit_code, c.code) << c.name;
    EXPECT_EQ(out.exit_key, c.key) << c.name;
    EXPECT_EQ(out.edited_length, c.length) << c.name;
  }
}

TEST(LineInput, PromptIgnoresSpecialKeys) {
  // In a field of one character the cursor cannot move on: the ? is typed, F1 only beeps, and y
  // then overwrites the ?, leaving Y.
  auto console = MakeConsole("?<F1>y<Enter>");
  KeyInput input(*console);
  LineInputRequest r;
  r.exit_keys = "\x3b";
  r.length = 1;
  r.upper_case = true;
  r.prompt = true;
  std::string text = " ";
  int kept = 0;
  const LineInputResult out = LineInputService(input, r, text, kept);
  EXPECT_EQ(out.exit_code, kExitDone);
  EXPECT_EQ(text, "Y");
}

TEST(LineInput, ShowsTheTextAtItsPlaceAndHidesAHiddenOne) {
  auto console = MakeConsole("<Enter>");
  KeyInput input(*console);
  LineInputRequest r;
  r.length = 4;
  r.row = 7;
  r.column = 20;
  r.hidden = true;
  std::string text = "PASS";
  int kept = 0;
  LineInputService(input, r, text, kept);
  EXPECT_EQ(console->TextAt(7, 20, 4), "    ");
}

TEST(CommandLine, LettersAndHighlightMoves) {
  auto console = MakeConsole("");
  CommandLine line;
  const std::string letters = CommandLineService(*console, "<F1>={Add}   <F4>={Search}   <Esc>={Exit}", line);
  EXPECT_EQ(letters, "ASE");
  EXPECT_EQ(console->TextAt(24, 1, 20), "<F1>=Add   <F4>=Sear");
  struct Move {
    std::string key;
    int highlighted;
    bool consumed;
  } moves[] = {{"\t", 2, true}, {" ", 3, true}, {" ", 1, true}, {"\b", 3, true}, {"x", 3, false}};
  // The moves run one after another on the same line, starting from item 1: past item 3 the
  // highlight wraps to 1, and backspace from 1 wraps to 3. A consumed key comes back empty, hence
  // the copy.
  for (const auto& m : moves) {
    std::string key = m.key;
    CommandKeyService(*console, key, line);
    EXPECT_EQ(line.highlighted, m.highlighted);
    EXPECT_EQ(key.empty(), m.consumed);
  }
  // The braces are not drawn, so the first item and its gap take 11 columns, the second 14 and
  // "<Esc>=" 6, which puts the E in column 32.
  EXPECT_EQ(console->At(24, 32).attr, line.highlight_attr);  // "Exit"
}

TEST(HelpFile, Sections) {
  const HelpFile f = ParseHelpFile(
      "ignored\r\n[GENERAL]\r\nThe program.\r\n[FIELD 2]\r\nCode of the client.\r\nSecond line.\r\n"
      "[FIELD 201]\r\nout of range\r\n[field 1]\nName.\n");
  EXPECT_EQ(f.general, (std::vector<std::string>{"The program."}));
  EXPECT_EQ(f.fields.at(2), (std::vector<std::string>{"Code of the client.", "Second line."}));
  EXPECT_EQ(f.fields.at(1), (std::vector<std::string>{"Name."}));
  // Looked up with count, as at() would throw for a section that was dropped.
  EXPECT_EQ(f.fields.count(201), 0u);
}

TEST(SearchServices, StepsAndKeys) {
  auto console = MakeConsole("x");
  KeyInput input(*console);
  int direction = 5, result = 0;
  SearchPacing pacing;
  // Stops one call short of kPollSteps: the keyboard is not polled until the count is full, so x
  // still waits in the console.
  for (int i = 1; i < SearchPacing::kPollSteps; ++i) SearchStepService(input, direction, result, pacing);
  EXPECT_TRUE(input.typed_ahead.empty());  // a short search leaves the keys alone
  // A step rewrites the direction (5 becomes 2 once the first record is asked for), so it is set
  // again before each start that is tested.
  direction = 5;
  EXPECT_EQ(SearchStepService(input, direction, result, pacing), kOpNext);
  EXPECT_EQ(direction, 2);
  EXPECT_EQ(input.typed_ahead, "x");  // a key typed during a search is kept
  direction = 1;
  EXPECT_EQ(SearchStepService(input, direction, result, pacing), kOpFirst);
  EXPECT_EQ(direction, 2);
  direction = 4;
  EXPECT_EQ(SearchStepService(input, direction, result, pacing), kOpLast);
  EXPECT_EQ(direction, 3);
  EXPECT_EQ(SearchStepService(input, direction, result, pacing), kOpPrevious);
  EXPECT_EQ(result, 0);

  auto esc = MakeConsole("<Esc>");
  KeyInput esc_input(*esc);
  // Fresh pacing starts the count again, so the last of the calls below polls and finds the Esc.
  SearchPacing esc_pacing;
  for (int i = 0; i < SearchPacing::kPollSteps; ++i) SearchStepService(esc_input, direction, result, esc_pacing);
  EXPECT_EQ(result, kSearchStoppedResult);

  FieldTable fields(5);
  fields[1].Type = kTypeText;
  fields[2].Type = kTypeNumber;
  fields[3].Type = kTypeMonthStamp;
  fields[4].Type = 12;  // edited like a text
  std::vector<std::string> values{"", " smi ", "    ", "12", "x1"}, texts;
  std::string key;
  // Criteria are trimmed and put in upper case. The key ends at the blanks: "AB  0012" gives AB,
  // and a raw key that begins with blanks gives an empty one, whatever follows.
  SearchKeyService(fields, 4, values, texts, "AB  0012", key);
  EXPECT_EQ(texts[1], "SMI");
  EXPECT_EQ(texts[2], "");
  EXPECT_EQ(texts[3], "");  // stamps give no criterion
  EXPECT_EQ(texts[4], "X1");
  EXPECT_EQ(key, "AB");
  SearchKeyService(fields, 4, values, texts, "    0012", key);
  EXPECT_EQ(key, "");
}

}  // namespace
}  // namespace platform::editing
