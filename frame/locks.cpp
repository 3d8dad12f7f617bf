/*
 * Passes the Frame's data-access variables to the platform's lock services and records what the
 * run holds in held_locks. Locking and unlocking a file share one body, steered by lock_flag, and
 * a failure there becomes program error 249. Logging a name adds it to the LockList, from which
 * the record-set calls take their names, so logging has to come first.
 */
#include "frame/locks.h"

#include <vector>

#include "frame/frame.h"
#include "platform/files/dos_path.h"
#include "platform/locks/lock_service.h"
#include "platform/program_error.h"

namespace frame {

std::string LockListEntry(std::string_view counted_name) {
  // Checked before the resize, which would silently cut a longer name. "\x03JOB" is 4 characters
  // and gets 5 blanks.
  if (counted_name.size() > static_cast<std::size_t>(kLockListEntryWidth))
    throw platform::ProgramError(kErrorLockFailed, "lock name too long");
  std::string entry(counted_name);
  entry.resize(kLockListEntryWidth, ' ');
  return entry;
}

std::string DataDirectory(const Frame& f) {
  if (f.chain.DataPath.empty()) return ".";
  return platform::HostPath(f.chain.DataPath);
}

int NetLogRecord(const Frame& f, std::string_view counted_name) {
  return platform::NetLogRecord(counted_name, DataDirectory(f));
}

void SetFileLock(Frame& f, int timeout_ms) {
  DataAccess& d = f.data;
  d.status = 0;
  platform::LockService(f.held_locks, d.lock_flag, f.NetworkFlag, d.lock_word, d.lock_name,
                        d.file_name, DataDirectory(f), d.status, timeout_ms);
  if (d.status != 0)
    throw platform::ProgramError(kErrorLockFailed, "lock of " + platform::PlainLockName(d.file_name));
}

void LockFile(Frame& f, int timeout_ms) {
  f.data.lock_flag = TRUE;
  SetFileLock(f, timeout_ms);
}

void UnlockFile(Frame& f) {
  f.data.lock_flag = FALSE;
  SetFileLock(f);
}

int QueryFileLock(Frame& f) {
  return platform::LockStateService(f.held_locks, f.NetworkFlag, f.data.lock_word, f.data.file_name,
                                    f.data.lock_name, DataDirectory(f));
}

void LogLockName(Frame& f) {
  DataAccess& d = f.data;
  // Checked before the append, so a bad name leaves the LockList as it was.
  if (!platform::IsValidLockName(platform::PlainLockName(d.file_name)))
    throw platform::ProgramError(kErrorLockFailed, "bad lock name");
  d.LockList += LockListEntry(d.file_name);
  if (f.NetworkFlag == 0) return;
  d.lock_name = platform::LockNameService(d.file_name);
  // NetLogRecord expects a counted name: "PBMASTER" goes out as "\x08PBMASTER".
  const std::string counted = std::string(1, static_cast<char>(d.lock_name.size())) + d.lock_name;
  if (NetLogRecord(f, counted) != 0)
    throw platform::ProgramError(kErrorLockFailed, "network log of " + d.lock_name);
}

namespace {

// The plain names of the LockList's entries (length byte, name, blanks).
std::vector<std::string> LockListNames(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at + 1 <= list.size(); at += kLockListEntryWidth) {
    const std::size_t length = static_cast<unsigned char>(list[at]);
    // A zero length byte, or a name running past the end of the list, ends the scan; the names
    // found so far are kept.
    if (length == 0 || at + 1 + length > list.size()) break;
    names.push_back(platform::PlainLockName(list.substr(at + 1, length)));
  }
  return names;
}

// Clock ticks (18.2 a second) in milliseconds.
int TicksToMs(int ticks) { return static_cast<int>(static_cast<long long>(ticks) * 10000 / 182); }

}  // namespace

int NetLockRecordSet(Frame& f, int timeout_ticks) {
  const std::string lock_dir = platform::LockDirectory(DataDirectory(f));
  const std::vector<std::string> names = LockListNames(f.data.LockList);
  std::vector<std::string> taken;
  for (const std::string& name : names) {
    // A name already held, or listed twice, is skipped and stays out of taken, so a rollback
    // leaves earlier locks in place.
    if (f.held_locks.Holds(name)) continue;
    // Each name gets the full wait; the default 1080 ticks come to 59340 ms.
    const int rc = f.held_locks.Lock(lock_dir, name, TicksToMs(timeout_ticks));
    if (rc != 0) {
      for (const std::string& t : taken) f.held_locks.Unlock(t);
      return rc == 1 ? kRecordSetTimedOut : kRecordSetFailed;
    }
    taken.push_back(name);
  }
  return 0;
}

void NetReleaseRecordSet(Frame& f) {
  // Reads the LockList afresh, so it must still hold the names that were locked.
  for (const std::string& name : LockListNames(f.data.LockList)) f.held_locks.Unlock(name);
}

}  // namespace frame
