/*
 * Checks SetHandleTable against the real open-file limit of the test process: refused requests
 * must leave it alone, and an enlargement must be undone by a restore.
 */
#include "frame/handle_table.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "frame/frame.h"

namespace frame {
namespace {

rlim_t SoftLimit() {
  rlimit l{};
  getrlimit(RLIMIT_NOFILE, &l);
  return l.rlim_cur;
}

TEST(HandleTable, RangeChecksTouchNothing) {
  Frame f;
  const rlim_t before = SoftLimit();
  EXPECT_EQ(SetHandleTable(f, 19), kHandleTableBadCount);
  EXPECT_EQ(SetHandleTable(f, 256), kHandleTableBadCount);
  EXPECT_EQ(SetHandleTable(f, -1), kHandleTableBadCount);
  EXPECT_FALSE(f.handle_limit_saved);
  EXPECT_EQ(SetHandleTable(f, 0), kHandleTableNothingSaved);  // restore before any enlargement
  EXPECT_EQ(SoftLimit(), before);
}

TEST(HandleTable, EnlargeThenRestore) {
  rlimit l{};
  getrlimit(RLIMIT_NOFILE, &l);
  const rlimit original = l;
  l.rlim_cur = 30 < l.rlim_max ? 30 : l.rlim_max;  // start from a small limit to see it grow
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &l), 0);
  Frame f;
  // With a hard limit of 30 or more, the soft limit is 30 here, so 20 changes nothing but is still
  // saved for the restore.
  EXPECT_EQ(SetHandleTable(f, 20), kHandleTableDone);  // never lowers
  EXPECT_EQ(SoftLimit(), l.rlim_cur);
  EXPECT_EQ(SetHandleTable(f, 255), kHandleTableDone);
  // A hard limit below 255 would cap the enlargement.
  if (l.rlim_max >= 255) {
    EXPECT_EQ(SoftLimit(), 255u);
  }
  EXPECT_EQ(SetHandleTable(f, 0), kHandleTableDone);
  EXPECT_EQ(SoftLimit(), l.rlim_cur);
  // The limit belongs to the whole process, so later tests would inherit the small one.
  setrlimit(RLIMIT_NOFILE, &original);
}

}  // namespace
}  // namespace frame
