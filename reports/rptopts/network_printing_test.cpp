#include "reports/rptopts/network_printing.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

TEST(CaptureFlagsBlock, AsTheNetworkTakesIt) {
  const std::string banner = "ZANTO-ABC";
  const std::string block = CaptureFlagsBlock(2, 3, 5, banner, 8, 1, 0, 1);
  const std::string expected =
      std::string("\x00\xe8\x08\x02\x03\x05\x00", 7) + "ZANTO-ABC" + std::string(4, '\0') + std::string(4, '\0') + "\x01";
  EXPECT_EQ(block, expected);
  const std::string plain = CaptureFlagsBlock(0, 1, 0, "", 8, 1, 0, 1);
  EXPECT_EQ(static_cast<unsigned char>(plain[1]), 104);
  EXPECT_EQ(plain.substr(7, 13), std::string(13, '\0'));
  // A long banner name is cut; a port outside 1 to 3 is the first; the
  // flush count is a little-endian word; numbers give their low byte.
  const std::string odd = CaptureFlagsBlock(258, 1, 0, "ABCDEFGHIJKLMNOP", 8, 7, 0x1234, 1);
  EXPECT_EQ(odd.substr(7, 13), "ABCDEFGHIJKLM");
  EXPECT_EQ(odd[3], '\x02');
  EXPECT_EQ(odd[21], '\0');
  EXPECT_EQ(odd.substr(22, 2), "\x34\x12");
  EXPECT_EQ(block.size(), 25u);
}

}  // namespace
}  // namespace reports
