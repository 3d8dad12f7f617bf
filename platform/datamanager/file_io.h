// Thin POSIX file calls for the DataManager's files: whole reads and writes
// at an offset, syncs and sizes. A failing call throws the DataManager's I/O
// program error; a short read past the end is reported, not thrown.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform::datamanager {

// An owned file descriptor, closed on destruction.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset();

 private:
  int fd_ = -1;
};

// Opens for reading and writing; an invalid Fd when the file cannot be opened.
Fd OpenReadWrite(const std::string& path, bool create = false);

// Reads up to `size` bytes at `offset`; returns the bytes read (less only at
// the end of the file).
std::size_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset);
// Reads exactly `size` bytes or throws.
void ReadExactlyAt(int fd, void* buffer, std::size_t size, off_t offset);
void WriteAt(int fd, const void* buffer, std::size_t size, off_t offset);
void Truncate(int fd, off_t size);
void SyncData(int fd);
off_t FileSize(int fd);
// Syncs a directory's entries (after a file was created in it).
void SyncDirectory(const std::string& path);

// Throws the I/O program error with what failed and errno.
[[noreturn]] void ThrowIo(const char* what);

}  // namespace platform::datamanager
