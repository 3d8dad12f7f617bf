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
