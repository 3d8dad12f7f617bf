// The run-time lock services: a program's file locks and the network's
// logical records, kept as lock files in the directory "LOCKS" of the data
// directory, one file per lock name ("NAME.LCK"). Logging a name creates its
// lock file; locking takes an open-file-description write lock on it, so the
// lock follows the open file (also across hosts on a network file system)
// and a killed process leaves no lock behind.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

// Lock names: 1 to 8 characters, upper-case letters, digits and "$", "_",
// "-", "#", "&", "!", optionally "." and an extension of 1 to 3 of them
// ("XQTRANS.DAT"). Checked before any file call: no name can leave the lock
// directory.
bool IsValidLockName(std::string_view name);

// A name as the callers hold it: a leading length byte (a counted name, as
// op 19 forms it) is dropped; letters are upper-cased.
std::string PlainLockName(std::string_view name);

// The locks one program run holds: lock name -> open lock file. Closing a
// lock file releases its lock, so the table releases everything it still
// holds when it is destroyed.
class HeldLocks {
 public:
  HeldLocks() = default;
  ~HeldLocks();
  HeldLocks(HeldLocks&& other) noexcept;
  HeldLocks& operator=(HeldLocks&& other) noexcept;
  HeldLocks(const HeldLocks&) = delete;
  HeldLocks& operator=(const HeldLocks&) = delete;

  bool Holds(const std::string& name) const { return fds_.count(name) != 0; }
  // Takes the lock (0), or reports it held by another (1) or a file fault (2).
  int Lock(const std::string& lock_dir, const std::string& name, int timeout_ms);
  // Releases the lock; a name not held is already released (0).
  int Unlock(const std::string& name);
  void ReleaseAll();

 private:
  std::map<std::string, int> fds_;
};

// The lock directory of a data directory (host path).
std::string LockDirectory(const std::string& data_dir);

// LockService: lock_flag non-zero (TRUE) locks, zero unlocks the lock name
// (the file name when the lock name is empty; of a file name with a
// directory part, its last part). A lock held by another workstation is
// waited for up to timeout_ms. The lock is taken whatever
// the network flag, so that two workstations on one host also exclude each
// other. status: 0 done, 1 held by another workstation, 2 a file fault or a
// bad name. lock_word is left as it came.
void LockService(HeldLocks& held, int lock_flag, int network_flag, int& lock_word,
                 const std::string& lock_name, const std::string& file_name,
                 const std::string& data_dir, int& status, int timeout_ms = 0);

// LockStateService: 0 = nobody holds the lock, 1 = this run holds it,
// 2 = another workstation holds it, 3 = a bad name or a file fault.
int LockStateService(const HeldLocks& held, int network_flag, int lock_word,
                     const std::string& file_name, const std::string& lock_name,
                     const std::string& data_dir);

// LockNameService: the network lock name of a logical file name (with or
// without its length byte): the plain name, upper-cased.
std::string LockNameService(std::string_view file_name);

// NetLogRecord: logs the counted lock name (a length byte, then the name) as
// a logical record: its lock file is created, not locked. Completion codes:
// 0 logged, 150 the lock directory or file cannot be made, 255 a bad name.
int NetLogRecord(std::string_view counted_name, const std::string& data_dir);

inline constexpr int kNetLogFileFault = 150;
inline constexpr int kNetLogBadName = 255;

}  // namespace platform
