/*
 * Runs deletes and renames on real files in a temporary directory and checks both the returned
 * code and what is left on disk.
 */
#include "platform/files/file_ops.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "testing/base/temp_dir.h"
#include <unistd.h>

#include "platform/io/file_errors.h"
#include "platform/files/text_file.h"

namespace platform {
namespace {

using io::kDosAccessDenied;
using io::kDosFileNotFound;
using io::kDosOk;

class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(std::string_view name) const { return (dir_ / std::string(name)).string(); }
  suite_testing::TempDir temp_;
  std::filesystem::path dir_;
};

TEST_F(FileOpsTest, Delete) {
  std::ofstream(Path("REPORT.ABC")) << "x";
  EXPECT_EQ(DeleteFile(Path("REPORT.ABC")), kDosOk);
  EXPECT_FALSE(std::filesystem::exists(Path("REPORT.ABC")));
  // The first call removed the file, so the same name is now not found.
  EXPECT_EQ(DeleteFile(Path("REPORT.ABC")), kDosFileNotFound);
  // The directory is empty by now, so a plain host remove could succeed; the refusal shows that
  // directories are checked for.
  EXPECT_EQ(DeleteFile(dir_.string()), kDosAccessDenied);
  EXPECT_EQ(DeleteFile(""), kDosFileNotFound);
}

TEST_F(FileOpsTest, RenameReplaces) {
  std::ofstream(Path("NEW")) << "new";
  std::ofstream(Path("OLD")) << "old";
  EXPECT_EQ(RenameReplacing(Path("NEW"), Path("OLD")), kDosOk);
  EXPECT_EQ(ReadWholeFile(Path("OLD")), "new");
  EXPECT_FALSE(std::filesystem::exists(Path("NEW")));
  EXPECT_EQ(RenameReplacing(Path("NEW"), Path("OLD")), kDosFileNotFound);
  // The source exists here. It is the missing target directory that gives 2, as the host reports
  // both alike.
  EXPECT_EQ(RenameReplacing(Path("OLD"), Path("NODIR/OLD")), kDosFileNotFound);
  // Neither failed rename may have touched the file put in place by the first one.
  EXPECT_EQ(ReadWholeFile(Path("OLD")), "new");
}

}  // namespace
}  // namespace platform
