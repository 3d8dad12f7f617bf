// PrintPicture: the format a report line is written with. Its fields take
// the items from left to right:
//   "\   \"  a text field from backslash to backslash, both included (here 5
//            wide): the text left-justified, cut or padded with blanks;
//   "!"      a one-character text field (the item's first character);
//   "#", "." a numeric field of digit positions and at most one decimal
//            point: the number rounded to the digits behind the point and
//            right-justified, a minus sign taking one digit position;
// every other character stands as it is. A number that does not fit its
// field is shown whole with "%" in front, so that no amount is misread.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lists {

// An item: a text, or a number. A text put into a numeric field is read as
// a number first (leading blanks skipped; a text that does not begin with a
// number counts as 0).
struct PictureItem {
  PictureItem(std::string_view text) : text(text) {}  // NOLINT: items are written as they come
  PictureItem(const char* text) : text(text) {}       // NOLINT
  PictureItem(const std::string& text) : text(text) {}  // NOLINT
  PictureItem(double number) : is_number(true), number(number) {}  // NOLINT
  PictureItem(int number) : is_number(true), number(number) {}     // NOLINT

  std::string_view text;
  bool is_number = false;
  double number = 0;
};

// A picture read once and formatted many times.
struct PrintPicture {
  struct Part {
    enum class Kind { kLiteral, kText, kNumber } kind = Kind::kLiteral;
    std::string literal;     // kLiteral
    int width = 0;           // kText, kNumber
    int decimals = 0;        // kNumber: digit positions behind the point
    bool point = false;      // kNumber: the field has a decimal point
    std::size_t column = 0;  // where the part starts in blank_line
  };
  std::vector<Part> parts;
  // The line without items: the literals, blanks in the fields. A line is
  // this with the items laid over their fields, as long as every number
  // fits its field.
  std::string blank_line;
};

PrintPicture ParsePrintPicture(std::string_view picture);

// The line the picture makes of the items. A field left without an item is
// blanks of its width.
std::string FormatPicture(const PrintPicture& picture, std::span<const PictureItem> items);
// The same into `line` (emptied first), keeping its room: for a line made
// once a record.
void FormatPictureInto(std::string& line, const PrintPicture& picture, std::span<const PictureItem> items);
inline void FormatPictureInto(std::string& line, const PrintPicture& picture, std::initializer_list<PictureItem> items) {
  FormatPictureInto(line, picture, std::span<const PictureItem>(items.begin(), items.size()));
}
inline std::string FormatPicture(const PrintPicture& picture, std::initializer_list<PictureItem> items) {
  return FormatPicture(picture, std::span<const PictureItem>(items.begin(), items.size()));
}
inline std::string FormatPicture(std::string_view picture, std::span<const PictureItem> items) {
  return FormatPicture(ParsePrintPicture(picture), items);
}
inline std::string FormatPicture(std::string_view picture, std::initializer_list<PictureItem> items) {
  return FormatPicture(ParsePrintPicture(picture), items);
}

}  // namespace lists
