#include "platform/runtime/error_report.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/console/headless_backend.h"
#include "platform/console/keys.h"
#include "platform/runtime/screen_services.h"

namespace platform {
namespace {

std::string ScreenText(const Console& console) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += console.TextAt(row, 1, kScreenCols) + "\n";
  return text;
}

TEST(ErrorReport, ShowsTheErrorAndWaitsForOneKey) {
  Console console(std::make_unique<HeadlessBackend>("q<Esc>"));
  console.Clear(0x07);
  console.Write(12, 1, "UNDER THE REPORT", 0x07);
  std::vector<std::uint16_t> work(12001, 0);
  const std::string key =
      ErrorReportService(console, 4, 7, "ABC", 5, std::string("\x03JOB", 4), work, 10001, 245);
  EXPECT_EQ(key, "q");
  const std::string screen = ScreenText(console);
  for (const char* text : {"Program error", "Error number:", "245", "Status:", "Second status:  7",
                           "Operation:", "File:", "JOB", "Company:", "ABC", "Press any key to continue."}) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
  EXPECT_EQ(screen.find('\x03'), std::string::npos);  // the length byte is not shown
  EXPECT_EQ(console.At(9, 9).ch, 0xDA);                 // framed
  // The screen under the report is in the slot.
  EXPECT_EQ(work[10001 + 11 * 80] & 0xFF, 'U');
  EXPECT_EQ(ErrorKeyService(console), keys::kEsc);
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
