// SortKeyEntry: the record of the sorted key file and of the record sort's
// run files. Offset 0, 2 bytes: the record number field, little-endian;
// offset 2: the key, the total key length long. A field of 0 is the end
// record, which closes every such file.
//
// The field holds the low 16 bits of the data record number, so records 1 to
// 65535 can be named; read as unsigned it gives the number back.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/little_endian.h"

namespace frame::records {

inline constexpr int kRecordNumberFieldLength = 2;
inline constexpr std::int64_t kMaxSortedRecordNumber = 65535;
inline constexpr std::uint16_t kEndRecordField = 0;

// The entry length for a total key length.
constexpr int SortKeyEntryLength(int key_length) { return key_length + kRecordNumberFieldLength; }

// The field of data record r (1..kMaxSortedRecordNumber).
constexpr std::uint16_t RecordNumberField(std::int64_t r) { return static_cast<std::uint16_t>(r & 0xFFFF); }

// The data record number an entry names: 1..65535, 0 for the end record.
inline std::uint16_t EntryRecordNumber(const char* entry) {
  return platform::LoadU16(reinterpret_cast<const unsigned char*>(entry));
}
inline std::uint16_t EntryRecordNumber(std::string_view entry) {
  return entry.size() < 2 ? kEndRecordField : EntryRecordNumber(entry.data());
}

inline void SetEntryRecordNumber(char* entry, std::uint16_t field) {
  platform::StoreU16(reinterpret_cast<unsigned char*>(entry), field);
}

// The key bytes of an entry.
inline const char* EntryKey(const char* entry) { return entry + kRecordNumberFieldLength; }
inline char* EntryKey(char* entry) { return entry + kRecordNumberFieldLength; }

}  // namespace frame::records
