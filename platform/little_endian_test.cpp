// The byte order of the suite's binary layouts: lowest byte first.
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(LittleEndian, LowestByteFirstAtAnyOffset) {
  std::string out = "x";
  AppendU16(out, 0x1234);
  AppendU32(out, 0x89ABCDEF);
  AppendU64(out, 0x0102030405060708ULL);
  EXPECT_EQ(out, std::string("x\x34\x12\xEF\xCD\xAB\x89\x08\x07\x06\x05\x04\x03\x02\x01", 15));
  EXPECT_EQ(GetU16(out, 1), 0x1234);
  EXPECT_EQ(GetU32(out, 3), 0x89ABCDEFu);
  EXPECT_EQ(GetU64(out, 7), 0x0102030405060708ULL);
  PutU16(out, 1, 0xFFFE);
  EXPECT_EQ(GetI16(out, 1), -2);
  PutU32(out, 3, 7);
  EXPECT_EQ(out.substr(3, 4), std::string("\x07\0\0\0", 4));
}

}  // namespace
}  // namespace platform
