/*
 * Checks the line rules of TextReader and the write modes of TextWriter on one file in a temporary
 * directory. Put writes raw bytes without the code under test, and Lines reads them back through
 * TextReader, so each side can be checked alone. The atomic tests also count directory entries,
 * which shows whether a temporary file is present or was left behind.
 */
#include "platform/files/text_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/program_error.h"
#include "platform/program_error_testing.h"
#include "testing/base/temp_dir.h"

namespace platform {
namespace {

using testing::ErrorOf;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    path_ = (dir_ / "REPORT.ABC").string();
  }
  // Replaces earlier content, and the stream closes within the statement, so the bytes can be read
  // at once.
  void Put(std::string_view bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::vector<std::string> Lines() {
    TextReader r(path_);
    std::vector<std::string> lines;
    std::string line;
    while (r.ReadLine(line)) lines.push_back(line);
    return lines;
  }
  int EntriesInDir() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++n;
    return n;
  }
  suite_testing::TempDir temp_;
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(TextFileTest, CrLfRoundTripKeepsBytes) {
  // The length is given because the line starts with a zero byte, which would otherwise end the
  // literal.
  const std::vector<std::string> lines = {"FIRST LINE", "", std::string("\0\xFF\x0C" "x", 4), "  trailing  "};
  {
    TextWriter w(path_, TextWriter::Mode::kTruncate);
    for (const auto& l : lines) w.WriteLine(l);
    w.Commit();
  }
  // 34 bytes: 12 for the first line, 2 for the empty one, 6 for the four raw bytes and 14 for the
  // last, each with its CR LF.
  EXPECT_EQ(ReadWholeFile(path_), std::string("FIRST LINE\r\n\r\n\0\xFF\x0Cx\r\n  trailing  \r\n", 34));
  EXPECT_EQ(Lines(), lines);
}

TEST_F(TextFileTest, ReaderLineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } const cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},          // bare LF
      {"A\r\nB", {"A", "B"}},          // last line without an end
      {"A\rB\r\n", {"A\rB"}},          // a lone CR is data
      {"\r\n\r\n", {"", ""}},
      {"", {}},
      {"A\x1A", {"A\x1A"}},            // end-of-file mark kept as data
  };
  for (const Case& c : cases) {
    Put(c.bytes);
    EXPECT_EQ(Lines(), c.lines) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(TextFileTest, AppendAddsToTheEnd) {
  Put("OLD\r\n");
  TextWriter w(path_, TextWriter::Mode::kAppend);
  w.WriteLine("NEW");
  // The writer is still alive when the file is read, and its 5 bytes stay in the buffer until this
  // call.
  w.Close();
  EXPECT_EQ(ReadWholeFile(path_), "OLD\r\nNEW\r\n");
}

TEST_F(TextFileTest, AtomicReplaceShowsOldUntilCommit) {
  Put("OLD\r\n");
  {
    TextWriter w(path_, TextWriter::Mode::kAtomicReplace);
    w.WriteLine("NEW");
    // The target must still be the old file while the writer is open.
    EXPECT_EQ(ReadWholeFile(path_), "OLD\r\n");
    EXPECT_EQ(EntriesInDir(), 2);  // the temporary beside the target
    w.Commit();
  }
  EXPECT_EQ(ReadWholeFile(path_), "NEW\r\n");
  EXPECT_EQ(EntriesInDir(), 1);
}

TEST_F(TextFileTest, AtomicReplaceWithoutCommitLeavesTheOldFile) {
  Put("OLD\r\n");
  {
    TextWriter w(path_, TextWriter::Mode::kAtomicReplace);
    // Goes out of scope without Commit, so the destructor has to remove the temporary file.
    w.WriteLine("HALF");
  }
  EXPECT_EQ(ReadWholeFile(path_), "OLD\r\n");
  EXPECT_EQ(EntriesInDir(), 1);
}

TEST_F(TextFileTest, AtomicReplaceKeepsTheFileMode) {
  Put("OLD");
  // The new content arrives in a different file, so the mode survives only if it is carried over
  // to the temporary one.
  std::filesystem::permissions(path_, std::filesystem::perms(0640));
  ReplaceFileAtomically(path_, "NEW");
  EXPECT_EQ(ReadWholeFile(path_), "NEW");
  EXPECT_EQ(std::filesystem::status(path_).permissions(), std::filesystem::perms(0640));
}

TEST_F(TextFileTest, Errors) {
  // Nothing has called Put in this test, so the path does not exist.
  EXPECT_EQ(ErrorOf([&] { TextReader r(path_); }), kErrorFileNotFound);
  EXPECT_EQ(ErrorOf([&] { TextReader r(dir_.string()); }), kErrorPermissionDenied);
  EXPECT_EQ(ErrorOf([&] { TextWriter w((dir_ / "NO" / "X").string(), TextWriter::Mode::kTruncate); }),
            kErrorFileNotFound);
  EXPECT_EQ(ErrorOf([&] { TextWriter w((dir_ / "NO" / "X").string(), TextWriter::Mode::kAtomicReplace); }),
            kErrorFileNotFound);
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile(""); }), kErrorBadFileName);
  TextWriter closed;
  EXPECT_EQ(ErrorOf([&] { closed.WriteLine("x"); }), kErrorDeviceIo);
}

}  // namespace
}  // namespace platform
