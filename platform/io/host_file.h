// The host's files, reached the same way by every layer (record and text
// files, the index writer and checker, the DataManager): an owned
// descriptor and the calls on it, each retried when a signal interrupts it
// and each whole (a read comes back short only at the end of the file).
//
// The calls answer 0 or the errno of the failure: what a failure means is
// the caller's business, given by the one table of file_errors.h (a file
// error number, a DOS code) or by the DataManager's own I/O error. File
// wraps a descriptor and its path for callers whose every failure is the
// file error of its errno.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::io {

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
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset();
  // Closes now; 0 or the errno of a failed close.
  int Close();

 private:
  int fd_ = -1;
};

enum class OpenMode {
  kRead,       // must exist
  kProbe,      // read only, never waiting (a pipe or device opens at once)
  kReadWrite,  // must exist
  kCreate,     // read and write; created empty when missing, kept otherwise
  kReplace,    // read and write; created, or emptied when it exists
  kAppend,     // write only at the end; created when missing
};

// Every call: 0, or the errno of the failure.
int Open(const std::string& path, OpenMode mode, Fd& out);
// Reads up to `size` bytes at `offset` into buffer; `done` tells how many
// (fewer only at the end of the file).
int ReadAt(int fd, void* buffer, std::size_t size, off_t offset, std::size_t& done);
int WriteAt(int fd, const void* buffer, std::size_t size, off_t offset);
// Reads and writes at the file's own position (writes at the end, for
// kAppend); a read of fewer bytes than asked only at the end of the file.
int Read(int fd, void* buffer, std::size_t size, std::size_t& done);
int Write(int fd, const void* buffer, std::size_t size);
int Size(int fd, off_t& size);
// Drops what this host keeps of the file: its attributes are asked of the
// file system again and its cached pages go, so that on a network file
// system the next size and reads come from the file's server.
int ForgetCached(int fd);
int Truncate(int fd, off_t size);
int SyncData(int fd);
// The whole file, its size and times too. A file that cannot be synced (a
// device, a pipe) counts as synced.
int Sync(int fd);
int Rename(const std::string& from, const std::string& to);
int Remove(const std::string& path);
// A new file of a unique name beside `target` (its directory, a name
// starting "." + its name), with the mode `target` has (or a new file's
// mode when it does not exist); its path in temp_path.
int CreateBeside(const std::string& target, std::string& temp_path, Fd& out);
// The mode a file replacing `target` gets: the target's, else what a plain
// create gives under the current umask.
mode_t ReplacementMode(const std::string& target);

// Whether the file open on fd lies on a network file system (NFS, SMB, FUSE
// and the like, whose other hosts do not share this host's page cache);
// true when it cannot be told.
bool OnNetworkFileSystem(int fd);

bool IsDirectory(int fd);
// Whether path names a directory itself (a link to one is not followed).
bool IsDirectoryPath(const std::string& path);
bool Exists(const std::string& path);
// Syncs the directory holding path, so that a create, rename or delete in
// it survives a crash. Best effort: some file systems refuse.
void SyncDirectoryOf(std::string_view path);
// The directory part of a path with its trailing "/", or "" for a bare name.
std::string DirectoryOf(const std::string& path);

// A host file by path whose every failure raises the file error of its
// errno (file_errors.h), with the path in the text.
class File {
 public:
  File() = default;
  File(std::string path, OpenMode mode);
  File(File&&) noexcept = default;
  File& operator=(File&&) noexcept = default;

  bool is_open() const { return fd_.valid(); }
  const std::string& path() const { return path_; }
  int fd() const { return fd_.get(); }

  std::uint64_t Size() const;
  // Up to `size` bytes at `offset`; fewer only at the end of the file.
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;
  std::string ReadAt(std::uint64_t offset, std::size_t length) const;
  void WriteAt(std::uint64_t offset, std::string_view bytes);
  void Truncate(std::uint64_t size);
  void Sync();
  void Close();

 private:
  Fd fd_;
  std::string path_;
};

// Deletes a file; one that does not exist counts as deleted. Raises the
// file error otherwise.
void RemoveFile(const std::string& path);
// Renames `from` over `to` in one step and makes the change durable; raises
// the file error when the rename fails.
void ReplaceFile(const std::string& from, const std::string& to);

}  // namespace platform::io
