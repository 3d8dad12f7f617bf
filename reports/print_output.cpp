#include "reports/print_output.h"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/files/dos_path.h"
#include "platform/files/file_ops.h"
#include "platform/io/file_errors.h"
#include "platform/printer.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"

namespace reports {
namespace {

// The output reaches its work file, and the spool the printer, in blocks of
// this size: few system calls, and a block that stays in the processor's
// cache while it is filled and written.
constexpr int kBlock = 256 * 1024;

// Room on the disk is asked for this far ahead of a long report's writes.
constexpr long long kReserveStep = 4 * 1024 * 1024;

}  // namespace

ReportOutput::~ReportOutput() { Abandon(); }

void ReportOutput::Start(std::string_view work_dos_name) {
  Abandon();
  work_name_ = std::string(work_dos_name);
  work_ = platform::RandomFile(work_name_, kBlock, platform::RandomFile::Mode::kReplace);
  blocks_ = 0;
  reserved_ = 0;
  block_.assign(kBlock, ' ');
  filled_ = 0;
  bytes_ = 0;
  column_ = 0;
  work_finished_ = false;
}

void ReportOutput::OpenReportFile(std::string_view dos_name) {
  target_name_ = std::string(dos_name);
  Start(target_name_ + ".NEW");
  kind_ = Kind::kFile;
}

void ReportOutput::OpenPrinter(std::string_view spool_dos_name, std::string_view printer_setting) {
  Start(spool_dos_name);
  printer_setting_ = std::string(printer_setting);
  station_directory_.clear();
  kind_ = Kind::kPrinter;
}

void ReportOutput::OpenLpt1(std::string_view spool_dos_name, std::string_view station_directory) {
  Start(spool_dos_name);
  printer_setting_.clear();
  station_directory_ = std::string(station_directory);
  kind_ = Kind::kPrinter;
}

void ReportOutput::WriteAcrossLines(std::string_view piece) {
  while (!piece.empty()) {
    if (column_ > 0 && column_ + static_cast<long long>(piece.size()) > kReportLineWidth) EndLine();
    const std::size_t n = std::min(piece.size(), static_cast<std::size_t>(kReportLineWidth - column_));
    Put(piece.substr(0, n));
    column_ += static_cast<int>(n);
    piece.remove_prefix(n);
    // Only a piece wider than a whole line is broken.
    if (!piece.empty()) EndLine();
  }
}

void ReportOutput::PutAcrossBlocks(std::string_view bytes) {
  if (block_.empty()) block_.assign(kBlock, ' ');  // an output never opened keeps a block too
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), block_.size() - filled_);
    bytes.copy(block_.data() + filled_, n);
    filled_ += n;
    bytes.remove_prefix(n);
    if (filled_ < block_.size()) return;
    ReserveFor((blocks_ + 1) * kBlock);
    work_.WriteRecord(++blocks_, block_);
    filled_ = 0;
  }
}

// Pages written into room the file system has already given cost it much
// less than pages that must each be found room for (on ext4 about a third of
// the time a long report spends in the kernel). The room is given a few MiB
// at a time and what the report does not fill is cut off when it is closed.
// A file system that cannot give room ahead, or a disk without that much,
// leaves the writes to find their own (and to fail as they would).
void ReportOutput::ReserveFor(long long end) {
  if (end <= reserved_) return;
  if (reserved_ < 0 || ::fallocate(work_.fd(), 0, reserved_, kReserveStep) != 0) {
    reserved_ = -1;  // not again for this output
    return;
  }
  reserved_ += kReserveStep;
}

// The last, partial block written whole and the file cut to the output's
// length.
void ReportOutput::FinishWorkFile() {
  if (filled_ > 0) {
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(filled_), block_.end(), ' ');
    work_.WriteRecord(++blocks_, block_);
    filled_ = 0;
  }
  work_.Close();
  platform::RandomFile(work_name_, 1, platform::RandomFile::Mode::kReadWrite).Truncate(bytes_);
  work_finished_ = true;
}

void ReportOutput::Close() {
  if (kind_ == Kind::kClosed) return;
  if (!work_finished_) FinishWorkFile();
  if (kind_ == Kind::kFile) {
    kind_ = Kind::kClosed;
    // A rename with no sync of the directory behind it: on a journalling
    // file system that sync would write the whole report out first.
    std::error_code error;
    std::filesystem::rename(platform::HostPath(work_name_), platform::HostPath(target_name_), error);
    if (error) {
      platform::DeleteFile(work_name_);
      throw platform::ProgramError(platform::io::FileErrorNumber(error.value()), "cannot replace " + target_name_);
    }
    return;
  }
  SendSpool();
  kind_ = Kind::kClosed;
  platform::DeleteFile(work_name_);
}

void ReportOutput::SendSpool() {
  // An empty report is no job: nothing reaches the printer.
  if (bytes_ == 0) return;
  platform::Printer printer;
  if (station_directory_.empty()) {
    printer.Open(printer_setting_);
  } else {
    printer.OpenLpt1(station_directory_);
  }
  platform::RandomFile spool(work_name_, kBlock, platform::RandomFile::Mode::kReadOnly);
  std::string block;
  long long left = bytes_;
  for (std::int64_t n = 1; left > 0; ++n) {
    spool.ReadRecord(n, block);
    const std::size_t take = static_cast<std::size_t>(std::min<long long>(left, kBlock));
    printer.Write(std::string_view(block).substr(0, take));
    left -= static_cast<long long>(take);
  }
  printer.Close();
}

void ReportOutput::Abandon() noexcept {
  if (kind_ == Kind::kClosed) return;
  kind_ = Kind::kClosed;
  filled_ = 0;
  platform::Quietly([&] { work_.Close(); });  // the file is deleted next; what it held is dropped
  platform::DeleteFile(work_name_);
}

}  // namespace reports
