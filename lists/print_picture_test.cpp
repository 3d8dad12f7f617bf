#include "lists/print_picture.h"

#include <gtest/gtest.h>

namespace lists {
namespace {

struct Case {
  const char* picture;
  std::vector<PictureItem> items;
  const char* line;
};

TEST(PrintPicture, FieldsTakeTheItemsFromLeftToRight) {
  const Case cases[] = {
      // Text fields: backslash to backslash, cut or padded; "!" one character.
      {"\\   \\|", {"AB"}, "AB   |"},
      {"\\ \\", {"ABCDE"}, "ABC"},
      {"!-!", {"XYZ", ""}, "X- "},
      // Numbers: rounded to the places behind the point, right-justified.
      {"###.##", {125.0}, "125.00"},
      {"###.##", {0.125}, "  0.13"},
      {"###.##", {-3.256}, " -3.26"},
      {"Page ####", {7}, "Page    7"},
      // Texts in numeric fields are read as numbers: blanks and non-numbers are 0.
      {"###.##", {"  95.5"}, " 95.50"},
      {"###.##", {"      "}, "  0.00"},
      {"###.##", {"X12"}, "  0.00"},
      {"###.##", {"12.5X"}, " 12.50"},
      // The minus sign takes a digit position; a number that does not fit is
      // shown whole behind "%".
      {"#.##", {-0.5}, "-.50"},
      {"###", {1000}, "%1000"},
      {"##.#", {-99.99}, "%-100.0"},
      // A value that is not finite is 0; one beyond 18 digits is written
      // out in plain digits.
      {"###.##", {"9e9999"}, "  0.00"},
      {"###.##", {1e20}, "%100000000000000000000"},
      {"###.##", {"-1e25"}, "%-10000000000000000000000000"},
      // ... and moves the fields after it along.
      {"###|\\ \\|", {1000, "AB"}, "%1000|AB |"},
      // Anything else stands as it is, a lone "." and "%" included.
      {"A. %!", {"Q"}, "A. %Q"},
      // A field without an item is blanks.
      {"[\\  \\]##", {"ok"}, "[ok  ]  "},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPicture(c.picture, c.items), c.line) << c.picture;
}

}  // namespace
}  // namespace lists
