// File locks and lock names: LockFile / UnlockFile for a program that needs a
// file to itself, LogLockName for the names locked through op 19 (the
// LockList, and on a network the logical records), QueryFileLock.
#pragma once

#include <string>
#include <string_view>


namespace frame {

struct Frame;

inline constexpr int kErrorLockFailed = 249;
inline constexpr int kLockListEntryWidth = 9;
// How long LockFile waits for a lock another workstation holds.
inline constexpr int kDefaultLockWaitMs = 10000;

// One LockList entry: the counted name (length byte + name) and blanks to 9
// characters. Program error 249 for a name longer than 8 characters.
std::string LockListEntry(std::string_view counted_name);

// Locks (lock flag TRUE) or unlocks (FALSE) the file named in data.file_name
// (or data.lock_name when set). A lock another workstation holds is waited
// for up to timeout_ms. Program error 249 on failure. Locking a name this run
// holds, or unlocking one it does not hold, is no fault.
void LockFile(Frame& f, int timeout_ms = kDefaultLockWaitMs);
void UnlockFile(Frame& f);
// The common body: status := 0, LockService, status non-zero -> error 249.
void SetFileLock(Frame& f, int timeout_ms = kDefaultLockWaitMs);

// Hands NetworkFlag, the lock word, the file name and the lock name to
// LockStateService; callers do not use the result (0 free, 1 held here,
// 2 held by another workstation, 3 bad name or fault).
int QueryFileLock(Frame& f);

// Appends data.file_name (already carrying its length byte) to the LockList;
// on a network (NetworkFlag non-zero) builds the lock name and logs it as a
// logical record. Program error 249 when the log fails or the name is bad.
void LogLockName(Frame& f);

// Logs the counted lock name (a length byte, then the name) as a logical
// record of the network, in the data directory's lock directory. Returns the
// completion code: 0 logged, else a non-zero code (255 a bad name).
int NetLogRecord(const Frame& f, std::string_view counted_name);

// NetLockRecordSet: locks, as one set, every name of the LockList (the
// names this run logged), waiting up to timeout_ticks clock ticks of 1/18.2
// second for names another workstation holds (1080 ticks: about a minute).
// All or nothing: when one name cannot be had, none stays locked. Returns 0
// locked, kRecordSetTimedOut or kRecordSetFailed (a bad name, a file fault).
inline constexpr int kRecordSetTimeoutTicks = 1080;
inline constexpr int kRecordSetTimedOut = 254;
inline constexpr int kRecordSetFailed = 255;
int NetLockRecordSet(Frame& f, int timeout_ticks = kRecordSetTimeoutTicks);
// Releases the locks NetLockRecordSet took for the names of the LockList.
void NetReleaseRecordSet(Frame& f);

// The host data directory of the run (DataPath, "\" as "/"; "." when empty).
std::string DataDirectory(const Frame& f);

}  // namespace frame
