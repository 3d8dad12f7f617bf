// A few bytes of memory shared by the processes of one host that work on the
// same index file: a copy of its change state that a reader can test without
// a system call. Writers make the counter odd before their first byte goes
// to the files and even again after the write is committed; a holder (op 19)
// sets the hold word. A reader whose cache was proved under the lock at an
// even counter may trust it while the counter stays there and nobody holds
// the file. The memory is a POSIX shared-memory object named by the index
// file's device and inode, so a replaced index gets a fresh one.
//
// Not used on network file systems, whose other hosts cannot see it: there
// every read takes the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace platform::datamanager {

// Removes the shared memory of the index file at path (for tests and tools
// that delete an index nobody has open).
void RemoveChangeSignal(const std::string& index_path);

class ChangeSignal {
 public:
  ChangeSignal() = default;
  ~ChangeSignal();
  ChangeSignal(const ChangeSignal&) = delete;
  ChangeSignal& operator=(const ChangeSignal&) = delete;

  // Attaches to the signal of the index open on fd; false (and unusable)
  // on a network file system or when shared memory is not to be had.
  bool Attach(int index_fd);
  bool usable() const { return shared_ != nullptr; }
  // Whether the shared memory lost its name (removed by a clean-up): other
  // processes now meet in a new one, so attach again.
  bool Orphaned() const;
  // Whether the index lies on a network file system (known after Attach).
  bool network() const { return network_; }

  std::uint64_t Counter() const { return shared_->counter.load(std::memory_order_acquire); }
  bool Held() const { return shared_->held.load(std::memory_order_acquire) != 0; }

  // Writer, under the exclusive lock: odd before the files change.
  void BeginWrite();
  // Writer: even after the commit; returns the new value.
  std::uint64_t EndWrite();
  void SetHeld(bool held) { shared_->held.store(held ? 1 : 0, std::memory_order_release); }

 private:
  struct Shared {
    std::atomic<std::uint64_t> counter;
    std::atomic<std::uint32_t> held;
  };
  Shared* shared_ = nullptr;
  int fd_ = -1;
  bool network_ = false;
};

}  // namespace platform::datamanager
