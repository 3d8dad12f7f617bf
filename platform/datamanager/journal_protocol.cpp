// The journal seen from the pair: what a writer finds in it (where its
// record goes, or that a replay must come first), the replay that recovers
// the pair after a crash, and the catch-up that brings a reader's caches
// from the state they were proved under to the present one by the journal's
// records of the writes in between.
//
// The invariants (see journal.h for the file):
// - A record is written and synced before any byte of its write reaches the
//   data or index file; the header's change counter is odd from the first
//   byte the write puts into the files until the last.
// - Records follow each other from the state the chain started at, which was
//   on the disk before the chain's first record was written (synced then,
//   or already: a header whose journal end is 0 says the disk holds it).
// - The index header says at which journal offset the records end that the
//   files hold (offsets 17-20) and under which counter (24-31).
// - A chain starts only from a counter the disk holds (the pair synced at
//   the restart, or already), so the counter the disk holds lies within
//   the chain, from its start to its last record.
// So a pair with an odd counter is the torn state of a dead writer whose
// record is whole in the journal; after a reboot, the disk's pair is the
// chain's start plus some of the later writes, and the whole chain gives it
// back, while a chain that ends below the disk's counter is an older one
// and is not replayed; and a record past the header's end was committed by
// a writer that died before the files had it.
//
// The same look at the journal answers JournalPending (pair_replacement.h)
// for a process that has not opened the pair.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/datamanager/change_signal.h"
#include "platform/datamanager/data_manager_impl.h"
#include "platform/datamanager/journal.h"
#include "platform/datamanager/pair_replacement.h"
#include "platform/program_error.h"

namespace platform {

using namespace datamanager;

namespace {

// How many journal records a reader takes to catch up before it rather
// reads its caches again.
constexpr int kMostCaughtUp = 64;
// The first read of a record takes this many bytes (most records fit); a
// look for one that may not be there, fewer.
constexpr std::size_t kRecordRead = 8192;
constexpr std::size_t kRecordPeek = 512;

std::uint64_t CounterOf(const unsigned char* header) { return LoadU64(header + kHeaderChangeCounter); }
std::uint32_t JournalEndOf(const unsigned char* header) { return LoadU32(header + kHeaderJournalEnd); }

bool SameFiles(const OpenFile& f, std::uint64_t data_inode, std::uint64_t index_inode) {
  return data_inode == f.dat_id.inode && index_inode == f.idx_id.inode;
}

// The record of the journal at `offset`, read into `bytes`; its size, 0
// when there is none. The first read takes `expected` bytes (the rest, when
// the record is longer).
std::size_t ReadRecordAt(int jnl, std::uint32_t offset, JournalRecord& record, std::size_t expected,
                         std::string& bytes) {
  bytes.resize(expected);
  bytes.resize(ReadAt(jnl, bytes.data(), bytes.size(), offset));
  std::size_t needed = 0;
  std::size_t size = DecodeJournalRecord(bytes, record, &needed);
  if (size == 0 && needed > bytes.size() && needed < (64u << 20)) {
    bytes.resize(needed);
    bytes.resize(ReadAt(jnl, bytes.data(), bytes.size(), offset));
    size = DecodeJournalRecord(bytes, record);
  }
  return size;
}

// Whether the journal holds, at `offset`, a whole record of its chain
// (`salt`) made on the state under `counter`, for the files of these inodes:
// a write committed whose writer died before the files had all of it.
bool RecordFollows(int jnl, std::uint32_t offset, std::uint64_t counter, std::uint64_t salt, std::uint64_t data_inode,
                   std::uint64_t index_inode, std::string& bytes) {
  JournalRecord record;
  return ReadRecordAt(jnl, offset, record, kRecordPeek, bytes) != 0 && record.salt == salt &&
         record.before == counter && record.data_inode == data_inode && record.index_inode == index_inode;
}

// Whether the chain may be replayed onto a pair whose index header shows
// `counter`: the counter lies between the state the chain starts from and
// the one after its last record (or the odd one of a replay of it). The
// disk holds that state or a later one of the chain's; a chain older than
// the synced state ends below it. That is the chain a power loss at a
// journal restart can leave when it keeps the new record's later sectors
// and loses the first one: the old header, and any old record whole in
// that sector, and replaying it would put the pair back to an older state.
bool ChainCoversCounter(const JournalChain& chain, std::uint64_t counter) {
  const std::uint64_t first = chain.header.start_counter;
  const std::uint64_t last = RunningCounter(chain.records.empty() ? first : chain.records.back().after);
  auto covers = [&](std::uint64_t v) { return first <= v && v <= last; };
  // The disk may also hold a counter half moved on by a write's end: the
  // higher bytes of the even value after it, the low byte still the odd
  // 0xFF before it (EndChange writes a carry first).
  return covers(counter) || ((counter & 0xFF) == 0xFF && covers(counter - 0xFF));
}

// The journal's header, when it is whole and names the files of these inodes.
bool ReadChainHeader(int jnl, std::uint64_t data_inode, std::uint64_t index_inode, JournalHeader& header) {
  std::string bytes(kJournalHeaderSize, '\0');
  bytes.resize(ReadAt(jnl, bytes.data(), bytes.size(), 0));
  return DecodeJournalHeader(bytes, header) && header.data_inode == data_inode && header.index_inode == index_inode;
}

// Whether the chain of `header` holds a committed write that the pair,
// whose index header shows `counter` and journal end `end`, may lack.
bool ChainAsksReplay(int jnl, const JournalHeader& header, std::uint64_t counter, std::uint32_t end, const BootId& boot,
                     std::string& bytes) {
  // Written before this host's boot, or by another host: what the disk
  // holds of the pair may lack any of its records.
  if (header.boot != boot) return true;
  // A chain that starts from the files' state has its first record unapplied.
  const std::uint32_t next = header.start_counter == counter ? kJournalHeaderSize : end;
  return next >= kJournalHeaderSize &&
         RecordFollows(jnl, next, counter, header.salt, header.data_inode, header.index_inode, bytes);
}

}  // namespace

void DataManager::Impl::Fault(const char* step) const {
  if (options.fault_point) options.fault_point(step);
}

bool DataManager::Impl::OpenJournal(OpenFile& f, bool create) {
  if (f.jnl.valid() && IdOfPath(f.jnl_path, FileId{}) == f.jnl_id) return true;
  Fd fd = OpenReadWrite(f.jnl_path, false);
  if (!fd.valid() && create) {
    fd = OpenReadWrite(f.jnl_path, true);
    if (!fd.valid()) ThrowIo("journal open", errno);
    // The journal's name must survive a power loss as well as its bytes.
    if (options.sync) SyncDirectory(options.data_dir.empty() ? "." : options.data_dir);
  }
  if (!fd.valid()) {
    f.jnl = Fd();
    return false;
  }
  if (f.signal.network()) ForgetCached(fd.get());
  f.jnl = std::move(fd);
  f.jnl_id = IdOfFd(f.jnl.get());
  return true;
}

void DataManager::Impl::SyncPair(OpenFile& f, std::uint64_t counter) {
  if (!options.sync) return;
  SyncBoth(f.dat.get(), f.idx.get());
  f.durable_counter = counter;
}

// Under the lock, with the header read: what the journal asks of this
// operation. A write whose record is whole in the journal is committed, and
// the first process to take the lock after its writer died completes it
// (a torn counter, or a record past the state the files hold); so is every
// record written before this host's boot. A writer learns besides where its
// record goes: after the chain when the chain ends at the files' state,
// else at the start of a new chain.
void DataManager::Impl::InspectJournal(OpenFile& f, JournalUse use) {
  const unsigned char* h = f.store.Header();
  const std::uint64_t counter = CounterOf(h);
  const std::uint32_t end = JournalEndOf(h);
  f.journal_replay = false;
  f.journal_appends = false;
  if (counter & 1) {
    f.journal_replay = true;
    return;
  }
  if (!OpenJournal(f, false)) return;
  if (use == JournalUse::kWrite && counter == f.journal_counter && end == f.journal_end && end != 0) {
    // This process's own write is the last one the files hold.
    f.journal_replay = RecordFollows(f.jnl.get(), end, counter, f.journal_salt, f.dat_id.inode, f.idx_id.inode,
                                     f.journal_bytes);
    f.journal_appends = !f.journal_replay;
    return;
  }
  JournalHeader header;
  if (!ReadChainHeader(f.jnl.get(), f.dat_id.inode, f.idx_id.inode, header)) return;
  if (ChainAsksReplay(f.jnl.get(), header, counter, end, boot_id, f.journal_bytes)) {
    f.journal_replay = true;
    return;
  }
  if (use != JournalUse::kWrite || end < kJournalHeaderSize + kJournalTrailerSize) return;
  JournalTrailer trailer;
  std::string bytes(kJournalTrailerSize, '\0');
  bytes.resize(ReadAt(f.jnl.get(), bytes.data(), bytes.size(), end - kJournalTrailerSize));
  if (DecodeJournalTrailer(bytes, trailer) && trailer.salt == header.salt && trailer.after == counter &&
      trailer.size <= end - kJournalHeaderSize) {
    f.journal_appends = true;
    f.journal_salt = header.salt;
    f.journal_end = end;
    f.journal_counter = counter;
  }
}

// With the writer byte and the files locked for change: puts the journal's
// chain back into the files, in order (the pair holds the chain's start
// state in every page the chain does not name, and the chain's pages over
// any later state end at the state after its last record), then syncs the
// pair, moves the counter to a value no reader has seen and empties the
// journal (the next write starts it again). The counter is odd throughout,
// so that no reader takes a state half put back for a settled one, and a
// replay cut short is done again whole by the next process.
void DataManager::Impl::Recover(OpenFile& f) {
  const int idx = f.idx.get();
  const std::uint64_t live = ReadChangeCounter(idx);
  JournalChain chain;
  if (OpenJournal(f, false)) chain = ReadJournalChain(f.jnl.get());
  if (!chain.header_valid || !SameFiles(f, chain.header.data_inode, chain.header.index_inode) ||
      !ChainCoversCounter(chain, live))
    chain.records.clear();
  // A replay runs under the counter after the chain's last record, so that
  // a replay cut short by another power loss is still covered by its chain.
  const std::uint64_t odd = RunningCounter(chain.records.empty() ? live : chain.records.back().after);
  MoveCounterToOdd(idx, live, odd);
  Fault("recovering");
  for (auto r = chain.records.begin(); r != chain.records.end(); ++r) {
    for (JournalPage& page : r->pages) {
      if (page.kind == PageKind::kIndexBlock) {
        if (page.bytes.size() != kBlockSize) throw ProgramError(kErrorJournal, "journal block of a wrong size");
        if (page.number == 1) {
          auto* header = reinterpret_cast<unsigned char*>(page.bytes.data());
          StoreU64(header + kHeaderChangeCounter, odd);
          StoreU32(header + kHeaderJournalEnd, 0);
        }
        WriteAt(idx, page.bytes.data(), page.bytes.size(), static_cast<off_t>(page.number - 1) * kBlockSize);
      } else {
        WriteAt(f.dat.get(), page.bytes.data(), page.bytes.size(),
                static_cast<off_t>(page.number - 1) * static_cast<off_t>(page.bytes.size()));
      }
    }
    Truncate(f.dat.get(), static_cast<off_t>(r->data_length));
    Truncate(idx, static_cast<off_t>(r->index_length));
  }
  const unsigned char no_end[4] = {0, 0, 0, 0};
  WriteAt(idx, no_end, sizeof no_end, kHeaderJournalEnd);
  if (options.sync) SyncBoth(f.dat.get(), idx);
  const std::uint64_t fresh = EndChange(idx, odd);
  // The next chain starts from this counter: the disk must hold it (a chain
  // is replayed only onto a counter it covers).
  if (options.sync) SyncData(idx);
  if (f.jnl.valid()) Truncate(f.jnl.get(), 0);
  f.store.Drop();
  f.signal_valid = false;
  f.journal_counter = 1;
  f.journal_appends = false;
  f.journal_replay = false;
  f.durable_counter = options.sync ? fresh : 1;
}

// A DataManager that wrote to a file leaves it, when it closes it, synced to
// the disk with an empty journal: a program that ends leaves no journal
// behind. Only tidiness: every write is safe in the journal already, so a
// file held by another process, or any fault, leaves things as they are.
void DataManager::Impl::SettleJournal(OpenFile& f) {
  if (!f.wrote) return;
  f.wrote = false;
  try {
    AccessScope scope(f);
    int status = 0;
    // A file another process holds is left as it is (a close never waits).
    if (!Enter(f, LockMode::kWrite, scope, status, JournalUse::kWrite, /*wait_for_hold=*/false)) return;
    const unsigned char* h = f.store.Header();
    if (JournalEndOf(h) == 0) return;
    const std::uint64_t counter = CounterOf(h);
    if (counter != f.durable_counter) SyncPair(f, counter);
    if (OpenJournal(f, false)) Truncate(f.jnl.get(), 0);
    MarkJournalSettled(f, LockWait(false));
  } catch (const ProgramError&) {
  }
}

// With the writer byte, the pair synced: the header says that no journal
// record is pending (journal end 0), so that the next write starts the
// journal again without syncing the pair first. Nothing else in the header
// changes; readers' caches take it as it is (ProveCaches).
void DataManager::Impl::MarkJournalSettled(OpenFile& f, int wait_ms) {
  // Reads that do not end leave the journal as it is (this is tidiness).
  if (!LockFilesForChange(f.dat.get(), wait_ms)) return;
  Block header = f.store.ReadLiveHeader();
  StoreU32(header.data() + kHeaderJournalEnd, 0);
  WriteAt(f.idx.get(), header.data() + kHeaderJournalEnd, 4, kHeaderJournalEnd);
  UnlockFilesForChange(f.dat.get());
  f.store.Install(1, header.data());
  f.journal_appends = false;
  f.journal_end = 0;
}

// Brings the caches from the state they hold to the one under `target` by
// the journal's records of the writes in between; false (the caches then
// partly moved on: drop them) when the journal does not have them all.
bool DataManager::Impl::CatchUp(OpenFile& f, std::uint64_t target) {
  if (!f.store.HeaderKnown() || f.store.InTransaction()) return false;
  std::uint64_t counter = CounterOf(f.store.Header());
  std::uint32_t at = JournalEndOf(f.store.Header());
  if ((counter & 1) || (target & 1) || target <= counter) return false;
  if (at < kJournalHeaderSize) at = kJournalHeaderSize;  // nothing pending then: the next write starts the journal
  if (!OpenJournal(f, false)) return false;
  JournalRecord record;
  for (int n = 0; counter != target; ++n) {
    if (n == kMostCaughtUp || counter > target) return false;
    std::size_t size = ReadRecordAt(f.jnl.get(), at, record, kRecordRead, f.journal_bytes);
    if (size == 0 || record.before != counter || !SameFiles(f, record.data_inode, record.index_inode)) {
      // The journal may have started again right after the state held.
      at = kJournalHeaderSize;
      size = ReadRecordAt(f.jnl.get(), at, record, kRecordRead, f.journal_bytes);
      if (size == 0 || record.before != counter || !SameFiles(f, record.data_inode, record.index_inode)) return false;
    }
    if (!InstallJournalRecord(f, record)) return false;
    counter = record.after;
    at += static_cast<std::uint32_t>(size);
  }
  return true;
}

// Puts one record's blocks and data records into the caches; false when it
// changes what the header says of the layout (an index of another file).
bool DataManager::Impl::InstallJournalRecord(OpenFile& f, const JournalRecord& record) {
  for (const JournalPage& page : record.pages) {
    if (page.kind != PageKind::kIndexBlock) continue;
    if (page.bytes.size() != kBlockSize) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(page.bytes.data());
    if (page.number == 1 && LayoutBytes(bytes) != f.layout_bytes) return false;
  }
  if (record.index_length % kBlockSize != 0 || record.index_length / kBlockSize > 65535) return false;
  f.store.SetBlockCount(static_cast<std::uint32_t>(record.index_length / kBlockSize));
  for (const JournalPage& page : record.pages) {
    if (page.kind == PageKind::kIndexBlock) {
      f.store.Install(page.number, reinterpret_cast<const unsigned char*>(page.bytes.data()));
    } else if (f.record_generation == f.store.Generation()) {
      f.records.Store(page.number, page.bytes);
    }
  }
  return true;
}

// For a process that has not opened the pair: what InspectJournal decides
// when it takes the lock, from the files' headers alone.
bool datamanager::JournalPending(const std::string& jnl_path) {
  const std::string stem = jnl_path.substr(0, jnl_path.size() - 4);
  const std::string dat_path = stem + ".DAT", idx_path = stem + ".IDX";
  Fd idx = OpenReadWrite(idx_path);
  if (!idx.valid()) return false;
  unsigned char h[kHeaderFieldBytes] = {};
  if (ReadAt(idx.get(), h, sizeof h, 0) != sizeof h) return false;
  const std::uint64_t counter = CounterOf(h);
  if (counter & 1) return true;
  Fd jnl = OpenReadWrite(jnl_path);
  if (!jnl.valid()) return false;
  JournalHeader header;
  std::string bytes;
  // No journal, or one of files since replaced: nothing pending.
  return ReadChainHeader(jnl.get(), IdOfPath(dat_path, FileId{}).inode, IdOfPath(idx_path, FileId{}).inode, header) &&
         ChainAsksReplay(jnl.get(), header, counter, JournalEndOf(h), CurrentBootId(), bytes);
}

}  // namespace platform
