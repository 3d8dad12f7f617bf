#include "frame/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "frame/frame.h"

namespace frame {
namespace {

TEST(NumberText, RoundingConstantIsSinglePrecisionHalfCent) {
  EXPECT_DOUBLE_EQ(kMoneyRounding, 0.004999999888241291);
}

TEST(NumberText, WholeNumbersHaveNoLeadingBlank) {
  struct Case { double x; const char* text; };
  for (const Case& c : {Case{0, "0"}, Case{9999, "9999"}, Case{-12, "-12"}, Case{-0.0, "0"},
                        Case{1234567890123456.0, "1234567890123456"}, Case{65535, "65535"}}) {
    EXPECT_EQ(NumberText(c.x), c.text) << c.x;
  }
}

// No text shows "inf", "nan" or an exponent: a value that is not finite is
// 0, a finite one is written out in plain digits.
TEST(NumberText, NoInfinityNoExponent) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double x; std::string number, money; };
  const Case cases[] = {
      {inf, "0", "0.00"},
      {-inf, "0", "0.00"},
      {nan, "0", "0.00"},
      {1e16, "10000000000000000", "10000000000000000.00"},
      {-1.5e20, "-150000000000000000000", "-150000000000000000000.00"},
      {1e300, "1" + std::string(300, '0'), "1" + std::string(300, '0') + ".00"},
      {1.5e-7, "0.00000015", "0.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.x), c.number) << c.x;
    EXPECT_EQ(MoneyText(c.x), c.money) << c.x;
  }
}

TEST(NumberText, MoneyTextTable) {
  struct Case { double x; const char* text; };
  const Case cases[] = {
      {12.345, "12.34"},  // 12.345 + c stays below 12.35
      {12.3451, "12.35"},
      {0.999, "1.00"},
      {-2.5, "-2.50"},
      {-0.001, "-0.00"},  // the sign comes from x itself
      {0, "0.00"},
      {0.01, "0.01"},
      {0.1, "0.10"},
      {1.005, "1.00"},
      {19.99, "19.99"},
      {100, "100.00"},
      {-1234.56, "-1234.56"},
      {99999.99, "99999.99"},
      // Just below a whole number after rounding: the hundredths text reads
      // "200", which is the next whole number, not this one with no cents.
      {0.9950000001117586, "1.00"},
      {1.9950000001117585, "2.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(MoneyText(c.x), c.text) << c.x;
}

TEST(NumberText, PartsOfMoney) {
  EXPECT_EQ(WholePartText(12.345), "12");
  EXPECT_EQ(CentsText(12.345), "34");
  EXPECT_EQ(WholePartText(0.999), "1");
  EXPECT_EQ(CentsText(0.999), "00");
  EXPECT_EQ(CentsText(7), "00");
}

TEST(NumberText, IsBlank) {
  EXPECT_EQ(IsBlank(""), TRUE);
  EXPECT_EQ(IsBlank("   "), TRUE);
  EXPECT_EQ(IsBlank(" A "), FALSE);
  EXPECT_EQ(IsBlank(std::string(1, '\0')), FALSE);
}

}  // namespace
}  // namespace frame
