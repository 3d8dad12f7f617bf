/*
 * Turns the selection text into a set of rules once, then tests any number of records against
 * them. Parsing finds each keyword, reads its position with LeadingNumber and takes its comparison
 * bytes by fixed offsets from the keyword. Parsing and testing both take bytes through Mid, which
 * answers out-of-range requests with an empty view, so short texts and short records need no
 * checks of their own.
 */
#include "utilities/recsort/recsort_selection.h"

#include <cmath>
#include <string>

#include "utilities/recsort/recsort_request.h"

namespace utilities::recsort {
namespace {

constexpr double kNumberLimit = 1e9;
constexpr unsigned char kRangeEndMark = 254;

[[noreturn]] void RefuseRule(const std::string& rule, long position) {
  throw SortRefused(kErrorBadSortRequest, "Sort refused: the " + rule + " rule names position " +
                                              std::to_string(position) + ".");
}

// "Characters a to b" of the text, 1-based and inclusive.
std::string_view Characters(std::string_view text, long a, long b) { return Mid(text, a, b - a + 1); }

}  // namespace

// The result points into text, so text must outlive it. Mid("ABC", 3, 5) is "C", because substr
// cuts the length at the end, and position 4 gives nothing.
std::string_view Mid(std::string_view text, long pos, long len) {
  if (pos < 1 || len <= 0 || static_cast<std::size_t>(pos) > text.size()) return {};
  return text.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

long LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip_blanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  double scale = 0;  // 0 while in the whole part, then the weight of the next fraction digit
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    // Only the first point is taken; at a second one scale is no longer 0, so the digit test below
    // ends the number.
    if (c == '.' && scale == 0) {
      scale = 0.1;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (scale == 0) {
      // Digits after the value reaches 1e10 are dropped, which keeps it below 1e11 however long
      // the text is; the cap below then brings it to 1e9.
      if (value < kNumberLimit * 10) value = value * 10 + (c - '0');
    } else {
      value += (c - '0') * scale;
      scale /= 10;
    }
  }
  value = std::nearbyint(value);  // the default rounding: halves to even
  if (value > kNumberLimit) value = kNumberLimit;
  return static_cast<long>(negative ? -value : value);
}

SelectionRules ParseSelectionSpec(std::string_view selection) {
  SelectionRules rules;
  if (selection.substr(0, 4) == "ONLY") {
    rules.only.on = true;
    rules.only.position = LeadingNumber(Characters(selection, 6, 8));
    rules.only.character = std::string(Mid(selection, 11, 1));
    if (rules.only.position < 1) RefuseRule("ONLY", rules.only.position);
  }
  if (const std::size_t at = selection.find("<=@"); at != std::string_view::npos) {
    const long p = static_cast<long>(at) + 1;
    rules.at_most.on = true;
    rules.at_most.position = LeadingNumber(Characters(selection, p + 3, p + 5));
    rules.at_most.character = std::string(Mid(selection, p + 7, 1));
    if (rules.at_most.position < 1) RefuseRule("<=@", rules.at_most.position);
  }
  const std::size_t range_at = selection.find("RANGE@");
  // The first byte 254 of the whole text counts, even one before the keyword; the width is then
  // negative and the rule is refused.
  const std::size_t mark_at = selection.find(static_cast<char>(kRangeEndMark));
  if (range_at != std::string_view::npos && mark_at != std::string_view::npos) {
    const long p = static_cast<long>(range_at) + 1;
    const long q = static_cast<long>(mark_at) + 1;
    // The length of the range text. In RANGE@005 MAMZ and its mark, p = 1 and q = 15, so it is 4
    // and the halves are MA and MZ.
    const long width2 = q - p - 10;
    if (width2 < 0) {
      throw SortRefused(kErrorBadSortRequest,
                        "Sort refused: the RANGE@ rule has no room for its range before its end mark.");
    }
    const long position = LeadingNumber(Characters(selection, p + 6, p + 8));
    if (width2 % 2 == 0) {
      const std::string_view text = selection.substr(static_cast<std::size_t>(p + 9), static_cast<std::size_t>(width2));
      rules.range.on = true;
      rules.range.position = position;
      rules.range.low = std::string(text.substr(0, text.size() / 2));
      rules.range.high = std::string(text.substr(text.size() / 2));
      if (position < 1) RefuseRule("RANGE@", position);
    }
  }
  if (const std::size_t at = selection.find("THE-A"); at != std::string_view::npos) {
    const long f = LeadingNumber(selection.substr(at + 5));
    rules.article_field = f == 0 ? 1 : f;
  }
  return rules;
}

bool RecordSelected(const SelectionRules& rules, std::string_view record) {
  // A rule whose text ended before its character holds an empty one; then only a record too short
  // for the position passes, here and in the next test.
  if (rules.only.on && Mid(record, rules.only.position, 1) != rules.only.character) return false;
  if (rules.at_most.on && Mid(record, rules.at_most.position, 1) > rules.at_most.character) return false;
  if (rules.range.on) {
    const std::string_view bytes =
        Mid(record, rules.range.position, static_cast<long>(rules.range.low.size()));
    // A record that ends inside the range gives a shorter piece, compared as it is: M is below MA
    // and fails, while N lies within MA to ZZ and passes.
    if (bytes < rules.range.low || bytes > rules.range.high) return false;
  }
  return true;
}

}  // namespace utilities::recsort
