#include "lists/print_picture.h"

#include <cmath>
#include <cstdint>
#include <algorithm>

#include "frame/number_text.h"
#include "platform/editing/field_checks.h"

namespace lists {
namespace {

using Part = PrintPicture::Part;

bool IsNumberChar(char c) { return c == '#' || c == '.'; }

// A numeric field starting at `at`: a run of "#" with at most one ".",
// which must stand between or after digit positions; its length, 0 when
// there is none.
std::size_t NumericFieldAt(std::string_view p, std::size_t at, Part& part) {
  if (p[at] != '#' && !(p[at] == '.' && at + 1 < p.size() && p[at + 1] == '#')) return 0;
  std::size_t end = at;
  bool point = false;
  int decimals = 0;
  while (end < p.size() && IsNumberChar(p[end])) {
    if (p[end] == '.') {
      if (point) break;
      point = true;
    } else if (point) {
      ++decimals;
    }
    ++end;
  }
  part.kind = Part::Kind::kNumber;
  part.width = static_cast<int>(end - at);
  part.point = point;
  part.decimals = decimals;
  return end - at;
}

void AddLiteral(PrintPicture& picture, char c) {
  if (picture.parts.empty() || picture.parts.back().kind != Part::Kind::kLiteral) {
    picture.parts.push_back({});
    picture.parts.back().column = picture.blank_line.size();
  }
  picture.parts.back().literal.push_back(c);
  picture.blank_line.push_back(c);
}

void AddField(PrintPicture& picture, Part part) {
  part.column = picture.blank_line.size();
  picture.blank_line.append(static_cast<std::size_t>(part.width), ' ');
  picture.parts.push_back(part);
}

// A number as a whole count of units of 10^-decimals ("102.50": 10250, 2).
struct Decimal {
  bool negative = false;
  std::uint64_t units = 0;
  int decimals = 0;
};

constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL};
constexpr int kMaxPower = 18;

// The plain decimal forms the records hold ("  12.50", "-3", "7."): read
// exactly, without a binary conversion. False for any other text (or one
// of more than 18 digits).
bool PlainDecimal(std::string_view t, Decimal& d) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  d = Decimal{};
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) d.negative = t[i++] == '-';
  int digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > kMaxPower) return false;
      d.units = d.units * 10 + static_cast<std::uint64_t>(c - '0');
      d.decimals += point;
    } else {
      break;
    }
  }
  while (i < t.size() && t[i] == ' ') ++i;
  return i == t.size() && digits > 0;
}

// A value in units of 10^-decimals, rounded half away from zero; false
// when it does not fit 18 digits.
bool ToUnits(double v, int decimals, Decimal& d) {
  if (!std::isfinite(v) || decimals > kMaxPower) return false;
  const double scaled = std::round(std::fabs(v) * static_cast<double>(kPowersOfTen[decimals]));
  if (scaled >= 1e18) return false;
  d = Decimal{v < 0, static_cast<std::uint64_t>(scaled), decimals};
  return true;
}

// d brought to `decimals` places, rounded half away from zero; false on
// overflow.
bool Rescaled(Decimal d, int decimals, Decimal& out) {
  out = d;
  out.decimals = decimals;
  if (decimals > kMaxPower) return false;
  if (d.decimals <= decimals) {
    const int shift = decimals - d.decimals;
    if (d.units > kPowersOfTen[kMaxPower - shift]) return false;  // 10^18 / 10^shift
    out.units = d.units * kPowersOfTen[shift];
    return true;
  }
  const std::uint64_t divisor = kPowersOfTen[d.decimals - decimals];
  out.units = d.units / divisor + (d.units % divisor >= (divisor + 1) / 2 ? 1 : 0);
  return true;
}

// Digits of a number as a field shows them, written from the right end of
// a buffer of their own (room for the plain digits of any double).
struct Digits {
  char text[400];
  std::size_t first = sizeof text;  // the digits are text[first, end)
  void push_front(char c) { text[--first] = c; }
  std::string_view view() const { return {text + first, sizeof text - first}; }
};

// The number as the field shows it: rounded to the field's decimals, a
// "-" when it is below zero, the decimal point where the field has one.
void NumberDigits(const PictureItem& item, int decimals, bool point, Digits& out) {
  Decimal d;
  bool exact = false;
  if (!item.is_number && PlainDecimal(item.text, d)) exact = Rescaled(d, decimals, d);
  if (!exact) {
    const double v = item.is_number ? item.number : platform::editing::NumericValue(item.text);
    if (!ToUnits(std::isfinite(v) ? v : 0, decimals, d)) {
      // Beyond 18 digits: the value as it stands, in plain digits.
      const std::string text = frame::NumberText(v);
      for (auto k = text.rbegin(); k != text.rend(); ++k) out.push_front(*k);
      return;
    }
  }
  if (point && decimals == 0) out.push_front('.');
  std::uint64_t n = d.units;
  for (int k = 0; k < decimals; ++k, n /= 10) out.push_front(static_cast<char>('0' + n % 10));
  if (decimals > 0) out.push_front('.');
  do {
    out.push_front(static_cast<char>('0' + n % 10));
    n /= 10;
  } while (n > 0);
  if (d.negative && d.units != 0) out.push_front('-');
}

// The digits of a number in its field; a zero whole part gives way when the
// field has no room for it. Wider than the field when the number does not
// fit it.
std::string_view NumberInField(const Part& part, const PictureItem& item, Digits& digits) {
  NumberDigits(item, part.decimals, part.point, digits);
  const std::string_view shown = digits.view();
  const bool sign = shown[0] == '-';
  if (shown.size() > static_cast<std::size_t>(part.width) && shown.substr(sign ? 1 : 0, 2) == "0.") {
    // "-0.5" becomes "-.5", "0.5" ".5".
    if (sign) digits.text[digits.first + 1] = '-';
    ++digits.first;
  }
  return digits.view();
}

void AppendNumberField(std::string& line, const Part& part, const PictureItem& item) {
  Digits buffer;
  const std::string_view digits = NumberInField(part, item, buffer);
  const std::size_t width = static_cast<std::size_t>(part.width);
  if (digits.size() <= width) {
    line.append(width - digits.size(), ' ');
  } else {
    line += '%';
  }
  line += digits;
}

// The text of an item in a text field: its own, or its number as text.
template <class Use>
void WithTextOf(const PictureItem& item, Use use) {
  if (item.is_number) {
    use(std::string_view(frame::NumberText(item.number)));
  } else {
    use(item.text);
  }
}

void AppendTextField(std::string& line, const Part& part, const PictureItem& item) {
  const std::size_t width = static_cast<std::size_t>(part.width);
  WithTextOf(item, [&](std::string_view text) {
    const std::size_t n = std::min(text.size(), width);
    line.append(text.substr(0, n));
    line.append(width - n, ' ');
  });
}

// The line part by part, each field as wide as its item makes it.
void AppendPicture(std::string& line, const PrintPicture& picture, std::span<const PictureItem> items) {
  line.clear();
  std::size_t next = 0;
  for (const Part& part : picture.parts) {
    if (part.kind == Part::Kind::kLiteral) {
      line += part.literal;
      continue;
    }
    if (next >= items.size()) {
      line.append(static_cast<std::size_t>(part.width), ' ');
      continue;
    }
    const PictureItem& item = items[next++];
    if (part.kind == Part::Kind::kText) {
      AppendTextField(line, part, item);
    } else {
      AppendNumberField(line, part, item);
    }
  }
}

}  // namespace

PrintPicture ParsePrintPicture(std::string_view p) {
  PrintPicture picture;
  std::size_t i = 0;
  while (i < p.size()) {
    Part part;
    if (p[i] == '\\') {
      const std::size_t close = p.find('\\', i + 1);
      if (close != std::string_view::npos) {
        part.kind = Part::Kind::kText;
        part.width = static_cast<int>(close - i + 1);
        AddField(picture, part);
        i = close + 1;
        continue;
      }
    } else if (p[i] == '!') {
      part.kind = Part::Kind::kText;
      part.width = 1;
      AddField(picture, part);
      ++i;
      continue;
    } else if (const std::size_t n = NumericFieldAt(p, i, part); n > 0) {
      AddField(picture, part);
      i += n;
      continue;
    }
    AddLiteral(picture, p[i]);
    ++i;
  }
  return picture;
}

std::string FormatPicture(const PrintPicture& picture, std::span<const PictureItem> items) {
  std::string line;
  FormatPictureInto(line, picture, items);
  return line;
}

void FormatPictureInto(std::string& line, const PrintPicture& picture, std::span<const PictureItem> items) {
  // The blank line with each item laid over its field: a text cut to the
  // field, a number right-justified in it.
  line.assign(picture.blank_line);
  std::size_t next = 0;
  for (const Part& part : picture.parts) {
    if (part.kind == Part::Kind::kLiteral) continue;
    if (next >= items.size()) return;  // the fields left stay blank
    const PictureItem& item = items[next++];
    char* field = line.data() + part.column;
    const std::size_t width = static_cast<std::size_t>(part.width);
    if (part.kind == Part::Kind::kText) {
      WithTextOf(item, [&](std::string_view text) { text.copy(field, std::min(text.size(), width)); });
      continue;
    }
    Digits buffer;
    const std::string_view digits = NumberInField(part, item, buffer);
    // A number wider than its field moves everything after it.
    if (digits.size() > width) return AppendPicture(line, picture, items);
    digits.copy(field + width - digits.size(), digits.size());
  }
}

}  // namespace lists
