// Amounts and counts as text, the way screens, reports and records show
// them. The money functions add a half-cent rounding constant that is 0.005
// held in single precision, so that values such as 12.345 stay below the
// next cent exactly as the data was always written.
#pragma once

#include <string>
#include <string_view>

namespace frame {

// 0.005 in single precision, used in double precision: 0.004999999888241291.
inline constexpr double kMoneyRounding = static_cast<double>(0.005f);

// Decimal digits of x (shortest form, up to 16 significant digits, never
// an exponent), "-" in front when negative, no leading blank: NumberText(0)
// == "0", (-12) == "-12", (1e20) == "100000000000000000000". A value that
// is not finite gives "0".
std::string NumberText(double x);

// TRUE (-1) when s holds blanks only (the empty text included), else FALSE (0).
int IsBlank(std::string_view s);

// NumberText of the whole part of x + kMoneyRounding (x >= 0).
std::string WholePartText(double x);

// The two digits of the hundredths of x + kMoneyRounding, truncated (x >= 0).
std::string CentsText(double x);

// "-" when x < 0, then whole part, ".", cents of |x|: MoneyText(12.345) ==
// "12.34", MoneyText(-0.001) == "-0.00". A value that is not finite gives
// "0.00".
std::string MoneyText(double x);

}  // namespace frame
