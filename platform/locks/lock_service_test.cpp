/*
 * Checks the lock services against real lock files in a temporary directory, and the name rules
 * they rely on. Two HeldLocks tables in one process stand in for two workstations: the locks
 * belong to the open file, so separate opens exclude each other.
 */
#include "platform/locks/lock_service.h"

#include <gtest/gtest.h>

#include "platform/locks/file_name_service.h"
#include "testing/base/temp_dir.h"

namespace platform {
namespace {

TEST(LockNames, OnlySafeShortNamesPass) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {{"XQJOB", true},     {"PBMASTER", true}, {"$$$_A-1", true}, {"", false},
               {"TOOLONGXX", false}, {"../X", false},    {"A/B", false},    {"A B", false},
               {"lower", false},     {std::string("A\0B", 3), false},       {"A.B", true},
               {"XQTRANS.DAT", true}, {"A.TOOL", false},  {"A.", false},      {".A", false},
               {"A.B.C", false},     {"..", false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidLockName(c.name), c.valid) << c.name;
}

TEST(LockNames, PlainNameDropsTheLengthByteAndUpperCases) {
  EXPECT_EQ(PlainLockName("\x05xqjob"), "XQJOB");
  EXPECT_EQ(PlainLockName("XQJOB"), "XQJOB");
  // The byte 7 does not match the 5 characters after it, so nothing is dropped.
  EXPECT_EQ(PlainLockName("\x07XQJOB"), "\x07XQJOB");  // not a counted name: kept, then refused
  EXPECT_EQ(LockNameService("\x03job"), "JOB");
}

TEST(LockService, HeldLocksMoveAndReleaseOnDestruction) {
  const suite_testing::TempDir temp;
  const std::string dir = temp.path();
  int word = 0, status = -1;
  {
    HeldLocks first;
    LockService(first, -1, 0, word, "", "JOB", dir, status);
    EXPECT_EQ(status, 0);
    // The move must empty the source, or both tables would close the same descriptor.
    HeldLocks moved = std::move(first);
    EXPECT_TRUE(moved.Holds("JOB"));
    EXPECT_FALSE(first.Holds("JOB"));
    HeldLocks other;
    LockService(other, -1, 0, word, "", "JOB", dir, status, /*timeout_ms=*/30);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(LockStateService(other, 0, 0, "JOB", "", dir), 2);
  }
  // The block's end destroyed the holding table, which released JOB without an Unlock.
  HeldLocks later;
  EXPECT_EQ(LockStateService(later, 0, 0, "JOB", "", dir), 0);
  // Only the last part, "J*B", counts as the name, and "*" is not allowed in one.
  LockService(later, -1, 0, word, "", "../J*B", dir, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(NetLogRecord("\x03JOB", dir), 0);
  EXPECT_EQ(NetLogRecord("JOB", dir), kNetLogBadName);
}

TEST(FileNameService, UpperCasesLettersOnly) {
  std::string a = "*abc.dat", b = "dir\\x-1.idx";
  FileNameService(a, b, "co1");
  EXPECT_EQ(a, "*ABC.DAT");
  EXPECT_EQ(b, "DIR\\X-1.IDX");
}

}  // namespace
}  // namespace platform
