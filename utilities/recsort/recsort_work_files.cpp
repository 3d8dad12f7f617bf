/*
 * Names, measures, renames and removes the work files of the sort, and moves fixed-length entries
 * through them in order. Reader and writer both go through a buffer of whole entries, one block
 * per file access, so an entry never straddles two blocks. A writer needs Finish after its last
 * Put: until then the entries of an unfilled block are only in memory. The reader takes its entry
 * count from the file's size, which is why Finish cuts the file to its exact length.
 */
#include "utilities/recsort/recsort_work_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "frame/station_files.h"
#include "platform/files/dos_path.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"

namespace utilities::recsort {
namespace {

// At least 1, so that an entry longer than a block still gets a block of its own. Entries of 12
// bytes in blocks of 100 go 8 to a block.
int BlockEntries(int entry_length, int block_bytes = kBlockBytes) { return std::max(1, block_bytes / entry_length); }

std::string RunNumberText(int run) {
  std::string digits = std::to_string(run);
  return digits.size() < 2 ? "0" + digits : digits;
}

}  // namespace

std::string RunFileName(const frame::Frame& f, int run) {
  return frame::StationDirectory(f) + "SORT" + RunNumberText(run) + "." + f.CompanyCode;
}

std::string CopyFileName(const frame::Frame& f) { return frame::StationDirectory(f) + "SORT." + f.CompanyCode; }

// Accepts the names that RunFileName and CopyFileName build, without their directory. With company
// code DEM, SORT.DEM and SORT07.DEM pass; SORT7.DEM does not, since run numbers have at least two
// digits.
bool IsWorkFileName(const frame::Frame& f, const std::string& name) {
  const std::string tail = "." + f.CompanyCode;
  // The length test comes first: it keeps SORT and the tail from overlapping and the length of the
  // digits from going below zero.
  if (name.size() < 4 + tail.size() || name.compare(0, 4, "SORT") != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  const std::string digits = name.substr(4, name.size() - 4 - tail.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         digits.size() != 1;
}

// A file that is not there counts as removed, because filesystem::remove reports no error for it.
bool RemoveFile(const std::string& dos_name) {
  std::error_code error;
  std::filesystem::remove(platform::HostPath(dos_name), error);
  return !error;
}

void RenameFile(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::rename(platform::HostPath(from), platform::HostPath(to), error);
  if (error) {
    throw platform::ProgramError(platform::io::FileErrorNumber(error.value()),
                                 "cannot rename " + from + " to " + to + ": " + error.message());
  }
}

std::int64_t FileBytes(const std::string& dos_name) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(platform::HostPath(dos_name), error);
  if (error == std::errc::no_such_file_or_directory) return 0;
  if (error) {
    throw platform::ProgramError(platform::io::FileErrorNumber(error.value()),
                                 "cannot measure " + dos_name + ": " + error.message());
  }
  return static_cast<std::int64_t>(bytes);
}

SequentialReader::SequentialReader(const std::string& dos_name, int entry_length, int block_bytes)
    : entry_length_(entry_length), block_entries_(BlockEntries(entry_length, block_bytes)) {
  file_ = platform::RandomFile(dos_name, entry_length * block_entries_, platform::RandomFile::Mode::kReadOnly);
  // The division leaves out a last piece shorter than an entry.
  count_ = FileBytes(dos_name) / entry_length;
}

// The entry lies in the reader's buffer and is overwritten once a later call reads another block,
// so copy what must last longer. Blocks count from 1: with 8 entries to a block, the ninth is
// entry 0 of block 2.
const char* SequentialReader::Next() {
  if (read_ >= count_) return nullptr;
  const std::int64_t block = read_ / block_entries_ + 1;
  if (block != block_) {
    file_.ReadRecord(block, buffer_);
    block_ = block;
  }
  const std::size_t at = static_cast<std::size_t>(read_ % block_entries_) * static_cast<std::size_t>(entry_length_);
  ++read_;
  return buffer_.data() + at;
}

SequentialWriter::SequentialWriter(const std::string& dos_name, int entry_length)
    : name_(dos_name), entry_length_(entry_length), block_entries_(BlockEntries(entry_length)) {
  file_ = platform::RandomFile(dos_name, entry_length * block_entries_, platform::RandomFile::Mode::kReplace);
  buffer_.assign(static_cast<std::size_t>(entry_length) * static_cast<std::size_t>(block_entries_), '\0');
}

void SequentialWriter::Put(const char* entry) {
  std::memcpy(buffer_.data() + used_, entry, static_cast<std::size_t>(entry_length_));
  used_ += static_cast<std::size_t>(entry_length_);
  ++count_;
  // A full block is written at once, so there is always room for the next entry.
  if (used_ == buffer_.size()) {
    file_.WriteRecord(++blocks_, buffer_);
    used_ = 0;
  }
}

void SequentialWriter::Finish() {
  // A second call finds the file closed and does nothing.
  if (!file_.IsOpen()) return;
  const bool partial = used_ > 0;
  if (partial) {
    // The rest of the buffer may still hold entries of the block before.
    std::memset(buffer_.data() + used_, 0, buffer_.size() - used_);
    file_.WriteRecord(++blocks_, buffer_);
    used_ = 0;
  }
  file_.Close();
  if (partial) {
    // Ten entries of 12 bytes, 8 to a block, fill two blocks of 96 bytes; the file is cut from 192
    // to 120, or the reader would count the padding as entries.
    platform::RandomFile(name_, 1, platform::RandomFile::Mode::kReadWrite).Truncate(count_ * entry_length_);
  }
}

}  // namespace utilities::recsort
