// Reads definition text the way screen and report definitions are written:
// by whole lines, or by items of a comma-separated list.
//
// Items: separated by commas or line ends; leading blanks are skipped; an
// item may stand in double quotes (then it may hold commas, and is taken
// exactly); an unquoted item loses its trailing blanks. After a comma the
// next item starts on the same line (a comma at the end of a line leaves one
// empty item there); after a line end it starts on the next line. Reading a
// line always starts on the next line not yet read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace forms {

class DefinitionReader {
 public:
  explicit DefinitionReader(std::string_view text) : text_(text) {}

  std::optional<std::string> ReadLine();
  std::optional<std::string> ReadItem();
  // An item read as a whole number in -32768..32767; nothing when the item is
  // missing or not such a number.
  std::optional<int> ReadInteger();

  // 1-based number of the line read last (for error messages).
  int line_number() const { return line_number_; }
  bool AtEnd() const { return !in_line_ && pos_ >= text_.size(); }

 private:
  std::optional<std::string> NextRawLine();

  std::string_view text_;
  size_t pos_ = 0;
  int line_number_ = 0;
  bool in_line_ = false;  // an item list is part-way through current_
  std::string current_;
  size_t item_pos_ = 0;
};

}  // namespace forms
