// RPTOPTS run as a program: headless, with a key script, a small data
// directory, report definitions in its current directory and stand-ins
// (the chain relay) for the programs it hands over to.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/records/printer_record.h"
#include "frame/suite_config.h"
#include "platform/capture/cups_scheduler_testing.h"
#include "platform/capture/print_capture.h"
#include "testing/data_files.h"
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
using suite_testing::WriteFile;

const std::string kOptionsRow =
    "Output device: S  # Copies: 1    Printer:                  Banner: N  Form: 001 ";

// Two report fields: a 4-character selection whose value ALL passes over
// the next field, and a month one ahead of today; a sort section.
const char* const kTestList =
    "Test List Options\r\n"
    " \r\n"
    "Selection: ____   Month: __\r\n"
    "$$END\r\n"
    "2\r\n"
    "0,1,4,4,12,0,0,1,0,0\r\n"
    "ALL//ALL ^^1\r\n"
    ",,\r\n"
    "0,3,2,4,26,0,0,0,0,0\r\n"
    "??+1\r\n"
    ",,\r\n"
    "$$SORT\r\n"
    "\"ONLY\",CLIENT,420,1,1,1,4,x\r\n"
    "@+1\r\n"
    "$$\r\n"
    "@-1\r\n"
    "$$\r\n";

// The last screen, for failure messages.
std::string Last(const RunOutcome& out) {
  std::string text;
  for (int r = 1; r <= 25 && !out.screens.empty(); ++r) text += out.Row(r) + "\n";
  return text;
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class RptoptsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = dir_ / "data";
    suite_ = dir_ / "suite";
    bin_ = dir_ / "bin";
    for (const auto& d : {data_, suite_, bin_}) fs::create_directories(d);
    suite_testing::MakeDataFiles(data_, {"XQPRNTRS"});
    suite_testing::InsertRecords(data_, "XQPRNTRS",
                                 {suite_testing::Record(frame::records::PrinterRecord::kLength,
                                                        {{1, "LASER"}, {16, "012"}, {76, "027069"}, {376, "015"}}),
                                  suite_testing::Record(frame::records::PrinterRecord::kLength, {{1, "WIDE"}})});
    fs::copy_file(suite_testing::SuiteDir() + "/EMPLIST.DFN", suite_ + "/EMPLIST.DFN");
    WriteFile(suite_ + "/TESTLIST.DFN", kTestList);
    for (const char* relay : {"emplist", "testlist", "home"}) Relay(relay);
    chain_ = suite_testing::StartedChain(data_ + "/");
    chain_.NextProgram = "EMPLIST";
    chain_.HomeProgram = "HOME";
    Config(sc::kReportFormType, 1);
    Config(sc::kOutputCapabilityCode, 1);
    for (int t = 1; t <= 5; ++t) {
      Config(106 + 2 * t, 1);
      sc::SetCharsAt(chain_.SuiteConfig, 107 + 2 * t, "S");
    }
    sc::SetCharsAt(chain_.SuiteConfig, sc::kLocalPrinterName, "LASER");
    sc::SetCharsAt(chain_.SuiteConfig, sc::kNetworkPrinterNames + 15, "WIDE");
    chain_.PrinterMessage = "Printer not ready";
  }
  void Relay(const std::string& name) { fs::create_symlink(suite_testing::BinDir() + "/chainrelay", bin_ + "/" + name); }
  void Config(int position, int value) { sc::SetByteAt(chain_.SuiteConfig, position, value); }
  RunOutcome Run(const std::string& keys) {
    suite_testing::HeadlessOptions o;
    o.cwd = suite_;
    o.env = {{"SUITE_PROGRAMS", bin_},
             {"SUITE_STATION", "ST1"},
             {"SUITE_LPT1", "file:" + dir_ / "LPT1.TXT"},
             {"CHAINRELAY_LOG", dir_ / "relay.log"}};
    for (int n = 0; n < 5; ++n) o.env[platform::capture::kQueueEnvPrefix + std::to_string(n)] = suite_testing::kUnset;
    for (const auto& [k, v] : env_) o.env[k] = v;
    fs::remove(dir_ / "relay.log");
    return suite_testing::RunHeadless("rptopts", dir_.path(), chain_, keys, o);
  }
  std::string Relayed() { return ReadFile(dir_ / "relay.log"); }
  std::string CaptureFile() { return data_ + "/STATIONS/ST1/" + platform::capture::kCaptureFileName; }

  suite_testing::TempDir dir_;
  std::string data_, suite_, bin_;
  frame::ChainArea chain_;
  std::map<std::string, std::string> env_;
};

TEST_F(RptoptsRun, EmployeeListHandsItsAnswersOver) {
  // N = 0: the options are fields 1 to 5 and keep their help.
  const RunOutcome out = Run("?<Dump><Esc><Dump><F9>");
  ASSERT_EQ(out.exit_status, 0) << Last(out);
  ASSERT_GE(out.screens.size(), 2u);
  EXPECT_NE(out.Row(0, 2).find("Output device specifies how the report is to be displayed."), std::string::npos);
  EXPECT_NE(out.Row(1, 1).find("Print Employee List"), std::string::npos);
  EXPECT_EQ(out.Row(1, 21), kOptionsRow);
  EXPECT_EQ(out.Row(1, 23).substr(0, 47), "Form type: Plain paper for an 80 column report.");
  EXPECT_EQ(Relayed(), "emplist StartMode=1\n");
  EXPECT_EQ(out.chain.ReportAnswers, "S1  " + Blanks(15) + "N001");
  EXPECT_EQ(out.chain.ProgramName, "EMPLIST");
  EXPECT_EQ(out.chain.NextProgram, "EMPLIST");
  EXPECT_EQ(out.chain.ScreenTitle, "Print Employee List");
  EXPECT_EQ(out.chain.FormFeedCodes, "");  // no printer looked up
}

TEST_F(RptoptsRun, ReportFieldsTheirCodesAndTheRestoreOnReturn) {
  chain_.NextProgram = "TESTLIST";
  std::string no_sort = kTestList;
  no_sort.replace(no_sort.find("$$SORT"), no_sort.find("@+1") - no_sort.find("$$SORT"), "no sort\r\n");
  WriteFile(suite_ + "/TESTLIST.DFN", no_sort);
  // ALL left with Enter passes over the month: the L lands in the device.
  RunOutcome out = Run("<Enter>L<F9>");
  ASSERT_EQ(out.exit_status, 0) << Last(out);
  EXPECT_EQ(Relayed(), "testlist StartMode=1\n");
  EXPECT_EQ(out.chain.ReportAnswers, "ALL 04L1  LASER          N001");
  EXPECT_EQ(out.chain.FormFeedCodes, "\x0c");
  EXPECT_EQ(out.chain.ReportEndCodes, "\x1b\x45");
  EXPECT_EQ(out.chain.PageStartCodes, "\x0f");
  EXPECT_EQ(out.chain.ScreenTitle, "Test List Options");

  // The list program comes back for new options with the answers marked.
  chain_ = out.chain;
  chain_.StartMode = "2";
  chain_.ProgramName = "TESTLIST";
  chain_.ReportAnswers = "\xff" "BOB 07S1  " + Blanks(15) + "N002";
  out = Run("<Dump><Esc>");
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_EQ(out.Row(0, 4).substr(11, 4), "BOB ");
  EXPECT_EQ(out.Row(0, 4).substr(25, 2), "07");
  EXPECT_EQ(out.Row(0, 21).substr(76, 3), "002");
}

// Text fields of length 5, the first with ZeroFill and RightJustify, the
// second with RightJustify alone: only a number other than 0 written in
// digits is justified.
TEST_F(RptoptsRun, TextFieldsAreJustifiedOnlyWhenTheyHoldANumber) {
  chain_.NextProgram = "TESTLIST";
  WriteFile(suite_ + "/TESTLIST.DFN",
            "Justified\r\n"
            "Both: _____  Right: _____\r\n"
            "$$END\r\n"
            "2\r\n"
            "0,1,5,3,7,0,0,1,1,1\r\n\r\n,,\r\n"
            "0,1,5,3,21,0,0,1,0,1\r\n\r\n,,\r\n"
            "no sort\r\n$$\r\n$$\r\n");
  const struct {
    const char* typed;
    const char* both;
    const char* right;
  } cases[] = {{"42", "00042", "   42"}, {"4A", "4A   ", "4A   "}, {"0", "0    ", "0    "}, {"007", "00007", "  007"}};
  for (const auto& c : cases) {
    const RunOutcome out = Run(std::string(c.typed) + "<Enter>" + c.typed + "<Enter><F9>");
    ASSERT_EQ(out.exit_status, 0) << c.typed << "\n" << Last(out);
    EXPECT_EQ(out.chain.ReportAnswers, std::string(c.both) + c.right + "S1  " + Blanks(15) + "N001") << c.typed;
  }
}

// One screen: a field whose Page is 1 is shown and edited on it.
TEST_F(RptoptsRun, OneScreenShowsAFieldOfPageOne) {
  chain_.NextProgram = "TESTLIST";
  WriteFile(suite_ + "/TESTLIST.DFN",
            "One Screen\r\nCode: ____\r\n$$END\r\n1\r\n1,1,4,3,7,0,0,1,0,0\r\nABCD\r\n,,\r\nno sort\r\n$$\r\n");
  const RunOutcome out = Run("<Dump>wxyz<Enter><F9>");
  ASSERT_EQ(out.exit_status, 0) << Last(out);
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_EQ(out.Row(0, 3).substr(0, 10), "Code: ABCD");
  EXPECT_EQ(out.chain.ReportAnswers, "WXYZS1  " + Blanks(15) + "N001");
}

TEST_F(RptoptsRun, DeviceAndCopiesRulesAndTheDiskSave) {
  Config(sc::kOutputCapabilityCode, 9);  // screen only
  chain_.DiskSaveMarks = "RE\xffPORT";
  const RunOutcome out = Run("L<Enter>D<Enter>2<Enter>1<Enter><F9>");
  ASSERT_EQ(out.exit_status, 0) << Last(out);
  EXPECT_EQ(out.Beeps(), 2);  // L without printing, two copies off the network
  EXPECT_EQ(out.chain.ReportAnswers, "S1  " + Blanks(15) + "N001");
  EXPECT_EQ(out.chain.DiskSaveMarks, "\xffREPORT\xff");
}

TEST_F(RptoptsRun, PrinterMustBeDefinedAndTheDoneQuestion) {
  Config(sc::kOutputCapabilityCode, 7);  // printed only
  // Printer NONE is refused; after WIDE the pass ends at the form, the
  // answer N starts another pass and Y ends it.
  const RunOutcome out = Run("L<Enter><Enter>NONE<Enter>WIDE<Enter><Enter><Enter><Dump>N<Enter><F9>");
  ASSERT_EQ(out.exit_status, 0) << Last(out);
  EXPECT_EQ(out.Beeps(), 1);
  EXPECT_NE(out.Row(0, 25).find(" Are you done with this record? "), std::string::npos);
  // The second pass accepts the device again, which puts the local printer
  // back in the printer field, and looks that up again.
  EXPECT_EQ(out.chain.ReportAnswers, "L1  LASER          N001");
  EXPECT_EQ(out.chain.FormFeedCodes, "\x0c");
}

TEST_F(RptoptsRun, EscCancelsAndDeletesTheSortedKeys) {
  chain_.NextProgram = "TESTLIST";
  chain_.ReportAnswers = "old";
  fs::create_directories(data_ + "/STATIONS/ST1");
  WriteFile(data_ + "/STATIONS/ST1/SORTKEY.DEM", "keys");
  WriteFile(data_ + "/SORTKEY.DEM", "another station's keys");
  RunOutcome out = Run("<Esc>");
  EXPECT_EQ(Relayed(), "home StartMode=1\n");
  EXPECT_FALSE(fs::exists(data_ + "/STATIONS/ST1/SORTKEY.DEM"));
  EXPECT_TRUE(fs::exists(data_ + "/SORTKEY.DEM"));
  EXPECT_EQ(out.chain.NextProgram, "HOME");
  EXPECT_EQ(out.chain.ReportAnswers, "");
  EXPECT_EQ(out.chain.SortOutputFile, "");
  EXPECT_EQ(out.chain.SortDataFile, "");
  EXPECT_EQ(sc::ReportReturn(out.chain.SuiteConfig), 198);

  Config(sc::kReportReturn, 5);
  out = Run("<Esc>");
  EXPECT_EQ(sc::ReportReturn(out.chain.SuiteConfig), 199);

  // Not a first pass, with a return marker: straight back home.
  chain_.StartMode = "2";
  chain_.ProgramName = "TESTLIST";
  out = Run("");
  EXPECT_EQ(Relayed(), "home StartMode=2\n");
  EXPECT_EQ(sc::ReportReturn(out.chain.SuiteConfig), 5);
}

TEST_F(RptoptsRun, SortSectionGoesToRecordSortWhenItIsThere) {
  chain_.NextProgram = "TESTLIST";
  RunOutcome out = Run("<F9><Dump>x");
  EXPECT_TRUE(out.Shown("RECSORT is not built yet"));
  EXPECT_EQ(Relayed(), "home StartMode=1\n");
  EXPECT_EQ(out.chain.SelectionSpec, "");

  Relay("recsort");
  out = Run("<F9>");
  EXPECT_EQ(Relayed(), "recsort StartMode=1\n");
  EXPECT_EQ(out.chain.NextProgram, "TESTLIST");
  EXPECT_EQ(out.chain.SelectionSpec, "ONLY");
  EXPECT_EQ(out.chain.SortDataFile, "CLIENT");
  EXPECT_EQ(out.chain.SortRecordLength, 420);
  EXPECT_EQ(out.chain.SortKeyCount, 1);
  EXPECT_EQ(out.chain.SortKeyStarts, std::string("\x01\x00", 2));
  EXPECT_EQ(out.chain.SortKeyLengths[1], 4);
  EXPECT_EQ(out.chain.SortOutputFile, "STATIONS/ST1/SORTKEY.DEM");  // the station's own
  EXPECT_EQ(out.chain.RunStatus, 0);  // the definition's 1 never reaches the sort
}

TEST_F(RptoptsRun, SetUpCodesAndThePrinterErrorDialogue) {
  Config(sc::kOutputCapabilityCode, 3);
  Config(sc::kReportFormType, 2);
  sc::SetCharsAt(chain_.SuiteConfig, 109 + 2 * 1, "L");  // form type 2 prints on L
  RunOutcome out = Run("<F9>");
  EXPECT_EQ(Relayed(), "emplist StartMode=1\n");
  EXPECT_EQ(ReadFile(dir_ / "LPT1.TXT"), "\x0f\r\n");  // PageStartCodes for the 132-column form

  env_["SUITE_LPT1"] = "file:" + dir_ / "no/such/dir/LPT1";
  out = Run("<F9><Dump>x<Enter><Esc>");
  EXPECT_EQ(out.Row(0, 25).substr(0, 17), "Printer not ready");
  EXPECT_EQ(out.Beeps(), 1);  // x is not an answer
  EXPECT_EQ(Relayed(), "home StartMode=1\n");
  EXPECT_EQ(out.chain.ReportAnswers, "");
}

TEST_F(RptoptsRun, BadDefinitionIsReportedWithItsLine) {
  chain_.NextProgram = "TESTLIST";
  WriteFile(suite_ + "/TESTLIST.DFN", "T\r\n$$END\r\n1\r\n0,1,-1,1,1,0,0,0,0,0\r\n\r\n,,\r\n$$\r\n$$\r\n");
  const RunOutcome out = Run("<Dump>x");
  EXPECT_TRUE(out.Shown("TESTLIST.DFN line 4"));
  EXPECT_EQ(Relayed(), "home StartMode=1\n");
}

TEST_F(RptoptsRun, HelpReferencesInACircleAndThePrinterList) {
  chain_.NextProgram = "TESTLIST";
  const RunOutcome out = Run("?<Dump><PgDn><Esc><Enter>L<Enter><Enter>?<Dump><Esc><Esc>");
  ASSERT_GE(out.screens.size(), 2u);
  EXPECT_NE(out.Row(0, 14).find("@+1"), std::string::npos);
  EXPECT_NE(out.Row(1, 2).find("For reports displayed on your screen"), std::string::npos);
  EXPECT_NE(out.sound.find("tone 600"), std::string::npos);  // PgDn on the last page
  // The printers follow the help: 12 help lines, then LASER and WIDE.
  const RunOutcome more = Run("<Enter>L<Enter><Enter>?<PgDn><Dump><Esc><Esc>");
  ASSERT_GE(more.screens.size(), 1u);
  EXPECT_NE(more.Row(0, 2 + 5).find("     LASER"), std::string::npos) << more.Row(0, 7);
}

TEST_F(RptoptsRun, CaptureOfACancelledRunEnds) {
  Config(sc::kNetworkFlag, 2);
  Config(sc::kOutputCapabilityCode, 3);
  env_[std::string(platform::capture::kQueueEnvPrefix) + "1"] = "studio";
  // Network printer 2 has no queue: the set-up codes fail, Esc gives up.
  const RunOutcome out = Run("2<Enter><F9><Esc>");
  EXPECT_EQ(Relayed(), "home StartMode=1\n");
  EXPECT_FALSE(fs::exists(CaptureFile()));
  // A capture left by an earlier run ends at the start on this network too.
  fs::create_directories(fs::path(CaptureFile()).parent_path());
  WriteFile(CaptureFile(), std::string(platform::capture::kCaptureFlagsLength, '\1'));
  Run("<Esc>");
  EXPECT_FALSE(fs::exists(CaptureFile()));
}

// The whole path to a real print queue: the set-up codes of a run on network
// printer 1 arrive as a job with the capture's copies and banner; the
// capture stays for the list program and ends at the next start.
TEST_F(RptoptsRun, NetworkPrinterJobsArriveInTheQueue) {
  std::string why;
  if (!platform::capture::testing::TestScheduler::Available(&why)) GTEST_SKIP() << why;
  platform::capture::testing::TestScheduler cups(dir_ / "cups");
  cups.AddQueue("studio");
  env_["CUPS_SERVER"] = cups.server();
  env_[std::string(platform::capture::kQueueEnvPrefix) + "1"] = "studio";
  Config(sc::kNetworkFlag, 1);
  Config(sc::kOutputCapabilityCode, 3);
  RunOutcome out = Run("1<Enter>3<Enter><Enter>Y<Enter>5<Enter><Enter>");
  ASSERT_EQ(out.exit_status, 0) << Last(out);
  EXPECT_EQ(Relayed(), "emplist StartMode=1\n");
  EXPECT_EQ(out.chain.ReportAnswers, "13  WIDE           Y005");
  const auto jobs = cups.WaitForJobs(1, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "ZANTO-DEM");
  EXPECT_EQ(jobs[0].data.rfind("#PDF-BANNER", 0), 0u);
  std::size_t copies = 0;
  for (std::size_t at = jobs[0].data.find("\r\n"); at != std::string::npos; at = jobs[0].data.find("\r\n", at + 1))
    ++copies;
  EXPECT_EQ(copies * static_cast<std::size_t>(jobs[0].copies), 3u);  // WIDE's codes are empty: CR LF alone
  EXPECT_NE(jobs[0].options.find("form=5"), std::string::npos);
  ASSERT_TRUE(fs::exists(CaptureFile()));
  EXPECT_EQ(platform::capture::ReadCapture(data_ + "/STATIONS/ST1")->printer, 1);

  out = Run("<Esc>");
  EXPECT_FALSE(fs::exists(CaptureFile()));
}

}  // namespace
}  // namespace reports
