/*
 * Keeps the station registry as a file of fixed-length slots, reached by record number through Op,
 * which prepares f.data, picks the operation and leaves its status there. The private operations
 * share a current record, the buffer and an image of the slot as last read or written; an update
 * relies on all three. Two kinds of lock work together: the registry's file lock covers one
 * operation or a read and the write after it, while the byte lock taken in Own marks a slot as
 * this station's until the file is closed.
 */
#include "utilities/jobpurge/jobpurge_registry.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "frame/file_access.h"
#include "frame/free_file_number.h"
#include "frame/locks.h"
#include "frame/suite_config.h"
#include "platform/datamanager/data_manager.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"

namespace utilities::jobpurge {
namespace {

using platform::RandomFile;

bool Networked(const frame::Frame& f) { return frame::suite_config::NetworkedExactly(f.chain.SuiteConfig); }

// DataPath + the registry's name as FileNameService gives it.
std::string RegistryFileName(frame::Frame& f) {
  std::string dir = f.chain.DataPath;
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + f.data.file_name;
}

// Op throws for any operation in its range that is missing here, so a new case in its second
// switch needs an entry in this list too.
bool Offered(int op) {
  switch (op) {
    case platform::kOpOpen:
    case platform::kOpClose:
    case platform::kOpInsert:
    case platform::kOpUpdate:
    case platform::kOpDelete:
    case platform::kOpGetEqual:
    case platform::kOpNext:
    case platform::kOpPrevious:
    case platform::kOpFirst:
    case platform::kOpLast:
    case platform::kOpCreate:
    case platform::kOpLockName:
    case platform::kOpAttach:
      return true;
    default:
      return false;
  }
}

// The lock of the bytes of record n: the slot's ownership.
struct flock RecordRange(short type, std::int64_t n) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  // Record numbers start at 1: record 3 begins at byte 512.
  fl.l_start = static_cast<off_t>((n - 1) * kRegistryRecordLength);
  fl.l_len = kRegistryRecordLength;
  return fl;
}

}  // namespace

bool IsEmptyRecord(const std::string& record) {
  return std::all_of(record.begin(), record.end(), [](char c) { return c == '\0'; });
}

int StationRegistry::Op(frame::Frame& f, int op) {
  frame::DataAccess& d = f.data;
  // An operation out of range returns before anything in f.data is touched.
  if (op < 0 || op > platform::kOpAttach) return d.status;
  if (!Offered(op))
    throw platform::ProgramError(kErrorOpNotOffered, "op " + std::to_string(op) + " on " + kRegistryName);
  d.op = op;
  d.file_name = kRegistryName;
  std::string second;
  frame::MakeFileName(f, second);
  d.lock_name.clear();  // the registry's own lock, never a name left by another call
  d.record_length = kRegistryRecordLength;
  d.status = 0;
  // These four work without an open registry; the others would read or write through a closed
  // file, so they end with status 3.
  const bool needs_file = op != platform::kOpOpen && op != platform::kOpCreate && op != platform::kOpClose &&
                          op != platform::kOpLockName;
  if (needs_file && !IsOpen()) {
    d.status = kStatusRegistryNotOpen;
    return d.status;
  }
  switch (op) {
    case platform::kOpOpen: Open(f); break;
    case platform::kOpClose: Close(f); break;
    case platform::kOpInsert: d.status = Insert(f); break;
    case platform::kOpUpdate: d.status = Write(f, buffer_); break;
    // A delete overwrites the slot with zeros and leaves the file's length alone, so the numbers
    // of the other stations' slots do not shift.
    case platform::kOpDelete: d.status = Write(f, std::string(kRegistryRecordLength, '\0')); break;
    case platform::kOpGetEqual:
      // Reads leave the registry locked, so that an update that follows finds the slot as it was
      // read; the write or a close releases it.
      frame::LockFile(f);
      d.status = Read(f, current_);
      break;
    case platform::kOpNext: d.status = Next(f); break;
    case platform::kOpPrevious: d.status = Previous(f); break;
    case platform::kOpFirst: d.status = First(f); break;
    case platform::kOpLast: d.status = Last(f); break;
    case platform::kOpCreate: Create(f); break;
    case platform::kOpLockName:
      // The lock name goes out with its length in front, as a single byte.
      d.file_name.insert(d.file_name.begin(), static_cast<char>(d.file_name.size()));
      frame::LogLockName(f);
      break;
    case platform::kOpAttach: d.status = Attach(f); break;
  }
  frame::QueryFileLock(f);
  return d.status;
}

void StationRegistry::Open(frame::Frame& f) {
  frame::UnlockFile(f);
  if (IsOpen()) Close(f);
  const int number = frame::FreeFileNumber(f, 1);
  // Gives the file number back if opening the file throws; dismissed once the file is open, when
  // Close takes over that duty.
  platform::ScopeGuard release([&] { frame::ReleaseFileNumber(f, number); });
  file_ = RandomFile(RegistryFileName(f), kRegistryRecordLength, RandomFile::Mode::kCreate);
  release.Dismiss();
  file_number_ = number;
  f.data.file_number = number;
  bound_ = true;
  buffer_.assign(kRegistryRecordLength, ' ');
  Recount();
  // The position is the last record, so a Next straight after an open finds nothing unless the
  // file has grown since.
  current_ = count_;
}

void StationRegistry::Close(frame::Frame& f) {
  frame::UnlockFile(f);
  if (!IsOpen()) return;
  file_.Close();  // also ends the ownership of the slot
  owned_ = 0;
  frame::ReleaseOpenFile(f, file_number_);
}

void StationRegistry::Create(frame::Frame& f) {
  frame::UnlockFile(f);
  Open(f);
  // Emptied in place, so that the file stays the one other stations have open.
  file_.Truncate(0);
  // The file then counts one record, but an empty one, so the first insert lands in record 1.
  file_.WriteRecord(1, std::string(kRegistryRecordLength, '\0'));
  Recount();
  current_ = count_;
  buffer_.assign(kRegistryRecordLength, ' ');
}

// The new record goes right after the last one in use, and becomes the
// current record: the next update writes this slot and no other.
int StationRegistry::Insert(frame::Frame& f) {
  frame::LockFile(f);
  Recount();
  // With slots 1 and 2 in use and 3 and 4 empty, the target is 3: trailing empty slots are used
  // again, while an empty slot between used ones is not.
  const std::int64_t target = LastNonEmpty() + 1;
  // Ownership comes before the write, so a slot that another open registry owns is never
  // overwritten.
  if (!Own(target)) {
    frame::UnlockFile(f);
    return kStatusSlotChanged;
  }
  buffer_.resize(kRegistryRecordLength, ' ');
  file_.WriteRecord(target, buffer_);
  // The image must follow the write, or the next update on a network would see its own record as
  // changed.
  image_ = buffer_;
  current_ = target;
  Recount();
  frame::UnlockFile(f);
  return 0;
}

// Update and delete: the changed-record check and the write under the
// registry's lock, then the lock released.
int StationRegistry::Write(frame::Frame& f, const std::string& bytes) {
  frame::LockFile(f);
  int status = 0;
  if (current_ < 1 || !Own(current_)) {
    status = kStatusSlotChanged;
  } else if (Networked(f) && ReadAt(current_) != image_) {
    // On a network the slot must still equal the image from the last read or write. Moving the
    // current record without reading leaves the image of another slot, and the write is refused
    // unless both hold the same bytes.
    status = kStatusSlotChanged;
  } else {
    std::string record = bytes;
    record.resize(kRegistryRecordLength, ' ');
    file_.WriteRecord(current_, record);
    image_ = record;
    Recount();
  }
  frame::UnlockFile(f);
  return status;
}

int StationRegistry::Read(frame::Frame& f, std::int64_t n) {
  if (n < 1) return kStatusNoRecord;
  buffer_ = ReadAt(n);
  image_ = buffer_;
  current_ = n;
  return 0;
}

int StationRegistry::Next(frame::Frame& f) {
  frame::LockFile(f);
  Recount();
  // The count is taken afresh first, so slots added by other stations since the last call are
  // reached.
  if (current_ >= count_) return kStatusNoRecord;
  return Read(f, current_ + 1);
}

int StationRegistry::Previous(frame::Frame& f) {
  frame::LockFile(f);
  if (current_ <= 1) return kStatusNoRecord;
  return Read(f, current_ - 1);
}

int StationRegistry::First(frame::Frame& f) {
  frame::LockFile(f);
  Recount();
  if (count_ < 1) return kStatusNoRecord;
  Read(f, 1);
  // Steps over empty slots; when all of them are empty, Next runs out of records and ends the
  // loop.
  while (IsEmptyRecord(buffer_)) {
    if (Next(f) != 0) return kStatusNoRecord;
  }
  return 0;
}

int StationRegistry::Last(frame::Frame& f) {
  frame::LockFile(f);
  Recount();
  const std::int64_t n = LastNonEmpty();
  if (n == 0) return kStatusNoRecord;
  return Read(f, n);
}

// The channel this layer keeps open becomes the current one again, its
// fields bound as after an open (op 0).
int StationRegistry::Attach(frame::Frame& f) {
  f.data.file_number = file_number_;
  f.data.record_length = kRegistryRecordLength;
  f.data.op = platform::kOpOpen;
  bound_ = true;
  buffer_.resize(kRegistryRecordLength, ' ');
  return 0;
}

std::int64_t StationRegistry::LastNonEmpty() {
  for (std::int64_t n = count_; n >= 1; --n) {
    if (!IsEmptyRecord(ReadAt(n))) return n;
  }
  return 0;
}

bool StationRegistry::Own(std::int64_t n) {
  // Asking again for the slot already owned costs no system call.
  if (n == owned_) return true;
  struct flock fl = RecordRange(F_WRLCK, n);
  // The new slot is locked before the old one is let go, so a refusal leaves the present ownership
  // as it was. The call does not wait.
  if (::fcntl(file_.fd(), F_OFD_SETLK, &fl) != 0) return false;
  if (owned_ != 0) {
    struct flock old = RecordRange(F_UNLCK, owned_);
    ::fcntl(file_.fd(), F_OFD_SETLK, &old);
  }
  owned_ = n;
  return true;
}

bool StationRegistry::OwnedElsewhere(std::int64_t n) const {
  if (!IsOpen() || n < 1 || n == owned_) return false;
  // F_OFD_GETLK takes no lock: it sets the type to F_UNLCK when the range could be locked, and
  // otherwise describes the lock in the way.
  struct flock fl = RecordRange(F_WRLCK, n);
  if (::fcntl(file_.fd(), F_OFD_GETLK, &fl) != 0) return true;  // cannot tell: not free
  return fl.l_type != F_UNLCK;
}

void StationRegistry::DiskReset() {
  if (IsOpen()) file_.Sync();
}

void StationRegistry::Recount() {
  struct stat st {};
  // The division drops an incomplete record at the end: 600 bytes count as 2 records. If the size
  // cannot be read, the registry counts as empty.
  count_ = ::fstat(file_.fd(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) / kRegistryRecordLength : 0;
}

std::string StationRegistry::ReadAt(std::int64_t n) const {
  std::string record;
  file_.ReadRecord(n, record);
  return record;
}

}  // namespace utilities::jobpurge
