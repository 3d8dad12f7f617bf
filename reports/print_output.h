// The byte stream of a report: report lines ended by CR LF, written in
// pieces, to the report file or to the printer "LPT1:". The line width is
// 154: a piece that would run past it starts a new line, so that a piece
// (a printer-code string above all) is never cut in two.
//
// The report file is made beside the old one and renamed over it when it
// is closed, so a reader sees the old report or the new one, never half of
// one. It is a work file that any run makes again, so it is not synced to
// the disk: a report of 65,534 lines costs no more than its writing.
//
// Printed output is spooled: the report is kept in a spool file while it is
// made and handed to the printer as one job when it is closed. A job the
// printer refuses stays in the spool, so closing again sends it again
// whole; a print queue never gets the second half of a report alone.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/random_file.h"

namespace reports {

inline constexpr int kReportLineWidth = 154;

class ReportOutput {
 public:
  ReportOutput() = default;
  ~ReportOutput();
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;

  // The report file, created anew; it replaces the old one when it is
  // closed. ProgramError when it cannot be made.
  void OpenReportFile(std::string_view dos_name);
  // The printer with the sink `printer_setting` (platform::Printer), the
  // report spooled in `spool_dos_name` until it is closed.
  void OpenPrinter(std::string_view spool_dos_name, std::string_view printer_setting);
  // The device "LPT1:" of the station whose directory (a host path) is
  // given: its print capture when one is on, else the configured sink.
  void OpenLpt1(std::string_view spool_dos_name, std::string_view station_directory);

  bool IsOpen() const { return kind_ != Kind::kClosed; }
  bool ToPrinter() const { return kind_ == Kind::kPrinter; }

  // Bytes on the current line, the line left open.
  void Write(std::string_view piece) {
    if (column_ + piece.size() > static_cast<std::size_t>(kReportLineWidth)) return WriteAcrossLines(piece);
    Put(piece);
    column_ += static_cast<int>(piece.size());
  }
  void EndLine() {
    Put("\r\n");
    column_ = 0;
  }
  void WriteLine(std::string_view text) {
    // A whole line that fits the line and the block: one copy, one check.
    if (column_ == 0 && text.size() <= static_cast<std::size_t>(kReportLineWidth) &&
        text.size() + 2 <= block_.size() - filled_) {
      char* to = block_.data() + filled_;
      text.copy(to, text.size());
      to[text.size()] = '\r';
      to[text.size() + 1] = '\n';
      filled_ += text.size() + 2;
      bytes_ += static_cast<long long>(text.size() + 2);
      return;
    }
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
  void Start(std::string_view work_dos_name);
  // A piece that does not fit the rest of the line.
  void WriteAcrossLines(std::string_view piece);
  // Bytes into the block; a full block goes to the work file.
  void Put(std::string_view bytes) {
    bytes_ += static_cast<long long>(bytes.size());
    if (bytes.size() > block_.size() - filled_) return PutAcrossBlocks(bytes);
    bytes.copy(block_.data() + filled_, bytes.size());
    filled_ += bytes.size();
  }
  void PutAcrossBlocks(std::string_view bytes);
  // Room on the disk for the work file up to byte `end`, asked for ahead.
  void ReserveFor(long long end);
  void FinishWorkFile();
  void SendSpool();

  Kind kind_ = Kind::kClosed;
  std::string work_name_;    // the file being written: the new report, or the spool
  std::string target_name_;  // the report file it replaces
  platform::RandomFile work_;
  long long blocks_ = 0;    // whole blocks written to the work file
  long long reserved_ = 0;  // bytes of the work file given room ahead; -1: none to be had
  std::string block_;       // the block being filled, of the block size while the output is open
  std::size_t filled_ = 0;  // bytes of block_ filled
  long long bytes_ = 0;     // bytes of the output
  int column_ = 0;          // bytes on the current line
  bool work_finished_ = false;  // the spool is whole; only the sending is left
  std::string printer_setting_;
  std::string station_directory_;  // not empty: the job goes to the station's "LPT1:"
};

}  // namespace reports
