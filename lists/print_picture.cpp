#include "lists/print_picture.h"

#include <cmath>
#include <cstdio>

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
  if (picture.parts.empty() || picture.parts.back().kind != Part::Kind::kLiteral) picture.parts.push_back({});
  picture.parts.back().literal.push_back(c);
}

double NumberOf(const PictureItem& item) {
  const double v = item.is_number ? item.number : platform::editing::NumericValue(item.text);
  return std::isfinite(v) ? v : 0;
}

// The number with `decimals` digits behind the point, rounded half away
// from zero.
std::string Rounded(double v, int decimals, bool point) {
  char text[64];
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::round(std::fabs(v) * scale);
  std::snprintf(text, sizeof text, "%.*f", decimals, scaled / scale);
  std::string out = text;
  if (point && decimals == 0) out += '.';
  const bool negative = v < 0 && scaled != 0;
  return negative ? "-" + out : out;
}

std::string NumberField(const Part& part, const PictureItem& item) {
  std::string digits = Rounded(NumberOf(item), part.decimals, part.point);
  const std::size_t width = static_cast<std::size_t>(part.width);
  // A zero whole part gives way when the field has no room for it.
  const std::size_t zero = digits[0] == '-' ? 1 : 0;
  if (digits.size() > width && digits.compare(zero, 2, "0.") == 0) digits.erase(zero, 1);
  if (digits.size() > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string TextField(const Part& part, const PictureItem& item) {
  std::string text = item.is_number ? frame::NumberText(item.number) : std::string(item.text);
  text.resize(static_cast<std::size_t>(part.width), ' ');
  return text;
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
        picture.parts.push_back(part);
        i = close + 1;
        continue;
      }
    } else if (p[i] == '!') {
      part.kind = Part::Kind::kText;
      part.width = 1;
      picture.parts.push_back(part);
      ++i;
      continue;
    } else if (const std::size_t n = NumericFieldAt(p, i, part); n > 0) {
      picture.parts.push_back(part);
      i += n;
      continue;
    }
    AddLiteral(picture, p[i]);
    ++i;
  }
  return picture;
}

std::string FormatPicture(const PrintPicture& picture, const std::vector<PictureItem>& items) {
  std::string line;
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
    line += part.kind == Part::Kind::kText ? TextField(part, item) : NumberField(part, item);
  }
  return line;
}

std::string FormatPicture(std::string_view picture, const std::vector<PictureItem>& items) {
  return FormatPicture(ParsePrintPicture(picture), items);
}

}  // namespace lists
