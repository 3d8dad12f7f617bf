#include "reports/print_output.h"

#include <algorithm>

#include "platform/files/file_ops.h"
#include "platform/files/random_file.h"
#include "platform/printer.h"

namespace reports {
namespace {

// The spool goes to the printer in blocks of this size.
constexpr int kSpoolBlock = 65536;

}  // namespace

ReportOutput::~ReportOutput() { Abandon(); }

void ReportOutput::OpenReportFile(std::string_view dos_name) {
  Abandon();
  writer_ = platform::TextWriter(dos_name, platform::TextWriter::Mode::kAtomicReplace);
  kind_ = Kind::kFile;
  column_ = 0;
}

void ReportOutput::OpenPrinter(std::string_view spool_dos_name, std::string_view printer_setting) {
  Abandon();
  writer_ = platform::TextWriter(spool_dos_name, platform::TextWriter::Mode::kTruncate);
  spool_name_ = std::string(spool_dos_name);
  printer_setting_ = std::string(printer_setting);
  spooled_bytes_ = 0;
  spool_written_ = false;
  kind_ = Kind::kPrinter;
  column_ = 0;
}

void ReportOutput::Write(std::string_view piece) {
  while (!piece.empty()) {
    if (column_ > 0 && column_ + static_cast<long long>(piece.size()) > kReportLineWidth) EndLine();
    const std::size_t n = std::min(piece.size(), static_cast<std::size_t>(kReportLineWidth - column_));
    writer_.Write(piece.substr(0, n));
    spooled_bytes_ += static_cast<long long>(n);
    column_ += static_cast<int>(n);
    piece.remove_prefix(n);
    // Only a piece wider than a whole line is broken.
    if (!piece.empty()) EndLine();
  }
}

void ReportOutput::EndLine() {
  writer_.Write("\r\n");
  spooled_bytes_ += 2;
  column_ = 0;
}

void ReportOutput::Close() {
  if (kind_ == Kind::kFile) {
    kind_ = Kind::kClosed;
    writer_.Commit();
    return;
  }
  if (kind_ != Kind::kPrinter) return;
  if (!spool_written_) {
    writer_.Commit();
    spool_written_ = true;
  }
  SendSpool();
  kind_ = Kind::kClosed;
  platform::DeleteFile(spool_name_);
}

void ReportOutput::SendSpool() {
  // An empty report is no job: nothing reaches the printer.
  if (spooled_bytes_ == 0) return;
  platform::Printer printer;
  printer.Open(printer_setting_);
  platform::RandomFile spool(spool_name_, kSpoolBlock, platform::RandomFile::Mode::kReadOnly);
  std::string block;
  long long left = spooled_bytes_;
  for (std::int64_t n = 1; left > 0; ++n) {
    spool.ReadRecord(n, block);
    const std::size_t take = static_cast<std::size_t>(std::min<long long>(left, kSpoolBlock));
    printer.Write(std::string_view(block).substr(0, take));
    left -= static_cast<long long>(take);
  }
  printer.Close();
}

void ReportOutput::Abandon() noexcept {
  if (kind_ == Kind::kClosed) return;
  const bool printer = kind_ == Kind::kPrinter;
  kind_ = Kind::kClosed;
  writer_ = platform::TextWriter();  // an uncommitted report file is removed
  if (printer) platform::DeleteFile(spool_name_);
}

}  // namespace reports
