/*
 * Turns the bytes of a copy list into checked entries. ItemReader cuts the text into items, and
 * ReadCopyList takes them in threes, converts the third to a number and stops at the first fault,
 * keeping the entries before it. Names are not judged while reading; IsPlainDataFileName is a
 * separate test for the caller.
 */
#include "utilities/filecopy/filecopy_list.h"

#include <optional>

namespace utilities::filecopy {
namespace {

constexpr char kEndOfFileMark = 26;
constexpr std::string_view kNamePunctuation = "$#&@!%_-~^";

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// One item and where it began.
struct Item {
  std::string text;
  int line = 1;
};

// Holds a view, not a copy, so the list's bytes must outlive the reader. Between calls at_ stands
// on the first unread byte.
class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text.substr(0, text.find(kEndOfFileMark))) {}

  // The next item; nothing at the end of the list or on a fault (error()).
  std::optional<Item> Next() {
    for (;;) {
      while (at_ < text_.size() && IsBlankByte(text_[at_])) ++at_;
      if (at_ >= text_.size()) return std::nullopt;
      if (!IsLineEnd(text_[at_])) break;
      // Only the line feed counts, so a CR LF pair advances the line number once.
      if (text_[at_] == '\n') ++line_;
      ++at_;
    }
    Item item{"", line_};
    if (text_[at_] == '"') {
      if (!Quoted(item.text)) return std::nullopt;
    } else {
      Plain(item.text);
    }
    // Takes one comma at most. In "A,,B" the second comma is met by the next call, which returns
    // an empty item between A and B.
    if (at_ < text_.size() && text_[at_] == ',') ++at_;
    return item;
  }

  const std::string& error() const { return error_; }

 private:
  bool Quoted(std::string& out) {
    // The search also stops at a line end, so a missing closing quote is reported on its own line
    // and does not swallow the next ones. Commas inside the quotes stay in the name.
    const std::size_t close = text_.find_first_of("\"\r\n", at_ + 1);
    if (close == std::string_view::npos || text_[close] != '"') {
      error_ = "line " + std::to_string(line_) + ": a name in quotes has no closing quote";
      return false;
    }
    out = std::string(text_.substr(at_ + 1, close - at_ - 1));
    at_ = close + 1;
    while (at_ < text_.size() && IsBlankByte(text_[at_])) ++at_;
    if (at_ < text_.size() && text_[at_] != ',' && !IsLineEnd(text_[at_])) {
      error_ = "line " + std::to_string(line_) + ": text after a name in quotes";
      return false;
    }
    return true;
  }

  void Plain(std::string& out) {
    // At the end of the text nothing is found and npos is cut down to the text's size.
    const std::size_t end = std::min(text_.find_first_of(",\r\n", at_), text_.size());
    std::string_view item = text_.substr(at_, end - at_);
    while (!item.empty() && IsBlankByte(item.back())) item.remove_suffix(1);
    out = std::string(item);
    at_ = end;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::string error_;
};

std::optional<long> WholeNumber(const std::string& text) {
  // Five digits keep the value at 99999 or less, so it cannot overflow. Leading zeros count:
  // "00512" is 512, "000512" is refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxRecordLength) return std::nullopt;
  return value;
}

bool IsNameByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kNamePunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsNamePart(std::string_view part, std::size_t max) {
  if (part.empty() || part.size() > max) return false;
  for (unsigned char c : part) {
    if (!IsNameByte(c)) return false;
  }
  return true;
}

}  // namespace

CopyList ReadCopyList(std::string_view text) {
  CopyList list;
  ItemReader reader(text);
  for (int entry = 1;; ++entry) {
    std::optional<Item> items[3];
    for (auto& item : items) {
      item = reader.Next();
      if (!item) break;
    }
    // Tested before the end of the list, because a fault in an entry's first item also leaves
    // items[0] empty.
    if (!reader.error().empty()) {
      list.error_number = kErrorListIncomplete;
      list.error = reader.error();
      return list;
    }
    if (!items[0]) return list;  // the end of the list
    // Items are filled in order, so an empty third one covers a list that stops after one or two.
    if (!items[2]) {
      list.error_number = kErrorListIncomplete;
      list.error = "entry " + std::to_string(entry) + " is incomplete";
      return list;
    }
    const std::optional<long> length = WholeNumber(items[2]->text);
    if (!length) {
      list.error_number = kErrorBadRecordLength;
      list.error = "entry " + std::to_string(entry) + ": the record length is not a whole number 0 to " +
                   std::to_string(kMaxRecordLength);
      return list;
    }
    list.entries.push_back({items[0]->text, items[1]->text, *length});
  }
}

bool IsPlainDataFileName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsNamePart(name, 8);
  // Splits at the first dot. "A.B.C" fails because a dot is no name byte, and "A." because a part
  // may not be empty.
  return IsNamePart(name.substr(0, dot), 8) && IsNamePart(name.substr(dot + 1), 3);
}

}  // namespace utilities::filecopy
