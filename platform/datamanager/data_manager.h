// The DataManager: the suite's keyed record-file service. One entry, Call,
// with the arguments of every operation gathered in DataManagerCall. A logical
// name NAME is NAME.DAT (fixed-length records) and NAME.IDX (its index) in the
// data directory.
//
// How it keeps the files (the engine lives in the other files of this folder):
// - NAME is a plain name of 1 to 8 letters, digits or $#&@!%_-~^ (any case,
//   an optional ".DAT"); anything else, a path above all, is no file
//   (kStatusFileNotFound).
// - The index is the rebuild's format, kept up to date by every write: blocks
//   split and merge, the root grows and shrinks (never below one upper
//   level), end entries stay, a deleted record becomes zero bytes and joins
//   the free-record chain, an insert takes the chain's first number before
//   the file grows. Header offsets 17-20 hold where the journal's records
//   end that the files hold (0: none pending), 21-22 the head of a chain of
//   freed index blocks (kind "F", next in bytes 1-2), 23 a hold flag, 24-31
//   a 64-bit change counter (odd while a write is put into the files).
// - Keys: as the index header describes them; upper-cased when the XQIDX
//   entry of NAME says so (no entry: not upper-cased). Key texts handed back
//   (key buffer, op 27) are the key without its key-number prefix character.
// - Locks: open-file-description locks on bytes of NAME.DAT far beyond any
//   record (file_lock.h): one writer at a time; readers are kept out only
//   while a writer puts its bytes into the files, never during a sync. No
//   lock is waited for longer than Options::hold_wait_ms: a process that
//   holds one and does not go on (stopped, or on a workstation that hung)
//   makes the others' operations answer kStatusFileHeld (the file is busy),
//   open among them, with nothing written; when it goes on, all is as ever.
// - Holds (op 19, NAME after its length byte; op 20 ends it): the file to
//   this DataManager alone, as the index rebuild and the job purge need it.
//   The contract:
//   * Asked for, a hold bars every operation of another DataManager (other
//     processes, or another DataManager of this process) that has not yet
//     started on NAME; those already running end; then it is granted. So it
//     is granted as soon as the running operations end, however busy the
//     file, within Options::hold_wait_ms (else kStatusFileHeld, nothing
//     kept); another hold on NAME is waited for within the same time. An
//     operation that starts shortly before the hold is asked for may still
//     run.
//   * While it lasts, the holder's own operations on NAME run as ever, and
//     those of everybody else (open and create too) wait for it, each at
//     most its own hold_wait_ms, then answer kStatusFileHeld; their readers
//     keep off the caches they hold (the header's hold flag).
//   * It ends with op 20, the close of NAME here, op -1, the end of the
//     DataManager or of the process. Op 19 on a name already held here does
//     nothing; on a name with no data file it answers kStatusFileNotFound.
//   * It is bound to NAME.DAT as it was opened: the holder may replace
//     NAME.IDX under its name (a rebuild), which everybody follows after the
//     hold, and change NAME.DAT in place; it must not rename another file
//     over NAME.DAT while it holds it.
//   * A holder that puts a new NAME.IDX in place (or writes the files other
//     than through a DataManager) has nothing to do about the journal: once
//     op 19 has answered 0, NAME.DAT and NAME.IDX on the disk hold every
//     write committed (the grant syncs them, after completing what a crash
//     left), and while the hold lasts the holder's own writes through its
//     DataManager are on the disk, with no journal record pending, when each
//     call returns. A journal names the files it was written for (their
//     inode numbers), so a file put in place by rename is never given the
//     records of the one it replaced. What it puts in place must be on the
//     disk first (synced before the rename, as the index writer does): an
//     index header whose journal end (offsets 17-20) is 0 says that the
//     disk holds the pair as it stands.
// - Writes: each write is one record appended to the redo journal NAME.JNL
//   (the new bytes of the blocks and records it changes), synced: that is
//   its commit. Then the files get the same bytes in place, where every
//   program of this host reads them at once; they are synced when the
//   journal starts again from its beginning (every 1 MiB of records, its
//   two syncs issued together), when a program that wrote closes the file,
//   and after every write of a holder or on a network file system. So a
//   write waits for one sync, sometimes two. The first process to take the
//   lock after a writer died completes a write whose record is whole (a
//   torn counter, or a record past what the files hold), and the first
//   after a boot replays the journal onto what the disk kept. A process
//   killed at any instant, or a power loss, leaves the pair as before or as
//   after each write, and every write that returned is there.
// - Reads are served from cached blocks and records while the change state
//   proves them current: under the lock by the index header; without the
//   lock (local file systems only) by the change counter and hold flag read
//   through a shared mapping of the index header, re-proved under the lock
//   at least every 50 ms. When another process wrote since, the journal's
//   records of its writes bring the caches up to date (only what it changed
//   is replaced); when the journal no longer has them, the caches are read
//   again. Nothing is kept outside the data directory.
// - Open checks the whole index (header, sizes, every block, order, the free
//   chains, the record count against the data file, every leaf entry naming
//   a record of the data file, record 0 only in an end entry) and answers
//   kStatusBadIndex rather than trusting a damaged one: every index the
//   index checker (index/index_check.h) refuses is refused.
// - Files changed under an open file by another program: an index renamed
//   over NAME.IDX is followed when it describes the same records and keys;
//   an index truncated, or another copied over it in place, ends the call
//   with kErrorIndexCorrupt (never a fault of the process), and reads go on
//   once NAME.IDX is whole again.
// - Op 14 (create) makes NAME.DAT one empty record and its index from the
//   XQIDX entry of NAME (XQIDX itself: 379-byte records, key 1-8, from its
//   own entry when it has one). Op 26 trims the search key's trailing
//   blanks, upper-cases it for an upper-cased file, hands it back, and puts
//   the position just before the first entry at or after it: op 6 then reads
//   that entry, op 7 the one before. Op 23 ignores the key buffer: the
//   position follows the record read. Op 90 does nothing and answers 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/program_error.h"

namespace platform {

// Operation codes.
enum DataManagerOp : int {
  kOpReset = -1,
  kOpOpen = 0,
  kOpClose = 1,
  kOpInsert = 2,
  kOpUpdate = 3,
  kOpDelete = 4,
  kOpGetEqual = 5,
  kOpNext = 6,
  kOpPrevious = 7,
  kOpGetGreaterOrEqual = 9,
  kOpFirst = 12,
  kOpLast = 13,
  kOpCreate = 14,
  kOpUnused15 = 15,
  kOpLockName = 19,
  kOpUnlockName = 20,
  kOpGetPosition = 22,
  kOpGetByPosition = 23,
  kOpPositionBySearchKey = 26,
  kOpReturnKey = 27,
  kOpAttach = 28,
  kOpApplyPreFile = 90,
};

// Statuses.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusDuplicateKey = 5;
inline constexpr int kStatusChanged = 80;
// Further statuses (any non-zero status after a read means "not done").
inline constexpr int kStatusNotOffered = 1;        // ops 15, 28 and unknown ops
inline constexpr int kStatusBadIndex = 2;          // open: the index fails its checks or does not match the data file
inline constexpr int kStatusNotOpen = 3;           // the file of the call is not open
inline constexpr int kStatusNotFound = 4;          // get equal, get by position: no such record
inline constexpr int kStatusBadKeyNumber = 6;      // key number outside the file's keys
inline constexpr int kStatusNoCurrentRecord = 8;   // update, delete, get position without a current record
inline constexpr int kStatusEndOfFile = 9;         // next, previous, first, last, >=: no record there
inline constexpr int kStatusEmptyRecord = 10;      // insert, update of an all-zero record: nothing written
inline constexpr int kStatusFileNotFound = 12;     // open, create, 19: no such file, or a name that is not a file name
inline constexpr int kStatusNoDictionaryEntry = 13;  // create: no usable XQIDX entry for the name
inline constexpr int kStatusTooManyFiles = 16;     // open, create: no free file number
inline constexpr int kStatusUnsafeShare = 88;      // open, create: the data directory's share would lose writes
                                                   // (network_share.h: UnsafeShareReason says why)
inline constexpr int kStatusFileHeld = 85;         // busy: another process holds the file (op 19), or a lock, beyond the wait

// Fatal error numbers (30 to 35, in the table of program_error.h) are handed
// back in error_number (the caller raises them); the call's status then
// holds the same number and status2 the op. Any other fault inside the
// DataManager comes back the same way, as kErrorInternal.

// The sixteen arguments of one call, in their order.
struct DataManagerCall {
  std::string file_name;    // 1: logical name (op 19: a length byte, then the name)
  int op = 0;               // 2
  int control1 = 0;         // 3: the file's control words, kept per file by the caller
  int control2 = 0;         // 4: positive while the file is open
  int key_number = 0;       // 5
  int status = 0;           // 6
  int status2 = 0;          // 7: handed to the fatal-error report
  int error_number = 0;     // 8: non-zero = fatal, the caller raises it
  int network_flag = 0;     // 9
  int lock_word = 0;        // 10
  int file_number = 0;      // 11: out of open and create
  std::int32_t record_position = 0;  // 12: out of op 22, in for op 23
  int record_length = 0;    // 13: out of open and create
  std::string search_key;   // 14: in for op 26
  std::string key_buffer;   // 15: out: the current key; in for op 23
  int unused = 0;           // 16
};

class DataManager {
 public:
  struct Options {
    std::string data_dir;  // host directory holding NAME.DAT and NAME.IDX
    // How long an operation waits for a file another process holds with op 19,
    // or for any lock, before it answers kStatusFileHeld; op 19 waits as
    // long for its hold.
    int hold_wait_ms = 10000;
    // Sync the journal to the disk on every write, and the files when the
    // journal starts again (off only for tests that need no durability
    // against power loss).
    bool sync = true;
    // How far the journal grows before the pair is synced to the disk and
    // the journal starts again from its beginning.
    std::uint32_t journal_bytes = 1u << 20;
    // Tests only: the boot of this host as the journal records it (16
    // bytes; empty: the kernel's), so that processes of one host can play
    // those of several.
    std::string boot = {};
    // Fault tests only: called at each step of a write's commit and of a
    // recovery, and when a read has taken its lock, by the step's name, so
    // that a test can end or stop the process at that instant.
    std::function<void(std::string_view step)> fault_point = {};
  };
  explicit DataManager(Options options);
  ~DataManager();
  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;

  void Call(DataManagerCall& call);

  // The record buffer of an open file number; gets fill it, insert and
  // update take it. The reference stays valid until the file is closed.
  std::string& RecordBuffer(int file_number);
  bool IsOpen(int file_number) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
