// The lock of each operation: taken (rolling a hot journal back first), the
// files followed when replaced under their names, the caches proved.
#include "platform/datamanager/data_manager_impl.h"

#include <cerrno>

#include "platform/datamanager/change_signal.h"
#include "platform/datamanager/journal.h"
#include "platform/datamanager/pair_replacement.h"
#include "platform/index/index_format.h"
#include "platform/program_error.h"

namespace platform {

using namespace datamanager;
namespace ix = platform::index;

// Takes the operation's lock; rolls back a hot journal first. False (with
// status set) when the file is held by another process.
bool DataManager::Impl::Enter(OpenFile& f, LockMode mode, AccessScope& scope, int& status) {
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
  // A header that changed may come from another file's index, renamed over
  // this one or copied over it in place.
  if (f.tree && (index_replaced || f.store.Generation() != f.layout_generation)) CheckSameLayout(f);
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
bool DataManager::Impl::FollowReplacedFiles(OpenFile& f, LockMode mode, bool check_hold) {
  if (f.record_length > 0 && !(IdOfPath(f.dat_path, f.dat_id) == f.dat_id)) {
    SettlePairReplacement(f.dat_path, f.idx_path);  // a rebuild stopped between its renames
    Fd fresh = OpenReadWrite(f.dat_path);
    if (!fresh.valid()) ThrowIo("reopen data file", errno);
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
  if (!fresh.valid()) ThrowIo("reopen index file", errno);
  f.idx = std::move(fresh);
  f.idx_id = IdOfFd(f.idx.get());
  f.store.SetFile(f.idx.get());
  f.store.Drop();
  f.signal.Attach(f.idx.get());
  f.signal_valid = false;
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
