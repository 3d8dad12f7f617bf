// A read-only shared mapping of the first bytes of a file, for watching
// bytes that other processes change: the page cache is shared, so the
// mapping shows their writes at once, without a lock or a system call.
//
// The file may shrink under the mapping at any moment (another program
// truncates it, or copies another file over it in place), and a load from a
// page that is no longer in the file faults. Loads through a view are
// guarded: such a fault makes the load answer false; it never ends the
// process. The guard is the process's handler for SIGBUS, put in place by
// Map (again after the default action was put back); every other SIGBUS
// goes on to the action that was in place before it. A handler installed
// on top of it must hand on the faults it does not take, as the terminal's
// does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::io {

class MappedView {
 public:
  MappedView() = default;
  ~MappedView();
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;

  // Maps the first `length` bytes of the file open on fd; false (nothing
  // mapped) when the file is shorter or the mapping fails.
  bool Map(int fd, std::size_t length);
  void Unmap();
  bool mapped() const { return base_ != nullptr; }

  // Loads `count` 64-bit words from `offset` on (a multiple of 8), each at
  // once, in ascending order, as bytes in file order (`bytes` holds 8 x
  // count). False when the file no longer holds them.
  bool Load(std::size_t offset, unsigned char* bytes, int count) const;

 private:
  const unsigned char* base_ = nullptr;
  std::size_t length_ = 0;
};

}  // namespace platform::io
