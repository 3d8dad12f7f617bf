#include "reports/print_output.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/program_error.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace reports {
namespace {

namespace fs = std::filesystem;
using suite_testing::ReadFile;
using suite_testing::TempDir;

TEST(ReportOutputFile, PiecesMakeLinesAndAPieceThatWouldPassTheWidthStartsANewLine) {
  TempDir dir;
  ReportOutput out;
  out.OpenReportFile(dir / "REPORT.DEM");
  out.Write("AB");
  out.Write("CD");
  out.EndLine();
  out.WriteLine("");
  // 100 + 54 fit on one line of 154; a further byte goes on the next line.
  out.Write(std::string(100, 'x'));
  out.Write(std::string(54, 'y'));
  out.Write("z");
  out.EndLine();
  // Codes that would run past the width stay whole on a line of their own.
  out.Write(std::string(120, 'n'));
  out.Write(std::string(40, 'c'));
  out.EndLine();
  // Only a piece wider than a line is broken.
  out.WriteLine(std::string(160, 'w'));
  out.Close();
  EXPECT_EQ(ReadFile(dir / "REPORT.DEM"), "ABCD\r\n\r\n" + std::string(100, 'x') + std::string(54, 'y') + "\r\nz\r\n" +
                                              std::string(120, 'n') + "\r\n" + std::string(40, 'c') + "\r\n" +
                                              std::string(154, 'w') + "\r\n" + std::string(6, 'w') + "\r\n");
}

TEST(ReportOutputFile, TheOldReportStaysUntilTheNewOneIsClosedOrWhenItIsAbandoned) {
  TempDir dir;
  const std::string name = dir / "REPORT.DEM";
  suite_testing::WriteFile(name, "OLD\r\n");
  {
    ReportOutput out;
    out.OpenReportFile(name);
    out.WriteLine("NEW");
    EXPECT_EQ(ReadFile(name), "OLD\r\n");
    out.Abandon();
  }
  EXPECT_EQ(ReadFile(name), "OLD\r\n");
  ReportOutput out;
  out.OpenReportFile(name);
  out.WriteLine("NEW");
  out.Close();
  EXPECT_EQ(ReadFile(name), "NEW\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// More than the disk room asked for ahead at a time, in many blocks: the
// file holds the lines and nothing after them.
TEST(ReportOutputFile, ALongReportReachesItsFileWholeAndNothingMore) {
  TempDir dir;
  ReportOutput out;
  out.OpenReportFile(dir / "REPORT.DEM");
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    const std::string line = "LINE " + std::to_string(i) + std::string(100, 'x');
    out.WriteLine(line);
    expected += line + "\r\n";
  }
  out.Close();
  const std::string report = ReadFile(dir / "REPORT.DEM");
  EXPECT_EQ(report.size(), expected.size());
  EXPECT_TRUE(report == expected);
}

class ReportOutputPrinter : public ::testing::Test {
 protected:
  std::string Spool() const { return dir_ / "SPOOL.DEM"; }
  // A printer command that notes each run and refuses the first `refusals`.
  std::string CountingSink(int refusals) {
    const std::string script = dir_ / "sink.sh";
    suite_testing::WriteFile(script,
                             "echo run >> \"$1.runs\"\n"
                             "n=$(wc -l < \"$1.runs\")\n"
                             "if [ \"$n\" -le " + std::to_string(refusals) + " ]; then exit 1; fi\n"
                             "cat >> \"$1\"\n");
    return "command:sh " + script + " " + (dir_ / "queue.txt");
  }
  int Runs() const {
    const std::string runs = ReadFile(dir_ / "queue.txt.runs");
    return static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
  }
  TempDir dir_;
};

TEST_F(ReportOutputPrinter, TheJobGoesToThePrinterWhenClosedAndARefusedJobIsSentAgainWhole) {
  ReportOutput out;
  out.OpenPrinter(Spool(), CountingSink(1));
  const std::string big(200000, 'r');  // more than a pipe holds, in several spool blocks
  out.WriteLine("FIRST");
  out.WriteLine(big.substr(0, 150));
  for (int i = 0; i < 5000; ++i) out.WriteLine(big.substr(0, 130));
  EXPECT_EQ(Runs(), 0);
  try {
    out.Close();
    FAIL() << "the first job should be refused";
  } catch (const platform::ProgramError& e) {
    EXPECT_EQ(e.number(), platform::kPrinterOutOfPaper);
  }
  EXPECT_TRUE(out.IsOpen());
  out.Close();
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(Runs(), 2);
  std::string expected = "FIRST\r\n" + big.substr(0, 150) + "\r\n";
  for (int i = 0; i < 5000; ++i) expected += big.substr(0, 130) + "\r\n";
  EXPECT_EQ(ReadFile(dir_ / "queue.txt"), expected);
  EXPECT_FALSE(fs::exists(Spool()));
}

TEST_F(ReportOutputPrinter, AnEmptyJobAndAnAbandonedOneNeverReachThePrinter) {
  {
    ReportOutput out;
    out.OpenPrinter(Spool(), CountingSink(0));
    out.Close();
  }
  {
    ReportOutput out;
    out.OpenPrinter(Spool(), CountingSink(0));
    out.WriteLine("DROPPED");
    out.Abandon();
  }
  EXPECT_EQ(Runs(), 0);
  EXPECT_FALSE(fs::exists(Spool()));
}

}  // namespace
}  // namespace reports
