// Opening a file pair (with the whole index checked), creating one from
// its dictionary entry, closing and the reset of every file and hold.
#include "platform/datamanager/data_manager_impl.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/datamanager/change_signal.h"
#include "platform/datamanager/free_record_chain.h"
#include "platform/datamanager/network_share.h"
#include "platform/datamanager/pair_replacement.h"
#include "platform/index/index_writer.h"
#include "platform/index/replaced_mark.h"
#include "platform/index/index_format.h"
#include "platform/index/xqidx_record.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"
#include "platform/text/text.h"

namespace platform {

using namespace datamanager;
namespace ix = platform::index;

namespace {

// File numbers run from 1 to this; FreeFileNumber keeps 0 for "none free".
constexpr int kMaxOpenFiles = 250;
const char kDictionaryName[] = "XQIDX";

// The dictionary's own layout, for creating it: 379-byte records keyed by
// the 8-character name at position 1.
ix::IndexFileSpec DictionarySpec() {
  return ix::MakeIndexFileSpec(ix::kXqidxRecordLength, {ix::SegmentList{ix::KeySegment{1, 8}}});
}

}  // namespace

namespace datamanager {

FileId IdOfFd(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return {};
  return FileId{st.st_dev, st.st_ino};
}

// FollowReplacedFiles passes the id it already has as the fallback, so a name that cannot be
// looked up counts as not replaced and the open descriptor stays in use.
FileId IdOfPath(const std::string& path, const FileId& otherwise) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return otherwise;
  return FileId{st.st_dev, st.st_ino};
}

}  // namespace datamanager

// Whether the file open on fd lies on a network share that would lose
// writes (asked of the data directory's mount once).
bool DataManager::Impl::ShareRefused(int fd) {
  if (!io::OnNetworkFileSystem(fd)) return false;
  if (!share_problem) share_problem = UnsafeShareReason(options.data_dir.empty() ? "." : options.data_dir);
  return !share_problem->empty();
}

// Opens NAME's pair and checks the index through and through. Status 0
// and the file, or a non-zero status.
int DataManager::Impl::OpenPair(const std::string& name, bool upper_case, std::unique_ptr<OpenFile>& out) {
  auto f = std::make_unique<OpenFile>();
  f->name = name;
  f->dat_path = PathOf(name, ".DAT");
  f->idx_path = PathOf(name, ".IDX");
  f->jnl_path = PathOf(name, ".JNL");
  SettleBeforeOpen(f->dat_path, f->idx_path, holds.count(name) == 0, options.hold_wait_ms);
  f->dat = OpenReadWrite(f->dat_path);
  if (!f->dat.valid()) return kStatusFileNotFound;
  f->idx = OpenReadWrite(f->idx_path);
  if (!f->idx.valid()) return kStatusFileNotFound;
  f->dat_id = IdOfFd(f->dat.get());
  f->idx_id = IdOfFd(f->idx.get());
  f->store.SetFile(f->idx.get());
  f->signal.Attach(f->idx.get());
  if (f->signal.network() && ShareRefused(f->idx.get())) return kStatusUnsafeShare;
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
int DataManager::Impl::CheckPair(OpenFile& file, bool upper_case, AccessScope& scope) {
  OpenFile* f = &file;
  int status = 0;
  // record_length is still 0 and the tree not yet made, so this first Enter neither follows
  // replaced files nor compares layouts. Both begin once the fields below are set.
  if (!Enter(*f, LockMode::kShared, scope, status)) return status;
  f->store.LoadAll();
  const unsigned char* h = f->store.Header();
  auto header = ix::DecodeIndexHeader(AsView(h, kBlockSize));
  if (!header.ok()) return kStatusBadIndex;
  f->spec = ix::FileSpecFromHeader(*header.value, upper_case);
  // The reference for CheckSameLayout: a later header with the same bytes passes there without
  // being decoded again.
  f->layout_bytes = LayoutBytes(h);
  f->layout_generation = f->store.Generation();
  f->record_length = f->spec.record_length;
  f->width = f->spec.key_width;
  f->records.Configure(f->dat.get(), f->record_length);
  // Must precede the size check, where a record length of 0 would divide by zero.
  if (f->record_length <= 0 || f->width <= 0) return kStatusBadIndex;
  const off_t size = FileSize(f->dat.get());
  // The file must hold whole records: at 379 bytes each, 758 bytes are 2 records, while 800 leave
  // 42 over and are refused.
  if (size % f->record_length != 0) return kStatusBadIndex;
  const off_t count = size / f->record_length;
  // Entries store record numbers in 2 bytes, so 65535 is the highest that can be indexed. The
  // header's own count must match the file size as well.
  if (count > 65535 || count != header.value->data_record_count) return kStatusBadIndex;
  f->tree.emplace(f->store, f->width);
  std::vector<std::string> end_keys = ix::EndEntryKeys(f->spec);
  // CheckWhole expects the final end entry's key last in the list.
  end_keys.push_back(ix::FinalEndEntryKey(f->width));
  if (!f->tree->CheckWhole(static_cast<std::uint32_t>(count), end_keys).empty()) return kStatusBadIndex;
  std::string problem;
  // A free record must lie inside the data file; 0 is no record number.
  for (std::uint16_t r : ListFreeRecords(f->store, problem)) {
    if (r == 0 || r > count) return kStatusBadIndex;
  }
  if (!problem.empty()) return kStatusBadIndex;
  if (!FreeIndexChainSound(f->store)) return kStatusBadIndex;
  return kStatusOk;
}

// Follows the free index blocks from the header to the closing 0. With the header naming 5, block
// 5 naming 9 and block 9 naming 0 the chain is sound; if block 9 named 5 again, seen[5] would stop
// the walk, so a ring cannot loop forever.
bool DataManager::Impl::FreeIndexChainSound(IndexStore& store) {
  std::vector<std::uint8_t> seen(store.BlockCount() + 1, 0);
  std::uint32_t n = LoadU16(store.Header() + kHeaderFreeIndexBlock);
  while (n != 0) {
    // Block 1 is the header and cannot be free. The range tests come first because they guard the
    // access to seen[n].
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
std::optional<std::string> DataManager::Impl::DictionaryEntry(const std::string& name, int& status) {
  status = kStatusOk;
  std::unique_ptr<OpenFile> dict;
  // Uses OpenPair rather than Open, which would ask UpperCaseFlag and so come back here without
  // end. The pair opened this way takes no file number and closes on return.
  const int opened = OpenPair(kDictionaryName, false, dict);
  if (opened != kStatusOk) {
    if (opened != kStatusFileNotFound) status = opened;
    return std::nullopt;
  }
  std::string record(static_cast<std::size_t>(dict->record_length), ' ');
  const std::string padded = text::PadOrCut(name, 8);
  // Only the name is filled in, since the record serves just to build the search key. The length
  // is capped so that a dictionary with records under 8 bytes does not make the string grow.
  record.replace(0, std::min<std::size_t>(8, record.size()), padded, 0, std::min<std::size_t>(8, record.size()));
  const std::string key = KeyText(*dict, 0, record);
  AccessScope scope(*dict);
  // OpenPair let its lock go when it returned, so the search needs one of its own; a file held by
  // now leaves its status here.
  if (!Enter(*dict, LockMode::kShared, scope, status)) return std::nullopt;
  const std::uint16_t rec = FindKey(*dict, key);
  if (rec == 0) return std::nullopt;
  ReadIndexedRecord(*dict, rec);
  return dict->scratch;
}

// False also stands for "no entry" and for a dictionary that could not be read, so the caller must
// look at status before relying on it.
bool DataManager::Impl::UpperCaseFlag(const std::string& name, int& status) {
  const std::optional<std::string> entry = DictionaryEntry(name, status);
  return entry && entry->size() > 38 && (*entry)[38] == 'Y';
}

// Gives the lowest number not in use: with 1, 2 and 4 open it returns 3. A closed file's number is
// therefore handed out again.
int DataManager::Impl::FreeFileNumber() const {
  for (int n = 1; n <= kMaxOpenFiles; ++n) {
    if (files.count(n) == 0) return n;
  }
  return 0;
}

// The file number goes out twice, and record_position carries the number of records, not a place
// in the file.
void DataManager::Impl::Report(DataManagerCall& call, OpenFile& f) {
  call.file_number = f.number;
  call.record_length = f.record_length;
  call.control2 = f.number;
  call.record_position = static_cast<std::int32_t>(RecordCountNow(f));
}

// Worked out from the current file size at each call, so it follows growth by other processes. The
// division needs a record length above 0, which CheckPair has made sure of.
std::uint32_t DataManager::Impl::RecordCountNow(OpenFile& f) {
  return static_cast<std::uint32_t>(FileSize(f.dat.get()) / f.record_length);
}

void DataManager::Impl::Open(DataManagerCall& call) {
  const std::optional<std::string> name = LogicalName(call.file_name);
  if (!name) {
    call.status = kStatusFileNotFound;
    return;
  }
  // A name that is already open keeps its number and position; the call only reports it again.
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
  // Taken before f is moved from; the OpenFile itself does not move, so the reference stays good
  // once files owns it.
  OpenFile& ref = *f;
  files[number] = std::move(f);
  Report(call, ref);
}

void DataManager::Impl::Create(DataManagerCall& call) {
  const std::optional<std::string> name = LogicalName(call.file_name);
  if (!name) {
    call.status = kStatusFileNotFound;
    return;
  }
  ix::IndexFileSpec spec;
  if (*name == kDictionaryName) {
    spec = DictionarySpec();
    int status = kStatusOk;
    // Asked before WriteNewPair empties the old dictionary. The status is dropped on purpose of
    // the flow: a dictionary that is missing or unreadable does not stop its own creation, and the
    // built-in layout stands.
    if (std::optional<std::string> own = DictionaryEntry(*name, status); own && own->size() > 38)
      spec.upper_case = (*own)[38] == 'Y';
  } else {
    int status = kStatusOk;
    const std::optional<std::string> entry = DictionaryEntry(*name, status);
    // A held or damaged dictionary reports its own status; only one that was read, or does not
    // exist, leads to "no dictionary entry" below.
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
  // Closing the old file first frees its number, so a file that is open can be created anew even
  // when all 250 numbers are taken.
  if (OpenFile* open = Find(call, name)) files.erase(open->number);
  if (FreeFileNumber() == 0) {
    call.status = kStatusTooManyFiles;
    return;
  }
  if (const int status = WriteNewPair(*name, spec); status != kStatusOk) {
    call.status = status;
    return;
  }
  // WriteNewPair has released its lock by now; Open checks the new pair like any other and fills
  // in the call's results.
  Open(call);
}

// Replaces NAME's pair by an empty file (one empty record) and its index,
// under the file's exclusive lock. The index goes in by rename, last.
int DataManager::Impl::WriteNewPair(const std::string& name, const ix::IndexFileSpec& spec) {
  const std::string dat_path = PathOf(name, ".DAT");
  const std::string idx_path = PathOf(name, ".IDX");
  Fd dat = OpenReadWrite(dat_path, true);
  if (!dat.valid()) ThrowIo("create data file", errno);
  if (ShareRefused(dat.get())) return kStatusUnsafeShare;
  const bool check_hold = holds.count(name) == 0;
  if (!AcquireAccess(dat.get(), LockMode::kWrite, check_hold, options.hold_wait_ms)) return kStatusFileHeld;
  ScopeGuard release([&] { ReleaseAccess(dat.get()); });
  if (!LockFilesForChange(dat.get(), options.hold_wait_ms)) return kStatusFileHeld;
  // A journal of the old file is no journal of the new one (it names the
  // old index besides).
  if (Fd jnl = OpenReadWrite(PathOf(name, ".JNL")); jnl.valid()) Truncate(jnl.get(), 0);
  // Readers of the old index on this host drop their caches at once.
  if (Fd old_index = OpenReadWrite(idx_path); old_index.valid() && FileSize(old_index.get()) >= kBlockSize)
    AnnounceChange(old_index.get());
  ix::MarkIndexReplaced(idx_path, /*data_file_too=*/false);
  const std::string image = index::EmptyIndexImage(spec);
  const std::string tmp_path = idx_path + ".NEW";
  {
    Fd tmp;
    if (const int error = io::Open(tmp_path, io::OpenMode::kReplace, tmp)) ThrowIo("create index file", error);
    WriteAt(tmp.get(), image.data(), image.size(), 0);
    if (options.sync) SyncData(tmp.get());
  }
  Truncate(dat.get(), 0);
  const std::string empty(static_cast<std::size_t>(spec.record_length), '\0');
  WriteAt(dat.get(), empty.data(), empty.size(), 0);
  if (options.sync) SyncData(dat.get());
  if (const int error = io::Rename(tmp_path, idx_path)) ThrowIo("install index file", error);
  return kStatusOk;
}

// Closing a file also ends this DataManager's hold on it.
void DataManager::Impl::Close(DataManagerCall& call) {
  if (OpenFile* f = Find(call, LogicalName(call.file_name))) {
    SettleJournal(*f);
    const std::string name = f->name;
    // The file is closed and its hold ended here even when its flag cannot
    // be cleared (the flag is then a leftover that others pass).
    ScopeGuard forget([&] {
      holds.erase(name);
      files.erase(f->number);
    });
    if (holds.count(name)) SetHeldFlag(name, 0);
  }
  call.control2 = 0;
}

void DataManager::Impl::Reset() {
  for (auto& [number, f] : files) SettleJournal(*f);
  files.clear();
  while (!holds.empty()) {
    const std::string name = holds.begin()->first;
    ScopeGuard forget([&] { holds.erase(name); });
    SetHeldFlag(name, 0);
  }
}

}  // namespace platform
