/*
 * Builds report text in memory for tests, with numbers written into the lines so that a test can
 * tell from a shown row which line or entry it came from.
 */
#include "reports/rptview/report_window_testing.h"

namespace reports::testing {

namespace {

constexpr int kEntriesPerPage = 50;
constexpr std::size_t kEntryWidth = 140;

std::string Digits(int n, std::size_t width) {
  const std::string digits = std::to_string(n);
  return std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
}

}  // namespace

std::string NumberedLine(int n) { return "LINE " + Digits(n, 5); }

std::string NumberedReport(int lines) {
  std::string bytes;
  for (int n = 1; n <= lines; ++n) bytes += NumberedLine(n) + "\r\n";
  return bytes;
}

std::string EntryLine(int n) {
  std::string line = "ENTRY " + Digits(n, 4) + " ";
  const std::string tail = "E" + Digits(n, 4);
  // Entry 7 gets 11 characters of head, 124 of filler and 5 of tail: 140.
  for (char c = 'a'; line.size() < kEntryWidth - tail.size(); c = c == 'z' ? 'a' : static_cast<char>(c + 1))
    line.push_back(c);
  return line + tail;
}

std::string ListReport(int entries, const PrinterCodes& codes) {
  std::string bytes = codes.PageStartCodes + "\r\n";
  // With no entries the n == 1 test still lets one heading through; n then stays 1, so the break
  // below must end the loop.
  for (int n = 1, page = 1; n <= entries || n == 1; ++page) {
    if (page > 1) bytes += codes.FormFeedCodes + codes.PageStartCodes + "\r\n";
    bytes += "05MAR91  10:20          PAGE " + std::to_string(page) + "\r\n";
    bytes += "XQ\r\n \r\n \r\n \r\nCODE NAME\r\n---- ----\r\n \r\n";
    for (int i = 0; i < kEntriesPerPage && n <= entries; ++i, ++n) bytes += EntryLine(n) + "\r\n";
    if (entries == 0) break;
  }
  return bytes + codes.ReportEndCodes + codes.FormFeedCodes + "\r\n";
}

}  // namespace reports::testing
