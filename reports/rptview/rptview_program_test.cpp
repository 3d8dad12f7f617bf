// RPTVIEW run as a program: headless, started with the ChainArea a list
// program leaves it when it has written the station's report file for the
// screen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "frame/suite_config.h"
#include "reports/rptview/report_window_testing.h"
#include "testing/base/files.h"
#include "testing/headless_run.h"
#include "testing/started_chain.h"
#include "testing/base/temp_dir.h"

namespace reports {
namespace {

namespace fs = std::filesystem;
namespace sc = frame::suite_config;
using suite_testing::ReadFile;
using suite_testing::RunOutcome;
using suite_testing::TempDir;
using suite_testing::WriteFile;

const PrinterCodes kCodes{"\x0c", "\x1b&l1O\x1b(s16.6H", "\x1b&l0O\x1b(s10H"};
constexpr const char* kStation = "TEST1";
const std::string kRule = "─";
const std::string kKeyPrompt =
    "Press:  <PgDn><PgUp><F1><F2><F5><Home><End><↓><↑><←><→><Tab><Esc>    ─EMPLIST  ─";
constexpr const char* kNormalAttr = "07";  // normal colour pair 7 on 0
constexpr const char* kFieldAttr = "70";   // field colour pair 0 on 7

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A dumped row: the text (UTF-8) padded with blanks to 80 characters.
std::string Row(const std::string& text) {
  int characters = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  return text + std::string(characters < 80 ? 80 - characters : 0, ' ');
}

std::string Sub(const std::string& s, std::size_t from, std::size_t n) {
  return from >= s.size() ? std::string() : s.substr(from, n);
}

// A report row as the viewer shows `line` from `column`, or split: 25
// characters, " ║ ", then columns 81 to 132.
std::string ReportRow(const std::string& line, int column, bool split) {
  if (!split) return Row(Sub(line, static_cast<std::size_t>(column - 1), 80));
  std::string left = Sub(line, static_cast<std::size_t>(column - 1), 25);
  left.resize(25, ' ');
  return Row(left + " ║ " + Sub(line, 80, 52));
}

// Row 24 with the page marker at column 67.
std::string MarkerRow(const std::string& marker) {
  if (marker.empty()) return Repeat(kRule, 80);
  return Repeat(kRule, 66) + marker + Repeat(kRule, 80 - 66 - static_cast<int>(marker.size()));
}

// The lines of a report as the viewer must show them: split at CR LF, the
// printer codes taken out by plain search (the fixture's codes never
// overlap each other), the form feed with them.
std::vector<std::string> ShownLines(const std::string& report) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    std::string line = report.substr(at, end - at);
    for (const std::string& code : {kCodes.PageStartCodes, kCodes.ReportEndCodes, kCodes.FormFeedCodes})
      for (std::size_t c = line.find(code); c != std::string::npos; c = line.find(code)) line.erase(c, code.size());
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// A cell's attribute in a dumped screen (row and column from 1).
std::string AttrAt(const platform::DumpedScreen& screen, int row, int column) {
  return screen.attributes.at(static_cast<std::size_t>(row - 1)).substr(static_cast<std::size_t>(column - 1) * 2, 2);
}

class RptviewRun : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = dir_ / "data/";
    fs::create_directories(data_ + "STATIONS/" + kStation);
  }

  std::string ReportPath() const { return data_ + "STATIONS/" + kStation + "/REPORT.DEM"; }
  void WriteReport(const std::string& bytes) { WriteFile(ReportPath(), bytes); }

  // As EMPLIST leaves it for the screen: StartMode "2", its own name in
  // ProgramName, the printer codes, and here no program to return to.
  frame::ChainArea ListProgramChain(bool disk_file) const {
    frame::ChainArea c = suite_testing::StartedChain(data_);
    c.StartMode = "2";
    c.ScreenTitle = "Print Employee List";
    c.ProgramName = "EMPLIST";
    c.NextProgram = "";
    c.ReportAnswers = "S";
    c.FormFeedCodes = kCodes.FormFeedCodes;
    c.PageStartCodes = kCodes.PageStartCodes;
    c.ReportEndCodes = kCodes.ReportEndCodes;
    if (disk_file) c.DiskSaveMarks = "\xff" "D" "\xff";
    sc::SetByteAt(c.SuiteConfig, sc::kNormalForeground, 7);
    sc::SetByteAt(c.SuiteConfig, sc::kNormalBackground, 0);
    sc::SetByteAt(c.SuiteConfig, sc::kFieldForeground, 0);
    sc::SetByteAt(c.SuiteConfig, sc::kFieldBackground, 7);
    return c;
  }

  RunOutcome Run(const std::string& keys, bool disk_file = false, suite_testing::HeadlessOptions options = {}) {
    return Run(keys, ListProgramChain(disk_file), std::move(options));
  }
  RunOutcome Run(const std::string& keys, const frame::ChainArea& chain, suite_testing::HeadlessOptions options = {}) {
    options.env["SUITE_STATION"] = kStation;
    return suite_testing::RunHeadless("rptview", dir_.path(), chain, keys, options);
  }

  // Every file of the data directory but the station folder.
  std::vector<std::string> DataFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data_))
      if (e.path().filename() != "STATIONS") names.push_back(e.path().filename().string());
    return names;
  }

  TempDir dir_;
  std::string data_;
};

TEST_F(RptviewRun, TheIntroductionComesFirstInTwoBlocks) {
  WriteReport(testing::NumberedReport(5));
  // Nothing typed: the first block waits for a key.
  const RunOutcome first = Run("");
  EXPECT_EQ(first.exit_status, 86);
  EXPECT_NE(first.Row(1).find("Display Lists and Reports"), std::string::npos) << first.Row(1);
  EXPECT_EQ(first.Row(3), Row(""));
  EXPECT_EQ(first.Row(5), Row("This program will display the report just selected on the screen.  Use it to"));
  EXPECT_EQ(first.Row(9), Row("is forgotten and cannot be displayed again without reselecting it."));
  EXPECT_EQ(first.Row(25).substr(0, 24), "Press a key to continue.");
  // A key: the second block, with the arrows shown as arrows.
  const RunOutcome second = Run("x");
  EXPECT_EQ(second.exit_status, 86);
  EXPECT_EQ(second.Row(4), Row("While the report is being displayed, you control what is displayed by using"));
  EXPECT_EQ(second.Row(7), Row(""));
  EXPECT_EQ(second.Row(18), Row("<↓><↑>      displays the next line <↓> or previous line <↑> of the report."));
  EXPECT_EQ(second.Row(19), Row("<←><→>      moves 1 column left <←> or 1 column right <→>."));
  EXPECT_EQ(second.Row(21), Row("<Esc>       ends the display of the report and returns to the menu."));
  EXPECT_NE(second.Row(25).find("Press a key to display the beginning of the report or <Esc> for the menu."),
            std::string::npos);
  EXPECT_TRUE(fs::exists(ReportPath()));
}

TEST_F(RptviewRun, EscInTheIntroductionLeavesWithoutShowingTheReportAndDeletesIt) {
  WriteReport(testing::NumberedReport(5));
  const RunOutcome out = Run("<Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_FALSE(out.Shown("LINE 00001"));
  EXPECT_FALSE(out.Shown("Opening report file..."));
  EXPECT_FALSE(fs::exists(ReportPath()));
}

TEST_F(RptviewRun, TheKeysPageAndShiftTheReport) {
  const std::string report = testing::ListReport(400, kCodes);  // 8 pages, 473 lines
  WriteReport(report);
  const std::vector<std::string> lines = ShownLines(report);
  ASSERT_EQ(lines.size(), 473u);
  struct Step {
    std::string keys;
    int top_line;         // file line on row 1
    std::string marker;   // "" = the rule only
    int column = 1;       // first column shown
    bool split = false;
  } steps[] = {
      {"", 1, "[First page]"},
      {"<PgDn>", 24, ""},
      {"<Down>", 25, ""},
      {"<Up>", 24, ""},
      {"<PgUp>", 1, "[First page]"},
      {"<PgUp>", 1, "[First page]"},  // the end tone
      {"<End>", 451, "[Last page]"},
      {"<PgDn>", 451, "[Last page]"},  // the end tone
      {"<Home>", 1, "[First page]"},
      {"<Tab>", 1, "[First page]", 9},
      {"<Right>", 1, "[First page]", 10},
      {"<S-Tab>", 1, "[First page]", 2},
      {"<Left>", 1, "[First page]", 1},
      {"<Left>", 1, "[First page]", 1},  // the end tone
      {"<F2>", 1, "[First page]", 1, true},
      {"<Right>", 1, "[First page]", 1, true},  // the end tone
      {"<Enter>", 1, "[First page]", 1, true},
      {"<F1>", 1, "[First page]", 1, false},
      {"3", 24, ""},   // keypad PgDn
      {"1", 451, "[Last page]"},  // keypad End
      {"7", 1, "[First page]"},   // keypad Home
  };
  std::string keys = "<F9>";
  for (const Step& s : steps) keys += s.keys + "<Dump>";
  const RunOutcome out = Run(keys + "<Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("after " + s.keys + " (step " + std::to_string(i) + ")");
    for (const int row : {1, 10, 23}) {
      const std::string& line = lines.at(static_cast<std::size_t>(s.top_line + row - 2));
      EXPECT_EQ(out.Row(i, row), ReportRow(line, s.column, s.split)) << "row " << row;
    }
    EXPECT_EQ(out.Row(i, 24), MarkerRow(s.marker));
    EXPECT_EQ(out.Row(i, 25), kKeyPrompt);
  }
  EXPECT_EQ(out.Row(0, 10), Row(testing::EntryLine(1).substr(0, 80)));  // the first entry
  EXPECT_EQ(out.Row(0, 2), Row("05MAR91  10:20          PAGE 1"));  // below the printer codes' line
  EXPECT_EQ(out.Row(6, 23), Row(""));  // the report-end codes' line
  // The report rows in the field colour, rows 24 and 25 in the normal one.
  EXPECT_EQ(AttrAt(out.screens[0], 1, 1), kFieldAttr);
  EXPECT_EQ(AttrAt(out.screens[0], 24, 1), kNormalAttr);
  // End tone (600 Hz, 0.5 ticks of 18.2 a second) for the four moves that
  // could not go further.
  const std::string end_tone = "tone 600 " + std::to_string(std::lround(500 / 18.2)) + "\n";
  EXPECT_EQ(out.sound, Repeat(end_tone, 4));
  EXPECT_FALSE(fs::exists(ReportPath()));  // no disk-file marks: deleted
}

TEST_F(RptviewRun, AReportOfOnePageIsTheOnlyPage) {
  WriteReport(testing::NumberedReport(10));
  const RunOutcome out = Run("<F9><PgDn><PgUp><Up><Down><End><Dump><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  EXPECT_EQ(out.Row(0, 1), Row("LINE 00001"));
  EXPECT_EQ(out.Row(0, 11), Row(""));
  EXPECT_EQ(out.Row(0, 24), MarkerRow("[Only page]"));
  EXPECT_EQ(out.sound, Repeat("tone 600 27\n", 5));
}

TEST_F(RptviewRun, APermanentHeadingStaysWhileTheReportMovesUnderIt) {
  WriteReport(testing::NumberedReport(300));
  std::string keys = "<F9><F5><Down><Down><Down><Dump><Enter><Dump><PgDn><Dump><Tab><Dump><F5><Dump>";
  // Sixteen lines at most, and Up with none chosen: the end tone twice.
  keys += "<Enter><Home><F5>" + Repeat("<Down>", 17) + Repeat("<Up>", 17) + "<Esc><Dump><Esc>";
  const RunOutcome out = Run(keys);
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 6u);
  // Choosing: the chosen rows in the normal colour, the cursor below them.
  EXPECT_EQ(out.Row(0, 25), Row("Use <↓><↑> to set heading...press <Enter> when set..."));
  EXPECT_EQ(AttrAt(out.screens[0], 3, 1), kNormalAttr);
  EXPECT_EQ(AttrAt(out.screens[0], 4, 1), kFieldAttr);
  // Kept: three heading lines, twenty report rows from line 4.
  EXPECT_EQ(out.Row(1, 3), Row("LINE 00003"));
  EXPECT_EQ(out.Row(1, 4), Row("LINE 00004"));
  EXPECT_EQ(out.Row(1, 23), Row("LINE 00023"));
  EXPECT_EQ(out.Row(1, 25), kKeyPrompt);
  // PgDn moves 20 lines; the heading stays and follows the columns.
  EXPECT_EQ(out.Row(2, 1), Row("LINE 00001"));
  EXPECT_EQ(out.Row(2, 4), Row("LINE 00024"));
  EXPECT_EQ(out.Row(3, 1), Row("01"));
  EXPECT_EQ(out.Row(3, 4), Row("24"));
  // F5 again removes it; the top stays.
  EXPECT_EQ(out.Row(4, 1), Row("24"));
  EXPECT_EQ(out.Row(4, 23), Row("46"));
  // Esc while choosing: no heading.
  EXPECT_EQ(out.Row(5, 1), Row("LINE 00001"));
  EXPECT_EQ(AttrAt(out.screens[5], 1, 1), kFieldAttr);
  EXPECT_EQ(out.sound, Repeat("tone 600 27\n", 2));
}

TEST_F(RptviewRun, SavesTheReportUnderTheTypedNameWithoutItsBlanks) {
  const std::string report = testing::NumberedReport(30);
  WriteReport(report);
  const RunOutcome out = Run("<F9><Esc><Dump>my rep<Enter><Dump>x", true);
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 2u);
  EXPECT_EQ(out.Row(0, 25), Row("Disk file name for saving this report (letters and/or numbers only)"));
  EXPECT_EQ(out.Row(1, 24), Row(data_ + "MYREP"));
  EXPECT_EQ(out.Row(1, 25), Row("Done ...press a key."));
  EXPECT_EQ(ReadFile(data_ + "MYREP"), report);
  EXPECT_FALSE(fs::exists(ReportPath()));
  // The save tone: 1000 Hz for 0.6 ticks.
  EXPECT_EQ(out.sound, "tone 1000 " + std::to_string(std::lround(600 / 18.2)) + "\n");
}

TEST_F(RptviewRun, ANameOtherThanLettersAndDigitsIsAskedAgain) {
  WriteReport(testing::NumberedReport(3));
  // A hyphen, then only blanks: each refused with a beep.
  const RunOutcome out = Run("<F9><Esc>A-B<Enter> <Enter>OK1<Enter>x", true);
  ASSERT_EQ(out.exit_status, 0);
  EXPECT_EQ(out.Beeps(), 2);
  EXPECT_EQ(DataFiles(), std::vector<std::string>{"OK1"});
  EXPECT_FALSE(fs::exists(ReportPath()));
}

TEST_F(RptviewRun, AnExistingFileOfThatNameIsReplaced) {
  const std::string report = testing::NumberedReport(3);
  WriteReport(report);
  WriteFile(data_ + "OLDREP", "an older report\r\n");
  const RunOutcome out = Run("<F9><Esc>oldrep<Enter>x", true);
  ASSERT_EQ(out.exit_status, 0);
  EXPECT_EQ(ReadFile(data_ + "OLDREP"), report);
  EXPECT_EQ(DataFiles(), std::vector<std::string>{"OLDREP"});
}

TEST_F(RptviewRun, EscAtTheNameDeletesTheReport) {
  WriteReport(testing::NumberedReport(3));
  const RunOutcome out = Run("<F9><Esc>AB<Esc>", true);
  ASSERT_EQ(out.exit_status, 0);
  EXPECT_FALSE(fs::exists(ReportPath()));
  EXPECT_TRUE(DataFiles().empty());
}

TEST_F(RptviewRun, AMissingReportIsNeitherShownNorOfferedForSaving) {
  // F9 and nothing more: a question would wait for a key the script lacks.
  const RunOutcome out = Run("<F9>", true);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_FALSE(out.Shown("Disk file name"));
  EXPECT_TRUE(DataFiles().empty());
}

TEST_F(RptviewRun, AFailedRenameKeepsTheReport) {
  const std::string report = testing::NumberedReport(3);
  WriteReport(report);
  // The station folder is a directory of that name: the rename fails, the
  // fatal-error report waits for a key, and the end runs again.
  const RunOutcome out = Run("<F9><Esc>stations<Enter>x", true);
  EXPECT_EQ(out.exit_status, 1);
  EXPECT_TRUE(out.Shown("Program error"));
  EXPECT_EQ(ReadFile(ReportPath()), report);
}

TEST_F(RptviewRun, SwitchesToTheNextProgramWithProgramNameAsItFoundIt) {
  WriteReport(testing::NumberedReport(3));
  // Marked for a disk file; Esc at the name.
  const std::string bin = dir_ / "bin";
  fs::create_directory(bin);
  fs::create_symlink(suite_testing::BinDir() + "/chainrelay", bin + "/rptopts");
  frame::ChainArea chain = ListProgramChain(true);
  chain.NextProgram = "RPTOPTS";
  suite_testing::HeadlessOptions options;
  options.env["SUITE_PROGRAMS"] = bin;
  options.env["CHAINRELAY_LOG"] = dir_ / "relay.log";
  const RunOutcome out = Run("<F9><Esc><Esc>", chain, options);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(ReadFile(dir_ / "relay.log"), "rptopts StartMode=2\n");
  EXPECT_TRUE(out.Shown("Loading next program..."));
  EXPECT_EQ(out.chain.ProgramName, "EMPLIST");
  EXPECT_EQ(out.chain.ScreenTitle, "Display Lists and Reports");
  EXPECT_EQ(out.chain.DiskSaveMarks, "D");  // the marks removed
  EXPECT_EQ(out.chain.NextProgram, "RPTOPTS");
  EXPECT_FALSE(fs::exists(ReportPath()));
}

}  // namespace
}  // namespace reports
