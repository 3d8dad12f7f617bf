#include "maintenance/jobedit/jobedit_amounts.h"

#include <cmath>
#include <cstddef>

namespace maintenance::jobedit {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double AmountValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // Whole part and fraction are gathered as integers and divided once, so
  // that "12.50" and "12.5" give exactly the same double.
  double whole = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) whole = whole * 10 + (text[i] - '0');
  double fraction = 0;
  double scale = 1;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]) && scale < 1e15; ++i) {
      fraction = fraction * 10 + (text[i] - '0');
      scale *= 10;
    }
  }
  const double value = whole + fraction / scale;
  return negative ? -value : value;
}

bool AmountsDiffer(std::string_view a, std::string_view b) {
  return std::fabs(AmountValue(a) - AmountValue(b)) >= kAmountTolerance;
}

}  // namespace maintenance::jobedit
