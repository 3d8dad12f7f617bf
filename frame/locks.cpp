#include "frame/locks.h"

#include "frame/frame.h"
#include "platform/files/dos_path.h"
#include "platform/locks/lock_service.h"
#include "platform/program_error.h"

namespace frame {

std::string LockListEntry(std::string_view counted_name) {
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
  if (!platform::IsValidLockName(platform::PlainLockName(d.file_name)))
    throw platform::ProgramError(kErrorLockFailed, "bad lock name");
  d.LockList += LockListEntry(d.file_name);
  if (f.NetworkFlag == 0) return;
  d.lock_name = platform::LockNameService(d.file_name);
  const std::string counted = std::string(1, static_cast<char>(d.lock_name.size())) + d.lock_name;
  if (NetLogRecord(f, counted) != 0)
    throw platform::ProgramError(kErrorLockFailed, "network log of " + d.lock_name);
}

}  // namespace frame
