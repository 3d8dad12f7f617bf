/*
 * Drives the list chooser with scripted keys on a headless console and checks what it hands back
 * and what it draws. Args builds one fixed frame and list, so the screen positions in the checks
 * follow from it: the prompt on row 11, the items on rows 3 to 5, scroll marks in column 11, the
 * pointer from column 12 and item texts from column 16. Each script has to bring the chooser to
 * its end, since a chooser still waiting when the keys run out raises ScriptSpent.
 */
#include "forms/list_chooser.h"

#include <gtest/gtest.h>

#include "forms/editor_testing.h"
#include "platform/console/keys.h"

namespace forms {
namespace {

// Element 0 is empty and the items start at 1. The list is cut or filled to the absolute count, so
// a count of 8 adds "Item" as the eighth, and a negative count keeps its sign for the chooser to
// read.
ChooserArgs Args(int mode, int count, int rows = 3) {
  ChooserArgs a;
  a.top = 2;
  a.left = 10;
  a.width = 40;
  a.height = 10;
  a.item_width = 20;
  a.first_row = 3;
  a.rows = rows;
  a.count = count;
  a.mode = mode;
  a.items = {"", "Alpha", "Bravo", "Charlie", "Delta", "echo", "Foxtrot", "Golf"};
  a.items.resize(static_cast<size_t>(std::abs(count)) + 1, "Item");
  return a;
}

TEST(ListChooser, StylesAndKeys) {
  // With 7 items and 3 rows the pages are 1 to 3, 4 to 6 and 7 alone. That is why Up on item 1
  // gives 3, and why Down on the last page stays on 7.
  struct Case {
    const char* name;
    int mode;
    int count;
    const char* script;
    int current;      // the item handed back
    int selected2;    // selection flag of item 2 afterwards
  } cases[] = {
      {"enter takes the first", 1, 7, "<Enter>", 1, 0},
      {"down and enter", 1, 7, "<Down><Down><Enter>", 3, 0},
      {"up on a page's first goes to its last", 1, 7, "<Up><Enter>", 3, 0},
      {"down past the page's last goes to its first", 1, 7, "<Down><Down><Down><Enter>", 1, 0},
      {"pgdn then home", 1, 7, "<PgDn><Down><Home><Enter>", 4, 0},
      {"pgdn on the last page stays", 1, 7, "<PgDn><PgDn><PgDn><Down><Enter>", 7, 0},
      {"pgup on the first page stays", 1, 7, "<Down><PgUp><Enter>", 2, 0},
      {"end", 1, 7, "<End><Enter>", 3, 0},
      {"keypad 2 is down", 1, 7, "2<Enter>", 2, 0},
      {"keypad 5 is nothing", 1, 7, "5<Enter>", 1, 0},
      {"letter on the page", 1, 7, "c<Enter>", 3, 0},
      {"letter not on the page", 1, 7, "d<Enter>", 1, 0},
      {"letter compared in capitals before the current", 1, 7, "<PgDn><End>e<Enter>", 5, 0},
      {"esc", 1, 7, "<Down><Esc>", 0, 0},
      {"style 0 ignores esc", 0, 7, "<Esc><Down><Enter>", 2, 0},
      {"several: enter selects and moves", 2, 7, "<Down><Enter><Esc>", 0, -1},
      {"several: minus unselects", -2, 7, "<Down>-<Esc>", 0, 0},
      {"several: ins selects", 2, 7, "<Down><Ins><Esc>", 0, -1},
      {"numbered: typed number", 4, 7, "2<Enter>", 2, 0},
      {"numbered: 1 2 3 leaves 3", 4, 7, "123<Enter>", 3, 0},
      {"numbered: a number above the count takes the pointer", 4, 7, "9<Down><Enter>", 2, 0},
      {"numbered: backspace", 4, 7, "12<BS><Enter>", 1, 0},
      {"numbered: alt-x", 4, 7, "<Alt-X>", -1, 0},
      {"count 0", 1, 0, "", 0, 0},
      {"negative count starts on current", 1, -7, "<Enter>", 5, 0},
  };
  for (const auto& c : cases) {
    auto console = testing::HeadlessConsole(c.script);
    platform::editing::KeyInput input(*console);
    ChooserArgs a = Args(c.mode, c.count);
    // Only a negative count lets this value stand; otherwise the chooser sets current to 1 itself.
    if (c.count < 0) a.current = 5;
    try {
      ChooseFromList(input, a, ChooserKeyHookNone);
    } catch (const testing::ScriptSpent&) {
      // A script that does not end the chooser is reported by name, and the remaining cases still
      // run.
      ADD_FAILURE() << c.name << ": waited for more keys";
      continue;
    }
    EXPECT_EQ(a.current, c.current) << c.name;
    // With count 0 the chooser returns before it enlarges selected, so there is no element 2 to
    // look at.
    if (a.selected.size() > 2) {
      EXPECT_EQ(a.selected[2], c.selected2) << c.name;
    }
    EXPECT_GE(a.count, 0) << c.name;
  }
}

TEST(ListChooser, DrawsPromptItemsPointerAndScrollMarks) {
  auto console = testing::HeadlessConsole("<Down><Enter>");
  platform::editing::KeyInput input(*console);
  ChooserArgs a = Args(1, 7);
  ChooseFromList(input, a, ChooserKeyHookNone);
  // Row 11 is top 2 plus height 10 less 1, and column 11 is one right of the frame's left edge.
  // The 30 characters stop before the part that depends on the style.
  EXPECT_EQ(console->TextAt(11, 11, 30), std::string(" Use <\x18> <\x19> <PgUp> <PgDn> to "));
  EXPECT_EQ(console->TextAt(4, 12, 3), "\xc4\xc4\x10");  // pointer on item 2
  EXPECT_EQ(console->TextAt(4, 16, 5), "Bravo");
  EXPECT_EQ(console->TextAt(5, 11, 1), "\x19");  // more items follow
  // Down moved the pointer to item 2, but the page still starts at item 1.
  EXPECT_EQ(a.selected[0], -1);                   // page memory: minus the page's first item
  EXPECT_EQ(a.mode, 1);
}

// The scroll marks stand beside the first and last list rows (column 11)
// whatever the pointer does: drawn on those rows, moved off them, or an
// item drawn again there.
TEST(ListChooser, ScrollMarksStayWhateverThePointerDoes) {
  // The blanks matter as much as the arrows: they show that a mark is absent where the list begins
  // or ends.
  struct Case {
    const char* name;
    int mode;
    const char* script;
    const char* up;    // at (3, 11)
    const char* down;  // at (5, 11)
  } cases[] = {
      {"pgdn: the pointer on the first row", 1, "<PgDn><Enter>", "\x18", "\x19"},
      {"pgdn, then down off the first row", 1, "<PgDn><Down><Enter>", "\x18", "\x19"},
      {"pgdn, then up to the last row", 1, "<PgDn><Up><Enter>", "\x18", "\x19"},
      {"home after end", 1, "<End><Home><Enter>", " ", "\x19"},
      {"the last page: no more below", 1, "<PgDn><PgDn><Enter>", "\x18", " "},
      {"numbered", 4, "<PgDn><Up><Down><Enter>", "\x18", "\x19"},
      {"several: items drawn again on both rows", 2, "<PgDn><Enter><Enter><Enter><Esc>", "\x18", "\x19"},
  };
  for (const auto& c : cases) {
    auto console = testing::HeadlessConsole(c.script);
    platform::editing::KeyInput input(*console);
    // Eight items make pages 1 to 3, 4 to 6 and 7 to 8, so the middle page has marks on both ends.
    // In the last case three Enters mark items 4, 5 and 6 and wrap back to 4, which redraws both
    // end rows.
    ChooserArgs a = Args(c.mode, 8);
    ChooseFromList(input, a, ChooserKeyHookNone);
    EXPECT_EQ(console->TextAt(3, 11, 1), c.up) << c.name;
    EXPECT_EQ(console->TextAt(5, 11, 1), c.down) << c.name;
  }
}

TEST(ListChooser, NumberedLabelsAndPageMemory) {
  auto console = testing::HeadlessConsole("<Enter>");
  platform::editing::KeyInput input(*console);
  ChooserArgs a = Args(4, -7);
  a.current = 5;
  a.selected.assign(8, 0);
  // Item 5 lies within 4 to 6, so the page starts at 4 and not at the current item.
  a.selected[0] = 4;  // the page asked for starts at item 4
  ChooseFromList(input, a, ChooserKeyHookNone);
  // The label takes four characters, the blank before the 4 included, then come the five of Delta
  // and one of padding.
  EXPECT_EQ(console->TextAt(3, 16, 10), " 4. Delta ");
  EXPECT_EQ(a.current, 5);
  EXPECT_EQ(a.mode, 1);  // style 4 is left as 1
}

TEST(ListChooser, MaintenanceKeysAndTheKeyHook) {
  // The command is read from items[0], whichever key gave it. In the last case the first d finds
  // no mark and is passed over, Enter marks item 1, and the second d is accepted.
  struct Case {
    int mode;
    const char* script;
    std::string command;
  } cases[] = {
      {1 | 128, "a", platform::keys::F(1)},
      {1 | 128, "<Down>c", platform::keys::F(2)},
      {1 | 128, "<Enter>", platform::keys::F(2)},
      {1 | 128, "<Del>", platform::keys::F(3)},
      {2 | 128, "d<Enter>d", platform::keys::F(3)},  // delete needs a selection first
  };
  for (const auto& c : cases) {
    auto console = testing::HeadlessConsole(c.script);
    platform::editing::KeyInput input(*console);
    ChooserArgs a = Args(c.mode, 7);
    ChooseFromList(input, a, ChooserKeyHookNone);
    EXPECT_EQ(a.items[0], c.command) << c.script;
  }
  // A hook that clears the item turns the key into Esc.
  auto console = testing::HeadlessConsole("<Down>");
  platform::editing::KeyInput input(*console);
  ChooserArgs a = Args(1, 7);
  std::vector<int> codes;
  ChooseFromList(input, a, [&](int& item, int& code) {
    // Calls made while no key waits pass a positive item; the minus sign picks out the call for a
    // key that was read.
    if (item < 0) {
      codes.push_back(code);
      item = 0;
    }
  });
  // The script has no Enter or Esc: the chooser ends only because the hook cleared the item.
  EXPECT_EQ(a.current, 0);
  EXPECT_EQ(codes, std::vector<int>{0x5000});  // Down: 0, 80 little-endian
}

TEST(ListChooser, ScriptedFirstKey) {
  auto console = testing::HeadlessConsole("<Enter>");
  platform::editing::KeyInput input(*console);
  ChooserArgs a = Args(1, 7);
  a.item_width = -20;
  a.items[0] = platform::keys::kDown;
  ChooseFromList(input, a, ChooserKeyHookNone);
  // The scripted Down is used first and moves to item 2; the Enter from the console then takes it.
  EXPECT_EQ(a.current, 2);
  // The sign is gone, so a second call with the same arguments would start by reading the
  // keyboard.
  EXPECT_EQ(a.item_width, 20);
}

}  // namespace
}  // namespace forms
