/*
 * Lets the user pick one of a field's look-up choices in a framed window and copies the pick into
 * the caller's text. The window is drawn first; then a chooser request is filled with the same
 * place, size and colours, and the index it comes back with selects the string to copy. An empty
 * choice list goes another way: a message, a wait for a key, and the text untouched.
 */
#include "forms/lookup_service.h"

#include <algorithm>

#include "forms/list_chooser.h"
#include "platform/runtime/screen_services.h"

namespace forms {
namespace {

constexpr int kLookupTop = 4, kLookupLeft = 11, kLookupWidth = 60, kLookupRows = 15;

// The colour pair of an attribute, as the list chooser takes its colours.
int Foreground(std::uint8_t attr) { return (attr & 0x0f) | ((attr & 0x80) ? 16 : 0); }
// Bit 7 is masked off here because Foreground carries it as 16: attribute 0x9e gives foreground 30
// on background 1.
int Background(std::uint8_t attr) { return (attr >> 4) & 0x07; }

// The bright and blink bits are dropped in the swap, so 0x1f becomes 0x71.
std::uint8_t Inverse(std::uint8_t attr) {
  return static_cast<std::uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}

}  // namespace

int LookupService(platform::editing::KeyInput& input, const std::vector<std::string>& choices,
                  std::string& edit_text, const platform::editing::HelpColours& colours) {
  platform::Console& console = input.console;
  if (choices.empty()) {
    console.Fill(25, 1, 1, platform::kScreenCols, ' ', colours.hint);
    console.Write(25, 1, "No look-up is available for this field.  Press any key to continue.", colours.hint);
    input.Wait();
    return 0;
  }
  const int count = static_cast<int>(choices.size());
  const int rows = std::min(count, kLookupRows);
  platform::WindowService(console, {.colour = platform::WindowColour::Attribute(colours.window),
                                    .top = kLookupTop, .left = kLookupLeft, .width = kLookupWidth,
                                    .height = rows + 2});
  const std::uint8_t highlight = Inverse(colours.window);
  ChooserArgs a;
  a.colour_a_fg = Foreground(highlight);
  a.colour_a_bg = Background(highlight);
  a.colour_b_fg = Foreground(colours.window);
  a.colour_b_bg = Background(colours.window);
  a.top = kLookupTop;
  a.left = kLookupLeft;
  a.width = kLookupWidth;
  a.height = rows + 2;
  a.item_width = kLookupWidth - 8;
  a.first_row = kLookupTop + 1;
  a.rows = rows;
  a.count = count;
  // A blank item 0 makes the chooser's indexes run from 1 to count, hence the minus one when the
  // pick is copied.
  a.items.assign(1, std::string());
  a.items.insert(a.items.end(), choices.begin(), choices.end());
  a.mode = 1;  // one item; Esc gives it up
  ChooseFromList(input, a, ChooserKeyHookNone);
  if (a.current >= 1 && a.current <= count) edit_text = choices[static_cast<size_t>(a.current) - 1];
  return 0;
}

}  // namespace forms
