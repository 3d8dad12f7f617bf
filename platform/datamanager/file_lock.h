// Locks between processes (and hosts sharing the data directory) on one data
// file, as open-file-description locks on four fixed bytes far beyond any
// record, so that they never touch the file's contents:
//   the intent byte  - held exclusively by a process that holds the file
//                      with op 19, or is waiting to: no operation of another
//                      process starts while it is held, so a hold asked for
//                      is granted as soon as the running operations end,
//                      however busy the file;
//   the hold byte    - held exclusively by the holder once the running
//                      operations have ended; every operation of another
//                      process takes it shared for its duration;
//   the writer byte  - held exclusively by the one writing operation of the
//                      file for its whole length (journal, sync, files);
//   the access byte  - taken shared by a reading operation, and exclusively
//                      by the writer only while it brings the files up to
//                      date after its journal is synced (never across a
//                      sync), so that readers wait for no sync.
// Operations only look at the intent byte (they never lock it), so a
// process asking for a hold competes with other holders only. The writer
// byte is always taken before the access byte.
// Locks belong to the open file description: they go with the descriptor's
// close, also at process end.
#pragma once

#include <sys/types.h>

namespace platform::datamanager {

inline constexpr off_t kHoldByte = 0x7FFFFF00;
inline constexpr off_t kAccessByte = kHoldByte + 1;
inline constexpr off_t kIntentByte = kHoldByte + 2;
inline constexpr off_t kWriterByte = kHoldByte + 3;

// A reading operation (the access byte shared) or a writing one (the
// writer byte).
enum class LockMode { kShared, kWrite };

// Takes the operation's locks. check_hold false skips the hold (this
// DataManager holds the file itself). Waits for a hold, held or asked for,
// and then for the access or writer byte, at most wait_ms in all, then
// answers false with nothing taken: the file is busy (held, or a process
// that holds a byte does not go on: stopped, or on a workstation that hung).
bool AcquireAccess(int fd, LockMode mode, bool check_hold, int wait_ms);
// The writer, holding the writer byte: the access byte exclusively, while
// it changes the files (waits for the running reads at most wait_ms; false
// when they do not end), and back.
bool LockFilesForChange(int fd, int wait_ms);
void UnlockFilesForChange(int fd);
// Releases every byte the operation took.
void ReleaseAccess(int fd);

// The whole-file hold of op 19: bars new operations of other processes at
// once, then waits for the running ones; waits at most wait_ms in all
// (other holders included); false, with nothing kept, when it could not be
// had. The hold ends with the descriptor's close.
bool AcquireHold(int fd, int wait_ms);

}  // namespace platform::datamanager
