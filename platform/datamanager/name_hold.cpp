// Op 19 and 20: a hold on a file name, with the index header's hold flag
// that sends other processes' lock-free readers to the lock.
#include "platform/datamanager/data_manager_impl.h"

namespace platform {

using namespace datamanager;

void DataManager::Impl::Hold(DataManagerCall& call) {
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

void DataManager::Impl::Unhold(DataManagerCall& call) {
  const std::optional<std::string> name = LogicalName(call.file_name);
  if (!name || holds.count(*name) == 0) return;
  SetHeldFlag(*name, 0);
  holds.erase(*name);
}

// Marks the index header as held or free (a write of its own), so that
// readers of other processes leave their lock-free path and meet the hold.
void DataManager::Impl::SetHeldFlag(const std::string& name, unsigned char value) {
  std::unique_ptr<OpenFile> temporary;
  OpenFile* f = nullptr;
  for (auto& [number, file] : files) {
    if (file->name == name) f = file.get();
  }
  if (f == nullptr) {
    if (OpenPair(name, false, temporary) != kStatusOk) {
      // No usable index: the lock alone, and the data file on the disk.
      if (auto held = holds.find(name); held != holds.end() && options.sync) SyncData(held->second.get());
      return;
    }
    f = temporary.get();
  }
  AccessScope scope(*f);
  int status = 0;
  if (!Enter(*f, LockMode::kWrite, scope, status, JournalUse::kWrite)) return;
  if (f->store.Header()[kHeaderHeldFlag] == value) {
    // The pair on the disk holds every write all the same (see Commit).
    if (value != 0) SyncPair(*f, LoadU64(f->store.Header() + kHeaderChangeCounter));
    return;
  }
  f->store.Begin();
  f->store.MutableHeader()[kHeaderHeldFlag] = value;
  Commit(*f);
}

}  // namespace platform
