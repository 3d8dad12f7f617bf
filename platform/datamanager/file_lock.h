// Locks between processes (and hosts sharing the data directory) on one data
// file, as open-file-description locks on two fixed bytes far beyond any
// record, so that they never touch the file's contents:
//   the hold byte    - held exclusively by a process that locked the file
//                      with op 19; every operation of another process takes
//                      it shared for its duration, so it waits while the
//                      file is held and a hold waits for running operations;
//   the access byte  - taken shared by a reading operation and exclusively
//                      by a writing one.
// Locks belong to the open file description: they go with the descriptor's
// close, also at process end.
#pragma once

#include <sys/types.h>

namespace platform::datamanager {

inline constexpr off_t kHoldByte = 0x7FFFFF00;
inline constexpr off_t kAccessByte = kHoldByte + 1;

enum class LockMode { kShared, kExclusive };

// Takes the operation's locks. check_hold false skips the hold byte (this
// DataManager holds the file itself). Waits for the hold at most wait_ms,
// then answers false with nothing taken; the access byte is waited for
// (other operations are short).
bool AcquireAccess(int fd, LockMode mode, bool check_hold, int wait_ms);
// Changes an access lock already held (shared <-> exclusive); waits.
void ChangeAccess(int fd, LockMode mode);
// Releases both bytes.
void ReleaseAccess(int fd);

// The whole-file hold of op 19: waits at most wait_ms for running operations
// and other holders; false when it could not be had.
bool AcquireHold(int fd, int wait_ms);
void ReleaseHold(int fd);

}  // namespace platform::datamanager
