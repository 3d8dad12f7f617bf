// The run-time screen services the frame calls: header, row message, framed
// window, the PC video scroll, and saving and restoring the screen in the
// WorkArray. Rows and columns are 1-based unless a service says otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/console/console.h"

namespace platform {

// Words of one saved screen in the WorkArray: 80 x 25 cells, each the
// character in the low byte and the attribute in the high byte.
inline constexpr int kScreenWords = kScreenRows * kScreenCols;

// Program error for a WorkArray slot that does not hold a whole screen.
inline constexpr int kErrorSubscriptOutOfRange = 9;

// The two header lines in the frame colour pair: line 1 blank across with
// the company code at column 2 and the title centred; line 2 a double rule
// across the screen. The border colour is the PC's overscan border, which a
// terminal lacks: it is accepted and not shown. The title is cut to 60
// characters so that it never covers the company code.
void HeaderService(Console& console, int frame_fg, int frame_bg, int border_colour,
                   std::string_view company_code, std::string_view screen_title);

// The text at column 1 of the row, the rest of the row up to column 79
// blanked in the same attribute; the cursor after the text.
void RowMessageService(Console& console, int row, std::string_view text, std::uint8_t attr);

// The colour of a window: a PC attribute byte, made only by name from a
// colour pair or from an attribute. A type of its own, so that a colour can
// never be passed where a row, a column or a size is meant, nor the other way
// round: neither converts to or from a plain number.
class WindowColour {
 public:
  static WindowColour Pair(int fg, int bg) { return WindowColour(MakeAttr(fg, bg)); }
  static constexpr WindowColour Attribute(std::uint8_t attr) { return WindowColour(attr); }
  constexpr std::uint8_t attr() const { return attr_; }

 private:
  explicit constexpr WindowColour(std::uint8_t attr) : attr_(attr) {}
  std::uint8_t attr_;
};

// A framed window as its callers name it, with designated initializers:
//   {.colour = WindowColour::Pair(fg, bg), .top = 4, .left = 2, .width = 40, .height = 17}
// top and left are the 1-based row and column of the frame's top-left
// corner; width and height its outer size, the frame included.
struct FramedWindow {
  WindowColour colour;
  int top;
  int left;
  int width;
  int height;
};

// A framed window: a single-line CP437 box (┌ ─ ┐ │ └ ┘) of the given outer
// size in its colour, its inside cleared. The parts beyond the screen are
// clipped; a width or height below 2 fills the area without a frame.
void WindowService(Console& console, const FramedWindow& window);

// The PC video scroll, from the four words of the request:
//   function_lines   function (6 up, 7 down) x 256 + lines (0 = clear all)
//   attribute_word   fill attribute x 256
//   upper_left       row x 256 + column, 0-based
//   lower_right      row x 256 + column, 0-based
// The rows of the window move by `lines`; the rows left open are blanked in
// the fill attribute. Other functions do nothing; corners are clipped to the
// screen.
void ScrollService(Console& console, int function_lines, int attribute_word, int upper_left,
                   int lower_right);

// The same scroll, with typed arguments (1-based corners).
void ScrollWindow(Console& console, bool up, int lines, std::uint8_t fill_attr, int top, int left,
                  int bottom, int right);

// Copy the screen to (Save) or from (Restore) the 2000 words starting at
// work_array[slot] (slot = 2000k + 1 in the programs). The display kind
// (0 to 2, from SuiteConfig 181) chose the video memory of the old
// adapters; here every kind keeps the same cells. A slot that does not hold
// 2000 words raises ProgramError(kErrorSubscriptOutOfRange).
void ScreenSaveService(const Console& console, std::span<std::uint16_t> work_array, int slot,
                       int display_kind);
void ScreenRestoreService(Console& console, std::span<const std::uint16_t> work_array, int slot,
                          int display_kind);

}  // namespace platform
