/*
 * Draws the header, the message row and framed windows on the console, scrolls a rectangle of it,
 * and copies the whole screen to and from an array of 16-bit words. ScrollService only unpacks its
 * request words and leaves the work to ScrollWindow. Save and restore share one slot check and one
 * packing of the cells, so they must be changed together.
 */
#include "platform/runtime/screen_services.h"

#include <algorithm>
#include <string>

#include "platform/program_error.h"

namespace platform {
namespace {

// CP437 box characters.
constexpr std::uint8_t kBoxTopLeft = 0xDA, kBoxTopRight = 0xBF, kBoxBottomLeft = 0xC0, kBoxBottomRight = 0xD9;
constexpr std::uint8_t kBoxHorizontal = 0xC4, kBoxVertical = 0xB3;
constexpr std::uint8_t kDoubleHorizontal = 0xCD;

// At 60 characters the centred title starts at column 1 + (80 - 60) / 2 = 11, which leaves columns
// 2 to 10 for the company code.
constexpr int kHeaderTitleMax = 60;
constexpr int kMessageLastCol = 79;

// The test for a negative slot has to come first: -1 cast to an unsigned size plus 2000 wraps
// round to 1999 and would pass the size test.
std::size_t SlotStart(std::size_t size, int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) + kScreenWords > size) {
    throw ProgramError(kErrorSubscriptOutOfRange, "screen slot " + std::to_string(slot) + " outside the work array");
  }
  return static_cast<std::size_t>(slot);
}

}  // namespace

void HeaderService(Console& console, int frame_fg, int frame_bg, int border_colour, std::string_view company_code,
                   std::string_view screen_title) {
  const std::uint8_t attr = MakeAttr(frame_fg, frame_bg);
  console.Fill(1, 1, 1, kScreenCols, ' ', attr);
  console.Write(1, 2, company_code, attr);
  const std::string_view title = screen_title.substr(0, std::min<std::size_t>(screen_title.size(), kHeaderTitleMax));
  // A title of 21 characters starts at 1 + 59 / 2 = 30; the odd blank falls to its right.
  const int col = 1 + (kScreenCols - static_cast<int>(title.size())) / 2;
  console.Write(1, col, title, attr);
  console.Fill(2, 1, 1, kScreenCols, kDoubleHorizontal, attr);
}

void RowMessageService(Console& console, int row, std::string_view text, std::uint8_t attr) {
  const int shown = static_cast<int>(std::min<std::size_t>(text.size(), kScreenCols));
  console.Write(row, 1, text, attr);
  if (shown < kMessageLastCol) console.Fill(row, shown + 1, 1, kMessageLastCol - shown, ' ', attr);
  // A text that fills the row would put the cursor at column 81, so it is held at the last column.
  console.SetCursor(row, std::min(shown + 1, kScreenCols));
}

void WindowService(Console& console, const FramedWindow& window) {
  const std::uint8_t attr = window.colour.attr();
  const int top = window.top, left = window.left, width = window.width, height = window.height;
  // The four corners need two rows and two columns to stand apart.
  if (width < 2 || height < 2) {
    console.Fill(top, left, height, width, ' ', attr);
    return;
  }
  const int bottom = top + height - 1;
  const int right = left + width - 1;
  console.Fill(top + 1, left + 1, height - 2, width - 2, ' ', attr);
  console.Fill(top, left + 1, 1, width - 2, kBoxHorizontal, attr);
  console.Fill(bottom, left + 1, 1, width - 2, kBoxHorizontal, attr);
  console.Fill(top + 1, left, height - 2, 1, kBoxVertical, attr);
  console.Fill(top + 1, right, height - 2, 1, kBoxVertical, attr);
  console.Fill(top, left, 1, 1, kBoxTopLeft, attr);
  console.Fill(top, right, 1, 1, kBoxTopRight, attr);
  console.Fill(bottom, left, 1, 1, kBoxBottomLeft, attr);
  console.Fill(bottom, right, 1, 1, kBoxBottomRight, attr);
}

void ScrollWindow(Console& console, bool up, int lines, std::uint8_t fill_attr, int top, int left, int bottom,
                  int right) {
  // Clipping comes before the height is taken, so the line count is compared with the rows really
  // on the screen.
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kScreenRows);
  right = std::min(right, kScreenCols);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  const int width = right - left + 1;
  // Moving by the full height or more would keep no row, which is the same as clearing.
  if (lines <= 0 || lines >= height) {
    console.Fill(top, left, height, width, ' ', fill_attr);
    return;
  }
  ScreenImage image = console.Image();
  auto at = [](int row, int col) { return static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1)); };
  for (int i = 0; i < height - lines; ++i) {
    // Rows are read from the console's unchanged image and written to the copy, so overlapping
    // rows cannot spoil each other. Rows 4 to 23 up one line: row 4 takes row 5, and so on until
    // row 22 takes row 23.
    const int to = up ? top + i : bottom - i;
    const int from = up ? to + lines : to - lines;
    for (int c = left; c <= right; ++c) image[at(to, c)] = console.Image()[at(from, c)];
  }
  console.SetImage(image);
  // In rows 1 to 5, two lines up open rows 4 and 5; two lines down open rows 1 and 2.
  const int open_top = up ? bottom - lines + 1 : top;
  console.Fill(open_top, left, lines, width, ' ', fill_attr);
}

void ScrollService(Console& console, int function_lines, int attribute_word, int upper_left, int lower_right) {
  const int function = (function_lines >> 8) & 0xFF;
  if (function != 6 && function != 7) return;
  const int lines = function_lines & 0xFF;
  const auto attr = static_cast<std::uint8_t>((attribute_word >> 8) & 0xFF);
  // The packed corners count from 0: 24 x 256 + 79 becomes row 25, column 80.
  ScrollWindow(console, function == 6, lines, attr, ((upper_left >> 8) & 0xFF) + 1, (upper_left & 0xFF) + 1,
               ((lower_right >> 8) & 0xFF) + 1, (lower_right & 0xFF) + 1);
}

void ScreenSaveService(const Console& console, std::span<std::uint16_t> work_array, int slot, int display_kind) {
  const std::size_t start = SlotStart(work_array.size(), slot);
  const ScreenImage& image = console.Image();
  for (std::size_t i = 0; i < image.size(); ++i) {
    // Character 81 with attribute 2 is stored as 81 + 2 x 256 = 593.
    work_array[start + i] = static_cast<std::uint16_t>(image[i].ch | (image[i].attr << 8));
  }
}

void ScreenRestoreService(Console& console, std::span<const std::uint16_t> work_array, int slot, int display_kind) {
  const std::size_t start = SlotStart(work_array.size(), slot);
  ScreenImage image;
  for (std::size_t i = 0; i < image.size(); ++i) {
    const std::uint16_t word = work_array[start + i];
    image[i] = Cell{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
  }
  console.SetImage(image);
}

}  // namespace platform
