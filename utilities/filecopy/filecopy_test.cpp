// FILECOPY: the copy into place, the checks of the entries, its screens and
// the program's runs, a kill in the middle of one included.
#include "utilities/filecopy/filecopy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "frame/console_helpers.h"
#include "platform/console/headless_backend.h"
#include "platform/program_error.h"
#include "testing/base/files.h"
#include "testing/headless_run.h"
#include "testing/screen_text.h"
#include "testing/started_chain.h"
#include "testing/base/temp_dir.h"
#include "utilities/filecopy/filecopy_copy.h"

namespace utilities::filecopy {
namespace {

namespace fs = std::filesystem;
using suite_testing::ReadFile;
using suite_testing::TempDir;
using suite_testing::WriteFile;

// The same seed gives the same bytes on each run, so a failing case can be repeated. Only the low
// byte of each generated number is kept.
std::string Bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// A directory is iterated in no fixed order, so the names are sorted to be compared with a literal
// list.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CopyReplacing, TheDestinationBecomesTheSourceWhole) {
  // The sizes lie around the chunk borders: nothing, one byte, one short of a chunk, a full one,
  // one over, and three full chunks with a tail of 5 bytes.
  const std::int64_t sizes[] = {0, 1, kChunkBytes - 1, kChunkBytes, kChunkBytes + 1, 3 * kChunkBytes + 5};
  for (const CopyWay way : {CopyWay::kHost, CopyWay::kChunked}) {
    for (const std::int64_t size : sizes) {
      TempDir dir;
      // The size is also the seed, so both ways of copying get the same contents for a given size.
      const std::string source = Bytes(static_cast<std::size_t>(size), static_cast<unsigned>(size));
      WriteFile(dir / "SRC.DAT", source);
      WriteFile(dir / "DST.DAT", std::string(5 * kChunkBytes, 'x'));  // longer: no old tail may stay
      const CopyOutcome out = CopyReplacing(dir / "SRC.DAT", dir / "DST.DAT", way);
      EXPECT_EQ(out.error, 0) << size;
      EXPECT_EQ(out.size, size);
      // The contents are compared inside EXPECT_TRUE so that a failure prints the size and the
      // way, not the bytes of both files.
      EXPECT_TRUE(ReadFile(dir / "DST.DAT") == source) << size << (way == CopyWay::kHost ? " host" : " chunks");
      // The full listing also proves that no temporary file stays beside the two.
      EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"DST.DAT", "SRC.DAT"}));
    }
  }
}

TEST(CopyReplacing, AFailedCopyLeavesTheDestinationAsItWas) {
  TempDir dir;
  WriteFile(dir / "DST.DAT", "old contents");
  EXPECT_NE(CopyReplacing(dir / "MISSING.DAT", dir / "DST.DAT", CopyWay::kHost).error, 0);
  // Here the source and the directory of the destination are both missing, so only some error is
  // required, not a certain one.
  EXPECT_NE(CopyReplacing(dir / "MISSING.DAT", dir / "NOWHERE/DST.DAT", CopyWay::kChunked).error, 0);
  EXPECT_EQ(ReadFile(dir / "DST.DAT"), "old contents");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"DST.DAT"});
}

// A frame on a headless console over a data directory of its own.
class CopyTest : public ::testing::Test {
 protected:
  // Builds the frame by hand, without RunProgram, so that a test can call one step and then look
  // at the screen and the state. The data directory lies below the temporary one, which leaves
  // room for files outside it, such as OUTSIDE.DAT.
  CopyTest() {
    data_ = work_ / "data";
    fs::create_directory(data_);
    platform::HeadlessOptions options;
    // Throwing takes the place of ending the process, which would end the whole test binary with
    // it.
    options.exit_process = [](int) { throw std::logic_error("key script spent"); };
    console_ = std::make_unique<platform::Console>(std::make_unique<platform::HeadlessBackend>("", options));
    s_.frame.console = console_.get();
    s_.frame.chain = suite_testing::StartedChain(data_ + "/");
    frame::ApplySuiteConfig(s_.frame);
  }
  void List(const std::string& text) { WriteFile(data_ + "/QRXCOPY.DEM", text); }
  std::string Shown(int row, int col, int length) { return console_->TextAt(row, col, length); }
  // Returns the number of the ProgramError the step throws, or 0 when it returns normally. Other
  // exceptions pass through and fail the test.
  int ErrorOf(void (*step)(CopyState&)) {
    try {
      step(s_);
    } catch (const platform::ProgramError& e) {
      return e.number();
    }
    return 0;
  }

  // Members are destroyed in reverse order: s_ goes before console_, to which its frame holds a
  // plain pointer, and the temporary directory goes last.
  TempDir work_;
  std::string data_;
  std::unique_ptr<platform::Console> console_;
  CopyState s_;
};

// 100 + 12228 + 0 gives the 12328 characters; the empty file still counts as one of the 3 files.
// The start columns follow from centring on 80 columns: the total line is 34 long, and (80 - 34) /
// 2 = 23.
TEST_F(CopyTest, TheTotalsShowTheNumberOfFilesAndOfCharactersCentred) {
  WriteFile(data_ + "/A.DAT", std::string(100, 'a'));
  WriteFile(data_ + "/B.DAT", std::string(12228, 'b'));
  WriteFile(data_ + "/C.DAT", "");
  List("\"A.DAT\",\"A.BAK\",10\r\n\"B.DAT\",\"B.BAK\",12\r\n\"C.DAT\",\"C.BAK\",77\r\n");
  CountFilesToCopy(s_);
  EXPECT_EQ(Shown(9, 28, 23), "ZANTO COPY UTILITY V2.0");
  EXPECT_EQ(Shown(11, 25, 30), "NUMBER OF FILES TO COPY =    3");
  EXPECT_EQ(Shown(13, 23, 34), "TOTAL NUMBER OF CHARACTERS = 12328");
  // 77 is the record length of the third entry, the last one in the list.
  EXPECT_EQ(s_.frame.chain.SortRecordLength, 77);
}

// With a single digit the total line is 30 long instead of 34, so it starts at column 25 and not
// at 23.
TEST_F(CopyTest, AnEmptyListShowsNoFilesAndNoCharacters) {
  List("");
  CountFilesToCopy(s_);
  EXPECT_EQ(Shown(11, 25, 30), "NUMBER OF FILES TO COPY =    0");
  EXPECT_EQ(Shown(13, 25, 30), "TOTAL NUMBER OF CHARACTERS = 0");
}

// The bar has 50 cells from column 16 on. Fractions are dropped: 100 of 400 is 25% and 12.5 cells,
// shown as 12; 399 of 400 is 99.75% and 49.875 cells, shown as 99% and 49. The share to do is 100
// less the share shown as copied, so it reads 1% there.
TEST_F(CopyTest, TheProgressBarShowsTheShareCopiedBeforeEachFile) {
  const std::string shade(1, '\xb1');
  struct Case {
    double copied, total;
    const char* to_do;
    const char* done;
    int filled;
  };
  const Case cases[] = {{0, 400, "100% TO DO  ", "  0% COPIED ", 0},
                        {100, 400, " 75% TO DO  ", " 25% COPIED ", 12},
                        {399, 400, "  1% TO DO  ", " 99% COPIED ", 49}};
  for (const Case& c : cases) {
    s_.copied = c.copied;
    s_.total = c.total;
    CopyProgressBar(s_);
    EXPECT_EQ(Shown(22, 1, 12), c.to_do);
    EXPECT_EQ(Shown(23, 1, 12), c.done);
    // The two rows complement each other: the upper one is blank where copying is done and shaded
    // where it is still to do, the lower one is shaded for the part done.
    std::string row22 = std::string(static_cast<std::size_t>(c.filled), ' '), row23;
    for (int i = c.filled; i < 50; ++i) row22 += shade;
    for (int i = 0; i < c.filled; ++i) row23 += shade;
    EXPECT_EQ(Shown(22, 16, 50), row22) << c.copied;
    EXPECT_EQ(Shown(23, 16, c.filled), row23) << c.copied;
    // This is the last cell of the bar. With at most 49 cells filled it belongs to the part to do
    // in each case.
    EXPECT_EQ(console_->At(22, 16 + 49).attr, platform::MakeAttr(0, 7));
  }
  // The bar of the last case is cleared first, so that a blank row can only mean that the next
  // call drew nothing. A total of 0 gives no share to divide out.
  console_->Clear(platform::MakeAttr(7, 0));
  s_.copied = s_.total = 0;
  CopyProgressBar(s_);
  EXPECT_EQ(Shown(22, 1, 66), std::string(66, ' '));
}

// LINK.DAT, SAME.DAT and SUB all look like plain names, so the name rule alone would let them
// pass. Refusing them takes a look at the files themselves: a link, a second name of the same
// file, and a directory.
TEST_F(CopyTest, EntriesThatAreNotPlainFilesOfTheDataDirectoryAreRefused) {
  WriteFile(data_ + "/A.DAT", "a");
  WriteFile(work_ / "OUTSIDE.DAT", "secret");
  fs::create_symlink(work_ / "OUTSIDE.DAT", data_ + "/LINK.DAT");
  fs::create_hard_link(data_ + "/A.DAT", data_ + "/SAME.DAT");
  fs::create_directory(data_ + "/SUB");
  struct Case {
    CopyEntry entry;
    int number;
  };
  const Case cases[] = {
      {{"A.DAT", "B.DAT", 1}, 0},
      {{"../OUTSIDE.DAT", "B.DAT", 1}, kErrorRefusedName},
      {{"A.DAT", "../B.DAT", 1}, kErrorRefusedName},
      {{"A.DAT", "SUB", 1}, kErrorRefusedName},
      {{"SUB", "B.DAT", 1}, kErrorRefusedName},
      {{"LINK.DAT", "B.DAT", 1}, kErrorRefusedName},  // leads out of the data directory
      {{"A.DAT", "A.DAT", 1}, kErrorRefusedName},
      {{"A.DAT", "SAME.DAT", 1}, kErrorRefusedName},  // the same file under another name
      {{"MISSING.DAT", "B.DAT", 1}, kErrorSourceMissing},
  };
  for (const Case& c : cases) {
    // The last argument is the entry's number, counted from 1, which the refusal message names.
    const Refusal r = CheckCopyEntry(s_.frame, c.entry, 2);
    EXPECT_EQ(r.number, c.number) << c.entry.source << " -> " << c.entry.destination;
    EXPECT_EQ(r.message.empty(), c.number == 0) << r.message;
    EXPECT_LE(r.message.size(), 78u) << r.message;
  }
}

// The first entry is valid and its source exists. That B.DAT is still missing afterwards shows
// that the whole list is checked before the first copy starts.
TEST_F(CopyTest, ABadEntryAnywhereStopsTheRunBeforeAnythingIsCopied) {
  WriteFile(data_ + "/A.DAT", "a");
  List("A.DAT,B.DAT,1\r\nA.DAT,../B.DAT,1\r\n");
  EXPECT_EQ(ErrorOf(CopyFiles), kErrorRefusedName);
  EXPECT_EQ(s_.refusal, "Entry 2: \"../B.DAT\" is not a plain file name of the data directory.");
  EXPECT_FALSE(fs::exists(data_ + "/B.DAT"));
}

// ---- The program.

frame::ChainArea CopyChain(const std::string& data) {
  // RunStatus starts as 7, neither 0 nor 1, so either result found after a run must have been
  // written by the program.
  frame::ChainArea c = suite_testing::StartedChain(data + "/");
  c.NextProgram = "FATALERR";
  c.RunStatus = 7;
  return c;
}

TEST(FileCopyProgram, CopiesTheListAndSwitchesToNextProgramWithRunStatus0) {
  TempDir work;
  const std::string data = work / "data";
  fs::create_directory(data);
  // One destination exists and is longer than its source, 40000 bytes against 30000; the other,
  // JOB.BAK, does not exist yet. The run thus covers both replacing and creating.
  WriteFile(data + "/CLIENT.DAT", Bytes(30000, 1));
  WriteFile(data + "/CLIENT.BAK", std::string(40000, 'o'));
  WriteFile(data + "/JOB.DAT", Bytes(500, 2));
  WriteFile(data + "/QRXCOPY.DEM", "\"CLIENT.DAT\",\"CLIENT.BAK\",302\r\n\"JOB.DAT\",\"JOB.BAK\",292\r\n");
  const auto run = suite_testing::RunHeadless("filecopy", work.path(), CopyChain(data), "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.chain.RunStatus, 0);
  EXPECT_EQ(run.chain.NextProgram, "FATALERR");
  EXPECT_TRUE(ReadFile(data + "/CLIENT.BAK") == ReadFile(data + "/CLIENT.DAT"));
  EXPECT_TRUE(ReadFile(data + "/JOB.BAK") == ReadFile(data + "/JOB.DAT"));
  // ASSERT stops the test here, because front() on an empty list of screens is undefined.
  ASSERT_FALSE(run.screens.empty());
  // The rows in text count from 0: text[14] is row 15, and text[8] is the row 9 on which the
  // fixture's tests find the title.
  EXPECT_EQ(suite_testing::TextAt(run.screens.front().text[14], 27, 25), "COPY OPERATION COMPLETED.");
  EXPECT_EQ(suite_testing::TextAt(run.screens.front().text[8], 28, 23), "ZANTO COPY UTILITY V2.0");
}

TEST(FileCopyProgram, ARefusedListIsReportedAndEndsWithRunStatus1) {
  TempDir work;
  const std::string data = work / "data";
  fs::create_directory(data);
  WriteFile(data + "/A.DAT", "a");
  WriteFile(data + "/QRXCOPY.DEM", "A.DAT,A.DAT,1\r\n");
  const auto run = suite_testing::RunHeadless("filecopy", work.path(), CopyChain(data), "x");
  EXPECT_EQ(run.chain.RunStatus, 1);
  // A refusal still leads to NextProgram; the caller learns of it from RunStatus 1.
  EXPECT_EQ(run.chain.NextProgram, "FATALERR");
  EXPECT_TRUE(run.Shown("Entry 1: \"A.DAT\" would be copied onto itself."));
  EXPECT_TRUE(run.Shown("Error number:     64"));
  EXPECT_EQ(ReadFile(data + "/A.DAT"), "a");
}

// Killed at any moment, the destination is as it was or the whole copy, and
// nothing else is left in the data directory.
TEST(FileCopyProgram, AKillAtAnyMomentLeavesTheDestinationAsBeforeOrComplete) {
  TempDir work;
  const std::string data = work / "data";
  fs::create_directory(data);
  // The old and new contents differ in size, 1 MiB against 64 MiB, so a file cut short or mixed
  // from both matches neither.
  const std::string source = Bytes(64 << 20, 3), before = std::string(1 << 20, 'o');
  WriteFile(data + "/BIG.DAT", source);
  WriteFile(data + "/QRXCOPY.DEM", "BIG.DAT,BIG.BAK,1\r\n");
  WriteFile(work / "PCCOPY", "");  // the chunked copy: the slower one
  // A whole run first, to spread the kills over the time a copy takes here.
  suite_testing::HeadlessOptions whole;
  whole.cwd = work.path();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(suite_testing::RunHeadless("filecopy", work.path(), CopyChain(data), "", whole).exit_status, 0);
  const auto run_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  int old_seen = 0;
  for (int eighth = 1; eighth <= 7; ++eighth) {
    // The old contents are put back each round; otherwise a copy finished in an earlier round
    // would pass for the result of this one.
    WriteFile(data + "/BIG.BAK", before);
    suite_testing::HeadlessOptions options;
    // If the whole run took 800 ms, the limits are 100, 200 and so on to 700 ms. A run under 8 ms
    // would give 0 for the first, which max raises to 1.
    options.timeout_ms = std::max(1, static_cast<int>(run_ms.count() * eighth / 8));
    options.cwd = work.path();
    // The result is not looked at, since the run may be killed or may finish in time; only the
    // destination file counts.
    suite_testing::RunHeadless("filecopy", work.path(), CopyChain(data), "", options);
    const std::string after = ReadFile(data + "/BIG.BAK");
    const bool old_one = after == before;
    EXPECT_TRUE(old_one || after == source) << options.timeout_ms << " ms: " << after.size() << " bytes";
    old_seen += old_one;
  }
  EXPECT_GT(old_seen, 0);  // some kills came before the copy was complete
  // A new file killed in the moment before its rename is gone after the
  // next copy to that destination; nothing else is ever left.
  ASSERT_EQ(suite_testing::RunHeadless("filecopy", work.path(), CopyChain(data), "", whole).exit_status, 0);
  // PCCOPY is not in the list because it lies in the working directory, one level above the data
  // directory.
  EXPECT_EQ(FilesIn(data), (std::vector<std::string>{"BIG.BAK", "BIG.DAT", "QRXCOPY.DEM"}));
}

}  // namespace
}  // namespace utilities::filecopy
