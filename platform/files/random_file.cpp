#include "platform/files/random_file.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/dos_path.h"
#include "platform/files/file_errors.h"
#include "platform/program_error.h"

namespace platform {
namespace {

[[noreturn]] void RaiseErrno(int error, const std::string& what, const std::string& path) {
  throw ProgramError(ProgramErrorFromErrno(error), what + " " + path + ": " + std::strerror(error));
}

int OpenFlags(RandomFile::Mode mode) {
  switch (mode) {
    case RandomFile::Mode::kReadOnly: return O_RDONLY;
    case RandomFile::Mode::kReadWrite: return O_RDWR;
    case RandomFile::Mode::kCreate: return O_RDWR | O_CREAT;
    case RandomFile::Mode::kReplace: return O_RDWR | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

// Record n must start at an offset the host can address.
void CheckRecordNumber(std::int64_t n, int record_length) {
  constexpr std::int64_t kMaxOffset = std::numeric_limits<off_t>::max();
  if (n < 1 || n - 1 > kMaxOffset / record_length - 1) {
    throw ProgramError(kErrorBadRecordNumber, "record " + std::to_string(n));
  }
}

}  // namespace

RandomFile::RandomFile(std::string_view dos_name, int record_length, Mode mode) {
  if (record_length < 1) throw ProgramError(kErrorBadRecordLength, "record length below 1");
  if (dos_name.empty() || dos_name.find('\0') != std::string_view::npos) {
    throw ProgramError(kErrorBadFileName, "bad file name");
  }
  host_path_ = HostPath(dos_name);
  const int fd = ::open(host_path_.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
  if (fd < 0) RaiseErrno(errno, "open", host_path_);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw ProgramError(kErrorPermissionDenied, "open " + host_path_ + ": a directory");
  }
  fd_ = fd;
  record_length_ = record_length;
}

RandomFile::~RandomFile() {
  if (fd_ >= 0) ::close(fd_);
}

RandomFile::RandomFile(RandomFile&& other) noexcept
    : fd_(other.fd_), record_length_(other.record_length_), host_path_(std::move(other.host_path_)) {
  other.fd_ = -1;
}

RandomFile& RandomFile::operator=(RandomFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    record_length_ = other.record_length_;
    host_path_ = std::move(other.host_path_);
    other.fd_ = -1;
  }
  return *this;
}

bool RandomFile::ReadRecord(std::int64_t n, std::string& out) const {
  if (fd_ < 0) throw ProgramError(kErrorDeviceIo, "read on a closed file");
  CheckRecordNumber(n, record_length_);
  out.assign(static_cast<std::size_t>(record_length_), '\0');
  const off_t start = static_cast<off_t>(n - 1) * record_length_;
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, start + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno, "read", host_path_);
    }
    if (got == 0) break;  // end of file: the rest stays zero
    done += static_cast<std::size_t>(got);
  }
  return done == out.size();
}

std::string RandomFile::ReadRecord(std::int64_t n) const {
  std::string out;
  ReadRecord(n, out);
  return out;
}

void RandomFile::WriteRecord(std::int64_t n, std::string_view bytes) {
  if (fd_ < 0) throw ProgramError(kErrorDeviceIo, "write on a closed file");
  CheckRecordNumber(n, record_length_);
  if (static_cast<int>(bytes.size()) != record_length_) {
    throw ProgramError(kErrorBadRecordLength, "record of " + std::to_string(bytes.size()) + " bytes, file of " +
                                                  std::to_string(record_length_));
  }
  const off_t start = static_cast<off_t>(n - 1) * record_length_;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, start + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno, "write", host_path_);
    }
    done += static_cast<std::size_t>(put);
  }
}

std::int64_t RandomFile::RecordCount() const {
  if (fd_ < 0) throw ProgramError(kErrorDeviceIo, "size of a closed file");
  struct stat st {};
  if (::fstat(fd_, &st) != 0) RaiseErrno(errno, "stat", host_path_);
  return (static_cast<std::int64_t>(st.st_size) + record_length_ - 1) / record_length_;
}

void RandomFile::Truncate(std::int64_t records) {
  if (fd_ < 0) throw ProgramError(kErrorDeviceIo, "truncate of a closed file");
  if (records < 0 || records > std::numeric_limits<off_t>::max() / record_length_) throw ProgramError(kErrorBadRecordNumber, "record count " + std::to_string(records));
  if (::ftruncate(fd_, static_cast<off_t>(records) * record_length_) != 0) RaiseErrno(errno, "truncate", host_path_);
}

void RandomFile::Sync() {
  if (fd_ < 0) return;
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) RaiseErrno(errno, "sync", host_path_);
}

void RandomFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) RaiseErrno(errno, "close", host_path_);
}

}  // namespace platform
