// The reads: get equal, get >=, first, last, next, previous, get by
// position, get position, position by search key and return key; each from
// the caches without the lock when they are proved current.
#include "platform/datamanager/data_manager_impl.h"

#include <atomic>
#include <cstring>

#include "platform/index/index_format.h"
#include "platform/program_error.h"
#include "platform/text/text.h"

namespace platform {

using namespace datamanager;
namespace ix = platform::index;

namespace {

// How long a read without the lock trusts that the files were not replaced
// under their names (a rebuilt index is renamed over the old one).
constexpr std::int64_t kTrustReplaceMs = 50;

}  // namespace

// Reads the first entry >= (text, 0) when it belongs to the key.
void DataManager::Impl::ReadFrom(OpenFile& f, DataManagerCall& call, const std::string& text, bool exact, int not_found) {
  TreePath p = f.tree->Seek(Target(text, 0), false);
  const std::uint64_t serial = f.store.ChangeSerial();
  const unsigned char* e = f.tree->EntryAt(p);
  if (!InKey(f, e, call.key_number) || (exact && std::memcmp(e, text.data(), f.width) != 0)) {
    call.status = not_found;
    return;
  }
  TakeRecord(f, call, call.key_number, e);
  RememberLeaf(f, p.block[p.depth - 1], p.index[p.depth - 1], serial);
}

// Keeps where the entry just taken lies, when the index cache is still as
// it was when the entry was found.
void DataManager::Impl::RememberLeaf(OpenFile& f, std::uint32_t leaf, int index, std::uint64_t serial) {
  f.hint_leaf = leaf;
  f.hint_index = index;
  f.hint_serial = serial == f.store.ChangeSerial() ? serial : ~0ULL;
}

void DataManager::Impl::ReadLast(OpenFile& f, DataManagerCall& call) {
  const std::string end = call.key_number + 1 < static_cast<int>(f.spec.keys.size())
                              ? ix::EndEntryKey(f.spec, call.key_number)
                              : ix::FinalEndEntryKey(f.width);
  TreePath p = f.tree->Seek(Target(end, 0), false);
  const unsigned char* e = f.tree->StepPrevious(p) ? f.tree->EntryAt(p) : nullptr;
  const std::uint64_t serial = f.store.ChangeSerial();
  if (!InKey(f, e, call.key_number)) {
    call.status = kStatusEndOfFile;
    return;
  }
  TakeRecord(f, call, call.key_number, e);
  RememberLeaf(f, p.block[p.depth - 1], p.index[p.depth - 1], serial);
}

// Moves the position to the key of the call, from the record it was
// taken from.
bool DataManager::Impl::AlignPosition(OpenFile& f, int key_number) {
  if (!f.has_position) return false;
  if (f.pos_key == key_number) return true;
  if (f.position_source.empty()) return false;
  f.pos_text = KeyText(f, key_number, f.position_source);
  f.pos_key = key_number;
  return true;
}

void DataManager::Impl::Step(OpenFile& f, DataManagerCall& call, bool forward) {
  if (!AlignPosition(f, call.key_number)) {
    if (forward) ReadFrom(f, call, LowKey(f, call.key_number), false, kStatusEndOfFile);
    else ReadLast(f, call);
    return;
  }
  const EntryTarget at = Target(f.pos_text, f.pos_record);
  const unsigned char* e = nullptr;
  std::uint32_t leaf = 0;
  int index = 0;
  if (forward && f.hint_serial == f.store.ChangeSerial()) {
    // The index cache is as it was when the position was taken: the next
    // entry is the one after it in the same leaf, unless it was the last.
    e = f.tree->NextInLeaf(f.hint_leaf, f.hint_index, at);
    leaf = f.hint_leaf;
    index = f.hint_index + 1;
  }
  if (e == nullptr) {
    TreePath p = f.tree->Seek(at, forward);
    if (forward) {
      e = f.tree->EntryAt(p);
    } else {
      e = f.tree->StepPrevious(p) ? f.tree->EntryAt(p) : nullptr;
    }
    leaf = p.block[p.depth - 1];
    index = p.index[p.depth - 1];
  }
  const std::uint64_t serial = f.store.ChangeSerial();
  if (!InKey(f, e, call.key_number)) {
    call.status = kStatusEndOfFile;
    return;
  }
  TakeRecord(f, call, call.key_number, e);
  RememberLeaf(f, leaf, index, serial);
}

void DataManager::Impl::Save(const OpenFile& f, const DataManagerCall& call, ReadState& s) {
  s.has_position = f.has_position;
  s.pos_key = f.pos_key;
  s.pos_text = f.pos_text;
  s.pos_record = f.pos_record;
  s.current = f.current;
  s.image = f.image;
  s.position_source = f.position_source;
  s.buffer = f.buffer;
  s.key_buffer = call.key_buffer;
}

void DataManager::Impl::Restore(OpenFile& f, DataManagerCall& call, const ReadState& s) {
  f.has_position = s.has_position;
  f.pos_key = s.pos_key;
  f.pos_text = s.pos_text;
  f.pos_record = s.pos_record;
  f.current = s.current;
  f.image = s.image;
  f.position_source = s.position_source;
  f.buffer = s.buffer;
  call.key_buffer = s.key_buffer;
}

// Whether the caches may serve a read without the lock. They may while the
// index header's change state is the one they were proved under; when a
// write has moved it on since, once the journal's records of the writes in
// between are in them; and while a write is being put into the files (the
// counter one above), for what they hold already: whatever the read has to
// load then is proved afterwards (CachesStillProved) and the read goes to
// the lock.
bool DataManager::Impl::CachesCurrent(OpenFile& f) {
  if (MonotonicMs() - f.proved_ms > kTrustReplaceMs) return false;
  if (f.signal.usable()) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    std::uint64_t counter = 0;
    bool held = true;
    if (!f.signal_valid || f.store.InTransaction() || !f.signal.Read(counter, held) || held) return false;
    if (counter == f.signal_seen || counter == f.signal_seen + 1) return true;
    if ((counter & 1) || !CatchUp(f, counter)) {
      f.signal_valid = false;
      return false;
    }
    f.signal_seen = counter;
    return true;
  }
  if (f.signal.network()) return false;
  return f.store.StillCurrent();
}

// After a read without the lock that had to load blocks or records: whether
// no write ran meanwhile, so that what it loaded is of the proved state.
bool DataManager::Impl::CachesStillProved(OpenFile& f) {
  if (f.signal.usable()) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    std::uint64_t counter = 0;
    bool held = true;
    return f.signal_valid && f.signal.Read(counter, held) && !held && counter == f.signal_seen;
  }
  return CachesCurrent(f);
}

// A read without any lock, from the caches, when the index header proves
// them current; whatever had to be read from the files is proved again
// afterwards. False (nothing changed) when the read must take the lock.
template <typename Op>
bool DataManager::Impl::ReadWithoutLock(OpenFile& f, DataManagerCall& call, Op op) {
  if (!CachesCurrent(f)) return false;
  f.store.TakeLoads();
  f.records.TakeLoads();
  Save(f, call, f.saved);
  try {
    op();
  } catch (const ProgramError& e) {
    // Met a write half done; under the lock the read either succeeds or
    // meets the fault for real.
    if (e.number() != kErrorIndexCorrupt && e.number() != kErrorDataManagerIo) throw;
    ForgetRead(f, call);
    f.store.Drop();  // the files may be shorter than the caches think
    return false;
  }
  const bool loaded = f.store.TakeLoads() + f.records.TakeLoads() > 0;
  if (loaded && !CachesStillProved(f)) {
    ForgetRead(f, call);
    return false;
  }
  return true;
}

// Undoes a read without the lock that met a write: its effects on the
// position and buffers, and what it loaded (the rest of the caches stands).
void DataManager::Impl::ForgetRead(OpenFile& f, DataManagerCall& call) {
  Restore(f, call, f.saved);
  call.status = kStatusOk;
  f.store.ForgetLoads();
  f.records.ForgetLoads();
  f.signal_valid = false;
}

void DataManager::Impl::Read(OpenFile& f, DataManagerCall& call) {
  if (!CheckKeyNumber(f, call)) return;
  if (call.op == kOpGetEqual || call.op == kOpGetGreaterOrEqual) CheckBuffer(f);
  if (ReadWithoutLock(f, call, [&] { ReadOp(f, call); })) return;
  AccessScope scope(f);
  if (!Enter(f, LockMode::kShared, scope, call.status)) return;
  ReadOp(f, call);
}

void DataManager::Impl::ReadOp(OpenFile& f, DataManagerCall& call) {
  switch (call.op) {
    case kOpGetEqual:
      ReadFrom(f, call, KeyText(f, call.key_number, f.buffer), true, kStatusNotFound);
      break;
    case kOpGetGreaterOrEqual:
      ReadFrom(f, call, KeyText(f, call.key_number, f.buffer), false, kStatusEndOfFile);
      break;
    case kOpFirst:
      ReadFrom(f, call, LowKey(f, call.key_number), false, kStatusEndOfFile);
      break;
    case kOpLast:
      ReadLast(f, call);
      break;
    case kOpNext:
      Step(f, call, true);
      break;
    case kOpPrevious:
      Step(f, call, false);
      break;
    default:
      break;
  }
}

void DataManager::Impl::GetByPosition(OpenFile& f, DataManagerCall& call) {
  if (!CheckKeyNumber(f, call)) return;
  if (ReadWithoutLock(f, call, [&] { GetByPositionOp(f, call); })) return;
  AccessScope scope(f);
  if (!Enter(f, LockMode::kShared, scope, call.status)) return;
  GetByPositionOp(f, call);
}

void DataManager::Impl::GetByPositionOp(OpenFile& f, DataManagerCall& call) {
  const std::int32_t n = call.record_position;
  if (n < 1 || static_cast<std::uint32_t>(n) > RecordCount(f) || !ReadRecord(f, static_cast<std::uint32_t>(n)) ||
      AllZero(f.scratch)) {
    call.status = kStatusNotFound;
    return;
  }
  f.buffer.assign(f.scratch);
  f.image.assign(f.scratch);
  f.current = static_cast<std::uint32_t>(n);
  SetPositionFromRecord(f, call.key_number, f.scratch, f.current);
  call.key_buffer = CallerKey(f, call.key_number, f.pos_text);
}

void DataManager::Impl::GetPosition(OpenFile& f, DataManagerCall& call) {
  if (f.current == 0) {
    call.status = kStatusNoCurrentRecord;
    return;
  }
  call.record_position = static_cast<std::int32_t>(f.current);
  const int key = call.key_number >= 0 && call.key_number < static_cast<int>(f.spec.keys.size()) ? call.key_number : 0;
  call.key_buffer = CallerKey(f, key, KeyText(f, key, f.image));
}

void DataManager::Impl::PositionBySearchKey(OpenFile& f, DataManagerCall& call) {
  if (!CheckKeyNumber(f, call)) return;
  const std::string& prefix = f.spec.keys[call.key_number].prefix;
  // Blanks and NULs that pad the caller's buffer are no part of the key.
  std::string key = call.search_key;
  key.erase(key.find_last_not_of(std::string_view(" \0", 2)) + 1);
  if (f.spec.upper_case) text::UpperAsciiInPlace(key);
  const std::size_t room = static_cast<std::size_t>(f.width) - prefix.size();
  if (key.size() > room) key.resize(room);
  call.search_key = key;
  std::string text = prefix + key;
  text.resize(static_cast<std::size_t>(f.width), '\0');
  f.pos_text = text;
  f.pos_record = 0;
  f.pos_key = call.key_number;
  f.has_position = true;
  f.position_source.clear();
}

void DataManager::Impl::ReturnKey(OpenFile& f, DataManagerCall& call) {
  if (!CheckKeyNumber(f, call)) return;
  CheckBuffer(f);
  call.key_buffer = CallerKey(f, call.key_number, KeyText(f, call.key_number, f.buffer));
}

}  // namespace platform
