/*
 * Runs a pick list inside a frame the caller has drawn, as one loop over keys. ChooseFromList
 * strips signs and flags from the arguments, draws the first page, then takes a key a round,
 * rewrites it step by step into a simpler key, acts on it, and stops once the key has become
 * Enter. Chooser keeps the page and pointer state and refers to the caller's arguments, so moves
 * and marks land there directly. DrawPage must run before any move, because it sets the page
 * bounds that the drawing and the moves rely on.
 */
#include "forms/list_chooser.h"

#include <algorithm>
#include <cstdlib>

#include "platform/console/keys.h"
#include "platform/text/text.h"

namespace forms {
namespace keys = platform::keys;

namespace {

struct Chooser {
  Chooser(platform::editing::KeyInput& i, platform::Console& c, ChooserArgs& args) : input(i), con(c), a(args) {}
  platform::editing::KeyInput& input;
  platform::Console& con;
  ChooserArgs& a;
  std::uint8_t attr_a = 0, attr_b = 0;
  int style = 1;
  bool maintenance = false, esc_allowed = false, multiple = false, numbered = false;
  int page_first = 1, page_last = 1;
  int pointer_item = 0;  // the item the pointer stands on, 0 = none drawn
  std::string typed_number;
  int page_counter = -1;

  int Row(int item) const { return a.first_row + item - page_first; }

  void Tone() { con.Tone(1000, 27); }  // half a clock tick

  // Below 100 a label takes four characters, " 4. " or "12. "; from 100 on it is the last three
  // digits and a blank, so 1234 gives "234 ".
  std::string Label(int i) const {
    if (!numbered) return std::string();
    std::string n = std::to_string(i);
    if (i < 100) return (n.size() < 2 ? " " + n : n) + ". ";
    return n.substr(n.size() - 3) + " ";
  }

  // Rows past the end of the list get an empty text, so DrawItem blanks what a longer page left
  // there. The label counts towards item_width.
  std::string ItemText(int i) const {
    if (i < 1 || i > a.count || i >= static_cast<int>(a.items.size())) return std::string();
    return (Label(i) + a.items[static_cast<size_t>(i)]).substr(0, static_cast<size_t>(std::max(a.item_width, 0)));
  }

  bool Selected(int i) const { return i >= 0 && i < static_cast<int>(a.selected.size()) && a.selected[static_cast<size_t>(i)] != 0; }

  // The scroll mark of a list row: on the first row ↑ when the page does
  // not start at item 1, on the last row ↓ when items follow the page, else
  // a blank. An item drawn again keeps it.
  char ScrollMark(int row) const {
    // The first row is tested first, so a list of one row never shows the down mark.
    if (row == a.first_row) return page_first > 1 ? '\x18' : ' ';
    if (row == a.first_row + a.rows - 1) return page_first + a.rows - 1 < a.count ? '\x19' : ' ';
    return ' ';
  }

  // Rewrites the whole row, pointer columns included: whoever redraws the pointer's item has to
  // draw the pointer again.
  void DrawItem(int i) {
    const int row = Row(i);
    const std::string text = ItemText(i);
    con.Write(row, a.left + 1, std::string(1, ScrollMark(row)) + "   ", attr_b);
    if (multiple && !text.empty() && Selected(i))
      con.Write(row, a.left + 5, "+", attr_a);
    else
      con.Write(row, a.left + 5, " ", attr_b);
    std::string field = text.substr(0, static_cast<size_t>(std::max(a.width - 8, 0)));
    field.resize(static_cast<size_t>(std::max(a.width - 8, 0)), ' ');
    con.Write(row, a.left + 6, field, attr_b);
  }

  void MovePointer() {
    if (pointer_item >= page_first && pointer_item <= page_last) {
      con.Write(Row(pointer_item), a.left + 2, "   ", attr_b);
      // Takes the highlight off the item being left. With several selectable there is no
      // highlight, and column left + 5 belongs to the + mark.
      if (!multiple) DrawItem(pointer_item);
    }
    if (a.current >= page_first && a.current <= page_last) {
      con.Write(Row(a.current), a.left + 2, "\xc4\xc4\x10", attr_b);
      if (!multiple) con.Write(Row(a.current), a.left + 5, " " + ItemText(a.current), attr_a);
      pointer_item = a.current;
    }
  }

  void DrawPage() {
    page_first = std::max(a.current, 1);
    // A positive page memory is a page start asked for by the caller, used only if current falls
    // on that page after its first row. With 4 in it, 3 rows and current 5, the page starts at 4;
    // with current 7 it starts at 7.
    const int p = a.selected.empty() ? 0 : a.selected[0];
    if (p > 0 && p < a.current && a.current <= p + a.rows - 1) page_first = p;
    if (!a.selected.empty()) a.selected[0] = 0;
    for (int r = 0; r < a.rows; ++r) DrawItem(page_first + r);  // each row with its scroll mark
    // Stored negative, so a later DrawPage does not take it for a page start asked for.
    if (!a.selected.empty()) a.selected[0] = -page_first;
    page_last = std::min(page_first + a.rows - 1, a.count);
    // The old pointer went with the old page; 0 keeps MovePointer from erasing a row of the new
    // one.
    pointer_item = 0;
    MovePointer();
  }

  void ShowTypedNumber() {
    // Padded to two columns so that a digit removed by Backspace also disappears from the screen.
    std::string t = typed_number;
    t.resize(2, ' ');
    con.Write(a.top + a.height - 2, a.left + a.width - 4, t, attr_b);
  }

  bool AnySelected() const {
    // Starts at 1: element 0 is the page memory, which is nonzero after DrawPage and would count
    // as a mark.
    for (int i = 1; i <= a.count; ++i)
      if (Selected(i)) return true;
    return false;
  }
};

// Packs a two-byte key low byte first, so 0, 80 gives 0x5000. A one-byte key goes into the high
// byte over 255: "A" gives 0x41FF.
int KeyCode(const std::string& k) {
  const int lo = k.size() >= 2 ? static_cast<unsigned char>(k[0]) : 255;
  const int hi = k.size() >= 2 ? static_cast<unsigned char>(k[1]) : (k.empty() ? 0 : static_cast<unsigned char>(k[0]));
  return lo | (hi << 8);
}

}  // namespace

void ChooseFromList(platform::editing::KeyInput& input, ChooserArgs& a, const ChooserKeyHook& hook) {
  auto& con = input.console;
  const bool start_on_current = a.count < 0;
  a.count = std::abs(a.count);
  const bool no_prompt = a.first_row < 0;
  a.first_row = std::abs(a.first_row);
  const bool legend_wanted = a.rows > 0;
  a.rows = std::max(std::abs(a.rows), 1);
  const bool all_selected = a.mode < 0;
  const int magnitude = std::abs(a.mode);
  Chooser c(input, con, a);
  c.style = magnitude & 7;
  c.maintenance = (magnitude & 248 & kChooserListMaintenance) != 0;
  c.numbered = c.style == 4;
  if (c.numbered) c.style = 1;
  // The flags are dropped and style 4 becomes 1, so 129 comes back as 1; a caller that wants
  // maintenance again must set the mode again. The minus sign of "all selected" stays.
  a.mode = all_selected ? -c.style : c.style;
  if (a.count == 0) {
    a.current = 0;
    return;
  }
  // One element more than count, since items are numbered from 1 and element 0 has its own use.
  // Longer vectors are left as they are.
  if (a.selected.size() < static_cast<size_t>(a.count) + 1) a.selected.resize(static_cast<size_t>(a.count) + 1, 0);
  if (a.items.size() < static_cast<size_t>(a.count) + 1) a.items.resize(static_cast<size_t>(a.count) + 1);
  c.esc_allowed = c.style == 1 || c.style == 2 || c.numbered;
  c.multiple = c.style == 2 || c.style == 3;
  if (all_selected && c.multiple)
    for (int i = 1; i <= a.count; ++i) a.selected[static_cast<size_t>(i)] = -1;
  c.attr_a = platform::MakeAttr(a.colour_a_fg, a.colour_a_bg);
  c.attr_b = platform::MakeAttr(a.colour_b_fg, a.colour_b_bg);
  if (!no_prompt) {
    std::string prompt = std::string(" Use <") + '\x18' + "> <" + '\x19' + "> <PgUp> <PgDn> to ";
    prompt += c.multiple ? std::string("move \xc4\xc4") + '\x10' : "choose...press <Enter>... ";
    con.Write(a.top + a.height - 1, a.left + 1, prompt, c.attr_a);
  }
  if (c.multiple && legend_wanted) {
    const int row = a.top + a.height - 2;
    const std::string first = "<+> selects    <-> unselects          (";
    con.Write(row, a.left + 1, first, c.attr_b);
    con.Write(row, a.left + 1 + static_cast<int>(first.size()), "+ =selected", c.attr_a);
    con.Write(row, a.left + 1 + static_cast<int>(first.size()) + 11, ")", c.attr_b);
  }
  if (!start_on_current) a.current = 1;
  a.current = std::clamp(a.current, 1, a.count);
  c.DrawPage();

  std::string key, last_read;
  while (key != keys::kEnter) {
    // 1. The next key.
    if (a.item_width < 0) {
      // Turning the width positive makes the scripted key a one-time event; the next round polls.
      // The scripted key does not go through the hook.
      a.item_width = -a.item_width;
      key = a.items[0];
    } else {
      std::optional<std::string> polled;
      for (;;) {
        polled = input.Poll();
        if (polled && !polled->empty()) break;
        // The hook gets copies, so what it changes while no key is waiting has no effect here.
        int item = a.current, counter = c.page_counter;
        hook(item, counter);
        con.Present();
        con.Idle(50);
      }
      key = *polled;
      int item = -a.current, code = KeyCode(key);
      hook(item, code);
      if (item == 0) key = keys::kEsc;
    }
    // Kept before the key is rewritten, because Alt-X ends up as Enter and could not be told apart
    // after the loop.
    last_read = key;
    const int before = a.current;
    // 2. Keypad keys by position; numbers typed in the numbered style.
    static const std::string kPad = "0123456789.";
    static const char kPadCodes[] = "ROPQK MGHIS";
    if (key.size() == 1 && (kPad.find(key[0]) != std::string::npos || (c.numbered && key == keys::kBackspace))) {
      // Backspace gets into this block only in the numbered style and leaves through the continue,
      // so the table lookup below finds its character each time.
      if (c.numbered && key[0] != '.') {
        if (key == keys::kBackspace) {
          if (!c.typed_number.empty()) c.typed_number.pop_back();
        } else {
          // A third digit starts a new number: 1, 2, 3 gives "1", "12", "3".
          c.typed_number = c.typed_number.size() >= 2 ? key : c.typed_number + key;
        }
        c.ShowTypedNumber();
        continue;
      }
      // Both strings are read at the same position: "2" finds 'P', which is 80, the second byte of
      // Down.
      const char code = kPadCodes[kPad.find(key[0])];
      if (code == ' ') continue;
      key = keys::Extended(static_cast<std::uint8_t>(code));
    }
    // 3. Several selectable.
    if (c.multiple) {
      // Enter marks instead of ending the loop here; the list is left by Esc, where allowed, or by
      // a maintenance command.
      if (key == keys::kEnter) key = "+";
      if (!c.maintenance && key == keys::kDel) key = "-";
      if (!c.maintenance && key == keys::kIns) key = "+";
    }
    // 4. List maintenance.
    if (c.maintenance) {
      // Done before the letter search, so A, C and D act as commands and do not jump to an item.
      if (key == "A" || key == "a" || key == keys::kIns) key = keys::F(1);
      if (key == "C" || key == "c") key = keys::F(2);
      if (key == "D" || key == "d" || key == keys::kDel) key = keys::F(3);
      const bool allowed = !c.multiple || c.AnySelected();
      // Adding needs no mark; changing and deleting do when several are selectable. A refused
      // command stays F2 or F3, which no later step acts on.
      if (key == keys::F(1) || ((key == keys::F(2) || key == keys::F(3)) && allowed)) {
        a.items[0] = key;
        // F9 carries the accepted command past the moves to step 12, which ends the loop.
        key = keys::F(9);
      } else if (!c.multiple && key == keys::kEnter) {
        a.items[0] = keys::F(2);
      }
    }
    // 5. Marks.
    if (c.multiple && (key == "+" || key == "-")) {
      a.selected[static_cast<size_t>(a.current)] = key == "+" ? -1 : 0;
      c.DrawItem(a.current);
      // DrawItem has just wiped the pointer from this row.
      if (c.pointer_item == a.current) c.MovePointer();
      key = keys::kDown;
    }
    // 6-8. Moves.
    if (key == keys::kUp) a.current = a.current > c.page_first ? a.current - 1 : c.page_last;
    if (key == keys::kDown) a.current = a.current < c.page_last ? a.current + 1 : c.page_first;
    if (key == keys::kPgUp || key == keys::kPgDn) {
      if (key == keys::kPgUp) {
        if (c.page_first == 1) {
          c.Tone();
        } else {
          // Pages count from the current start, not from multiples of rows: from 5 with 3 rows
          // PgUp goes to 2, then to 1.
          a.current = std::max(1, c.page_first - a.rows);
          if (!a.selected.empty()) a.selected[0] = 0;
          c.DrawPage();
        }
      } else {
        if (c.page_first + a.rows > a.count) {
          c.Tone();
        } else {
          a.current = c.page_first + a.rows;
          if (!a.selected.empty()) a.selected[0] = 0;
          c.DrawPage();
        }
      }
      // Counts refused page keys too. It goes from -1 to 0 at the first one, and from 30000 back
      // to 1.
      c.page_counter = c.page_counter >= 30000 ? 1 : c.page_counter + 1;
    }
    if (key == keys::kHome) a.current = c.page_first;
    if (key == keys::kEnd) a.current = c.page_last;
    // 9. A letter: the next item of the page starting with it.
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= 'a' && key[0] <= 'z'))) {
      const char letter = platform::text::UpperAscii(key[0]);
      auto first_char = [&](int i) {
        const std::string& t = a.items[static_cast<size_t>(i)];
        return t.empty() ? '\0' : t[0];
      };
      int found = 0;
      for (int i = a.current + 1; i <= c.page_last && !found; ++i)
        if (first_char(i) == letter) found = i;
      for (int i = c.page_first; i < a.current && !found; ++i) {
        if (platform::text::UpperAscii(first_char(i)) == letter) found = i;
      }
      if (found) a.current = found;
    }
    // 10. The pointer.
    if (a.current != before || c.pointer_item != a.current) c.MovePointer();
    // 11. Esc.
    if (c.esc_allowed) {
      if (c.numbered && key == keys::kAltX) key = keys::kEsc;
      if (key == keys::kEsc) {
        a.current = 0;
        // Otherwise a number typed before Esc would replace the 0 below.
        c.typed_number.clear();
        key = keys::kEnter;
      }
    }
    // 12.
    if (c.maintenance && key == keys::F(9)) key = keys::kEnter;
  }
  // A typed number wins over the pointer if it is in the list; with 7 items "9" is ignored and the
  // pointer's item stands.
  if (!c.typed_number.empty()) {
    const int n = std::atoi(c.typed_number.c_str());
    if (n >= 1 && n <= a.count) a.current = n;
  }
  if (c.numbered && last_read == keys::kAltX) a.current = -1;
}

}  // namespace forms
