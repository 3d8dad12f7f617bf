// The byte stream of a report: report lines ended by CR LF, written in
// pieces, to the report file or to the printer "LPT1:". The line width is
// 154: a piece that would run past it starts a new line, so that a piece
// (a printer-code string above all) is never cut in two.
//
// Printed output is spooled: the report is kept in a spool file while it is
// made and handed to the printer as one job when it is closed. A job the
// printer refuses stays in the spool, so closing again sends it again
// whole; a print queue never gets the second half of a report alone.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/text_file.h"

namespace reports {

inline constexpr int kReportLineWidth = 154;

class ReportOutput {
 public:
  ReportOutput() = default;
  ~ReportOutput();
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;

  // The report file, created anew: written beside the old one, which it
  // replaces when it is closed. ProgramError when it cannot be made.
  void OpenReportFile(std::string_view dos_name);
  // The printer with the sink `printer_setting` (platform::Printer), the
  // report spooled in `spool_dos_name` until it is closed.
  void OpenPrinter(std::string_view spool_dos_name, std::string_view printer_setting);

  bool IsOpen() const { return kind_ != Kind::kClosed; }
  bool ToPrinter() const { return kind_ == Kind::kPrinter; }

  // Bytes on the current line, the line left open.
  void Write(std::string_view piece);
  void EndLine();
  void WriteLine(std::string_view text) {
    Write(text);
    EndLine();
  }

  // Ends the report: the report file replaces the old one; a printer job
  // is sent. A printer fault (ProgramError 24, 25, 27) leaves the job in
  // the spool and the output open, so Close can be called again.
  void Close();
  // Ends the output without finishing it: no job is sent, a report file
  // being made is dropped (the old one stays).
  void Abandon() noexcept;

 private:
  enum class Kind { kClosed, kFile, kPrinter };
  void SendSpool();

  Kind kind_ = Kind::kClosed;
  platform::TextWriter writer_;  // the report file, or the spool
  int column_ = 0;               // bytes on the current line
  std::string spool_name_;
  std::string printer_setting_;
  long long spooled_bytes_ = 0;
  bool spool_written_ = false;  // only the sending is left
};

}  // namespace reports
