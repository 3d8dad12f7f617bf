// The writes: insert, update and delete, each one transaction over the data
// file and its index, committed by its record in the redo journal.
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

// The write's record goes to the journal and is synced: from then on the
// write is committed. Only then do the files get its bytes, under the access
// byte (readers wait for these writes, never for a sync) and with the change
// counter odd from the first byte to the last. When the journal is full the
// pair is synced first (its two syncs issued together) and the record starts
// the journal again. A holder's writes, and every write on a network file
// system, sync the pair before they return and leave the journal with
// nothing pending: there the files themselves must hold each write. So a
// write waits for one sync, or two. False (nothing written) when the file is
// busy: reads that do not end within the wait (a reader that froze).
bool DataManager::Impl::Commit(OpenFile& f) {
  unsigned char* h = f.store.MutableHeader();
  // A hold flag met by someone who came past the hold byte is left over
  // from a holder that is gone.
  if (f.not_holder) h[kHeaderHeldFlag] = 0;
  const std::uint64_t before = LoadU64(h + kHeaderChangeCounter);
  const std::uint32_t end_before = LoadU32(h + kHeaderJournalEnd);
  const std::uint64_t running = RunningCounter(before);
  const std::uint64_t after = running + 1;

  JournalRecord record;
  record.data_inode = f.dat_id.inode;
  record.index_inode = f.idx_id.inode;
  record.before = before;
  record.after = after;
  record.index_length = static_cast<std::uint64_t>(f.store.Length());
  record.data_length = static_cast<std::uint64_t>(LoadU16(h + kHeaderRecordCount)) * f.record_length;
  f.store.AddChanges(record.pages);  // the header among them
  for (const PendingRecord& p : f.pending) record.pages.push_back(JournalPage{PageKind::kDataRecord, p.number, p.bytes});
  const std::size_t size = JournalRecordSize(record.pages);
  const bool restart = !f.journal_appends || f.journal_end + size > options.journal_bytes;
  const std::uint32_t at = restart ? kJournalHeaderSize : f.journal_end;
  const std::uint32_t end = static_cast<std::uint32_t>(at + size);
  // The header as the files will hold it once the write is in them.
  StoreU32(h + kHeaderJournalEnd, end);
  for (JournalPage& page : record.pages) {
    if (page.kind != PageKind::kIndexBlock || page.number != 1) continue;
    auto* image = reinterpret_cast<unsigned char*>(page.bytes.data());
    StoreU32(image + kHeaderJournalEnd, end);
    StoreU64(image + kHeaderChangeCounter, after);
  }
  // The files take the write once it is committed, when the running reads
  // have ended: readers that do not end are waited for now, before
  // anything is written, not with the write committed.
  if (!LockFilesForChange(f.dat.get(), options.hold_wait_ms)) return false;
  UnlockFilesForChange(f.dat.get());
  if (!OpenJournal(f, true)) ThrowIo("journal open", errno);
  if (restart) {
    // The chain starts from a state the disk holds (it does when the
    // header says no journal is pending: see MarkJournalSettled).
    if (f.durable_counter != before && end_before != 0) SyncPair(f, before);
    Fault("pair synced");
    record.salt = NewJournalSalt();
    JournalHeader header;
    header.salt = record.salt;
    header.boot = boot_id;
    header.data_inode = record.data_inode;
    header.index_inode = record.index_inode;
    header.start_counter = before;
    f.journal_bytes = EncodeJournalHeader(header);
  } else {
    record.salt = f.journal_salt;
    f.journal_bytes.clear();
  }
  EncodeJournalRecord(record, f.journal_bytes);
  WriteAt(f.jnl.get(), f.journal_bytes.data(), f.journal_bytes.size(), restart ? 0 : at);
  Fault("journal written");
  if (options.sync) SyncData(f.jnl.get());
  Fault("journal synced");

  f.signal_valid = false;
  if (!LockFilesForChange(f.dat.get(), options.hold_wait_ms)) {
    LeaveForReplay(f, before);
    return true;
  }
  BeginChange(f.idx.get(), before);
  // The header goes to the file with the counter as it then stands in it,
  // so that its write leaves the counter alone.
  StoreU64(h + kHeaderChangeCounter, running);
  f.store.WriteChanges();
  Fault("index written");
  for (const PendingRecord& p : f.pending) {
    WriteAt(f.dat.get(), p.bytes.data(), p.bytes.size(), static_cast<off_t>(p.number - 1) * f.record_length);
    f.records.Store(p.number, p.bytes);
  }
  EndChange(f.idx.get(), running);
  UnlockFilesForChange(f.dat.get());
  Fault("files written");
  f.store.EndTransaction();
  f.store.SetCachedCounter(after);
  f.journal_appends = true;
  f.journal_salt = record.salt;
  f.journal_end = end;
  f.journal_counter = after;
  f.wrote = true;
  if (!f.not_holder || f.signal.network()) {
    SyncPair(f, after);
    Fault("pair synced after");
    // The files hold the write: the journal has nothing left to give, and
    // no other host may take its chain (written under this host's boot)
    // for one to replay.
    Truncate(f.jnl.get(), 0);
    MarkJournalSettled(f, options.hold_wait_ms);
  }
  f.proved_ms = MonotonicMs();
  f.pending.clear();
  if (f.signal.usable()) {
    f.signal_seen = after;
    f.signal_valid = true;
  }
  return true;
}

// A write committed whose reads started since and did not end (a reader
// froze between the look before the commit and now): the write stands in
// the journal, the files do not have it yet. The counter is made odd, as a
// writer that died there leaves it, so that no read takes the files for the
// state after the write: every operation replays the journal first, as soon
// as the reads have ended. This process forgets its caches of the write.
void DataManager::Impl::LeaveForReplay(OpenFile& f, std::uint64_t before) {
  BeginChange(f.idx.get(), before);
  f.store.Abort();
  f.store.Drop();
  f.pending.clear();
  f.journal_appends = false;
  f.journal_counter = 1;
  f.wrote = true;
}

void DataManager::Impl::Insert(OpenFile& f, DataManagerCall& call) {
  CheckBuffer(f);
  if (AllZero(f.buffer)) {
    call.status = kStatusEmptyRecord;
    return;
  }
  AccessScope scope(f);
  if (!Enter(f, LockMode::kWrite, scope, call.status, JournalUse::kWrite)) return;
  const std::vector<std::string> keys = EntriesOf(f, f.buffer);
  if (FindKey(f, keys[0]) != 0) {
    call.status = kStatusDuplicateKey;
    return;
  }
  const std::uint32_t count = RecordCount(f);
  f.store.Begin();
  std::uint32_t rec = 0;
  // Free records first; a listed record that is not empty (or lies beyond
  // the file) is only dropped from the list.
  while (std::uint16_t candidate = TakeFreeRecord(f.store)) {
    if (candidate <= count && ReadRecord(f, candidate) && AllZero(f.scratch)) {
      rec = candidate;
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
  f.pending.push_back(PendingRecord{rec, f.buffer});
  if (!Commit(f)) {
    call.status = kStatusFileHeld;
    return;
  }
  f.image.assign(f.buffer);
  f.current = rec;
  SetPositionFromImage(f, WriteKeyNumber(f, call), rec);
  SetCallerKey(f, call, f.pos_key, f.pos_text);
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
  if (!Enter(f, LockMode::kWrite, scope, call.status, JournalUse::kWrite)) return;
  if (!StoredUnchanged(f, call)) return;
  const std::string stored = f.scratch;
  const std::vector<std::string> old_keys = EntriesOf(f, stored);
  const std::vector<std::string> new_keys = EntriesOf(f, f.buffer);
  if (new_keys[0] != old_keys[0] && FindKey(f, new_keys[0]) != 0) {
    call.status = kStatusDuplicateKey;
    return;
  }
  f.store.Begin();
  for (std::size_t n = 0; n < old_keys.size(); ++n) {
    if (old_keys[n] == new_keys[n]) continue;
    if (!old_keys[n].empty()) RemoveEntry(f, old_keys[n], f.current);
    if (!new_keys[n].empty()) InsertEntry(f, new_keys[n], f.current);
  }
  f.pending.push_back(PendingRecord{f.current, f.buffer});
  if (!Commit(f)) {
    call.status = kStatusFileHeld;
    return;
  }
  f.image.assign(f.buffer);
  SetPositionFromImage(f, WriteKeyNumber(f, call), f.current);
  SetCallerKey(f, call, f.pos_key, f.pos_text);
}

void DataManager::Impl::Delete(OpenFile& f, DataManagerCall& call) {
  if (f.current == 0) {
    call.status = kStatusNoCurrentRecord;
    return;
  }
  AccessScope scope(f);
  if (!Enter(f, LockMode::kWrite, scope, call.status, JournalUse::kWrite)) return;
  if (!StoredUnchanged(f, call)) return;
  const std::string stored = f.scratch;
  f.store.Begin();
  for (const std::string& k : EntriesOf(f, stored)) {
    if (!k.empty()) RemoveEntry(f, k, f.current);
  }
  AddFreeRecord(f.store, static_cast<std::uint16_t>(f.current));
  f.pending.push_back(PendingRecord{f.current, std::string(stored.size(), '\0')});
  if (!Commit(f)) {
    call.status = kStatusFileHeld;
    return;
  }
  // The position stays where the record was: next and previous give its
  // neighbours.
  SetPositionFromRecord(f, WriteKeyNumber(f, call), stored, f.current);
  f.current = 0;
  f.image.clear();
}

}  // namespace platform
