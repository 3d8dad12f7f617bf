/*
 * Treats a host file as a row of equal-length records numbered from 1, turning each number into a
 * byte offset of (n - 1) * record_length_. Reads, writes and size calls first check that the file
 * is open, then that their numbers fit, and throw ProgramError otherwise.
 */
#include "platform/files/random_file.h"

#include <limits>

#include "platform/files/dos_path.h"
#include "platform/program_error.h"

namespace platform {
namespace {

io::OpenMode OpenModeOf(RandomFile::Mode mode) {
  switch (mode) {
    case RandomFile::Mode::kReadOnly: return io::OpenMode::kRead;
    case RandomFile::Mode::kReadWrite: return io::OpenMode::kReadWrite;
    case RandomFile::Mode::kCreate: return io::OpenMode::kCreate;
    case RandomFile::Mode::kReplace: return io::OpenMode::kReplace;
  }
  return io::OpenMode::kRead;
}

// Record n must start at an offset the host can address.
void CheckRecordNumber(std::int64_t n, int record_length) {
  constexpr std::int64_t kMaxOffset = std::numeric_limits<off_t>::max();
  // Dividing avoids the overflow that multiplying could cause. Were the limit 1000 and the length
  // 300, 1000 / 300 is 3, so record 3 (bytes 600 to 899) passes and record 4 throws.
  if (n < 1 || n - 1 > kMaxOffset / record_length - 1) {
    throw ProgramError(kErrorBadRecordNumber, "record " + std::to_string(n));
  }
}

}  // namespace

RandomFile::RandomFile(std::string_view dos_name, int record_length, Mode mode) {
  // Length and name are checked before the open, so a bad argument cannot create or replace a
  // file.
  if (record_length < 1) throw ProgramError(kErrorBadRecordLength, "record length below 1");
  if (BadFileName(dos_name)) {
    throw ProgramError(kErrorBadFileName, "bad file name");
  }
  io::File file(HostPath(dos_name), OpenModeOf(mode));
  // A POSIX host lets a directory be opened for reading, so the refusal has to be made here.
  if (io::IsDirectory(file.fd())) throw ProgramError(kErrorPermissionDenied, "open " + file.path() + ": a directory");
  file_ = std::move(file);
  record_length_ = record_length;
}

bool RandomFile::ReadRecord(std::int64_t n, std::string& out) const {
  if (!IsOpen()) throw ProgramError(kErrorDeviceIo, "read on a closed file");
  CheckRecordNumber(n, record_length_);
  out.assign(static_cast<std::size_t>(record_length_), '\0');
  // Past the end of the file the rest stays zero.
  return file_.ReadAt(static_cast<std::uint64_t>(n - 1) * record_length_, out.data(), out.size()) == out.size();
}

// Drops the flag for a short read, so a record past the end looks like one of zeros.
std::string RandomFile::ReadRecord(std::int64_t n) const {
  std::string out;
  ReadRecord(n, out);
  return out;
}

void RandomFile::WriteRecord(std::int64_t n, std::string_view bytes) {
  if (!IsOpen()) throw ProgramError(kErrorDeviceIo, "write on a closed file");
  CheckRecordNumber(n, record_length_);
  // A shorter record would leave old bytes at its end, a longer one would run into the next.
  if (static_cast<int>(bytes.size()) != record_length_) {
    throw ProgramError(kErrorBadRecordLength, "record of " + std::to_string(bytes.size()) + " bytes, file of " +
                                                  std::to_string(record_length_));
  }
  file_.WriteAt(static_cast<std::uint64_t>(n - 1) * record_length_, bytes);
}

std::int64_t RandomFile::RecordCount() const {
  if (!IsOpen()) throw ProgramError(kErrorDeviceIo, "size of a closed file");
  // Rounds up so that a partial last record counts: 25 bytes at length 10 give 34 / 10 = 3.
  return (static_cast<std::int64_t>(file_.Size()) + record_length_ - 1) / record_length_;
}

void RandomFile::Truncate(std::int64_t records) {
  if (!IsOpen()) throw ProgramError(kErrorDeviceIo, "truncate of a closed file");
  if (records < 0 || records > std::numeric_limits<off_t>::max() / record_length_)
    throw ProgramError(kErrorBadRecordNumber, "record count " + std::to_string(records));
  file_.Truncate(static_cast<std::uint64_t>(records) * record_length_);
}

void RandomFile::Sync() {
  // A closed file is passed over silently here, unlike in the calls above.
  if (IsOpen()) file_.Sync();
}

void RandomFile::Close() { file_.Close(); }

}  // namespace platform
