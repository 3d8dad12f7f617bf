/*
 * Checks the conversion of printer code strings to bytes. The first test runs CodeBytes over a
 * table of strings and one value that is too large; the second checks which chain field each saved
 * string reaches through BuildPrinterCodes.
 */
#include "reports/rptopts/printer_definitions.h"

#include <gtest/gtest.h>

#include "platform/program_error.h"

namespace reports {
namespace {

TEST(PrinterCodes, GroupsBecomeBytes) {
  struct Case {
    std::string codes;
    std::string bytes;
  };
  const Case cases[] = {
      {"027069" + std::string(54, ' '), "\x1b\x45"},
      {"027   069", "\x1b\x45"},            // blank groups are skipped
      {" 27 69", "\x1b\x45"},               // leading blanks
      {"000255", std::string("\0\xff", 2)},
      {"", ""},                              // no printer looked up
      {"01", "\x01"},                        // a short last group
  };
  for (const Case& c : cases) EXPECT_EQ(CodeBytes(c.codes), c.bytes) << c.codes;
  // 256 is the smallest value that does not fit a byte. The valid 027 in front of it does not
  // prevent the error.
  try {
    CodeBytes("027256");
    FAIL() << "256 became a byte";
  } catch (const platform::ProgramError& e) {
    EXPECT_EQ(e.number(), kErrorIllegalFunctionCall);
  }
}

TEST(PrinterCodes, EachStringToItsSlot) {
  frame::ChainArea chain;
  // An earlier value shows that the codes are replaced, not appended to.
  chain.FormFeedCodes = "old";
  BuildPrinterCodes(chain, SavedPrinterCodes{"012", "027069", "015"});
  EXPECT_EQ(chain.FormFeedCodes, "\x0c");
  EXPECT_EQ(chain.ReportEndCodes, "\x1b\x45");
  EXPECT_EQ(chain.PageStartCodes, "\x0f");
}

}  // namespace
}  // namespace reports
