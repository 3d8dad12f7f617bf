/*
 * Runs the copy routine on real files in a temporary directory and compares the bytes and counters
 * it gives back, then checks the helpers that build file names and screen figures against fixed
 * strings. The copy cases share one table, so a new situation needs just one more row giving
 * input, purge flag and expected result.
 */
#include "utilities/idxbuild/idxbuild_rebuild.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/base/files.h"
#include "testing/base/temp_dir.h"
#include "utilities/idxbuild/idxbuild_files.h"
#include "utilities/idxbuild/idxbuild_screens.h"

namespace utilities::idxbuild {
namespace {

using Tail = NewDataFile::Tail;

// Records of 4 bytes; "0" stands for an empty record.
std::string Data(const std::vector<std::string>& records) {
  std::string bytes;
  // Any text other than "0" goes in as it stands, so a live record has to be written with its full
  // four characters.
  for (const std::string& r : records) bytes += r == "0" ? std::string(4, '\0') : r;
  return bytes;
}

TEST(WriteNewDataFile, EmptyRecordsGoOnlyInAPurgeAndNoLiveByteIsLost) {
  const struct {
    std::string from;
    bool purge;
    std::string to;
    std::uint32_t dropped;
    Tail tail;
  } cases[] = {
      {Data({"AAAA", "0", "BBBB", "0"}), true, "AAAABBBB", 2, Tail::kWhole},
      {Data({"AAAA", "0", "BBBB"}), false, Data({"AAAA", "0", "BBBB"}), 0, Tail::kWhole},
      {"AAAAB", true, std::string("AAAAB\0\0\0", 8), 0, Tail::kCompleted},   // a live partial record
      {"AAAAB", false, std::string("AAAAB\0\0\0", 8), 0, Tail::kCompleted},
      {std::string("AAAA\0\0", 6), false, "AAAA", 0, Tail::kCut},           // a partial record of nothing
      {std::string("\0\0\0\0\0\0\0\0", 8), true, std::string(4, '\0'), 2, Tail::kWhole},  // one empty record stays
      {"", false, std::string(4, '\0'), 0, Tail::kWhole},
  };
  for (const auto& c : cases) {
    // A fresh directory for each case keeps N.DAT of one case from being seen by the next.
    suite_testing::TempDir dir;
    suite_testing::WriteFile(dir / "D.DAT", c.from);
    const NewDataFile result = WriteNewDataFile(dir / "D.DAT", dir / "N.DAT", 4, c.purge);
    EXPECT_EQ(suite_testing::ReadFile(dir / "N.DAT"), c.to) << c.from.size();
    EXPECT_EQ(result.dropped, c.dropped);
    EXPECT_EQ(result.tail, c.tail);
    // Holds for the made-up record too: eight zero bytes purged give two dropped records, yet
    // records is 1, matching the four bytes written.
    EXPECT_EQ(result.records, c.to.size() / 4);
    EXPECT_EQ(suite_testing::ReadFile(dir / "D.DAT"), c.from);  // the old file is not touched
  }
}

TEST(ReindexFileNames, IndexAndPreFileNamesFromTheDataFileName) {
  EXPECT_EQ(IndexFileNameOf("JOB.DAT"), "JOB.IDX");
  EXPECT_EQ(IndexFileNameOf("JOB"), "JOB.IDX");
  EXPECT_EQ(PreFileNameOf("JOB.DAT"), "JOB.PRE");
  // With no dot in the name the result is the bare "PRE", whereas the index name keeps the stem.
  EXPECT_EQ(PreFileNameOf("JOB"), "PRE");
  EXPECT_EQ(FiveDigitField(7), "    7");
  EXPECT_EQ(FiveDigitField(65535), "65535");
  // 1234567 is above the six-digit limit and shows as 999,999.
  EXPECT_EQ(FreeMemoryText(512, 1234567), "     512  999,999 ");
}

TEST(ReindexFileNames, TheWorkFilesOfTheCompanyAreKnownByName) {
  frame::Frame f;
  f.CompanyCode = "DEM";
  for (const char* name : {"KEY.DEM", "IDXSORT.DEM", "IDXSORTD.DEM", "QRXPURGE.DEM", "sort001.DEM", "sort1234.DEM"})
    EXPECT_TRUE(IsWorkFileName(f, name)) << name;
  // The refused names sit close to the accepted ones: another company's ending, two digits after
  // "sort" where three pass, a letter among the digits.
  for (const char* name : {"KEY.ABC", "JOB.DAT", "sort01.DEM", "sortX01.DEM", "IDXBUILD.LCK", "SORTKEY.DEM"})
    EXPECT_FALSE(IsWorkFileName(f, name)) << name;
}

}  // namespace
}  // namespace utilities::idxbuild
