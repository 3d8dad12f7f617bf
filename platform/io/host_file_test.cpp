/*
 * Runs the file layer against real files in a temporary directory. The first test passes the same
 * bad paths to several layers and expects equal error numbers; the second follows one File through
 * writing, reading, truncating and closing.
 */
#include "platform/io/host_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/random_file.h"
#include "platform/files/text_file.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"
#include "platform/index/index_writer.h"
#include "platform/index/key_slot.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"
#include "platform/program_error_testing.h"

namespace platform::io {
namespace {

using platform::testing::ErrorOf;

// The record files, the text files, the index writer and the plain file
// raise one number for one failure of the host.
TEST(HostFile, EveryLayerGivesOneFailureOneNumber) {
  suite_testing::TempDir dir;
  suite_testing::WriteFile(dir / "PLAIN", "x");
  const struct {
    const char* what;
    std::string path;
    int number;
  } cases[] = {
      {"missing file", dir / "NONE.DAT", kErrorFileNotFound},
      {"a file on the way", dir / "PLAIN/X.DAT", kErrorPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorOf([&] { File f(c.path, OpenMode::kRead); }), c.number);
    EXPECT_EQ(ErrorOf([&] { RandomFile f(c.path, 10, RandomFile::Mode::kReadOnly); }), c.number);
    EXPECT_EQ(ErrorOf([&] { TextReader r(c.path); }), c.number);
    index::RebuildRequest request;
    request.data_file = c.path;
    request.index_file = dir / "X.IDX";
    request.key_slots = index::SlotsFromFileSpec(index::MakeIndexFileSpec(10, {{{1, 4}}}), "X.DAT", "");
    request.work_dir = dir.path() + "/";
    EXPECT_EQ(ErrorOf([&] { index::RebuildIndex(request); }), c.number);
  }
  EXPECT_EQ(DosCode(ENOENT), kDosFileNotFound);
  EXPECT_EQ(DosCode(ENOTDIR), kDosPathNotFound);
}

TEST(HostFile, ReadsComeBackShortOnlyAtTheEnd) {
  suite_testing::TempDir dir;
  File f(dir / "F", OpenMode::kReplace);
  // Writing at offset 4 of an empty file leaves four zero bytes in front, so the size is 4 + 4 =
  // 8.
  f.WriteAt(4, "abcd");
  EXPECT_EQ(f.Size(), 8u);
  // From offset 2 only 6 of the 100 bytes exist: two zeros and "abcd". The explicit length keeps
  // the leading zeros in the expected string.
  EXPECT_EQ(f.ReadAt(2, 100), std::string("\0\0abcd", 6));
  EXPECT_EQ(f.ReadAt(8, 4), "");
  f.Truncate(5);
  EXPECT_EQ(f.ReadAt(0, 100).size(), 5u);
  f.Close();
  EXPECT_FALSE(f.is_open());
  // Close left the descriptor at -1, so pread fails with EBADF, which has no case in
  // FileErrorNumber and gets its default.
  EXPECT_EQ(ErrorOf([&] { f.ReadAt(0, 1); }), kErrorDeviceIo);
}

}  // namespace
}  // namespace platform::io
