/*
 * Checks that handing out a number also claims it, that a search never turns back to lower
 * numbers, and that numbers outside the range change nothing.
 */
#include "platform/runtime/file_numbers.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FileNumbers, FirstFreeFromTheNumberTried) {
  FileNumberRegistry registry;
  registry.Take(1);
  registry.Take(2);
  int number = 1, status = -1;
  FreeFileNumberService(registry, number, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(number, 3);
  EXPECT_TRUE(registry.InUse(3));  // handed out means taken
  number = 1;
  FreeFileNumberService(registry, number, status);
  EXPECT_EQ(number, 4);
  number = 100;
  FreeFileNumberService(registry, number, status);
  EXPECT_EQ(number, 100);
  // Giving back 3 opens a gap below 4 and 100, so a search from the bottom must find it again.
  registry.Release(3);
  number = 0;  // below 1 counts as 1
  FreeFileNumberService(registry, number, status);
  EXPECT_EQ(number, 3);
}

TEST(FileNumbers, NoneFree) {
  FileNumberRegistry registry;
  for (int n = 1; n <= 255; ++n) ASSERT_TRUE(registry.Take(n));
  EXPECT_EQ(registry.CountInUse(), 255);
  int number = 1, status = 0;
  FreeFileNumberService(registry, number, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(number, 1);
  registry.Release(255);
  number = 256;
  FreeFileNumberService(registry, number, status);
  EXPECT_EQ(status, 1);  // nothing from 256 on
  // Only 255 was given back, so the search from 200 passes the 55 taken numbers 200 to 254 first.
  number = 200;
  FreeFileNumberService(registry, number, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(number, 255);
}

TEST(FileNumbers, RangeChecks) {
  FileNumberRegistry registry;
  EXPECT_FALSE(registry.Take(0));
  EXPECT_FALSE(registry.Take(256));
  EXPECT_FALSE(registry.InUse(0));
  EXPECT_TRUE(registry.Take(5));
  EXPECT_FALSE(registry.Take(5));
  registry.Release(-3);
  // Just the 5 is counted: neither the refused calls nor the release of -3 touched the set.
  EXPECT_EQ(registry.CountInUse(), 1);
}

}  // namespace
}  // namespace platform
