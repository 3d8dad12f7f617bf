/*
 * Records the writes, truncations and syncs a process makes to chosen files, and rebuilds from
 * that list what a power loss could leave of them. The extern "C" functions at the end stand in
 * for the C library's, do the work by raw system call and pass the event to Record through the one
 * active_trace pointer. DiskAt then replays a prefix of the events per file, drawing from the
 * caller's generator which unsynced sectors and which length survived.
 */
#include "platform/datamanager/disk_trace_testing.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "testing/base/files.h"

namespace platform::datamanager::testing {
namespace {

// The recording the C library replacements below report to.
DiskTrace* active_trace = nullptr;

void Apply(std::string& file, const DiskEvent& e) {
  if (e.kind == DiskEvent::kTruncate) {
    file.resize(static_cast<std::size_t>(e.offset), '\0');
  } else if (e.kind == DiskEvent::kWrite) {
    const std::size_t end = static_cast<std::size_t>(e.offset) + e.bytes.size();
    // A write past the end leaves zeros in the gap, as a real file would: 10 bytes at offset 200
    // of a 100-byte file make it 210 bytes long, with 100 to 199 zero.
    if (file.size() < end) file.resize(end, '\0');
    file.replace(static_cast<std::size_t>(e.offset), e.bytes.size(), e.bytes);
  }
}

}  // namespace

DiskTrace::DiskTrace(std::vector<std::string> paths) : paths_(std::move(paths)) {
  if (active_trace) throw std::logic_error("one disk trace at a time");
  for (const std::string& path : paths_) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("no file " + path);
    // Files are known by device and inode, so a descriptor matches whatever path it was opened by;
    // a new file put under the same name has another inode and is not recorded.
    ids_.emplace_back(st.st_dev, st.st_ino);
    start_.push_back(suite_testing::ReadFile(path));
  }
  // Set last: if the constructor throws before this, the destructor does not run, and the pointer
  // would be left on a dead object.
  active_trace = this;
}

DiskTrace::~DiskTrace() { Stop(); }

void DiskTrace::Stop() {
  // The events stay, so DiskAt still works after this.
  recording_ = false;
  if (active_trace == this) active_trace = nullptr;
}

std::size_t DiskTrace::SyncCount() const {
  return static_cast<std::size_t>(
      std::count_if(events_.begin(), events_.end(), [](const DiskEvent& e) { return e.kind == DiskEvent::kSync; }));
}

std::size_t DiskTrace::SyncEvent(std::size_t n) const {
  for (std::size_t i = 0; i < events_.size(); ++i) {
    // Counts from zero, and n goes down only at syncs; with n or fewer syncs recorded, the result
    // is the event count, a cut after everything.
    if (events_[i].kind == DiskEvent::kSync && n-- == 0) return i;
  }
  return events_.size();
}

bool DiskTrace::Record(int fd, DiskEvent::Kind kind, off_t offset, const void* bytes, std::size_t size) {
  if (!recording_) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  const auto it = std::find(ids_.begin(), ids_.end(), std::make_pair(st.st_dev, st.st_ino));
  if (it == ids_.end()) return false;
  DiskEvent e{kind, static_cast<int>(it - ids_.begin()), offset, {}};
  if (bytes) e.bytes.assign(static_cast<const char*>(bytes), size);
  events_.push_back(std::move(e));
  return true;
}

std::string DiskTrace::FileAt(int file, std::size_t cut, std::mt19937& rng) const {
  cut = std::min(cut, events_.size());
  std::size_t first_pending = 0;
  for (std::size_t i = 0; i < cut; ++i) {
    // With write, sync, write and a cut of 3 this gives 2, so only the last write is pending. With
    // a cut of 1 the sync has not happened and the first write is pending too.
    if (events_[i].file == file && events_[i].kind == DiskEvent::kSync) first_pending = i + 1;
  }
  std::string synced = start_[file];
  for (std::size_t i = 0; i < first_pending; ++i) {
    if (events_[i].file == file) Apply(synced, events_[i]);
  }
  std::vector<std::size_t> pending;
  for (std::size_t i = first_pending; i < cut; ++i) {
    if (events_[i].file == file && events_[i].kind != DiskEvent::kSync) pending.push_back(i);
  }
  // Any length the file had since the sync; for each sector written since,
  // the version the sync left (0) or the one after its k-th write.
  std::vector<std::size_t> lengths{synced.size()};
  std::map<std::size_t, int> writes_of_sector;
  std::string now = synced;
  for (std::size_t i : pending) {
    const DiskEvent& e = events_[i];
    Apply(now, e);
    lengths.push_back(now.size());
    if (e.kind != DiskEvent::kWrite || e.bytes.empty()) continue;
    const std::size_t first = static_cast<std::size_t>(e.offset) / kSectorSize;
    // The last byte decides, hence the -1: 20 bytes at offset 500 end at byte 519 and touch
    // sectors 0 and 1. Empty writes are skipped above, since they have no last byte.
    const std::size_t last = (static_cast<std::size_t>(e.offset) + e.bytes.size() - 1) / kSectorSize;
    for (std::size_t s = first; s <= last; ++s) ++writes_of_sector[s];
  }
  std::map<std::size_t, int> version;
  // Two writes to a sector give 0, 1 or 2. The map is walked in sector order, so a generator with
  // the same seed gives the same disk.
  for (const auto& [sector, writes] : writes_of_sector) version[sector] = static_cast<int>(rng() % (writes + 1));
  const std::size_t length = lengths[rng() % lengths.size()];

  std::string disk = synced;
  disk.resize(length, '\0');
  now = synced;
  std::map<std::size_t, int> seen;
  for (std::size_t i : pending) {
    const DiskEvent& e = events_[i];
    Apply(now, e);
    if (e.kind != DiskEvent::kWrite || e.bytes.empty()) continue;
    const std::size_t first = static_cast<std::size_t>(e.offset) / kSectorSize;
    const std::size_t last = (static_cast<std::size_t>(e.offset) + e.bytes.size() - 1) / kSectorSize;
    for (std::size_t s = first; s <= last; ++s) {
      // The count is at least 1 here, so version 0 never matches and the sector stays as the sync
      // left it.
      if (++seen[s] != version[s]) continue;
      const std::size_t at = s * kSectorSize;
      if (at >= length) continue;
      // Stops at the chosen length and at the file's end at that moment: with length 700, sector 1
      // starts at 512 and gets at most 188 bytes.
      const std::size_t n = std::min({kSectorSize, length - at, now.size() - at});
      disk.replace(at, n, now, at, n);
    }
  }
  return disk;
}

std::vector<std::string> DiskTrace::DiskAt(std::size_t cut, std::mt19937& rng) const {
  std::vector<std::string> disk;
  for (int f = 0; f < static_cast<int>(paths_.size()); ++f) disk.push_back(FileAt(f, cut, rng));
  return disk;
}

void DiskTrace::PutOnDisk(const std::vector<std::string>& disk) const {
  for (std::size_t f = 0; f < paths_.size(); ++f) suite_testing::WriteFile(paths_[f], disk[f]);
}

}  // namespace platform::datamanager::testing

// The C library's calls that change a file or make it durable, taken over
// for the whole test executable: each does the system call itself and then
// tells the recording, if one runs.
using platform::datamanager::testing::DiskEvent;
using platform::datamanager::testing::active_trace;

extern "C" {

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  // Calling pwrite here would come back to this function, so the kernel is asked directly; syscall
  // sets errno in the same way.
  const ssize_t n = ::syscall(SYS_pwrite64, fd, buffer, size, offset);
  // Records the n bytes that were written, not the size asked for, so a short write is replayed as
  // short.
  if (n > 0 && active_trace) active_trace->Record(fd, DiskEvent::kWrite, offset, buffer, static_cast<size_t>(n));
  return n;
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
  return pwrite(fd, buffer, size, static_cast<off_t>(offset));
}

int ftruncate(int fd, off_t length) {
  const int r = static_cast<int>(::syscall(SYS_ftruncate, fd, length));
  if (r == 0 && active_trace) active_trace->Record(fd, DiskEvent::kTruncate, length, nullptr, 0);
  return r;
}

int ftruncate64(int fd, off64_t length) { return ftruncate(fd, static_cast<off_t>(length)); }

// A sync of a watched file is only recorded: the recording is the disk.
int fdatasync(int fd) {
  // Record answers false for a file that is not watched, and that one gets its real sync below.
  if (active_trace && active_trace->Record(fd, DiskEvent::kSync, 0, nullptr, 0)) return 0;
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

int fsync(int fd) {
  if (active_trace && active_trace->Record(fd, DiskEvent::kSync, 0, nullptr, 0)) return 0;
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

}  // extern "C"
