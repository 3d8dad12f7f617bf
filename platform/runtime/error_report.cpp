/*
 * Shows a failure on the console and returns the key that answers it. The full report saves the
 * screen into the caller's slot before it draws its window; nothing here puts that screen back.
 * The overload with loose arguments fills an ErrorReport and takes the same path. Both the report
 * and the two-line prompt flush the keyboard just before waiting, so a key typed earlier cannot
 * dismiss a message nobody has read.
 */
#include "platform/runtime/error_report.h"

#include <algorithm>

#include "platform/runtime/screen_services.h"

namespace platform {
namespace {

constexpr int kReportWidth = 64;
constexpr int kReportHeight = 9;
constexpr int kReportTop = 9;
// On 80 columns this is 1 + (80 - 64) / 2 = 9, so the frame spans columns 9 to 72.
constexpr int kReportLeft = 1 + (kScreenCols - kReportWidth) / 2;
constexpr int kLabelCol = kReportLeft + 3;
constexpr int kValueCol = kReportLeft + 21;
// 9 + 64 - 2 - 30 = 41: values fill columns 30 to 70, leaving a blank before the frame.
constexpr int kValueWidth = kReportLeft + kReportWidth - 2 - kValueCol;
constexpr int kWhite = 15, kRed = 4;

// A value that does not fit keeps its end, where a path's file name is.
std::string Fitted(std::string_view text, int width) {
  if (static_cast<int>(text.size()) <= width) return std::string(text);
  // At width 41 a longer text becomes the dots and its last 38 characters; the width must be at
  // least 3.
  return "..." + std::string(text.substr(text.size() - static_cast<std::size_t>(width - 3)));
}

std::string_view WithoutLengthByte(std::string_view name) {
  // The cast matters where char is signed: bytes above 127 would be negative and be taken for a
  // length.
  if (!name.empty() && static_cast<unsigned char>(name[0]) < 32) name.remove_prefix(1);
  return name;
}

void Line(Console& console, int line, std::string_view label, std::string_view value, std::uint8_t attr) {
  console.Write(kReportTop + line, kLabelCol, label, attr);
  console.Write(kReportTop + line, kValueCol, Fitted(value, kValueWidth), attr);
}

}  // namespace

std::string ErrorReportService(Console& console, std::span<std::uint16_t> work_array, int slot,
                               const ErrorReport& report) {
  ScreenSaveService(console, work_array, slot, 0);
  const std::uint8_t attr = MakeAttr(kWhite, kRed);
  WindowService(console, {.colour = WindowColour::Pair(kWhite, kRed), .top = kReportTop, .left = kReportLeft,
                          .width = kReportWidth, .height = kReportHeight});
  const std::string title = " Program error ";
  console.Write(kReportTop, kReportLeft + (kReportWidth - static_cast<int>(title.size())) / 2, title, attr);
  Line(console, 1, "Error number:", std::to_string(report.error_number), attr);
  Line(console, 2, "Status:", std::to_string(report.status), attr);
  console.Write(kReportTop + 2, kValueCol + 10, "Second status:  " + std::to_string(report.status2), attr);
  Line(console, 3, "Operation:", std::to_string(report.op), attr);
  Line(console, 4, "File:", WithoutLengthByte(report.file_name), attr);
  Line(console, 5, "Company:", report.company_code, attr);
  console.Write(kReportTop + 7, kLabelCol, "Press any key to continue.", attr);
  console.ShowCursor(false);
  console.Beep();
  console.FlushKeys();
  return console.WaitKey();
}

std::string ErrorReportService(Console& console, int status, int status2, std::string_view company_code, int op,
                               std::string_view file_name, std::span<std::uint16_t> work_array, int slot,
                               int error_number) {
  ErrorReport report;
  report.error_number = error_number;
  report.status = status;
  report.status2 = status2;
  report.company_code = std::string(company_code);
  report.op = op;
  report.file_name = std::string(file_name);
  return ErrorReportService(console, work_array, slot, report);
}

std::string ErrorKeyService(Console& console, std::string_view what_failed) {
  const std::uint8_t attr = MakeAttr(kWhite, kRed);
  // One short of the full row: 100 characters are cut to 79, and the last column stays blank.
  RowMessageService(console, 24, std::string(what_failed.substr(0, kScreenCols - 1)), attr);
  RowMessageService(console, 25, "Press <Esc> to end the program, or any other key to try again.", attr);
  console.ShowCursor(false);
  console.FlushKeys();
  return console.WaitKey();
}

}  // namespace platform
