// The lock of each operation: taken, the files followed when replaced under
// their names, the caches proved, the journal replayed when a crash left it
// to be.
#include "platform/datamanager/data_manager_impl.h"

#include <time.h>

#include <cerrno>
#include <cstring>

#include "platform/datamanager/change_signal.h"
#include "platform/datamanager/journal.h"
#include "platform/datamanager/pair_replacement.h"
#include "platform/index/index_format.h"
#include "platform/index/replaced_mark.h"
#include "platform/program_error.h"

namespace platform {

using namespace datamanager;
namespace ix = platform::index;

// Takes the operation's lock and proves the caches under it; replays the
// journal first when the pair asks for it (a writer that died, a boot since
// the journal was written). False (with status set) when the file is held by
// another process.
bool DataManager::Impl::Enter(OpenFile& f, LockMode mode, AccessScope& scope, int& status, JournalUse use,
                              bool wait_for_hold) {
  const bool check_hold = holds.count(f.name) == 0;
  const int wait_ms = LockWait(wait_for_hold);
  auto take = [&](LockMode m) {
    if (!AcquireAccess(f.dat.get(), m, check_hold, wait_ms)) {
      status = kStatusFileHeld;
      return false;
    }
    scope.MarkHeld();
    return true;
  };
  if (!take(mode)) return false;
  if (mode == LockMode::kShared) Fault("read locked");
  f.not_holder = check_hold;
  // On a network file system nothing this host caches of the files may
  // answer a read under the lock: their pages and sizes are asked of the
  // server again, and the journal is opened afresh.
  if (f.signal.network()) {
    ForgetCached(f.dat.get());
    ForgetCached(f.idx.get());
    f.jnl = Fd();
  }
  for (int replays = 0;; ++replays) {
    bool index_replaced = false;
    if (!FollowFiles(f, mode, check_hold, wait_ms, index_replaced)) {
      status = kStatusFileHeld;
      return false;
    }
    // A header that changed may come from another file's index, renamed
    // over this one or copied over it in place.
    if (f.tree && (index_replaced || f.store.Generation() != f.layout_generation)) CheckSameLayout(f);
    InspectJournal(f, use);
    if (!f.journal_replay) break;
    if (replays == 2) throw ProgramError(kErrorJournal, "the journal of " + f.name + " does not recover the file");
    // The replay takes the writer byte: a reader lets its lock go and comes
    // back as the writer, then as a reader again.
    if (mode == LockMode::kShared) {
      ReleaseAccess(f.dat.get());
      if (!take(LockMode::kWrite)) return false;
      ProveCaches(f);
      InspectJournal(f, use);  // another process may have recovered it meanwhile
    }
    if (f.journal_replay) {
      // Readers that do not end keep the replay off, and the file is busy.
      if (!LockFilesForChange(f.dat.get(), wait_ms)) {
        status = kStatusFileHeld;
        return false;
      }
      Recover(f);
      UnlockFilesForChange(f.dat.get());
    }
    if (mode == LockMode::kShared) {
      ReleaseAccess(f.dat.get());
      if (!take(LockMode::kShared)) return false;
    }
  }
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

namespace {

bool OnlyJournalEndDiffers(const unsigned char* cached, const unsigned char* live) {
  return std::memcmp(cached, live, kHeaderJournalEnd) == 0 &&
         std::memcmp(cached + kHeaderJournalEnd + 4, live + kHeaderJournalEnd + 4,
                     kBlockSize - kHeaderJournalEnd - 4) == 0;
}

}  // namespace

// The caches stand for the header the file now holds: kept when it is the
// one they were filled under, brought up to it from the journal when that
// has the writes in between, else dropped.
void DataManager::Impl::ProveCaches(OpenFile& f) {
  const Block live = f.store.ReadLiveHeader();
  if (f.store.HeaderIs(live)) return;
  if (f.store.HeaderKnown() && OnlyJournalEndDiffers(f.store.Header(), live.data())) {
    f.store.Install(1, live.data());  // a settled journal (SettleJournal)
    return;
  }
  if (f.store.HeaderKnown() && CatchUp(f, LoadU64(live.data() + kHeaderChangeCounter)) && f.store.HeaderIs(live))
    return;
  f.store.Reload(live);
}

// The index open here says it was replaced under its name (its replacer's
// mark, ix::MarkIndexReplaced), and the name still shows it: the host's
// directory cache of a network file system can show the old file for a
// while after another host renamed the new one over it. Waits for the name
// (and the data file's, when the pair was replaced) to show another file;
// true when it does, so that the files are followed. A mark that outlasts
// the wait is a leftover of a replacer that stopped before its rename; the
// file is then taken as it is (its next write clears the mark).
bool DataManager::Impl::AwaitReplacement(OpenFile& f) {
  constexpr int kDirectoryCacheMs = 5000;
  const std::uint8_t mark = f.store.Header()[kHeaderHeldFlag];
  if (!f.signal.network() || (mark != ix::kReplacedIndexFlag && mark != ix::kReplacedPairFlag)) return false;
  auto moved_on = [&] {
    return !(IdOfPath(f.idx_path, f.idx_id) == f.idx_id) &&
           (mark != ix::kReplacedPairFlag || !(IdOfPath(f.dat_path, f.dat_id) == f.dat_id));
  };
  const std::int64_t deadline = MonotonicMs() + std::min(options.hold_wait_ms, kDirectoryCacheMs);
  while (!moved_on()) {
    if (MonotonicMs() >= deadline) return false;
    struct timespec pause {0, 20 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  return true;
}

// The files as their names now show them, with the caches proved for what
// they hold: those replaced under their names are followed, also when this
// host's directory cache still shows the old ones (AwaitReplacement). False
// when a new data file's lock cannot be had within wait_ms.
bool DataManager::Impl::FollowFiles(OpenFile& f, LockMode mode, bool check_hold, int wait_ms,
                                    bool& index_replaced) {
  if (!FollowReplacedFiles(f, mode, check_hold, wait_ms, index_replaced)) return false;
  ProveCaches(f);
  if (!check_hold || !f.tree || !AwaitReplacement(f)) return true;
  if (!FollowReplacedFiles(f, mode, check_hold, wait_ms, index_replaced)) return false;
  ProveCaches(f);
  return true;
}

// How long an operation waits for a lock: a hold's wait, or a short one for
// the tidying of a close, which never waits for a hold.
int DataManager::Impl::LockWait(bool wait_for_hold) const {
  constexpr int kCloseWaitMs = 100;
  return wait_for_hold ? options.hold_wait_ms : std::min(options.hold_wait_ms, kCloseWaitMs);
}

// A data or index file replaced under its name (a purge, a rebuild) is
// opened again; the lock moves to the new data file. index_replaced says
// whether the index was replaced; false when the new data file's lock
// could not be had within wait_ms.
bool DataManager::Impl::FollowReplacedFiles(OpenFile& f, LockMode mode, bool check_hold, int wait_ms,
                                            bool& index_replaced) {
  index_replaced = false;
  if (f.record_length > 0 && !(IdOfPath(f.dat_path, f.dat_id) == f.dat_id)) {
    SettlePairReplacement(f.dat_path, f.idx_path);  // a rebuild stopped between its renames
    Fd fresh = OpenReadWrite(f.dat_path);
    if (!fresh.valid()) ThrowIo("reopen data file", errno);
    ReleaseAccess(f.dat.get());
    f.dat = std::move(fresh);
    f.dat_id = IdOfFd(f.dat.get());
    f.records.Configure(f.dat.get(), f.record_length);
    f.store.Drop();
    f.journal_counter = 1;
    f.durable_counter = 1;
    if (!AcquireAccess(f.dat.get(), mode, check_hold, wait_ms)) return false;
  }
  if (!f.tree || IdOfPath(f.idx_path, f.idx_id) == f.idx_id) return true;
  Fd fresh = OpenReadWrite(f.idx_path);
  if (!fresh.valid()) ThrowIo("reopen index file", errno);
  f.idx = std::move(fresh);
  f.idx_id = IdOfFd(f.idx.get());
  f.store.SetFile(f.idx.get());
  f.store.Drop();
  f.signal.Attach(f.idx.get());
  f.signal_valid = false;
  f.journal_counter = 1;
  f.durable_counter = 1;
  index_replaced = true;
  return true;
}

std::string DataManager::Impl::LayoutBytes(const unsigned char* header) {
  return std::string(AsView(header + 5, 2)) + std::string(AsView(header + 32, kBlockSize - 32));
}

// A changed or replaced index must describe the same records and keys.
void DataManager::Impl::CheckSameLayout(OpenFile& f) {
  const unsigned char* h = f.store.Header();
  f.layout_generation = f.store.Generation();
  std::string bytes = LayoutBytes(h);
  if (bytes == f.layout_bytes) return;
  auto header = ix::DecodeIndexHeader(AsView(h, kBlockSize));
  if (!header.ok()) throw ProgramError(kErrorIndexCorrupt, "replaced index: " + header.error);
  const ix::IndexFileSpec spec = ix::FileSpecFromHeader(*header.value, f.spec.upper_case);
  if (!(spec == f.spec)) throw ProgramError(kErrorIndexCorrupt, "replaced index of another layout");
  f.layout_bytes = std::move(bytes);
}

}  // namespace platform
