// The list chooser: a list of text items inside a frame the caller has
// drawn; the operator moves a pointer page by page and chooses one item, or
// marks several. Everything the chooser reads and leaves is in ChooserArgs;
// signed members carry a flag in their sign and are left positive.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/editing/key_input.h"

namespace forms {

struct ChooserArgs {
  int colour_a_fg = 15, colour_a_bg = 1;  // prompt, marks, the highlighted item
  int colour_b_fg = 7, colour_b_bg = 1;   // items, pointer, scroll marks, legend, typed number
  int top = 1, left = 1, width = 40, height = 10;  // the frame
  int item_width = 30;  // negative: the first key is taken from items[0]
  int first_row = 2;    // negative: no prompt line
  int rows = 5;         // negative: no legend line
  int count = 0;        // negative: start on `current`
  std::vector<std::string> items;  // 1..count; [0] scripted first key / command key handed back
  int current = 1;      // out: chosen item, 0 after Esc, -1 after Alt-X
  int mode = 1;         // |mode| & 7 style, & 248 flags (128 list maintenance); negative: all selected
  std::vector<int> selected;  // 1..count TRUE (-1) = selected; [0] page memory
};

inline constexpr int kChooserListMaintenance = 128;

// Called with (current item, page counter) while no key is waiting, and with
// (minus the current item, key code) for every key read; setting the first
// argument to 0 in the second call turns the key into Esc.
using ChooserKeyHook = std::function<void(int& item, int& code)>;

// The empty key hook.
inline void ChooserKeyHookNone(int&, int&) {}

void ChooseFromList(platform::editing::KeyInput& input, ChooserArgs& args, const ChooserKeyHook& hook);

}  // namespace forms
