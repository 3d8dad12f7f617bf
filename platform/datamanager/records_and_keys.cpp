// Records and key texts of an open file: reading a record, the entries a
// record has, finding and changing entries in the key tree, the current
// record and position they set.
#include "platform/datamanager/data_manager_impl.h"

#include <cstring>

#include "platform/index/index_format.h"
#include "platform/program_error.h"

namespace platform {

using namespace datamanager;
namespace ix = platform::index;

std::uint32_t DataManager::Impl::RecordCount(OpenFile& f) { return LoadU16(f.store.Header() + kHeaderRecordCount); }

// The record cache stands for the index cache it was filled beside.
void DataManager::Impl::SyncRecordCache(OpenFile& f) {
  if (f.store.Generation() != f.record_generation) {
    f.records.Drop();
    f.record_generation = f.store.Generation();
  }
}

// Reads record n into f.scratch; false when it lies beyond the file.
bool DataManager::Impl::ReadRecord(OpenFile& f, std::uint32_t n) {
  SyncRecordCache(f);
  return f.records.Read(n, RecordCount(f), f.scratch);
}

// The record an index entry names, as held; it must exist and not be empty.
std::string_view DataManager::Impl::IndexedRecord(OpenFile& f, std::uint32_t n) {
  SyncRecordCache(f);
  const std::string_view bytes = f.records.Find(n, RecordCount(f), f.scratch);
  if (bytes.empty() || AllZero(bytes)) throw ProgramError(kErrorIndexCorrupt, "index entry for an empty record");
  return bytes;
}

// Reads the record an index entry names into f.scratch.
void DataManager::Impl::ReadIndexedRecord(OpenFile& f, std::uint32_t n) {
  const std::string_view bytes = IndexedRecord(f, n);
  if (bytes.data() != f.scratch.data()) f.scratch.assign(bytes);
}

std::string DataManager::Impl::KeyText(const OpenFile& f, int key_number, std::string_view record) const {
  return ix::KeyText(f.spec, key_number, record);
}

// The key text handed back to the caller: without the key-number prefix.
void DataManager::Impl::SetCallerKey(const OpenFile& f, DataManagerCall& call, int key_number,
                                     const std::string& text) const {
  call.key_buffer.assign(text, f.spec.keys[key_number].prefix.size());
}

// Whether an entry belongs to key n (not an end entry, the key's prefix).
bool DataManager::Impl::InKey(const OpenFile& f, const unsigned char* e, int key_number) const {
  if (e == nullptr || f.tree->EntryRecord(e) == 0) return false;
  const std::string& prefix = f.spec.keys[key_number].prefix;
  return prefix.empty() || e[0] == static_cast<unsigned char>(prefix[0]);
}

// The position at a record just written or read (f.image), on key n.
void DataManager::Impl::SetPositionFromImage(OpenFile& f, int key_number, std::uint32_t rec) {
  f.pos_text = KeyText(f, key_number, f.image);
  f.pos_record = static_cast<std::uint16_t>(rec);
  f.pos_key = key_number;
  f.has_position = true;
  f.source_is_image = true;
}

// The position at a record that is not current (one just deleted).
void DataManager::Impl::SetPositionFromRecord(OpenFile& f, int key_number, std::string_view record, std::uint32_t rec) {
  f.pos_text = KeyText(f, key_number, record);
  f.pos_record = static_cast<std::uint16_t>(rec);
  f.pos_key = key_number;
  f.has_position = true;
  f.source_is_image = false;
  f.position_source.assign(record);
}

// Key entries of a record by key number (empty text: no entry).
std::vector<std::string> DataManager::Impl::EntriesOf(const OpenFile& f, std::string_view record) const {
  std::vector<std::string> keys(f.spec.keys.size());
  for (const ix::RecordKey& k : ix::BuildRecordKeys(record, f.spec)) keys[k.key_number] = k.text;
  return keys;
}

// The first entry with this key text: whose record holds it, 0 = none.
std::uint16_t DataManager::Impl::FindKey(OpenFile& f, const std::string& text) {
  TreePath p = f.tree->Seek(EntryTarget{reinterpret_cast<const unsigned char*>(text.data()), 0}, false);
  const unsigned char* e = f.tree->EntryAt(p);
  if (e == nullptr || std::memcmp(e, text.data(), f.width) != 0) return 0;
  return f.tree->EntryRecord(e);
}

void DataManager::Impl::InsertEntry(OpenFile& f, const std::string& text, std::uint32_t rec) {
  f.tree->Insert(EntryTarget{reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint16_t>(rec)});
}

void DataManager::Impl::RemoveEntry(OpenFile& f, const std::string& text, std::uint32_t rec) {
  f.tree->Remove(EntryTarget{reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint16_t>(rec)});
}

bool DataManager::Impl::CheckKeyNumber(const OpenFile& f, DataManagerCall& call) {
  if (call.key_number < 0 || call.key_number >= static_cast<int>(f.spec.keys.size())) {
    call.status = kStatusBadKeyNumber;
    return false;
  }
  return true;
}

void DataManager::Impl::CheckBuffer(const OpenFile& f) {
  if (f.buffer.size() != static_cast<std::size_t>(f.record_length))
    throw ProgramError(kErrorRecordLength, "record buffer of " + f.name + " has the wrong length");
}

std::string DataManager::Impl::LowKey(const OpenFile& f, int key_number) const {
  std::string low(static_cast<std::size_t>(f.width), '\0');
  const std::string& prefix = f.spec.keys[key_number].prefix;
  low.replace(0, prefix.size(), prefix);
  return low;
}

EntryTarget DataManager::Impl::Target(const std::string& text, std::uint16_t record) {
  return EntryTarget{reinterpret_cast<const unsigned char*>(text.data()), record};
}

int DataManager::Impl::WriteKeyNumber(const OpenFile& f, const DataManagerCall& call) const {
  return call.key_number >= 0 && call.key_number < static_cast<int>(f.spec.keys.size()) ? call.key_number : 0;
}

}  // namespace platform
