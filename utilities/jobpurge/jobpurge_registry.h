// The station registry XQTRANS.DAT: a plain random file of 256-byte
// StationSlots in the data directory, one per workstation that holds locks,
// reached through a record-number layer of its own that answers the
// DataManagerOp interface (TransFileOp).
//
// Besides the file lock of the registry (reads lock it, writes release it),
// each open registry owns at most one slot: it holds an open-file-description
// lock on that record's bytes from its first write there until it is closed.
// A write to a record that another open registry owns is refused (status
// 80), so a station only ever writes its own slot; a killed station's
// ownership ends with its process.
#pragma once

#include <cstdint>
#include <string>

#include "frame/frame.h"
#include "frame/records/station_slot_record.h"
#include "platform/files/random_file.h"

namespace utilities::jobpurge {

// The registry's two definition lines.
inline constexpr const char* kRegistryName = "XQTRANS.DAT";
inline constexpr int kRegistryRecordLength = 256;

// Program error: an operation the registry layer does not offer.
inline constexpr int kErrorOpNotOffered = 252;

// Statuses: 0 done, 1 no record there (end of the file), 3 the registry is
// not open, 80 the slot changed since it was read or belongs to another
// open registry.
inline constexpr int kStatusNoRecord = 1;
inline constexpr int kStatusRegistryNotOpen = 3;
inline constexpr int kStatusSlotChanged = 80;

// A record of 256 zero bytes: a free slot.
bool IsEmptyRecord(const std::string& record);

class StationRegistry {
 public:
  StationRegistry() = default;
  StationRegistry(const StationRegistry&) = delete;
  StationRegistry& operator=(const StationRegistry&) = delete;

  // TransFileOp: performs op (a DataManagerOp) on the registry with record()
  // as the record buffer; leaves f.data.status and returns it. Ops 0 open,
  // 1 close, 2 insert, 3 update, 4 delete, 5 get equal, 6 next,
  // 7 previous, 12 first, 13 last, 14 create, 19 lock name, 28 attach; ops 8
  // to 11, 15 to 18 and 20 to 27 raise program error 252; other ops do
  // nothing and leave the status as it was.
  int Op(frame::Frame& f, int op);

  // The record buffer, and the StationSlot fields bound to it after an open,
  // create or attach (an unbound view before).
  std::string& record() { return buffer_; }
  frame::records::StationSlotRecord slot() {
    return bound_ ? frame::records::StationSlotRecord(buffer_) : frame::records::StationSlotRecord();
  }

  // The current record number (0: before record 1).
  std::int64_t current_record() const { return current_; }
  void set_current_record(std::int64_t n) { current_ = n; }
  std::int64_t record_count() const { return count_; }
  bool IsOpen() const { return file_.IsOpen(); }

  // True when another open registry (another workstation) owns record n.
  bool OwnedElsewhere(std::int64_t n) const;
  // The record this registry owns (0: none).
  std::int64_t owned_record() const { return owned_; }

  // DiskReset: the registry's writes through to the disk.
  void DiskReset();

 private:
  void Open(frame::Frame& f);
  void Close(frame::Frame& f);
  void Create(frame::Frame& f);
  int Insert(frame::Frame& f);
  int Write(frame::Frame& f, const std::string& bytes);
  int Read(frame::Frame& f, std::int64_t n);
  int Next(frame::Frame& f);
  int Previous(frame::Frame& f);
  int First(frame::Frame& f);
  int Last(frame::Frame& f);
  int Attach(frame::Frame& f);
  // The last record that is not an EmptyRecord (0: none).
  std::int64_t LastNonEmpty();
  bool Own(std::int64_t n);
  void Recount();
  std::string ReadAt(std::int64_t n) const;

  platform::RandomFile file_;
  int file_number_ = 0;
  std::int64_t current_ = 0;
  std::int64_t count_ = 0;
  std::int64_t owned_ = 0;
  std::string buffer_;
  std::string image_;  // the record as last read or written
  bool bound_ = false;
};

}  // namespace utilities::jobpurge
