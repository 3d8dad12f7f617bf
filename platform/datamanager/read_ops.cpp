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
// How many entries ahead a walk asks for the records.
constexpr int kReadAhead = 4;

}  // namespace

// Each read first finds its entry and the record it names (Locate, which
// may load blocks and records into the caches but changes nothing the
// caller sees), then makes that record current (Take). So a read without
// the lock that met a write only has to forget what it loaded.

// The entry at the end of path p when it belongs to the key (and, exact,
// has the text); its key text and record, and where it lies, into `found`.
void DataManager::Impl::Found(OpenFile& f, const TreePath& p, const unsigned char* e, int key_number,
                              int not_found, ReadResult& found) {
  if (!InKey(f, e, key_number)) {
    found.status = not_found;
    return;
  }
  found.status = kStatusOk;
  found.stepped = false;
  found.key_number = key_number;
  found.record = f.tree->EntryRecord(e);
  found.entry.assign(reinterpret_cast<const char*>(e), static_cast<std::size_t>(f.width));
  found.leaf = p.block[p.depth - 1];
  found.index = p.index[p.depth - 1];
  found.serial = f.store.ChangeSerial();
}

// The first entry >= (text, 0) of the key.
void DataManager::Impl::LocateFrom(OpenFile& f, int key_number, const std::string& text, bool exact, int not_found,
                                   ReadResult& found) {
  const TreePath p = f.tree->Seek(Target(text, 0), false);
  const unsigned char* e = f.tree->EntryAt(p);
  if (exact && e != nullptr && std::memcmp(e, text.data(), f.width) != 0) e = nullptr;
  Found(f, p, e, key_number, not_found, found);
}

void DataManager::Impl::LocateLast(OpenFile& f, int key_number, ReadResult& found) {
  const std::string end = key_number + 1 < static_cast<int>(f.spec.keys.size()) ? ix::EndEntryKey(f.spec, key_number)
                                                                               : ix::FinalEndEntryKey(f.width);
  TreePath p = f.tree->Seek(Target(end, 0), false);
  const unsigned char* e = f.tree->StepPrevious(p) ? f.tree->EntryAt(p) : nullptr;
  Found(f, p, e, key_number, kStatusEndOfFile, found);
}

// The position's text on the key of the call: as it stands, or carried
// over (into f.step_text) from the record it was taken from; null when
// there is none.
const std::string* DataManager::Impl::PositionOn(OpenFile& f, int key_number) const {
  if (!f.has_position) return nullptr;
  if (f.pos_key == key_number) return &f.pos_text;
  const std::string& source = f.source_is_image ? f.image : f.position_source;
  if (source.empty()) return nullptr;
  f.step_text = KeyText(f, key_number, source);
  return &f.step_text;
}

void DataManager::Impl::LocateStep(OpenFile& f, int key_number, bool forward, ReadResult& found) {
  const std::string* text = PositionOn(f, key_number);
  if (text == nullptr) {
    if (forward) LocateFrom(f, key_number, LowKey(f, key_number), false, kStatusEndOfFile, found);
    else LocateLast(f, key_number, found);
    return;
  }
  const EntryTarget at = Target(*text, f.pos_record);
  if (forward && f.hint_serial == f.store.ChangeSerial()) {
    // The index cache is as it was when the position was taken: the next
    // entry is the one after it in the same leaf, unless it was the last.
    std::uint16_t ahead = 0;
    if (const unsigned char* e = f.tree->NextInLeaf(f.hint_leaf, f.hint_index, at, kReadAhead, &ahead)) {
      TreePath p;
      p.depth = 1;
      p.block[0] = f.hint_leaf;
      p.index[0] = f.hint_index + 1;
      Found(f, p, e, key_number, kStatusEndOfFile, found);
      // The steps before asked for the records up to this one.
      f.records.Prefetch(ahead);
      found.stepped = true;
      return;
    }
  }
  TreePath p = f.tree->Seek(at, forward);
  const unsigned char* e = forward ? f.tree->EntryAt(p) : (f.tree->StepPrevious(p) ? f.tree->EntryAt(p) : nullptr);
  Found(f, p, e, key_number, kStatusEndOfFile, found);
}

void DataManager::Impl::Locate(OpenFile& f, DataManagerCall& call, ReadResult& found) {
  const int key = call.key_number;
  switch (call.op) {
    case kOpGetEqual:
      LocateFrom(f, key, KeyText(f, key, f.buffer), true, kStatusNotFound, found);
      break;
    case kOpGetGreaterOrEqual:
      LocateFrom(f, key, KeyText(f, key, f.buffer), false, kStatusEndOfFile, found);
      break;
    case kOpFirst:
      LocateFrom(f, key, LowKey(f, key), false, kStatusEndOfFile, found);
      break;
    case kOpLast:
      LocateLast(f, key, found);
      break;
    case kOpNext:
    case kOpPrevious:
      LocateStep(f, key, call.op == kOpNext, found);
      break;
    default:
      found.status = kStatusNotOffered;
      return;
  }
  if (found.status == kStatusOk) found.bytes = IndexedRecord(f, found.record);
}

// Makes the record found current, or hands back the status.
void DataManager::Impl::Take(OpenFile& f, DataManagerCall& call, ReadResult& found) {
  if (found.status != kStatusOk) {
    call.status = found.status;
    return;
  }
  f.pos_text.assign(found.entry);
  f.pos_record = found.record;
  f.pos_key = found.key_number;
  f.has_position = true;
  f.buffer.assign(found.bytes);
  f.image.assign(found.bytes);
  f.source_is_image = true;
  f.current = found.record;
  SetCallerKey(f, call, found.key_number, f.pos_text);
  f.hint_leaf = found.leaf;
  f.hint_index = found.index;
  f.hint_serial = found.serial == f.store.ChangeSerial() ? found.serial : ~0ULL;
  if (call.op != kOpGetEqual && !found.stepped) ReadAhead(f, call.op == kOpPrevious || call.op == kOpLast);
}

// The records of the next few entries of the leaf, into the processor's
// cache while the caller works on this one: a walk by next or previous then
// finds them there (a step within the leaf asks for one more itself).
void DataManager::Impl::ReadAhead(OpenFile& f, bool backward) {
  std::uint16_t records[kReadAhead];
  const int from = backward ? std::max(0, f.hint_index - kReadAhead) : f.hint_index + 1;
  const int n = f.tree->RecordsInLeaf(f.hint_leaf, from, backward ? f.hint_index - from : kReadAhead, records);
  for (int i = 0; i < n; ++i) f.records.Prefetch(records[i]);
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

// Locates without any lock, from the caches, when the index header proves
// them current; whatever had to be read from the files is proved again
// afterwards. False when the read must take the lock (what it loaded is
// forgotten; nothing else changed).
template <typename Op>
bool DataManager::Impl::LocateWithoutLock(OpenFile& f, Op locate) {
  if (!CachesCurrent(f)) return false;
  f.store.TakeLoads();
  f.records.TakeLoads();
  try {
    locate();
  } catch (const ProgramError& e) {
    // Met a write half done; under the lock the read either succeeds or
    // meets the fault for real.
    if (e.number() != kErrorIndexCorrupt && e.number() != kErrorDataManagerIo) throw;
    f.store.Drop();  // the files may be shorter than the caches think
    f.signal_valid = false;
    return false;
  }
  const bool loaded = f.store.TakeLoads() + f.records.TakeLoads() > 0;
  if (loaded && !CachesStillProved(f)) {
    f.store.ForgetLoads();
    f.records.ForgetLoads();
    f.signal_valid = false;
    return false;
  }
  return true;
}

void DataManager::Impl::Read(OpenFile& f, DataManagerCall& call) {
  if (!CheckKeyNumber(f, call)) return;
  if (call.op == kOpGetEqual || call.op == kOpGetGreaterOrEqual) CheckBuffer(f);
  ReadResult& found = f.found;
  if (!LocateWithoutLock(f, [&] { Locate(f, call, found); })) {
    AccessScope scope(f);
    if (!Enter(f, LockMode::kShared, scope, call.status)) return;
    Locate(f, call, found);
  }
  Take(f, call, found);
}

void DataManager::Impl::GetByPosition(OpenFile& f, DataManagerCall& call) {
  if (!CheckKeyNumber(f, call)) return;
  const std::int32_t n = call.record_position;
  auto locate = [&] {
    return n >= 1 && static_cast<std::uint32_t>(n) <= RecordCount(f) && ReadRecord(f, static_cast<std::uint32_t>(n)) &&
           !AllZero(f.scratch);
  };
  bool present = false;
  if (!LocateWithoutLock(f, [&] { present = locate(); })) {
    AccessScope scope(f);
    if (!Enter(f, LockMode::kShared, scope, call.status)) return;
    present = locate();
  }
  if (!present) {
    call.status = kStatusNotFound;
    return;
  }
  f.buffer.assign(f.scratch);
  f.image.swap(f.scratch);
  f.current = static_cast<std::uint32_t>(n);
  SetPositionFromImage(f, call.key_number, f.current);
  SetCallerKey(f, call, call.key_number, f.pos_text);
}

void DataManager::Impl::GetPosition(OpenFile& f, DataManagerCall& call) {
  if (f.current == 0) {
    call.status = kStatusNoCurrentRecord;
    return;
  }
  call.record_position = static_cast<std::int32_t>(f.current);
  const int key = call.key_number >= 0 && call.key_number < static_cast<int>(f.spec.keys.size()) ? call.key_number : 0;
  SetCallerKey(f, call, key, KeyText(f, key, f.image));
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
  f.source_is_image = false;
  f.position_source.clear();
}

void DataManager::Impl::ReturnKey(OpenFile& f, DataManagerCall& call) {
  if (!CheckKeyNumber(f, call)) return;
  CheckBuffer(f);
  SetCallerKey(f, call, call.key_number, KeyText(f, call.key_number, f.buffer));
}

}  // namespace platform
