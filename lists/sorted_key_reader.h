// The sorted-key reader: the client records in the order the record sort
// left in the sorted key file (DataPath + SortOutputFile), read by the
// record numbers it lists straight from the data file (DataPath +
// SortDataFile), behind the DataManager's operation codes and statuses so
// that a list's loop is the same for either order.
//
// SortKeyFileOp performs f.data.op and leaves f.data.status:
//   0 open   the two files (a missing file reads as an empty one and is not
//            made); position before the first entry        status 0
//   1 close  both files, when open                          status 99
//   6 next, 7 previous, 12 first, 13 last                   status 0 or 1
//   any other code                                          status 99
// Status 1: no entry in that direction (past the last, before the first,
// an empty file). The entry's data record is in SortedKeyReader::record.
// The key text is never consulted: the order is that of the file.
#pragma once

#include <cstdint>
#include <string>

#include "frame/frame.h"
#include "platform/files/random_file.h"

namespace lists {

inline constexpr int kSortedStatusDone = 0;
inline constexpr int kSortedStatusNoEntry = 1;
inline constexpr int kSortedStatusNotOffered = 99;

// The reader's state, one per program.
struct SortedKeyReader {
  platform::RandomFile key_file;   // not open when the file is missing
  platform::RandomFile data_file;  // likewise
  int key_file_number = 0;         // 0 while closed
  int data_file_number = 0;
  int entry_length = 0;            // SortKeyLengths(0) + 2
  int record_length = 0;           // SortRecordLength
  std::int64_t position = 0;       // key-file records, 0 = before the first
  std::string entry;               // the key-file record last read
  std::string record;              // the data record: the client layout binds here

  bool IsOpen() const { return key_file_number != 0; }
};

// Performs f.data.op on the sorted key file and the data file. File names
// that would leave the data directory, and an open or read failure, are
// program errors for the caller's error trap.
void SortKeyFileOp(frame::Frame& f, SortedKeyReader& reader);

// The client list's sorted route: get greater or equal (9), with which the
// list asks for its first client, is performed as first (12); after an open
// the client layout is bound on the data record (whole record, file number
// and record length in the data-access variables).
void SortedClientFileOp(frame::Frame& f, SortedKeyReader& reader);

}  // namespace lists
