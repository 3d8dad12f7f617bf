/*
 * Exercises RandomFile on real files, with a fresh temporary directory and CLIENT.DAT path for
 * each test. The tests write records, read them back through the same handle, a reopened one or a
 * second one, and compare bytes, record counts and file size. Inner blocks close one handle before
 * the next opens, so the later checks see what the file holds and not what an object remembers.
 * Faults are compared by number through ErrorOf.
 */
#include "platform/files/random_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

#include "platform/program_error.h"
#include "platform/program_error_testing.h"
#include "testing/base/temp_dir.h"

namespace platform {
namespace {

using testing::ErrorOf;

class RandomFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    path_ = (dir_ / "CLIENT.DAT").string();
  }
  suite_testing::TempDir temp_;
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(RandomFileTest, RoundTripKeepsEveryByte) {
  // All 256 byte values, so that a text-mode translation or a stop at a zero byte would show.
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<char>(i);
  {
    RandomFile f(path_, 256, RandomFile::Mode::kCreate);
    f.WriteRecord(1, all);
    // Record 2 is skipped: record 3 starts at byte 512, which leaves bytes 256 to 511 as the gap
    // read back below.
    f.WriteRecord(3, std::string(256, '\xFF'));
    EXPECT_EQ(f.RecordCount(), 3);
    f.Sync();
  }
  RandomFile f(path_, 256, RandomFile::Mode::kReadOnly);
  std::string r;
  EXPECT_TRUE(f.ReadRecord(1, r));
  EXPECT_EQ(r, all);
  EXPECT_TRUE(f.ReadRecord(2, r));  // the gap reads as zeros
  EXPECT_EQ(r, std::string(256, '\0'));
  EXPECT_EQ(f.ReadRecord(3), std::string(256, '\xFF'));
  EXPECT_EQ(std::filesystem::file_size(path_), 3u * 256u);  // headerless
}

TEST_F(RandomFileTest, PastTheEndReadsZeros) {
  RandomFile f(path_, 10, RandomFile::Mode::kCreate);
  f.WriteRecord(1, "ABCDEFGHIJ");
  // Old content must be replaced even when no byte of the record exists.
  std::string r = "junk";
  EXPECT_FALSE(f.ReadRecord(2, r));
  EXPECT_EQ(r, std::string(10, '\0'));
  EXPECT_FALSE(f.ReadRecord(1000000, r));
  EXPECT_EQ(r, std::string(10, '\0'));
}

TEST_F(RandomFileTest, PartialLastRecordCountsAndPadsWithZeros) {
  // The temporary stream closes at the end of this statement, so all 13 bytes are in the file
  // before RandomFile opens it.
  std::ofstream(path_, std::ios::binary) << "ABCDEFGHIJKLM";  // one record and 3 bytes
  RandomFile f(path_, 10, RandomFile::Mode::kReadWrite);
  EXPECT_EQ(f.RecordCount(), 2);
  std::string r;
  EXPECT_FALSE(f.ReadRecord(2, r));
  EXPECT_EQ(r, std::string("KLM") + std::string(7, '\0'));
}

TEST_F(RandomFileTest, TruncateAndReplace) {
  {
    RandomFile f(path_, 4, RandomFile::Mode::kCreate);
    for (int n = 1; n <= 5; ++n) f.WriteRecord(n, "REC" + std::to_string(n));
    // Cuts the file from 20 bytes to 8.
    f.Truncate(2);
    EXPECT_EQ(f.RecordCount(), 2);
    EXPECT_EQ(f.ReadRecord(2), "REC2");
  }
  {
    RandomFile f(path_, 4, RandomFile::Mode::kCreate);  // kept
    EXPECT_EQ(f.RecordCount(), 2);
  }
  RandomFile f(path_, 4, RandomFile::Mode::kReplace);  // emptied
  EXPECT_EQ(f.RecordCount(), 0);
}

TEST_F(RandomFileTest, Errors) {
  // Needs the path to be missing still, so it comes before the handle below that creates the file.
  EXPECT_EQ(ErrorOf([&] { RandomFile f(path_, 10, RandomFile::Mode::kReadWrite); }), kErrorFileNotFound);
  EXPECT_EQ(ErrorOf([&] { RandomFile f((dir_ / "NO" / "X.DAT").string(), 10, RandomFile::Mode::kCreate); }),
            kErrorFileNotFound);
  EXPECT_EQ(ErrorOf([&] { RandomFile f(dir_.string(), 10, RandomFile::Mode::kReadOnly); }), kErrorPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { RandomFile f(path_, 0, RandomFile::Mode::kCreate); }), kErrorBadRecordLength);
  EXPECT_EQ(ErrorOf([&] { RandomFile f("", 10, RandomFile::Mode::kCreate); }), kErrorBadFileName);

  RandomFile f(path_, 10, RandomFile::Mode::kCreate);
  EXPECT_EQ(ErrorOf([&] { f.WriteRecord(0, std::string(10, 'x')); }), kErrorBadRecordNumber);
  EXPECT_EQ(ErrorOf([&] { f.ReadRecord(-1); }), kErrorBadRecordNumber);
  // For this n, (n - 1) x 10 does not fit in 64 bits; the number must be refused and not wrap to
  // another offset.
  EXPECT_EQ(ErrorOf([&] { f.ReadRecord(std::numeric_limits<std::int64_t>::max()); }), kErrorBadRecordNumber);
  EXPECT_EQ(ErrorOf([&] { f.Truncate(-1); }), kErrorBadRecordNumber);
  EXPECT_EQ(ErrorOf([&] { f.WriteRecord(1, "short"); }), kErrorBadRecordLength);
  EXPECT_EQ(ErrorOf([&] { f.WriteRecord(1, std::string(11, 'x')); }), kErrorBadRecordLength);
  EXPECT_EQ(f.RecordCount(), 0);  // nothing written by a refused record

  RandomFile ro(path_, 10, RandomFile::Mode::kReadOnly);
  EXPECT_NE(ErrorOf([&] { ro.WriteRecord(1, std::string(10, 'x')); }), 0);
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(ErrorOf([&] { f.ReadRecord(1); }), kErrorDeviceIo);
}

TEST_F(RandomFileTest, TwoHandlesSeeEachOthersWrites) {
  RandomFile a(path_, 3, RandomFile::Mode::kCreate);
  // kReadWrite does not create, so a has to be opened first.
  RandomFile b(path_, 3, RandomFile::Mode::kReadWrite);
  a.WriteRecord(2, "XYZ");
  EXPECT_EQ(b.ReadRecord(2), "XYZ");
  RandomFile moved = std::move(b);
  EXPECT_FALSE(b.IsOpen());
  EXPECT_EQ(moved.ReadRecord(2), "XYZ");
}

}  // namespace
}  // namespace platform
