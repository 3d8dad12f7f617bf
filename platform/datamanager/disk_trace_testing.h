// What a power loss leaves on a disk, for the storage tests: every write,
// truncate and sync this process makes to the files it watches is recorded
// (the C library's calls are taken over in the test executable, so the code
// under test runs unchanged); the disk after a power loss at any moment is
// then rebuilt from the record: each file as its last finished sync left it,
// and for every 512-byte sector written since, the sector as the sync left
// it or as any of those writes left it, chosen at random, and any of the
// lengths the file had since.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace platform::datamanager::testing {

inline constexpr std::size_t kSectorSize = 512;

struct DiskEvent {
  enum Kind { kWrite, kTruncate, kSync } kind;
  int file;        // index into the watched files
  off_t offset;    // kWrite: where; kTruncate: the new length
  std::string bytes;
};

// One recording at a time (the C library calls reach it through one
// pointer); it ends when the object goes.
class DiskTrace {
 public:
  // Starts recording the files at these paths, as they are now.
  explicit DiskTrace(std::vector<std::string> paths);
  ~DiskTrace();
  DiskTrace(const DiskTrace&) = delete;
  DiskTrace& operator=(const DiskTrace&) = delete;

  // Ends the recording early (the files may then change unrecorded).
  void Stop();
  // How many events so far: a moment to cut at.
  std::size_t Now() const { return events_.size(); }
  std::size_t SyncCount() const;
  // The index of the n-th sync event.
  std::size_t SyncEvent(std::size_t n) const;

  // Each file's bytes on the disk when the power went just before event
  // `cut` (event cut, a sync among them, did not happen).
  std::vector<std::string> DiskAt(std::size_t cut, std::mt19937& rng) const;
  // Puts those bytes into the watched files in place (their inodes kept).
  void PutOnDisk(const std::vector<std::string>& disk) const;

  // Called by the C library replacements; false when the call is not on a
  // watched file (or nothing is recorded any more).
  bool Record(int fd, DiskEvent::Kind kind, off_t offset, const void* bytes, std::size_t size);

 private:
  std::string FileAt(int file, std::size_t cut, std::mt19937& rng) const;

  std::vector<std::string> paths_;
  std::vector<std::pair<dev_t, ino_t>> ids_;
  std::vector<std::string> start_;
  std::vector<DiskEvent> events_;
  bool recording_ = true;
};

}  // namespace platform::datamanager::testing
