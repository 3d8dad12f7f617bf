#include "frame/locks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "frame/file_access.h"
#include "frame/frame.h"
#include "platform/program_error.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace frame {
namespace {

namespace fs = std::filesystem;

class LocksTest : public ::testing::Test {
 protected:
  void SetUp() override { f_.chain.DataPath = dir_; }

  int ErrorOf(void (*routine)(Frame&)) {
    try {
      routine(f_);
    } catch (const platform::ProgramError& e) {
      return e.number();
    }
    return 0;
  }

  suite_testing::TempDir temp_;
  const std::string dir_ = temp_.path();
  Frame f_;
};

TEST_F(LocksTest, LockListHoldsEveryLoggedNameEvenTwice) {
  for (const char* name : {"XQJOB", "JOB", "XQJOB"}) {
    f_.data.file_name = std::string(1, static_cast<char>(std::strlen(name))) + name;
    LogLockName(f_);
  }
  EXPECT_EQ(f_.data.LockList,
            "\x05XQJOB   "
            "\x03JOB     "
            "\x05XQJOB   ");
  EXPECT_FALSE(fs::exists(dir_ + "/LOCKS"));  // no network: nothing logged outside
}

TEST_F(LocksTest, OnANetworkTheNameIsLoggedAsALockFile) {
  f_.NetworkFlag = 1;
  f_.data.file_name = "\x08PBMASTER";
  LogLockName(f_);
  EXPECT_EQ(f_.data.lock_name, "PBMASTER");
  EXPECT_TRUE(fs::exists(dir_ + "/LOCKS/PBMASTER.LCK"));
}

TEST_F(LocksTest, BadOrLongNamesAreError249BeforeAnyFileCall) {
  f_.NetworkFlag = 1;
  for (const std::string& name : {std::string("\x09NINECHARS", 10), std::string("\x05../XX", 6),
                                 std::string("\x03A/B", 4), std::string("\x00", 1)}) {
    f_.data.file_name = name;
    EXPECT_EQ(ErrorOf(LogLockName), kErrorLockFailed) << name;
  }
  EXPECT_EQ(f_.data.LockList, "");
  EXPECT_FALSE(fs::exists(dir_ + "/LOCKS"));
  f_.data.file_name = "..";
  EXPECT_EQ(ErrorOf([](Frame& f) { LockFile(f); }), kErrorLockFailed);
}

// A file locked by one process cannot be locked by another until it is
// unlocked; a process that dies leaves no lock.
TEST_F(LocksTest, LockExcludesAnotherProcessUntilUnlocked) {
  f_.data.file_name = "XQJOB";
  LockFile(f_);
  EXPECT_EQ(QueryFileLock(f_), 1);
  LockFile(f_);  // locking a name again is no fault

  auto child_locks = [this](bool stay_locked) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      Frame other;
      other.chain.DataPath = dir_;
      other.data.file_name = "XQJOB";
      int code = 0;
      try {
        LockFile(other, /*timeout_ms=*/0);
        code = 0;
      } catch (const platform::ProgramError& e) {
        code = e.number() == kErrorLockFailed ? 1 : 2;
      }
      if (stay_locked && code == 0) ::_exit(3);  // dies holding the lock
      ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(child_locks(false), 1);
  UnlockFile(f_);
  EXPECT_EQ(QueryFileLock(f_), 0);
  EXPECT_EQ(child_locks(true), 3);
  LockFile(f_);  // the dead child's lock is gone
  EXPECT_EQ(QueryFileLock(f_), 1);
  UnlockFile(f_);
  UnlockFile(f_);  // unlocking a name not held is no fault
}

TEST_F(LocksTest, AnotherRunInTheSameProcessIsAnotherHolder) {
  f_.data.file_name = "JOB";
  LockFile(f_);
  Frame other;
  other.chain.DataPath = dir_;
  other.data.file_name = "JOB";
  EXPECT_EQ(QueryFileLock(other), 2);
  EXPECT_THROW(LockFile(other, /*timeout_ms=*/0), platform::ProgramError);
  f_.held_locks.ReleaseAll();
  EXPECT_NO_THROW(LockFile(other));
}

// A lock another process holds is waited for, and taken once it is freed;
// a plain file's name (with extension and directory) names its lock.
TEST_F(LocksTest, LockWaitsForAnotherHolder) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    Frame holder;
    holder.chain.DataPath = dir_;
    holder.data.file_name = "XQTRANS.DAT";
    try {
      LockFile(holder, 0);
    } catch (...) {
      ::_exit(1);
    }
    const char c = 'L';
    (void)!::write(ready[1], &c, 1);
    ::usleep(200 * 1000);
    ::_exit(0);  // dying frees the lock
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  f_.data.file_name = "C:\\DATA\\XQTRANS.DAT";
  EXPECT_EQ(QueryFileLock(f_), 2);
  EXPECT_THROW(LockFile(f_, 0), platform::ProgramError);
  EXPECT_NO_THROW(LockFile(f_, 5000));
  EXPECT_EQ(QueryFileLock(f_), 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(LocksTest, MakeFileNameUpperCasesBothNames) {
  f_.data.file_name = "*xqprntrs.dat";
  std::string second = "data\\job.idx";
  MakeFileName(f_, second);
  EXPECT_EQ(f_.data.file_name, "*XQPRNTRS.DAT");
  EXPECT_EQ(second, "DATA\\JOB.IDX");
}

TEST_F(LocksTest, FileExistsTakesTheNameAsItStands) {
  const std::string file = dir_ + "/GETINVFM.HLP";
  suite_testing::WriteFile(file, "help");
  EXPECT_EQ(FileExists(file), 0);
  EXPECT_EQ(FileExists(file + std::string(1, '\0')), 0);  // the old convention still works
  EXPECT_EQ(FileExists(dir_ + "/MISSING.HLP"), 2);
  EXPECT_EQ(FileExists(dir_), 5);  // a directory is not a file to read
  EXPECT_EQ(FileExists(file + std::string("\0X", 2)), 2);
  EXPECT_EQ(FileExists(""), 2);
  fs::create_directories(dir_ + "/IFF");
  suite_testing::WriteFile(dir_ + "/IFF/ACME.IFF", "x");
  EXPECT_EQ(FileExists(dir_ + "\\IFF\\ACME.IFF"), 0);
}

// The record set is locked as one: all its names, or none when one of them
// is held by another workstation past the time-out.
TEST_F(LocksTest, NetLockRecordSetLocksEveryLoggedNameOrNone) {
  f_.NetworkFlag = 1;
  for (const char* name : {"XQJOB", "JOB"}) {
    f_.data.file_name = std::string(1, static_cast<char>(std::strlen(name))) + name;
    LogLockName(f_);
  }
  const std::string lock_dir = platform::LockDirectory(dir_);
  platform::HeldLocks other;
  ASSERT_EQ(other.Lock(lock_dir, "JOB", 0), 0);
  EXPECT_EQ(NetLockRecordSet(f_, /*timeout_ticks=*/2), kRecordSetTimedOut);
  EXPECT_FALSE(f_.held_locks.Holds("XQJOB"));
  other.Unlock("JOB");

  EXPECT_EQ(NetLockRecordSet(f_), 0);
  EXPECT_EQ(other.Lock(lock_dir, "XQJOB", 0), 1);
  EXPECT_EQ(other.Lock(lock_dir, "JOB", 0), 1);
  NetReleaseRecordSet(f_);
  EXPECT_EQ(other.Lock(lock_dir, "XQJOB", 0), 0);
  EXPECT_EQ(other.Lock(lock_dir, "JOB", 0), 0);
}

}  // namespace
}  // namespace frame
