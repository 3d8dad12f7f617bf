/*
 * Checks the DOS-style code FileExists gives for present, missing, malformed and unreadable names,
 * against real files in a temporary directory that is set up anew for each test.
 */
#include "platform/files/file_exists.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "testing/base/temp_dir.h"
#include <sys/stat.h>
#include <unistd.h>

#include "platform/io/file_errors.h"

namespace platform {
namespace {

using io::kDosAccessDenied;
using io::kDosFileNotFound;
using io::kDosOk;
using io::kDosPathNotFound;

class FileExistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "JOB.DAT") << "x";
  }
  void TearDown() override {
    // Gives back the rights that the unreadable-file test takes away, before the tree is removed.
    std::filesystem::permissions(dir_ / "JOB.DAT", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(std::string_view name) const { return (dir_ / std::string(name)).string(); }
  suite_testing::TempDir temp_;
  std::filesystem::path dir_;
};

TEST_F(FileExistsTest, Codes) {
  EXPECT_EQ(FileExists(Path("JOB.DAT")), kDosOk);
  EXPECT_EQ(FileExists(Path("NONE.DAT")), kDosFileNotFound);
  // The host reports a missing directory just like a missing file, so this is 2 and not 3.
  EXPECT_EQ(FileExists(Path("NODIR/JOB.DAT")), kDosFileNotFound);
  EXPECT_EQ(FileExists(Path("JOB.DAT/X")), kDosPathNotFound);  // a file on the way
  EXPECT_EQ(FileExists(dir_.string()), kDosAccessDenied);      // a directory is no file
  EXPECT_EQ(FileExists(""), kDosFileNotFound);
  // JOB.DAT exists, but the NUL makes BadFileName true and the answer comes before the host is
  // asked.
  EXPECT_EQ(FileExists(Path("JOB.DAT") + std::string(1, '\0')), kDosFileNotFound);
}

TEST_F(FileExistsTest, BackslashNames) {
  std::string dos = Path("JOB.DAT");
  // Every separator is turned, those of the temporary directory too, so HostPath must turn them
  // all back to reach the file.
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(FileExists(dos), kDosOk);
}

TEST_F(FileExistsTest, UnreadableFileIsAccessDenied) {
  // Permission bits do not stop root, so the open would succeed and the expected code never come.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ::chmod(Path("JOB.DAT").c_str(), 0);
  EXPECT_EQ(FileExists(Path("JOB.DAT")), kDosAccessDenied);
}

}  // namespace
}  // namespace platform
