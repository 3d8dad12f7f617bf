// The DataManager: the suite's keyed record-file service. One entry, Call,
// with the arguments of every operation gathered in DataManagerCall. A logical
// name NAME is NAME.DAT (fixed-length records) and NAME.IDX (its index) in the
// data directory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
inline constexpr int kStatusFileNotFound = 12;     // open: no such data or index file, or a name that is not a file name
inline constexpr int kStatusNoDictionaryEntry = 13;  // create: no usable XQIDX entry for the name
inline constexpr int kStatusTooManyFiles = 16;     // open, create: no free file number
inline constexpr int kStatusFileHeld = 85;         // another process holds the file (op 19) beyond the wait

// Fatal error numbers, handed back in error_number (the caller raises them).
inline constexpr int kErrorDataManagerIo = 30;      // a read, write or sync of a data, index or journal file failed
inline constexpr int kErrorIndexCorrupt = 31;       // a damaged index block met during an operation
inline constexpr int kErrorRecordLength = 32;       // the record buffer is not the file's record length
inline constexpr int kErrorDataFileFull = 33;       // insert beyond 65535 records
inline constexpr int kErrorIndexFull = 35;          // the index would pass 65535 blocks
inline constexpr int kErrorJournal = 34;            // a rollback journal cannot be read or applied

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
    // How long an operation waits for a file another process holds with op 19
    // before it answers kStatusFileHeld; op 19 waits as long for its hold.
    int hold_wait_ms = 10000;
    // Sync journal and files to the disk on every write (off only for tests
    // that need no durability against power loss).
    bool sync = true;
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
