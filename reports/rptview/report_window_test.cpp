// The report window reader: line cleaning, the window's moves over real
// files, and the line marks that let it read back without the first byte.
#include "reports/rptview/report_window.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "reports/rptview/report_window_testing.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace reports {
namespace {

using suite_testing::TempDir;
using suite_testing::WriteFile;

using testing::NumberedReport;

std::string LineText(int n) { return testing::NumberedLine(n); }

// The cut-out as the rule says it: while the text holds the code, the
// leftmost occurrence goes.
std::string CutLeftmostRepeatedly(std::string text, const std::string& code) {
  for (std::size_t at = text.find(code); !code.empty() && at != std::string::npos; at = text.find(code))
    text.erase(at, code.size());
  return text;
}

TEST(CleanReportLine, ControlCharactersAndPrinterCodesGo) {
  const PrinterCodes codes{"\x1b" "F", "\x1b(s12H", "\x1b(s10H"};
  struct Case {
    std::string raw, shown;
  } cases[] = {
      {"A\tB\x0c" "C\r", "ABC"},                                       // tab, form feed, carriage return
      {std::string("\x00\x07\x0b\x1c\x1d\x1e\x1f" "X", 8), "X"},       // the rest of the strip set
      {"\x08" "B\x1b" "E", "\x08" "B\x1b" "E"},                        // backspace and escape stay
      {"\x1b(s12H", ""},                                               // a line of printer codes only
      {"\x1b(s10H\x1b" "F", ""},                                       // the report's last line
      {"NAME\x1b(s12HCODE\x1b(s12H", "NAMECODE"},                      // inside a line, twice
      {"\x1b(s1\x1b(s12H" "2H", ""},                                   // a cut that joins a new one
      {"\x1b\t(s12H", ""},                                             // matched after the strip
  };
  for (const Case& c : cases) EXPECT_EQ(CleanReportLine(c.raw, codes), c.shown) << c.raw;
}

TEST(CleanReportLine, CodesAreCutInTheirOrderAndEmptyOnesDoNothing) {
  // Form-feed codes first: "ACB" holds no "AB" until the page-start code
  // "C" has gone, and the report-end code "AB" comes after it.
  EXPECT_EQ(CleanReportLine("ACB", {"AB", "C", ""}), "AB");
  EXPECT_EQ(CleanReportLine("ACB", {"", "C", "AB"}), "");
  EXPECT_EQ(CleanReportLine("ABC", {"", "", ""}), "ABC");
  // A code holding a strip-set character is never found.
  EXPECT_EQ(CleanReportLine("\x1b\x0c" "X", {"\x1b\x0c", "", ""}), "\x1bX");
}

TEST(CutPrinterCode, AgreesWithCuttingTheLeftmostOccurrenceAgainAndAgain) {
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text, code;
    const int length = static_cast<int>(random() % 24), code_length = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + random() % 2));
    for (int i = 0; i < code_length; ++i) code.push_back(static_cast<char>('a' + random() % 2));
    std::string cut = text;
    CutPrinterCode(cut, code);
    ASSERT_EQ(cut, CutLeftmostRepeatedly(text, code)) << text << " / " << code;
  }
}

TEST(StripChars, KeepsTheOrderAndReturnsTheNewLength) {
  std::string text = "a\tb\tc";
  EXPECT_EQ(StripChars(text, "\t"), 3);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(StripChars(text, ""), 3);
  std::string empty;
  EXPECT_EQ(StripChars(empty, kStripSet), 0);
}

TEST(LineMarks, StayBoundedAndFindTheMarkBeforeALine) {
  LineMarks marks;
  const std::int64_t lines = LineMarks::kFirstStride * LineMarks::kMaxMarks * 4 - 1;
  for (std::int64_t n = 1; n <= lines; ++n) marks.Note(n, n * 10);
  EXPECT_LE(marks.size(), LineMarks::kMaxMarks);
  EXPECT_EQ(marks.stride(), LineMarks::kFirstStride * 4);
  for (const std::int64_t line : {std::int64_t{1}, std::int64_t{2}, marks.stride(), marks.stride() + 1, lines}) {
    const LineMark m = marks.AtOrBefore(line);
    EXPECT_LE(m.line, line);
    EXPECT_GT(m.line + marks.stride(), line);
    EXPECT_EQ(m.pos, m.line * 10) << line;
  }
  // A line out of order adds nothing.
  LineMarks gap;
  gap.Note(1, 0);
  gap.Note(1 + LineMarks::kFirstStride, 99);
  EXPECT_EQ(gap.AtOrBefore(1 + LineMarks::kFirstStride).line, 1);
}

class WindowOverFile : public ::testing::Test {
 protected:
  void Open(const std::string& bytes) {
    WriteFile(dir_ / "REPORT.DEM", bytes);
    w_.reading_notice = [this] { ++notices_; };
    ASSERT_TRUE(OpenReportFile(w_, dir_ / "REPORT.DEM"));
    ReadReportWindow(w_);
  }
  // The window holds file lines firstLineNo.. in order.
  void ExpectWindowFromLine(std::int64_t first, int count) {
    EXPECT_EQ(w_.firstLineNo, first);
    ASSERT_EQ(w_.lineCount(), count);
    for (int i = 1; i <= count; ++i) ASSERT_EQ(w_.Line(i), LineText(static_cast<int>(first) + i - 1)) << i;
  }

  TempDir dir_;
  ReportWindow w_;
  int notices_ = 0;
};

TEST_F(WindowOverFile, AReportOfAtMost161LinesIsReadOnce) {
  for (const int lines : {1, 160, 161}) {
    Open(NumberedReport(lines));
    EXPECT_TRUE(w_.wholeFile) << lines;
    EXPECT_TRUE(w_.atFileStart && w_.atFileEnd);
    ExpectWindowFromLine(1, lines);
    notices_ = 0;
    ReadLastWindow(w_, 23);
    EXPECT_EQ(w_.top, std::max(lines - 22, 1));
    ReadReportWindow(w_);
    EXPECT_EQ(w_.top, 1);
    ExpectWindowFromLine(1, lines);
    EXPECT_EQ(notices_, 0);  // neither key read the file again
  }
  Open(NumberedReport(162));
  EXPECT_FALSE(w_.wholeFile);
  EXPECT_FALSE(w_.atFileEnd);
  ExpectWindowFromLine(1, 161);
}

TEST_F(WindowOverFile, ForwardReadsMoveEightyLinesAndTheTopWithThem) {
  Open(NumberedReport(300));
  w_.top = 150;
  ASSERT_TRUE(ReadNextLines(w_));
  ExpectWindowFromLine(81, 161);
  EXPECT_EQ(w_.top, 70);
  EXPECT_FALSE(w_.atFileStart);
  EXPECT_FALSE(w_.atFileEnd);
  // 59 lines are left: the window still holds 161, and now ends the file.
  ASSERT_TRUE(ReadNextLines(w_));
  ExpectWindowFromLine(140, 161);
  EXPECT_TRUE(w_.atFileEnd);
  // Nothing more: the window stays, the top stays where the viewer put it.
  w_.top = 150;
  EXPECT_FALSE(ReadNextLines(w_));
  ExpectWindowFromLine(140, 161);
  EXPECT_EQ(w_.top, 150);
}

TEST_F(WindowOverFile, AForwardReadThatEndsAtTheLastLineMarksTheEnd) {
  Open(NumberedReport(241));
  ASSERT_TRUE(ReadNextLines(w_));
  ExpectWindowFromLine(81, 161);
  EXPECT_TRUE(w_.atFileEnd);
}

TEST_F(WindowOverFile, MovingBackRefillsFromAboutEightyLinesBefore) {
  // The last window of a file of F + 160 lines starts at line F.
  struct Case {
    int first_line, refilled_from;
    bool at_start;
  } cases[] = {{500, 419, false}, {501, 421, false}, {60, 1, true}};
  for (const Case& c : cases) {
    Open(NumberedReport(c.first_line + 160));
    ReadLastWindow(w_, 23);
    ExpectWindowFromLine(c.first_line, 161);
    EXPECT_EQ(w_.top, 139);
    EXPECT_TRUE(w_.atFileEnd);
    w_.top = -3;  // the viewer moved the page top above the window
    ReadPreviousLines(w_);
    ExpectWindowFromLine(c.refilled_from, 161);
    EXPECT_EQ(w_.atFileStart, c.at_start) << c.first_line;
    // The same file line stays at the top of the page.
    EXPECT_EQ(w_.firstLineNo + w_.top - 1, std::max<std::int64_t>(c.first_line - 4, 1)) << c.first_line;
    EXPECT_FALSE(w_.atFileEnd);
  }
}

TEST_F(WindowOverFile, ALongReportPagesBackAndToItsEndWithTheRightLines) {
  // Enough lines that the marks thin out (4096 marks at the first stride).
  const int lines = 150000;
  Open(NumberedReport(lines));
  ReadLastWindow(w_, 23);
  EXPECT_EQ(w_.totalLines, lines);
  ExpectWindowFromLine(lines - 160, 161);
  for (int step = 0; step < 3; ++step) {
    w_.top = 0;
    ReadPreviousLines(w_);
  }
  const std::int64_t first = w_.firstLineNo;
  ExpectWindowFromLine(first, 161);
  ReadReportWindow(w_);
  ExpectWindowFromLine(1, 161);
  // The end is worked out once.
  notices_ = 0;
  ReadLastWindow(w_, 23);
  ExpectWindowFromLine(lines - 160, 161);
  EXPECT_EQ(notices_, 1);
}

TEST_F(WindowOverFile, LinesAreCutAndLineEndsOtherThanCrLfStillEndALine) {
  std::string bytes = std::string(250, 'W') + "\r\n";                       // cut to 200
  bytes += std::string(ReportLineFile::kMaxLineBytes + 5000, 'X') + "\r\n";  // a damaged line
  bytes += "BARE\n";
  bytes += "LAST";  // no line end
  Open(bytes);
  ASSERT_EQ(w_.lineCount(), 4);
  EXPECT_EQ(w_.Line(1), std::string(200, 'W'));
  EXPECT_EQ(w_.Line(2), std::string(200, 'X'));
  EXPECT_EQ(w_.Line(3), "BARE");
  EXPECT_EQ(w_.Line(4), "LAST");
  EXPECT_TRUE(w_.wholeFile);
}

TEST(OpenReportFile, FailsForAMissingFile) {
  TempDir dir;
  ReportWindow w;
  EXPECT_FALSE(OpenReportFile(w, dir / "REPORT.DEM"));
}

}  // namespace
}  // namespace reports
