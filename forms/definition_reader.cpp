/*
 * Splits an in-memory definition text into whole lines or comma-separated items. Both kinds of
 * reading draw on NextRawLine, which moves one position through the text and counts lines. An item
 * list keeps a copy of its line and its place in it between calls, and asking for a whole line
 * drops whatever is left of that list.
 */
#include "forms/definition_reader.h"

#include <charconv>

#include "platform/text/text.h"

namespace forms {

std::optional<std::string> DefinitionReader::NextRawLine() {
  if (pos_ >= text_.size()) return std::nullopt;
  size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) end = text_.size();
  std::string line(text_.substr(pos_, end - pos_));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // After an unterminated last line this is one past the size, which the >= test above takes as
  // the end.
  pos_ = end + 1;
  ++line_number_;
  return line;
}

std::optional<std::string> DefinitionReader::ReadLine() {
  in_line_ = false;
  return NextRawLine();
}

std::optional<std::string> DefinitionReader::ReadItem() {
  if (!in_line_) {
    auto line = NextRawLine();
    if (!line) return std::nullopt;
    current_ = *line;
    item_pos_ = 0;
    in_line_ = true;
  }
  while (item_pos_ < current_.size() && current_[item_pos_] == ' ') ++item_pos_;
  std::string item;
  if (item_pos_ < current_.size() && current_[item_pos_] == '"') {
    size_t close = current_.find('"', item_pos_ + 1);
    if (close == std::string::npos) close = current_.size();
    item = current_.substr(item_pos_ + 1, close - item_pos_ - 1);
    // Text between the closing quote and the next comma is dropped.
    item_pos_ = close + 1;
    size_t comma = current_.find(',', std::min(item_pos_, current_.size()));
    item_pos_ = comma;
  } else {
    size_t comma = current_.find(',', item_pos_);
    item = platform::text::TrimRight(
        current_.substr(item_pos_, comma == std::string::npos ? std::string::npos : comma - item_pos_));
    item_pos_ = comma;
  }
  if (item_pos_ == std::string::npos || item_pos_ >= current_.size()) {
    in_line_ = false;  // the line end closed the item
  } else {
    // For "0,9999.99," the third call starts at the end of the line, returns an empty item and
    // closes the line.
    ++item_pos_;  // past the comma: the next item starts here, maybe empty
  }
  return item;
}

std::optional<int> DefinitionReader::ReadInteger() {
  auto item = ReadItem();
  if (!item || item->empty()) return std::nullopt;
  const char* b = item->data();
  const char* e = b + item->size();
  // from_chars accepts a minus sign but no plus sign.
  if (*b == '+') ++b;
  int value = 0;
  auto [p, ec] = std::from_chars(b, e, value);
  if (ec != std::errc() || p != e || value < -32768 || value > 32767) return std::nullopt;
  return value;
}

}  // namespace forms
