// The few host file calls the index writer, the key sort and the checker
// need: positioned reads and writes, size, sync, atomic replace. A failed
// call raises a numbered program error carrying the file's name:
//   53 file not found, 57 device I/O error, 61 disk full,
//   70 permission denied, 75 path/file access error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::index {

inline constexpr int kErrorFileNotFound = 53;
inline constexpr int kErrorDeviceIo = 57;
inline constexpr int kErrorDiskFull = 61;
inline constexpr int kErrorPermissionDenied = 70;
inline constexpr int kErrorPathAccess = 75;

// Raises the program error that stands for errno value `err`.
[[noreturn]] void RaiseFileError(int err, const std::string& what, const std::string& path);

// An open host file; closed by the destructor.
class HostFile {
 public:
  enum class Mode { kRead, kReadWrite, kCreateTruncate, kCreateKeep };
  HostFile() = default;
  HostFile(const std::string& path, Mode mode);
  ~HostFile();
  HostFile(HostFile&& other) noexcept;
  HostFile& operator=(HostFile&& other) noexcept;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  std::uint64_t Size() const;
  // Reads up to `length` bytes at `offset`; fewer only at the end of the file.
  std::string ReadAt(std::uint64_t offset, std::size_t length) const;
  void WriteAt(std::uint64_t offset, std::string_view bytes);
  void Sync();
  void Close();

 private:
  int fd_ = -1;
  std::string path_;
};

bool FileExists(const std::string& path);
// Deletes a file; one that does not exist counts as deleted.
void RemoveFile(const std::string& path);
// Renames `from` over `to` in one step and makes the change durable.
void ReplaceFile(const std::string& from, const std::string& to);
// The directory part of a path with its trailing "/", or "" for a bare name.
std::string DirectoryOf(const std::string& path);

}  // namespace platform::index
