// The record sort's files: sequential reading and writing of fixed-length
// entries (the data records, the run files, the sorted key file, the sorted
// copy) in blocks, and the names of the work files.
//
// The work files live in the station's own directory in the data directory
// ("SORT01." + CompanyCode and on, "SORT00." for a merge being written,
// "SORT." for the sorted copy being made), so two workstations of one
// company never meet in one. They are work files any run makes again: they
// are neither synced nor renamed with a sync of their directory.
#pragma once

#include <cstdint>
#include <string>

#include "frame/frame.h"
#include "platform/files/random_file.h"

namespace utilities::recsort {

// Run n's file (n >= 1), at least two digits: SORT01, ..., SORT99, SORT100.
// Run 0 names the merge target SORT00.
std::string RunFileName(const frame::Frame& f, int run);
// The sorted copy being made: "SORT." + CompanyCode.
std::string CopyFileName(const frame::Frame& f);
// Whether a file name (no directory) is one of this company's work files.
bool IsWorkFileName(const frame::Frame& f, const std::string& name);

// Removes a file; a missing one counts as removed. False when it stays.
bool RemoveFile(const std::string& dos_name);
// Renames over an existing target; ProgramError when it fails.
void RenameFile(const std::string& from, const std::string& to);
// The file's size in bytes; 0 for a missing file; ProgramError otherwise.
std::int64_t FileBytes(const std::string& dos_name);

// Files move a block of about this size per call.
inline constexpr int kBlockBytes = 65536;

// Reads entries of one length from the start of a file, a block at a time.
// A partial entry at the end of the file is not read.
class SequentialReader {
 public:
  SequentialReader() = default;
  // ProgramError when the file cannot be opened (53 when it is missing).
  // Reads blocks of about block_bytes (at least one entry).
  SequentialReader(const std::string& dos_name, int entry_length, int block_bytes = kBlockBytes);

  bool IsOpen() const { return file_.IsOpen(); }
  std::int64_t count() const { return count_; }
  // The next entry (entry_length bytes, valid until the next call), or
  // nullptr after the last.
  const char* Next();
  void Close() { file_.Close(); }

 private:
  platform::RandomFile file_;
  int entry_length_ = 0;
  int block_entries_ = 0;
  std::int64_t count_ = 0;  // whole entries in the file
  std::int64_t read_ = 0;   // entries handed out
  std::int64_t block_ = 0;  // the block in buffer_
  std::string buffer_;
};

// Writes entries of one length to a new file (an existing one is emptied),
// a block at a time.
class SequentialWriter {
 public:
  SequentialWriter() = default;
  SequentialWriter(const std::string& dos_name, int entry_length);

  bool IsOpen() const { return file_.IsOpen(); }
  std::int64_t count() const { return count_; }
  void Put(const char* entry);
  // Writes what is left and closes; the file holds exactly the entries put.
  void Finish();

 private:
  std::string name_;
  platform::RandomFile file_;
  int entry_length_ = 0;
  int block_entries_ = 0;
  std::int64_t count_ = 0;
  std::int64_t blocks_ = 0;  // whole blocks written
  std::string buffer_;
  std::size_t used_ = 0;     // bytes of buffer_ in use
};

}  // namespace utilities::recsort
