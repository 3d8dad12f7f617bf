#include "frame/number_text.h"

#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "frame/frame_constants.h"

namespace frame {
namespace {

// A "%g" text in plain digits: the exponent written out as zeros or as the
// place of the point ("1.5e+20" is "150000000000000000000", "1.5e-07"
// "0.00000015"). A text without an exponent comes back as it is.
std::string WithoutExponent(const std::string& g) {
  const std::size_t e = g.find('e');
  if (e == std::string::npos) return g;
  const bool negative = g[0] == '-';
  std::string digits;
  long point = 0;  // digits before the decimal point
  bool after_point = false;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
    if (g[i] == '.') {
      after_point = true;
    } else {
      digits += g[i];
      if (!after_point) ++point;
    }
  }
  point += std::strtol(g.c_str() + e + 1, nullptr, 10);
  std::string plain = negative ? "-" : "";
  const long size = static_cast<long>(digits.size());
  if (point <= 0) return plain + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  if (point >= size) return plain + digits + std::string(static_cast<std::size_t>(point - size), '0');
  return plain + digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
}

// The number-to-text conversion: up to 16 significant digits, shortest
// form, in plain digits; a value that is not finite is 0, so that no
// screen or report shows "inf", "nan" or an exponent.
std::string SixteenDigits(double x) {
  if (!std::isfinite(x)) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16g", x);
  return WithoutExponent(buffer);
}

// (1 + fraction of x + c) x 100 as text: "1dd" followed by any further digits.
std::string HundredthsText(double x) {
  const double y = x + kMoneyRounding;
  const double f = y - std::trunc(y);
  return SixteenDigits((1 + f) * 100);
}

}  // namespace

std::string NumberText(double x) {
  if (x == 0) x = 0;  // no "-0"
  return SixteenDigits(x);
}

int IsBlank(std::string_view s) {
  for (char c : s) {
    if (c != ' ') return FALSE;
  }
  return TRUE;
}

std::string WholePartText(double x) { return NumberText(std::trunc(x + kMoneyRounding)); }

std::string CentsText(double x) {
  const std::string v = HundredthsText(x);
  if (v.size() < 3 || !std::isdigit(static_cast<unsigned char>(v[1])) ||
      !std::isdigit(static_cast<unsigned char>(v[2])))
    return "00";  // not a finite amount
  return v.substr(1, 2);
}

std::string MoneyText(double x) {
  if (!std::isfinite(x)) x = 0;
  const double a = std::fabs(x);
  std::string whole = WholePartText(a);
  // A fraction within a rounding step of the next whole number makes the
  // hundredths text "200": that is the next whole number with no cents, not
  // the current one.
  if (HundredthsText(a).rfind("200", 0) == 0) whole = NumberText(std::trunc(a + kMoneyRounding) + 1);
  return (x < 0 ? "-" : "") + whole + "." + CentsText(a);
}

}  // namespace frame
