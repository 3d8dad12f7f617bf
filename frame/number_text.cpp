#include "frame/number_text.h"

#include <cmath>
#include <cctype>
#include <cstdio>

#include "frame/frame_constants.h"

namespace frame {
namespace {

// The number-to-text conversion: up to 16 significant digits, shortest form.
std::string SixteenDigits(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16g", x);
  return buffer;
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
  const double a = std::fabs(x);
  std::string whole = WholePartText(a);
  // A fraction within a rounding step of the next whole number makes the
  // hundredths text "200": that is the next whole number with no cents, not
  // the current one.
  if (HundredthsText(a).rfind("200", 0) == 0) whole = NumberText(std::trunc(a + kMoneyRounding) + 1);
  return (x < 0 ? "-" : "") + whole + "." + CentsText(a);
}

}  // namespace frame
