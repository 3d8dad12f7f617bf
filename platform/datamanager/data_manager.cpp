// The DataManager: opens the file pairs, takes the locks of each operation,
// reads through the key tree and makes every write one journalled
// transaction over the data file and its index.
#include "platform/datamanager/data_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/datamanager/change_signal.h"
#include "platform/index/index_writer.h"
#include "platform/datamanager/file_io.h"
#include "platform/datamanager/file_lock.h"
#include "platform/datamanager/free_record_chain.h"
#include "platform/datamanager/index_store.h"
#include "platform/datamanager/journal.h"
#include "platform/datamanager/key_tree.h"
#include "platform/datamanager/record_cache.h"
#include "platform/index/index_format.h"
#include "platform/index/xqidx_record.h"
#include "platform/program_error.h"

namespace platform {

using namespace datamanager;
namespace ix = platform::index;

namespace {

constexpr int kMaxOpenFiles = 250;
const char kDictionaryName[] = "XQIDX";

// The dictionary's own layout, for creating it: 379-byte records keyed by
// the 8-character name at position 1.
ix::IndexFileSpec DictionarySpec() {
  return ix::MakeIndexFileSpec(ix::kXqidxRecordLength, {ix::SegmentList{ix::KeySegment{1, 8}}});
}

bool IsNameChar(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  return std::strchr("$#&@!%_-~^", c) != nullptr && c != '\0';
}

// The logical name of a call: an optional length byte in front (op 19),
// blanks around, any letter case, an optional ".DAT". Only plain names of 1
// to 8 name characters are files; anything else (paths, wildcards) is not.
std::optional<std::string> LogicalName(std::string_view raw) {
  if (!raw.empty() && static_cast<unsigned char>(raw[0]) < 32) {
    const std::size_t length = static_cast<unsigned char>(raw[0]);
    raw = raw.substr(1, std::min(length, raw.size() - 1));
  }
  while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
  while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.remove_suffix(1);
  std::string name(raw);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".DAT") == 0) name.resize(name.size() - 4);
  if (name.empty() || name.size() > 8) return std::nullopt;
  for (char c : name) {
    if (!IsNameChar(c)) return std::nullopt;
  }
  return name;
}

std::string_view AsView(const unsigned char* p, std::size_t n) {
  return std::string_view(reinterpret_cast<const char*>(p), n);
}

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

// Which file a descriptor or a path stands for.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

FileId IdOfFd(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return {};
  return FileId{st.st_dev, st.st_ino};
}

// The id of the file now at path; the given id when it cannot be told.
FileId IdOfPath(const std::string& path, const FileId& otherwise) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return otherwise;
  return FileId{st.st_dev, st.st_ino};
}

std::int64_t MonotonicMs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// How long a read without the lock trusts that the files were not replaced
// under their names (a rebuilt index is renamed over the old one).
constexpr std::int64_t kTrustReplaceMs = 50;

struct PendingRecord {
  std::uint32_t number;
  std::string original;  // empty when the record is new
  std::string bytes;
};

// What a read may change, kept to undo a read without the lock that met a
// write.
struct ReadState {
  bool has_position = false;
  int pos_key = 0;
  std::string pos_text;
  std::uint16_t pos_record = 0;
  std::uint32_t current = 0;
  std::string image, position_source, buffer, key_buffer;
};

// One open file of this DataManager.
struct OpenFile {
  int number = 0;
  std::string name;
  std::string dat_path, idx_path, jnl_path;
  Fd dat, idx, jnl;
  FileId dat_id, idx_id;
  // When the lock last proved the caches and the files' names.
  std::int64_t proved_ms = 0;
  ix::IndexFileSpec spec;
  int record_length = 0;
  int width = 0;
  IndexStore store;
  RecordCache records;
  std::uint64_t record_generation = ~0ULL;
  std::optional<KeyTree> tree;
  // Whether the running operation came in past the hold byte (this
  // DataManager does not hold the file itself).
  bool not_holder = true;
  // The index header's change state as this host's page cache shows it, and
  // the counter the caches were proved under (valid only when signal_valid).
  ChangeSignal signal;
  std::uint64_t signal_seen = 0;
  bool signal_valid = false;
  std::string buffer;

  // The position: entries follow (key text, record) on key pos_key.
  bool has_position = false;
  int pos_key = 0;
  std::string pos_text;
  std::uint16_t pos_record = 0;
  // The current record and the record as last read or written.
  std::uint32_t current = 0;
  std::string image;
  // The record the position was taken from, to carry it to another key.
  std::string position_source;
  // Where the entry last taken lies in its leaf, valid while the index cache
  // has not changed since (hint_serial): the next step may stay in that leaf.
  std::uint32_t hint_leaf = 0;
  int hint_index = 0;
  std::uint64_t hint_serial = ~0ULL;

  // Scratch for one operation.
  std::string scratch;
  ReadState saved;
  std::vector<PendingRecord> pending;
};

// Releases an operation's locks (and forgets an unfinished write) on every
// way out of it.
class AccessScope {
 public:
  explicit AccessScope(OpenFile& file) : file_(file) {}
  ~AccessScope() {
    if (!held_) return;
    if (file_.store.InTransaction()) file_.store.Abort();
    file_.pending.clear();
    try {
      ReleaseAccess(file_.dat.get());
    } catch (...) {
    }
  }
  void MarkHeld() { held_ = true; }

 private:
  OpenFile& file_;
  bool held_ = false;
};

}  // namespace

struct DataManager::Impl {
  Options options;
  std::map<int, std::unique_ptr<OpenFile>> files;
  std::map<std::string, Fd> holds;       // op 19: name -> descriptor with the hold
  std::map<int, std::string> spare_buffers;  // for numbers not open

  std::string PathOf(const std::string& name, const char* extension) const {
    std::string dir = options.data_dir.empty() ? "." : options.data_dir;
    if (dir.back() != '/') dir += '/';
    return dir + name + extension;
  }

  // --- locks -------------------------------------------------------------

  // Takes the operation's lock; rolls back a hot journal first. False (with
  // status set) when the file is held by another process.
  bool Enter(OpenFile& f, LockMode mode, AccessScope& scope, int& status) {
    const bool check_hold = holds.count(f.name) == 0;
    if (!AcquireAccess(f.dat.get(), mode, check_hold, options.hold_wait_ms)) {
      status = kStatusFileHeld;
      return false;
    }
    scope.MarkHeld();
    f.not_holder = check_hold;
    const bool index_replaced = FollowReplacedFiles(f, mode, check_hold);
    if (JournalMayBeHot(f.jnl_path)) {
      if (mode == LockMode::kShared) {
        // Let go and come back exclusive: two readers upgrading in place
        // would wait for each other.
        ReleaseAccess(f.dat.get());
        if (!AcquireAccess(f.dat.get(), LockMode::kExclusive, check_hold, options.hold_wait_ms)) {
          status = kStatusFileHeld;
          return false;
        }
      }
      // The journal's copy of the header carries the odd counter of the
      // write it undoes, so readers keep off their caches while the bytes go
      // back; then the counter moves on to a value no reader has seen.
      const int idx_fd = f.idx.get();
      auto renumber = [idx_fd] { AnnounceChange(idx_fd); };
      if (RollBackJournal(f.jnl_path, f.dat.get(), f.idx.get(), options.sync, renumber)) f.store.Drop();
      if (mode == LockMode::kShared) ChangeAccess(f.dat.get(), LockMode::kShared);
    }
    f.store.Refresh();
    if (index_replaced) CheckSameLayout(f);
    f.proved_ms = MonotonicMs();
    // Under the lock no write is running: an even signal now stands for the
    // state the caches hold.
    f.signal_valid = false;
    if (f.signal.usable()) {
      const std::uint64_t v = LoadU64(f.store.Header() + kHeaderChangeCounter);
      if ((v & 1) == 0) {
        f.signal_seen = v;
        f.signal_valid = true;
      }
    }
    return true;
  }

  // A data or index file replaced under its name (a purge, a rebuild) is
  // opened again; the lock moves to the new data file. True when the index
  // was replaced.
  bool FollowReplacedFiles(OpenFile& f, LockMode mode, bool check_hold) {
    if (f.record_length > 0 && !(IdOfPath(f.dat_path, f.dat_id) == f.dat_id)) {
      Fd fresh = OpenReadWrite(f.dat_path);
      if (!fresh.valid()) ThrowIo("reopen data file");
      ReleaseAccess(f.dat.get());
      f.dat = std::move(fresh);
      f.dat_id = IdOfFd(f.dat.get());
      f.records.Configure(f.dat.get(), f.record_length);
      f.store.Drop();
      if (!AcquireAccess(f.dat.get(), mode, check_hold, options.hold_wait_ms))
        throw ProgramError(kErrorDataManagerIo, "replaced data file stays held");
    }
    if (!f.tree || IdOfPath(f.idx_path, f.idx_id) == f.idx_id) return false;
    Fd fresh = OpenReadWrite(f.idx_path);
    if (!fresh.valid()) ThrowIo("reopen index file");
    f.idx = std::move(fresh);
    f.idx_id = IdOfFd(f.idx.get());
    f.store.SetFile(f.idx.get());
    f.store.Drop();
    f.signal.Attach(f.idx.get());
    f.signal_valid = false;
    return true;
  }

  // A replaced index must describe the same records and keys.
  void CheckSameLayout(OpenFile& f) {
    auto header = ix::DecodeIndexHeader(AsView(f.store.Header(), kBlockSize));
    if (!header.ok()) throw ProgramError(kErrorIndexCorrupt, "replaced index: " + header.error);
    const ix::IndexFileSpec spec = ix::FileSpecFromHeader(*header.value, f.spec.upper_case);
    if (!(spec == f.spec)) throw ProgramError(kErrorIndexCorrupt, "replaced index of another layout");
  }

  // --- records -----------------------------------------------------------

  std::uint32_t RecordCount(OpenFile& f) { return LoadU16(f.store.Header() + kHeaderRecordCount); }

  // Reads record n into f.scratch; false when it lies beyond the file.
  bool ReadRecord(OpenFile& f, std::uint32_t n) {
    if (f.store.Generation() != f.record_generation) {
      f.records.Drop();
      f.record_generation = f.store.Generation();
    }
    return f.records.Read(n, RecordCount(f), f.scratch);
  }

  // Reads the record an index entry names; it must exist and not be empty.
  void ReadIndexedRecord(OpenFile& f, std::uint32_t n) {
    if (n == 0 || !ReadRecord(f, n) || AllZero(f.scratch))
      throw ProgramError(kErrorIndexCorrupt, "index entry for an empty record");
  }

  std::string KeyText(const OpenFile& f, int key_number, std::string_view record) const {
    return ix::KeyText(f.spec, key_number, record);
  }

  std::string CallerKey(const OpenFile& f, int key_number, const std::string& text) const {
    return text.substr(f.spec.keys[key_number].prefix.size());
  }

  // Whether an entry belongs to key n (not an end entry, the key's prefix).
  bool InKey(const OpenFile& f, const unsigned char* e, int key_number) const {
    if (e == nullptr || f.tree->EntryRecord(e) == 0) return false;
    const std::string& prefix = f.spec.keys[key_number].prefix;
    return prefix.empty() || e[0] == static_cast<unsigned char>(prefix[0]);
  }

  // Makes the record in f.scratch, found at entry e of key n, current.
  void TakeRecord(OpenFile& f, DataManagerCall& call, int key_number, const unsigned char* e) {
    const std::uint16_t rec = f.tree->EntryRecord(e);
    f.pos_text.assign(reinterpret_cast<const char*>(e), f.width);
    f.pos_record = rec;
    f.pos_key = key_number;
    f.has_position = true;
    ReadIndexedRecord(f, rec);
    f.buffer.assign(f.scratch);
    f.image.assign(f.scratch);
    f.position_source.assign(f.scratch);
    f.current = rec;
    call.key_buffer = CallerKey(f, key_number, f.pos_text);
  }

  void SetPositionFromRecord(OpenFile& f, int key_number, std::string_view record, std::uint32_t rec) {
    f.pos_text = KeyText(f, key_number, record);
    f.pos_record = static_cast<std::uint16_t>(rec);
    f.pos_key = key_number;
    f.has_position = true;
    f.position_source.assign(record);
  }

  // --- writes ------------------------------------------------------------

  // Journal, write, sync, and clear the journal: the write is done. The
  // change counter is odd from the first byte written until after the
  // journal is cleared, so that a reader without the lock never takes a
  // half-written or uncommitted state for a settled one.
  void Commit(OpenFile& f, std::uint32_t record_count_before) {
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
      if (!f.jnl.valid()) ThrowIo("journal open");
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

  // Key entries of a record by key number (empty text: no entry).
  std::vector<std::string> EntriesOf(const OpenFile& f, std::string_view record) const {
    std::vector<std::string> keys(f.spec.keys.size());
    for (const ix::RecordKey& k : ix::BuildRecordKeys(record, f.spec)) keys[k.key_number] = k.text;
    return keys;
  }

  // The first entry with this key text: whose record holds it, 0 = none.
  std::uint16_t FindKey(OpenFile& f, const std::string& text) {
    TreePath p = f.tree->Seek(EntryTarget{reinterpret_cast<const unsigned char*>(text.data()), 0}, false);
    const unsigned char* e = f.tree->EntryAt(p);
    if (e == nullptr || std::memcmp(e, text.data(), f.width) != 0) return 0;
    return f.tree->EntryRecord(e);
  }

  void InsertEntry(OpenFile& f, const std::string& text, std::uint32_t rec) {
    f.tree->Insert(EntryTarget{reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint16_t>(rec)});
  }
  void RemoveEntry(OpenFile& f, const std::string& text, std::uint32_t rec) {
    f.tree->Remove(EntryTarget{reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint16_t>(rec)});
  }

  // --- opening -----------------------------------------------------------

  // Opens NAME's pair and checks the index through and through. Status 0
  // and the file, or a non-zero status.
  int OpenPair(const std::string& name, bool upper_case, std::unique_ptr<OpenFile>& out) {
    auto f = std::make_unique<OpenFile>();
    f->name = name;
    f->dat_path = PathOf(name, ".DAT");
    f->idx_path = PathOf(name, ".IDX");
    f->jnl_path = PathOf(name, ".JNL");
    f->dat = OpenReadWrite(f->dat_path);
    if (!f->dat.valid()) return kStatusFileNotFound;
    f->idx = OpenReadWrite(f->idx_path);
    if (!f->idx.valid()) return kStatusFileNotFound;
    f->dat_id = IdOfFd(f->dat.get());
    f->idx_id = IdOfFd(f->idx.get());
    f->store.SetFile(f->idx.get());
    f->signal.Attach(f->idx.get());
    AccessScope scope(*f);
    try {
      const int status = CheckPair(*f, upper_case, scope);
      if (status != kStatusOk) return status;
    } catch (const ProgramError& e) {
      if (e.number() == kErrorIndexCorrupt) return kStatusBadIndex;
      throw;
    }
    f->buffer.assign(static_cast<std::size_t>(f->record_length), ' ');
    out = std::move(f);
    return kStatusOk;
  }

  // Takes the shared lock and checks the index through and through against
  // its data file.
  int CheckPair(OpenFile& file, bool upper_case, AccessScope& scope) {
    OpenFile* f = &file;
    int status = 0;
    if (!Enter(*f, LockMode::kShared, scope, status)) return status;
    f->store.LoadAll();
    const unsigned char* h = f->store.Header();
    auto header = ix::DecodeIndexHeader(AsView(h, kBlockSize));
    if (!header.ok()) return kStatusBadIndex;
    f->spec = ix::FileSpecFromHeader(*header.value, upper_case);
    f->record_length = f->spec.record_length;
    f->width = f->spec.key_width;
    f->records.Configure(f->dat.get(), f->record_length);
    if (f->record_length <= 0 || f->width <= 0) return kStatusBadIndex;
    const off_t size = FileSize(f->dat.get());
    if (size % f->record_length != 0) return kStatusBadIndex;
    const off_t count = size / f->record_length;
    if (count > 65535 || count != header.value->data_record_count) return kStatusBadIndex;
    f->tree.emplace(f->store, f->width);
    if (!f->tree->CheckWhole().empty()) return kStatusBadIndex;
    std::string problem;
    for (std::uint16_t r : ListFreeRecords(f->store, problem)) {
      if (r == 0 || r > count) return kStatusBadIndex;
    }
    if (!problem.empty()) return kStatusBadIndex;
    if (!FreeIndexChainSound(f->store)) return kStatusBadIndex;
    return kStatusOk;
  }

  static bool FreeIndexChainSound(IndexStore& store) {
    std::vector<std::uint8_t> seen(store.BlockCount() + 1, 0);
    std::uint32_t n = LoadU16(store.Header() + kHeaderFreeIndexBlock);
    while (n != 0) {
      if (n < 2 || n > store.BlockCount() || seen[n]) return false;
      seen[n] = 1;
      const unsigned char* b = store.Read(n);
      if (b[0] != kFreeIndexKind) return false;
      n = LoadU16(b + 1);
    }
    return true;
  }

  // The XQIDX entry of a name, when the dictionary has one. A missing
  // dictionary has no entries; one that cannot be read (held, damaged)
  // leaves its status, so that nobody works on a guess.
  std::optional<std::string> DictionaryEntry(const std::string& name, int& status) {
    status = kStatusOk;
    std::unique_ptr<OpenFile> dict;
    const int opened = OpenPair(kDictionaryName, false, dict);
    if (opened != kStatusOk) {
      if (opened != kStatusFileNotFound) status = opened;
      return std::nullopt;
    }
    std::string record(static_cast<std::size_t>(dict->record_length), ' ');
    std::string padded = name;
    padded.resize(8, ' ');
    record.replace(0, std::min<std::size_t>(8, record.size()), padded, 0, std::min<std::size_t>(8, record.size()));
    const std::string key = KeyText(*dict, 0, record);
    AccessScope scope(*dict);
    if (!Enter(*dict, LockMode::kShared, scope, status)) return std::nullopt;
    const std::uint16_t rec = FindKey(*dict, key);
    if (rec == 0) return std::nullopt;
    ReadIndexedRecord(*dict, rec);
    return dict->scratch;
  }

  bool UpperCaseFlag(const std::string& name, int& status) {
    const std::optional<std::string> entry = DictionaryEntry(name, status);
    return entry && entry->size() > 38 && (*entry)[38] == 'Y';
  }

  int FreeFileNumber() const {
    for (int n = 1; n <= kMaxOpenFiles; ++n) {
      if (files.count(n) == 0) return n;
    }
    return 0;
  }

  OpenFile* Find(const DataManagerCall& call, const std::optional<std::string>& name) {
    if (call.control2 > 0) {
      auto it = files.find(call.control2);
      if (it != files.end() && (!name || it->second->name == *name)) return it->second.get();
    }
    if (!name) return nullptr;
    for (auto& [number, f] : files) {
      if (f->name == *name) return f.get();
    }
    return nullptr;
  }

  void Report(DataManagerCall& call, OpenFile& f) {
    call.file_number = f.number;
    call.record_length = f.record_length;
    call.control2 = f.number;
    call.record_position = static_cast<std::int32_t>(RecordCountNow(f));
  }

  std::uint32_t RecordCountNow(OpenFile& f) {
    return static_cast<std::uint32_t>(FileSize(f.dat.get()) / f.record_length);
  }

  // --- operations --------------------------------------------------------

  void Open(DataManagerCall& call) {
    const std::optional<std::string> name = LogicalName(call.file_name);
    if (!name) {
      call.status = kStatusFileNotFound;
      return;
    }
    if (OpenFile* open = Find(call, name)) {
      Report(call, *open);
      return;
    }
    const int number = FreeFileNumber();
    if (number == 0) {
      call.status = kStatusTooManyFiles;
      return;
    }
    const bool upper = UpperCaseFlag(*name, call.status);
    if (call.status != kStatusOk) return;
    std::unique_ptr<OpenFile> f;
    call.status = OpenPair(*name, upper, f);
    if (call.status != kStatusOk) return;
    f->number = number;
    OpenFile& ref = *f;
    files[number] = std::move(f);
    Report(call, ref);
  }

  void Create(DataManagerCall& call) {
    const std::optional<std::string> name = LogicalName(call.file_name);
    if (!name) {
      call.status = kStatusFileNotFound;
      return;
    }
    ix::IndexFileSpec spec;
    if (*name == kDictionaryName) {
      spec = DictionarySpec();
      int status = kStatusOk;
      if (std::optional<std::string> own = DictionaryEntry(*name, status); own && own->size() > 38)
        spec.upper_case = (*own)[38] == 'Y';
    } else {
      int status = kStatusOk;
      const std::optional<std::string> entry = DictionaryEntry(*name, status);
      if (status != kStatusOk) {
        call.status = status;
        return;
      }
      if (!entry || entry->size() != static_cast<std::size_t>(ix::kXqidxRecordLength)) {
        call.status = kStatusNoDictionaryEntry;
        return;
      }
      try {
        const ix::XqidxRecord record(*entry);
        spec = ix::MakeIndexFileSpec(record.RecordLength(), record.Keys(), record.Conditions(), record.UpperCase(),
                                     record.DictionaryFlag());
      } catch (const ProgramError&) {
        call.status = kStatusNoDictionaryEntry;
        return;
      }
      if (!ix::CheckIndexFileSpec(spec).empty()) {
        call.status = kStatusNoDictionaryEntry;
        return;
      }
    }
    if (OpenFile* open = Find(call, name)) files.erase(open->number);
    if (FreeFileNumber() == 0) {
      call.status = kStatusTooManyFiles;
      return;
    }
    if (const int status = WriteNewPair(*name, spec); status != kStatusOk) {
      call.status = status;
      return;
    }
    Open(call);
  }

  // Replaces NAME's pair by an empty file (one empty record) and its index,
  // under the file's exclusive lock. The index goes in by rename, last.
  int WriteNewPair(const std::string& name, const ix::IndexFileSpec& spec) {
    const std::string dat_path = PathOf(name, ".DAT");
    const std::string idx_path = PathOf(name, ".IDX");
    Fd dat = OpenReadWrite(dat_path, true);
    if (!dat.valid()) ThrowIo("create data file");
    const bool check_hold = holds.count(name) == 0;
    if (!AcquireAccess(dat.get(), LockMode::kExclusive, check_hold, options.hold_wait_ms)) return kStatusFileHeld;
    struct Release {
      int fd;
      ~Release() {
        try {
          ReleaseAccess(fd);
        } catch (...) {
        }
      }
    } release{dat.get()};
    // A journal of the old file must not be applied to the new one.
    if (Fd jnl = OpenReadWrite(PathOf(name, ".JNL")); jnl.valid()) ClearJournal(jnl.get(), options.sync);
    // Readers of the old index on this host drop their caches at once.
    if (Fd old_index = OpenReadWrite(idx_path); old_index.valid() && FileSize(old_index.get()) >= kBlockSize)
      AnnounceChange(old_index.get());
    const std::string image = index::EmptyIndexImage(spec);
    const std::string tmp_path = idx_path + ".NEW";
    {
      Fd tmp(::open(tmp_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
      if (!tmp.valid()) ThrowIo("create index file");
      WriteAt(tmp.get(), image.data(), image.size(), 0);
      if (options.sync) SyncData(tmp.get());
    }
    Truncate(dat.get(), 0);
    const std::string empty(static_cast<std::size_t>(spec.record_length), '\0');
    WriteAt(dat.get(), empty.data(), empty.size(), 0);
    if (options.sync) SyncData(dat.get());
    if (::rename(tmp_path.c_str(), idx_path.c_str()) != 0) ThrowIo("install index file");
    return kStatusOk;
  }

  // Closing a file also ends this DataManager's hold on it.
  void Close(DataManagerCall& call) {
    if (OpenFile* f = Find(call, LogicalName(call.file_name))) {
      const std::string name = f->name;
      if (holds.count(name)) {
        try {
          SetHeldFlag(name, 0);
        } catch (...) {
          holds.erase(name);
          files.erase(f->number);
          throw;
        }
        holds.erase(name);
      }
      files.erase(f->number);
    }
    call.control2 = 0;
  }

  void Reset() {
    files.clear();
    while (!holds.empty()) {
      const std::string name = holds.begin()->first;
      try {
        SetHeldFlag(name, 0);
      } catch (...) {
        holds.erase(name);
        throw;
      }
      holds.erase(name);
    }
  }

  // Marks the index header as held or free (a write of its own), so that
  // readers of other processes leave their lock-free path and meet the hold.
  void SetHeldFlag(const std::string& name, unsigned char value) {
    std::unique_ptr<OpenFile> temporary;
    OpenFile* f = nullptr;
    for (auto& [number, file] : files) {
      if (file->name == name) f = file.get();
    }
    if (f == nullptr) {
      if (OpenPair(name, false, temporary) != kStatusOk) return;  // no usable index: the lock alone
      f = temporary.get();
    }
    AccessScope scope(*f);
    int status = 0;
    if (!Enter(*f, LockMode::kExclusive, scope, status)) return;
    if (f->store.Header()[kHeaderHeldFlag] == value) return;
    f->store.Begin();
    f->store.MutableHeader()[kHeaderHeldFlag] = value;
    Commit(*f, RecordCount(*f));
  }

  bool CheckKeyNumber(const OpenFile& f, DataManagerCall& call) {
    if (call.key_number < 0 || call.key_number >= static_cast<int>(f.spec.keys.size())) {
      call.status = kStatusBadKeyNumber;
      return false;
    }
    return true;
  }

  void CheckBuffer(const OpenFile& f) {
    if (f.buffer.size() != static_cast<std::size_t>(f.record_length))
      throw ProgramError(kErrorRecordLength, "record buffer of " + f.name + " has the wrong length");
  }

  std::string LowKey(const OpenFile& f, int key_number) const {
    std::string low(static_cast<std::size_t>(f.width), '\0');
    const std::string& prefix = f.spec.keys[key_number].prefix;
    low.replace(0, prefix.size(), prefix);
    return low;
  }

  static EntryTarget Target(const std::string& text, std::uint16_t record) {
    return EntryTarget{reinterpret_cast<const unsigned char*>(text.data()), record};
  }

  // Reads the first entry >= (text, 0) when it belongs to the key.
  void ReadFrom(OpenFile& f, DataManagerCall& call, const std::string& text, bool exact, int not_found) {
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
  static void RememberLeaf(OpenFile& f, std::uint32_t leaf, int index, std::uint64_t serial) {
    f.hint_leaf = leaf;
    f.hint_index = index;
    f.hint_serial = serial == f.store.ChangeSerial() ? serial : ~0ULL;
  }

  void ReadLast(OpenFile& f, DataManagerCall& call) {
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
  bool AlignPosition(OpenFile& f, int key_number) {
    if (!f.has_position) return false;
    if (f.pos_key == key_number) return true;
    if (f.position_source.empty()) return false;
    f.pos_text = KeyText(f, key_number, f.position_source);
    f.pos_key = key_number;
    return true;
  }

  void Step(OpenFile& f, DataManagerCall& call, bool forward) {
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

  static void Save(const OpenFile& f, const DataManagerCall& call, ReadState& s) {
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
  static void Restore(OpenFile& f, DataManagerCall& call, const ReadState& s) {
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

  // A read without any lock, from the caches, when the index header proves
  // them current; whatever had to be read from the files is proved again
  // afterwards. False (nothing changed) when the read must take the lock.
  // Whether the caches still stand for the file, without the lock.
  static bool CachesCurrent(OpenFile& f) {
    if (MonotonicMs() - f.proved_ms > kTrustReplaceMs) return false;
    if (f.signal.usable()) {
      std::atomic_thread_fence(std::memory_order_seq_cst);
      return f.signal_valid && !f.store.InTransaction() && f.signal.Counter() == f.signal_seen && !f.signal.Held();
    }
    if (f.signal.network()) return false;
    return f.store.StillCurrent();
  }

  template <typename Op>
  bool ReadWithoutLock(OpenFile& f, DataManagerCall& call, Op op) {
    if (!CachesCurrent(f)) return false;
    f.store.TakeLoads();
    f.records.TakeLoads();
    Save(f, call, f.saved);
    try {
      op();
    } catch (const ProgramError& e) {
      // Met a write (or a rollback shortening the files) half done; under
      // the lock the read either succeeds or meets the fault for real.
      if (e.number() != kErrorIndexCorrupt && e.number() != kErrorDataManagerIo) throw;
      Restore(f, call, f.saved);
      call.status = kStatusOk;
      f.store.Drop();
      f.signal_valid = false;
      return false;
    }
    const bool loaded = f.store.TakeLoads() + f.records.TakeLoads() > 0;
    if (loaded && !CachesCurrent(f)) {
      Restore(f, call, f.saved);
      call.status = kStatusOk;
      f.store.Drop();
      f.signal_valid = false;
      return false;
    }
    return true;
  }

  void Read(OpenFile& f, DataManagerCall& call) {
    if (!CheckKeyNumber(f, call)) return;
    if (call.op == kOpGetEqual || call.op == kOpGetGreaterOrEqual) CheckBuffer(f);
    if (ReadWithoutLock(f, call, [&] { ReadOp(f, call); })) return;
    AccessScope scope(f);
    if (!Enter(f, LockMode::kShared, scope, call.status)) return;
    ReadOp(f, call);
  }

  void ReadOp(OpenFile& f, DataManagerCall& call) {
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

  void GetByPosition(OpenFile& f, DataManagerCall& call) {
    if (!CheckKeyNumber(f, call)) return;
    if (ReadWithoutLock(f, call, [&] { GetByPositionOp(f, call); })) return;
    AccessScope scope(f);
    if (!Enter(f, LockMode::kShared, scope, call.status)) return;
    GetByPositionOp(f, call);
  }

  void GetByPositionOp(OpenFile& f, DataManagerCall& call) {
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

  void GetPosition(OpenFile& f, DataManagerCall& call) {
    if (f.current == 0) {
      call.status = kStatusNoCurrentRecord;
      return;
    }
    call.record_position = static_cast<std::int32_t>(f.current);
    const int key = call.key_number >= 0 && call.key_number < static_cast<int>(f.spec.keys.size()) ? call.key_number : 0;
    call.key_buffer = CallerKey(f, key, KeyText(f, key, f.image));
  }

  void PositionBySearchKey(OpenFile& f, DataManagerCall& call) {
    if (!CheckKeyNumber(f, call)) return;
    const std::string& prefix = f.spec.keys[call.key_number].prefix;
    std::string key = call.search_key;
    while (!key.empty() && (key.back() == ' ' || key.back() == '\0')) key.pop_back();
    if (f.spec.upper_case) {
      for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    }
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

  void ReturnKey(OpenFile& f, DataManagerCall& call) {
    if (!CheckKeyNumber(f, call)) return;
    CheckBuffer(f);
    call.key_buffer = CallerKey(f, call.key_number, KeyText(f, call.key_number, f.buffer));
  }

  int WriteKeyNumber(const OpenFile& f, const DataManagerCall& call) const {
    return call.key_number >= 0 && call.key_number < static_cast<int>(f.spec.keys.size()) ? call.key_number : 0;
  }

  void Insert(OpenFile& f, DataManagerCall& call) {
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
  bool StoredUnchanged(OpenFile& f, DataManagerCall& call) {
    if (f.current > RecordCount(f) || !ReadRecord(f, f.current) || f.scratch != f.image) {
      call.status = kStatusChanged;
      return false;
    }
    return true;
  }

  void Update(OpenFile& f, DataManagerCall& call) {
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

  void Delete(OpenFile& f, DataManagerCall& call) {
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

  void Hold(DataManagerCall& call) {
    const std::optional<std::string> name = LogicalName(call.file_name);
    if (!name) {
      call.status = kStatusFileNotFound;
      return;
    }
    if (holds.count(*name)) return;
    Fd fd = OpenReadWrite(PathOf(*name, ".DAT"));
    if (!fd.valid()) {
      call.status = kStatusFileNotFound;
      return;
    }
    if (!AcquireHold(fd.get(), options.hold_wait_ms)) {
      call.status = kStatusFileHeld;
      return;
    }
    holds[*name] = std::move(fd);
    SetHeldFlag(*name, 1);
  }

  void Unhold(DataManagerCall& call) {
    const std::optional<std::string> name = LogicalName(call.file_name);
    if (!name || holds.count(*name) == 0) return;
    SetHeldFlag(*name, 0);
    holds.erase(*name);
  }

  void Dispatch(DataManagerCall& call) {
    switch (call.op) {
      case kOpReset:
        Reset();
        return;
      case kOpOpen:
        Open(call);
        return;
      case kOpCreate:
        Create(call);
        return;
      case kOpClose:
        Close(call);
        return;
      case kOpLockName:
        Hold(call);
        return;
      case kOpUnlockName:
        Unhold(call);
        return;
      case kOpApplyPreFile:
        return;  // pre-files carry nothing this engine needs
      case kOpInsert:
      case kOpUpdate:
      case kOpDelete:
      case kOpGetEqual:
      case kOpNext:
      case kOpPrevious:
      case kOpGetGreaterOrEqual:
      case kOpFirst:
      case kOpLast:
      case kOpGetPosition:
      case kOpGetByPosition:
      case kOpPositionBySearchKey:
      case kOpReturnKey:
        break;
      default:
        call.status = kStatusNotOffered;
        return;
    }
    OpenFile* f = Find(call, LogicalName(call.file_name));
    if (f == nullptr) {
      call.status = kStatusNotOpen;
      return;
    }
    switch (call.op) {
      case kOpInsert:
        Insert(*f, call);
        break;
      case kOpUpdate:
        Update(*f, call);
        break;
      case kOpDelete:
        Delete(*f, call);
        break;
      case kOpGetPosition:
        GetPosition(*f, call);
        break;
      case kOpGetByPosition:
        GetByPosition(*f, call);
        break;
      case kOpPositionBySearchKey:
        PositionBySearchKey(*f, call);
        break;
      case kOpReturnKey:
        ReturnKey(*f, call);
        break;
      default:
        Read(*f, call);
        break;
    }
  }
};

DataManager::DataManager(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

DataManager::~DataManager() {
  // Holds end with the DataManager; their flags are cleared on the way.
  try {
    impl_->Reset();
  } catch (...) {
  }
}

void DataManager::Call(DataManagerCall& call) {
  call.status = kStatusOk;
  call.status2 = 0;
  call.error_number = 0;
  call.lock_word = 0;
  try {
    impl_->Dispatch(call);
  } catch (const ProgramError& e) {
    call.error_number = e.number();
    call.status = e.number();
    call.status2 = call.op;
  } catch (const std::bad_alloc&) {
    call.error_number = kErrorDataManagerIo;
    call.status = kErrorDataManagerIo;
    call.status2 = call.op;
  }
}

std::string& DataManager::RecordBuffer(int file_number) {
  auto it = impl_->files.find(file_number);
  if (it != impl_->files.end()) return it->second->buffer;
  return impl_->spare_buffers[file_number];
}

bool DataManager::IsOpen(int file_number) const { return impl_->files.count(file_number) != 0; }

}  // namespace platform
