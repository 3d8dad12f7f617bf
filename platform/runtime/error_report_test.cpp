#include "platform/runtime/error_report.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/console/headless_backend.h"
#include "platform/console/keys.h"
#include "platform/runtime/error_report_testing.h"
#include "platform/runtime/screen_services.h"

namespace platform {
namespace {

std::string ScreenText(const Console& console) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += console.TextAt(row, 1, kScreenCols) + "\n";
  return text;
}

TEST(ErrorReport, ShowsEachValueUnderItsOwnLabelAndWaitsForOneKey) {
  Console console(std::make_unique<HeadlessBackend>("q<Esc>"));
  console.Clear(0x07);
  console.Write(12, 1, "UNDER THE REPORT", 0x07);
  std::vector<std::uint16_t> work(12001, 0);
  // In the frame's order: status, second status, CompanyCode, op, file name,
  // WorkArray slot; every number differs, so that no two can change places.
  const std::string key =
      ErrorReportService(console, 4, 7, "ABC", 5, std::string("\x03JOB", 4), work, 10001, 245);
  EXPECT_EQ(key, "q");
  const std::string screen = ScreenText(console);
  EXPECT_NE(screen.find("Program error"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Press any key to continue."), std::string::npos) << screen;
  const std::pair<const char*, const char*> shown[] = {
      {"Error number:", "245"}, {"Status:", "4"}, {"Second status:", "7"},
      {"Operation:", "5"},      {"File:", "JOB"}, {"Company:", "ABC"},
  };
  for (const auto& [label, value] : shown) EXPECT_EQ(testing::ReportedValue(screen, label), value) << label << "\n" << screen;
  EXPECT_EQ(screen.find('\x03'), std::string::npos);  // the length byte is not shown
  EXPECT_EQ(console.At(9, 9).ch, 0xDA);                 // framed
  // The screen under the report is in the slot.
  EXPECT_EQ(work[10001 + 11 * 80] & 0xFF, 'U');
}

TEST(ErrorReport, KeyWaitSaysWhatFailedAndWhichKeysDoWhat) {
  Console console(std::make_unique<HeadlessBackend>("<Esc>"));
  EXPECT_EQ(ErrorKeyService(console, "Program error 53: there is no program JOBLIST to start."), keys::kEsc);
  EXPECT_EQ(console.TextAt(24, 1, 55), "Program error 53: there is no program JOBLIST to start.");
  const std::string keys_line = console.TextAt(25, 1, 80);
  EXPECT_NE(keys_line.find("<Esc> to end"), std::string::npos) << keys_line;
  EXPECT_NE(keys_line.find("any other key to try again"), std::string::npos) << keys_line;
  // A long text is cut to the line; it never runs into line 25.
  Console again(std::make_unique<HeadlessBackend>("x"));
  EXPECT_EQ(ErrorKeyService(again, std::string(100, 'E')), "x");
  EXPECT_EQ(again.TextAt(24, 1, 80), std::string(79, 'E') + " ");
  EXPECT_EQ(again.TextAt(25, 1, 6), "Press ");
}

TEST(ErrorReport, LongFileNamesKeepTheirEnd) {
  Console console(std::make_unique<HeadlessBackend>("x"));
  std::vector<std::uint16_t> work(12001, 0);
  ErrorReport report;
  report.error_number = 53;
  report.file_name = "/very/long/data/directory/path/that/goes/on/and/on/REPORT.ABC";
  ErrorReportService(console, work, 10001, report);
  const std::string screen = ScreenText(console);
  EXPECT_NE(screen.find("...") , std::string::npos);
  EXPECT_NE(screen.find("/REPORT.ABC"), std::string::npos);
  EXPECT_EQ(console.At(13, 72).ch, 0xB3);  // the frame is not overwritten
}

}  // namespace
}  // namespace platform
