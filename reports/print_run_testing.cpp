/*
 * Runs a report program in a temporary directory and gives tests what it wrote. The kit's
 * constructor makes the data files, Chain builds the state a program starts with, and Run passes
 * it on; the report, the printed output and the relay's notes are then read from the same
 * directory. Run renews only the program directory and the relay log, so what one run leaves among
 * the data files is there for the kit's next run.
 */
#include "reports/print_run_testing.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "frame/suite_config.h"
#include "testing/data_files.h"
#include "testing/base/files.h"
#include "testing/started_chain.h"

namespace reports::testing {
namespace {

namespace fs = std::filesystem;

// The programs a report run hands over to.
const std::vector<std::string> kHandOverPrograms = {"rptview", "rptopts", "suitemenu"};

}  // namespace

// The fields stand at fixed places, so the name is padded or cut to 15 characters: 'P' with "HP"
// gives "P1  HP", 13 blanks and "N000", 23 characters in all.
std::string Answers(char device, const std::string& printer) {
  std::string p = printer;
  p.resize(15, ' ');
  return std::string(1, device) + "1  " + p + "N" + "000";
}

// data_ is built from dir_, which works because the class declares dir_ first.
ListRunKit::ListRunKit() : data_(dir_ / "data") {
  fs::create_directory(data_);
  suite_testing::MakeDataFiles(data_, {"EMPLOYEE", "XQDEPT"});
}

frame::ChainArea ListRunKit::Chain(const std::string& program, const std::string& answers) const {
  namespace sc = frame::suite_config;
  frame::ChainArea c = suite_testing::StartedChain(data_ + "/");
  sc::SetCharsAt(c.SuiteConfig, sc::kCompanyName, "DEMO AGENCY");
  c.ProgramName = program;
  c.NextProgram = program;
  c.HomeProgram = "XQMMENU";
  c.ReportAnswers = answers;
  c.FormFeedCodes = kFormFeedCodes;
  c.ReportEndCodes = kReportEndCodes;
  c.PageStartCodes = kPageStartCodes;
  c.PrinterMessage = "Printer not ready.";
  return c;
}

suite_testing::RunOutcome ListRunKit::Run(const std::string& program, const frame::ChainArea& chain,
                                          const std::string& keys, const std::map<std::string, std::string>& env,
                                          const std::vector<std::string>& missing,
                                          const std::vector<std::string>& relays) {
  const std::string bin = dir_ / "bin";
  // Links of an earlier run must go: create_symlink throws on a name that exists, and a program
  // now listed in missing would still be found.
  fs::remove_all(bin);
  fs::create_directory(bin);
  fs::create_symlink(suite_testing::BinDir() + "/" + program, bin + "/" + program);
  std::vector<std::string> relayed = kHandOverPrograms;
  relayed.insert(relayed.end(), relays.begin(), relays.end());
  for (const std::string& name : relayed) {
    if (std::find(missing.begin(), missing.end(), name) != missing.end()) continue;
    fs::create_symlink(suite_testing::BinDir() + "/chainrelay", bin + "/" + name);
  }
  fs::remove(dir_ / "relay.log");
  suite_testing::HeadlessOptions options;
  options.env = {{"SUITE_PROGRAMS", bin},
                 {"SUITE_STATION", kStation},
                 {"SUITE_LPT1", "file:" + (dir_ / "LPT1.TXT")},
                 {"CHAINRELAY_LOG", dir_ / "relay.log"}};
  // Set last, so a caller's value replaces the default of the same name.
  for (const auto& [name, value] : env) options.env[name] = value;
  return suite_testing::RunHeadless(program, dir_.path(), chain, keys, options);
}

std::string ListRunKit::ReportFilePath(const std::string& station) const {
  return data_ + "/STATIONS/" + station + "/REPORT.DEM";
}

std::string ListRunKit::ReportFile(const std::string& station) const {
  return suite_testing::ReadFile(ReportFilePath(station));
}

std::string ListRunKit::Printed() const { return suite_testing::ReadFile(dir_ / "LPT1.TXT"); }

std::string ListRunKit::Relayed() const { return suite_testing::ReadFile(dir_ / "relay.log"); }

// Cuts at CR LF pairs only: "A\r\n\r\nB\r\n" moves at from 0 to 3, 5 and 8 and gives "A", "" and
// "B". Empty input gives no lines.
std::vector<std::string> ReportLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the report's last line has no CR LF: " << bytes.substr(at);
      lines.push_back(bytes.substr(at));
      break;
    }
    const std::string line = bytes.substr(at, end - at);
    EXPECT_EQ(line.find('\n'), std::string::npos) << "a bare line feed in: " << line;
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// An unended last line gets its LF here as well, so only the failure noted in ReportLines tells it
// apart.
std::string ReportText(const std::string& bytes) {
  std::string text;
  for (const std::string& line : ReportLines(bytes)) text += line + "\n";
  return text;
}

std::string Golden(const std::string& path) { return suite_testing::ReadFile(suite_testing::SourceDir() + "/" + path); }

}  // namespace reports::testing
