// A host file of fixed-length records, record n (1-based) at byte
// (n - 1) x record length. No header, no caching: every read and write goes
// to the file, so other processes see it at once.
//
// A record past the end of the file reads as all zero bytes (ReadRecord
// returns false); a partial record at the end reads as its bytes followed by
// zeros. Writing past the end extends the file, the gap reading as zeros.
// Faults are raised as ProgramError with the file error numbers of
// program_error.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io/host_file.h"

namespace platform {

class RandomFile {
 public:
  enum class Mode {
    kReadOnly,   // must exist
    kReadWrite,  // must exist
    kCreate,     // read and write; created empty when missing, kept otherwise
    kReplace,    // read and write; created, or emptied when it exists
  };

  RandomFile() = default;
  RandomFile(std::string_view dos_name, int record_length, Mode mode);
  RandomFile(RandomFile&& other) noexcept = default;
  RandomFile& operator=(RandomFile&& other) noexcept = default;

  bool IsOpen() const { return file_.is_open(); }
  int record_length() const { return record_length_; }
  const std::string& host_path() const { return file_.path(); }
  // The host file descriptor, for callers that lock the file.
  int fd() const { return file_.fd(); }

  // Record n (n >= 1) into out (resized to the record length). True when the
  // whole record was in the file.
  bool ReadRecord(std::int64_t n, std::string& out) const;
  std::string ReadRecord(std::int64_t n) const;
  // Record n from bytes, which must be exactly the record length.
  void WriteRecord(std::int64_t n, std::string_view bytes);

  // Records in the file; a partial record at the end counts as one.
  std::int64_t RecordCount() const;
  // Keep the first `records` records, drop the rest.
  void Truncate(std::int64_t records);
  // Write the file's data through to the disk (fsync).
  void Sync();
  void Close();

 private:
  io::File file_;
  int record_length_ = 0;
};

}  // namespace platform
