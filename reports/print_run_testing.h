// Test support for the programs that print reports (the list programs and
// RPTPRINT): a data directory, a program directory where the program under
// test is itself and every program it may hand over to is the relay (which
// notes its start and ends), the ChainArea as RPTOPTS leaves it, and the
// report and the printed output read back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frame/chain_area.h"
#include "testing/headless_run.h"
#include "testing/base/temp_dir.h"

namespace reports::testing {

// Printer codes as visible markers, so that a report's text shows where
// each code string went.
inline constexpr const char* kFormFeedCodes = "<FF>";
inline constexpr const char* kReportEndCodes = "<END>";
inline constexpr const char* kPageStartCodes = "<START>";
inline constexpr const char* kStation = "WS1";

// ReportAnswers as RPTOPTS hands them over for a definition without fields:
// device, copies (3), printer (15), banner, form (3).
std::string Answers(char device, const std::string& printer = "");

class ListRunKit {
 public:
  ListRunKit();

  const std::string& data() const { return data_; }
  std::string path(const std::string& name) const { return dir_ / name; }

  // The chain of a list program RPTOPTS starts: StartMode "1", ProgramName
  // the list, home XQMMENU, company DEM "DEMO AGENCY", the marker codes.
  frame::ChainArea Chain(const std::string& program, const std::string& answers) const;

  // Runs the program (its executable's name) headless. The relay stands for
  // RPTVIEW, RPTOPTS, the menu and the programs in `relays`, but not for
  // those `missing` names; the station is kStation, "LPT1:" the file
  // LPT1.TXT unless env says otherwise.
  suite_testing::RunOutcome Run(const std::string& program, const frame::ChainArea& chain, const std::string& keys,
                                const std::map<std::string, std::string>& env = {},
                                const std::vector<std::string>& missing = {},
                                const std::vector<std::string>& relays = {});

  // The station's report file (its bytes), "" when there is none.
  std::string ReportFile(const std::string& station = kStation) const;
  std::string ReportFilePath(const std::string& station = kStation) const;
  std::string Printed() const;  // what reached LPT1.TXT
  // The relay's notes: one "program StartMode=x" line per start.
  std::string Relayed() const;

 private:
  suite_testing::TempDir dir_;
  std::string data_;
};

// The lines of a report: CR LF ends taken off. Fails the test when a line
// ends otherwise.
std::vector<std::string> ReportLines(const std::string& bytes);
// The report as text with LF ends, to compare with a golden file.
std::string ReportText(const std::string& bytes);
// A golden file of the repository (path from its root).
std::string Golden(const std::string& path);

}  // namespace reports::testing
