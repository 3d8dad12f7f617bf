/*
 * Tests the named readers against one filled text, then the edges: byte 0 against the digit "0",
 * texts that end early, codes above 127 and the padding done by the writers. FullConfig builds its
 * text with the same writers, so a fault in those can show up in the reader tests as well.
 */
#include "frame/suite_config.h"

#include <gtest/gtest.h>

namespace frame::suite_config {
namespace {

// A configuration with every position set to a known, distinct value.
std::string FullConfig() {
  // Full length from the start, so the writes below replace bytes in place and names shorter than
  // their field keep blanks behind them.
  std::string c(kLastPosition, ' ');
  SetByteAt(c, kNetworkFlag, 2);
  SetCharsAt(c, kCompanyCode, "AB ");
  // Positions 62 to 74 get 2 to 14, each its own value, so a colour reader that is one position
  // off fails.
  for (int p = 62; p <= 74; ++p) SetByteAt(c, p, p - 60);
  SetByteAt(c, kDateOrder, 1);
  for (int t = 1; t <= 5; ++t) {
    SetByteAt(c, 106 + 2 * t, 10 + t);
    // Types 1 to 5 take P, S, D, N and L in turn.
    SetCharsAt(c, 107 + 2 * t, std::string(1, "PSDNL"[t - 1]));
  }
  SetCharsAt(c, kCompanyName, "THE AGENCY");
  SetByteAt(c, kReportReturn, 7);
  SetCharsAt(c, kJobTicketModule, "1");
  SetCharsAt(c, kMoModule, "0");
  SetCharsAt(c, kJobEstimateModule, "1");
  // Gives 64 to 67, the codes of "@ABC", so the same four bytes can be checked as key numbers and
  // as text.
  for (int p = 174; p <= 177; ++p) SetByteAt(c, p, p - 110);
  SetCharsAt(c, kHintBlink, "X");
  SetCharsAt(c, kDisplayKind, "2");
  SetCharsAt(c, kLocalPrinterName, "LASER");
  SetByteAt(c, kReportFormType, 3);
  SetByteAt(c, kOutputCapabilityCode, 9);
  for (int n = 0; n < 5; ++n) SetCharsAt(c, kNetworkPrinterNames + 15 * n, "NETPRN" + std::to_string(n));
  SetCharsAt(c, kCbModule, "1");
  return c;
}

TEST(SuiteConfig, NamedPositions) {
  const std::string c = FullConfig();
  EXPECT_EQ(NetworkFlag(c), 2);
  EXPECT_FALSE(NetworkedExactly(c));  // 2 is networked, but not "exactly 1"
  EXPECT_EQ(CompanyCode(c), "AB ");
  EXPECT_EQ(FramePair(c).fg, 2);
  EXPECT_EQ(FramePair(c).bg, 3);
  EXPECT_EQ(ListPair(c).fg, 4);
  EXPECT_EQ(ListPair(c).bg, 5);
  EXPECT_EQ(BorderColour(c), 6);
  EXPECT_EQ(NormalPair(c).fg, 7);
  EXPECT_EQ(FieldPair(c).bg, 10);
  EXPECT_EQ(PromptPair(c).fg, 11);
  EXPECT_EQ(MessagePair(c).bg, 14);
  EXPECT_FALSE(DayFirst(c));
  EXPECT_EQ(DefaultFormNumber(c, 1), 11);
  EXPECT_EQ(DefaultOutputDevice(c, 1), "P");
  EXPECT_EQ(DefaultFormNumber(c, 5), 15);
  EXPECT_EQ(DefaultOutputDevice(c, 5), "L");
  // Position 118 holds a blank, which would read as 32; the 0 shows that the type was refused.
  EXPECT_EQ(DefaultFormNumber(c, 6), 0);
  // Ten characters of name and 20 blanks make up the 30 of the field; readers do not trim.
  EXPECT_EQ(CompanyName(c), "THE AGENCY" + std::string(20, ' '));
  EXPECT_EQ(ReportReturn(c), 7);
  EXPECT_EQ(JobTicketModule(c), "1");
  EXPECT_EQ(MoModule(c), "0");
  EXPECT_EQ(JobEstimateModule(c), "1");
  EXPECT_EQ(LookupKey1(c), 64);
  EXPECT_EQ(PopUpKey1(c), 65);
  EXPECT_EQ(PopUpKey2(c), 66);
  EXPECT_EQ(LookupKey2(c), 67);
  EXPECT_EQ(FieldExitKeys(c), "@ABC");
  EXPECT_TRUE(HintBlinkOff(c));
  EXPECT_EQ(DisplayKind(c), 1);
  EXPECT_EQ(LocalPrinterName(c), "LASER" + std::string(10, ' '));
  EXPECT_EQ(ReportFormType(c), 3);
  EXPECT_EQ(OutputCapabilityCode(c), 9);
  EXPECT_EQ(NetworkPrinterName(c, 0), "NETPRN0" + std::string(8, ' '));
  EXPECT_EQ(NetworkPrinterName(c, 4), "NETPRN4" + std::string(8, ' '));
  // Without its range check the reader would start at 302 + 75 = 377 and return a blank and the
  // "1" of the next setting.
  EXPECT_EQ(NetworkPrinterName(c, 5), "");
  EXPECT_EQ(CbModule(c), "1");
}

TEST(SuiteConfig, DateOrderByteZeroIsNotDigitZero) {
  std::string c(kDateOrder, ' ');
  SetByteAt(c, kDateOrder, 0);
  EXPECT_TRUE(DayFirst(c));
  SetCharsAt(c, kDateOrder, "0");  // byte value 48
  EXPECT_EQ(DateOrder(c), 48);
  EXPECT_FALSE(DayFirst(c));
}

TEST(SuiteConfig, DisplayKindFromCharacter) {
  std::string c(kDisplayKind, ' ');
  SetCharsAt(c, kDisplayKind, "3");
  EXPECT_EQ(DisplayKind(c), 0);
  SetCharsAt(c, kDisplayKind, "2");
  EXPECT_EQ(DisplayKind(c), 1);
  SetCharsAt(c, kDisplayKind, "1");
  EXPECT_EQ(DisplayKind(c), 2);
  // With no character to compare, the kind is the same as for an unknown one.
  EXPECT_EQ(DisplayKind(""), 2);
}

TEST(SuiteConfig, BeyondTheEndReadsEmptyOrZero) {
  const std::string shortc = std::string("\x01") + "XY";  // company code cut after two characters
  EXPECT_EQ(NetworkFlag(shortc), 1);
  EXPECT_EQ(CompanyCode(shortc), "XY");
  EXPECT_EQ(FramePair(shortc).fg, 0);
  EXPECT_TRUE(DayFirst(shortc));  // 0 beyond the end
  EXPECT_EQ(CompanyName(shortc), "");
  EXPECT_EQ(JobTicketModule(shortc), "");
  EXPECT_FALSE(HintBlinkOff(shortc));
  EXPECT_EQ(NetworkPrinterName(shortc, 4), "");
  EXPECT_EQ(ByteAt("", 1), 0);
  EXPECT_EQ(ByteAt("A", 0), 0);
  // Only two characters are left from position 4, so fewer than the five asked for come back.
  EXPECT_EQ(CharsAt("ABCDE", 4, 5), "DE");
}

TEST(SuiteConfig, BytesAreUnsignedAndBlankCodeKept) {
  std::string c = "\xFF   ";
  // A plain signed char would give -1 here.
  EXPECT_EQ(NetworkFlag(c), 255);
  EXPECT_EQ(CompanyCode(c), "   ");  // three blanks are used unchanged
}

TEST(SuiteConfig, WritersPadWithBlanks) {
  std::string c;
  SetCharsAt(c, 5, "AB");
  EXPECT_EQ(c, "    AB");
  // The text is 6 long, so position 7 is filled with a blank before the byte goes in at 8.
  SetByteAt(c, 8, 0);
  // The zero byte is added as a char, because a string built from a literal would stop at it.
  EXPECT_EQ(c, std::string("    AB ") + '\0');
}

}  // namespace
}  // namespace frame::suite_config
