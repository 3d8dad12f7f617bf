// The writes: insert, update and delete, each one journalled transaction
// over the data file and its index.
#include "platform/datamanager/data_manager_impl.h"

#include <cerrno>

#include "platform/datamanager/change_signal.h"
#include "platform/datamanager/free_record_chain.h"
#include "platform/datamanager/journal.h"
#include "platform/index/index_format.h"
#include "platform/program_error.h"

namespace platform {

using namespace datamanager;
namespace ix = platform::index;

// Journal, write, sync, and clear the journal: the write is done. The
// change counter is odd from the first byte written until after the
// journal is cleared, so that a reader without the lock never takes a
// half-written or uncommitted state for a settled one.
void DataManager::Impl::Commit(OpenFile& f, std::uint32_t record_count_before) {
  unsigned char* h = f.store.MutableHeader();
  // A hold flag met by someone who came past the hold byte is left over
  // from a holder that is gone.
  if (f.not_holder) h[kHeaderHeldFlag] = 0;
  // The header goes to the file with the counter as it then stands in it,
  // so that its write leaves the counter alone.
  const std::uint64_t before = LoadU64(h + kHeaderChangeCounter);
  const std::uint64_t running = RunningCounter(before);
  StoreU64(h + kHeaderChangeCounter, running);
  JournalContent journal;
  journal.data_length = static_cast<off_t>(record_count_before) * f.record_length;
  f.store.AddToJournal(journal);
  // A rollback puts the original header back with this write's odd
  // counter, never with one a reader proved its cache under.
  for (JournalPage& page : journal.pages) {
    if (page.target == JournalTarget::kIndex && page.offset == 0)
      StoreU64(reinterpret_cast<unsigned char*>(page.bytes.data()) + kHeaderChangeCounter, running);
  }
  for (const PendingRecord& p : f.pending) {
    if (p.number <= record_count_before)
      journal.pages.push_back(JournalPage{JournalTarget::kData,
                                          static_cast<off_t>(p.number - 1) * f.record_length, p.original});
  }
  if (!f.jnl.valid()) {
    f.jnl = OpenReadWrite(f.jnl_path, true);
    if (!f.jnl.valid()) ThrowIo("journal open", errno);
    // The journal's name must survive a power loss as well as its bytes.
    if (options.sync) SyncDirectory(options.data_dir.empty() ? "." : options.data_dir);
  }
  WriteJournal(f.jnl.get(), journal, options.sync);
  f.signal_valid = false;
  BeginChange(f.idx.get(), before);
  f.store.WriteChanges();
  for (const PendingRecord& p : f.pending) {
    WriteAt(f.dat.get(), p.bytes.data(), p.bytes.size(), static_cast<off_t>(p.number - 1) * f.record_length);
    f.records.Store(p.number, p.bytes);
  }
  if (options.sync) {
    SyncData(f.dat.get());
    SyncData(f.idx.get());
  }
  ClearJournal(f.jnl.get(), false);
  const std::uint64_t after = EndChange(f.idx.get(), running);
  f.store.EndTransaction();
  f.store.SetCachedCounter(after);
  f.proved_ms = MonotonicMs();
  f.pending.clear();
  if (f.signal.usable()) {
    f.signal_seen = after;
    f.signal_valid = true;
  }
}

void DataManager::Impl::Insert(OpenFile& f, DataManagerCall& call) {
  CheckBuffer(f);
  if (AllZero(f.buffer)) {
    call.status = kStatusEmptyRecord;
    return;
  }
  AccessScope scope(f);
  if (!Enter(f, LockMode::kExclusive, scope, call.status)) return;
  const std::vector<std::string> keys = EntriesOf(f, f.buffer);
  if (FindKey(f, keys[0]) != 0) {
    call.status = kStatusDuplicateKey;
    return;
  }
  const std::uint32_t count = RecordCount(f);
  f.store.Begin();
  std::uint32_t rec = 0;
  std::string original;
  // Free records first; a listed record that is not empty (or lies beyond
  // the file) is only dropped from the list.
  while (std::uint16_t candidate = TakeFreeRecord(f.store)) {
    if (candidate <= count && ReadRecord(f, candidate) && AllZero(f.scratch)) {
      rec = candidate;
      original = f.scratch;
      break;
    }
  }
  std::uint32_t new_count = count;
  if (rec == 0) {
    if (count >= ix::kMaxDataRecords) throw ProgramError(kErrorDataFileFull, f.name + " is full");
    rec = count + 1;
    new_count = rec;
    StoreU16(f.store.MutableHeader() + kHeaderRecordCount, static_cast<std::uint16_t>(new_count));
  }
  for (const std::string& k : keys) {
    if (!k.empty()) InsertEntry(f, k, rec);
  }
  f.pending.push_back(PendingRecord{rec, original, f.buffer});
  Commit(f, count);
  f.image.assign(f.buffer);
  f.current = rec;
  SetPositionFromRecord(f, WriteKeyNumber(f, call), f.buffer, rec);
  call.key_buffer = CallerKey(f, f.pos_key, f.pos_text);
}

// Reads the current record under the write lock; status 80 when it is not
// the record as last read here.
bool DataManager::Impl::StoredUnchanged(OpenFile& f, DataManagerCall& call) {
  if (f.current > RecordCount(f) || !ReadRecord(f, f.current) || f.scratch != f.image) {
    call.status = kStatusChanged;
    return false;
  }
  return true;
}

void DataManager::Impl::Update(OpenFile& f, DataManagerCall& call) {
  CheckBuffer(f);
  if (f.current == 0) {
    call.status = kStatusNoCurrentRecord;
    return;
  }
  if (AllZero(f.buffer)) {
    call.status = kStatusEmptyRecord;
    return;
  }
  AccessScope scope(f);
  if (!Enter(f, LockMode::kExclusive, scope, call.status)) return;
  if (!StoredUnchanged(f, call)) return;
  const std::string stored = f.scratch;
  const std::vector<std::string> old_keys = EntriesOf(f, stored);
  const std::vector<std::string> new_keys = EntriesOf(f, f.buffer);
  if (new_keys[0] != old_keys[0] && FindKey(f, new_keys[0]) != 0) {
    call.status = kStatusDuplicateKey;
    return;
  }
  const std::uint32_t count = RecordCount(f);
  f.store.Begin();
  for (std::size_t n = 0; n < old_keys.size(); ++n) {
    if (old_keys[n] == new_keys[n]) continue;
    if (!old_keys[n].empty()) RemoveEntry(f, old_keys[n], f.current);
    if (!new_keys[n].empty()) InsertEntry(f, new_keys[n], f.current);
  }
  f.pending.push_back(PendingRecord{f.current, stored, f.buffer});
  Commit(f, count);
  f.image.assign(f.buffer);
  SetPositionFromRecord(f, WriteKeyNumber(f, call), f.buffer, f.current);
  call.key_buffer = CallerKey(f, f.pos_key, f.pos_text);
}

void DataManager::Impl::Delete(OpenFile& f, DataManagerCall& call) {
  if (f.current == 0) {
    call.status = kStatusNoCurrentRecord;
    return;
  }
  AccessScope scope(f);
  if (!Enter(f, LockMode::kExclusive, scope, call.status)) return;
  if (!StoredUnchanged(f, call)) return;
  const std::string stored = f.scratch;
  const std::uint32_t count = RecordCount(f);
  f.store.Begin();
  for (const std::string& k : EntriesOf(f, stored)) {
    if (!k.empty()) RemoveEntry(f, k, f.current);
  }
  AddFreeRecord(f.store, static_cast<std::uint16_t>(f.current));
  f.pending.push_back(PendingRecord{f.current, stored, std::string(stored.size(), '\0')});
  Commit(f, count);
  // The position stays where the record was: next and previous give its
  // neighbours.
  SetPositionFromRecord(f, WriteKeyNumber(f, call), stored, f.current);
  f.current = 0;
  f.image.clear();
}

}  // namespace platform
