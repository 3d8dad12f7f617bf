#include "platform/files/text_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/dos_path.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_ops.h"
#include "platform/program_error.h"

namespace platform {
namespace {

[[noreturn]] void RaiseErrno(int error, const std::string& what, const std::string& path) {
  throw ProgramError(ProgramErrorFromErrno(error), what + " " + path + ": " + std::strerror(error));
}

std::string CheckedHostPath(std::string_view dos_name) {
  if (dos_name.empty() || dos_name.find('\0') != std::string_view::npos) {
    throw ProgramError(kErrorBadFileName, "bad file name");
  }
  return HostPath(dos_name);
}

// The mode a replacing file gets: the old file's, else what a plain create
// would give under the current umask.
mode_t ReplacementMode(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string TempTemplateFor(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + base + ".new.XXXXXX";
}

}  // namespace

// ---- TextReader

TextReader::TextReader(std::string_view dos_name) {
  const std::string path = CheckedHostPath(dos_name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseErrno(errno, "open", path);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw ProgramError(kErrorPermissionDenied, "open " + path + ": a directory");
  }
  file_ = ::fdopen(fd, "rb");
  if (file_ == nullptr) {
    const int error = errno;
    ::close(fd);
    RaiseErrno(error, "open", path);
  }
}

TextReader::~TextReader() { Close(); }

TextReader::TextReader(TextReader&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }

TextReader& TextReader::operator=(TextReader&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = other.file_;
    other.file_ = nullptr;
  }
  return *this;
}

bool TextReader::ReadLine(std::string& line) {
  line.clear();
  if (file_ == nullptr) return false;
  bool any = false;
  for (;;) {
    const int c = getc_unlocked(file_);
    if (c == EOF) {
      if (std::ferror(file_)) throw ProgramError(kErrorDeviceIo, "read error");
      return any;
    }
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
}

bool TextReader::AtEnd() {
  if (file_ == nullptr) return true;
  const int c = std::getc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

void TextReader::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

// ---- TextWriter

TextWriter::TextWriter(std::string_view dos_name, Mode mode) : mode_(mode), target_(CheckedHostPath(dos_name)) {
  int fd = -1;
  if (mode == Mode::kAtomicReplace) {
    std::string name = TempTemplateFor(target_);
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) RaiseErrno(errno, "create", name);
    temp_ = name;
    (void)::fchmod(fd, ReplacementMode(target_));
  } else {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::kAppend ? O_APPEND : O_TRUNC);
    fd = ::open(target_.c_str(), flags, 0666);
    if (fd < 0) RaiseErrno(errno, "create", target_);
  }
  file_ = ::fdopen(fd, mode == Mode::kAppend ? "ab" : "wb");
  if (file_ == nullptr) {
    const int error = errno;
    ::close(fd);
    if (!temp_.empty()) ::unlink(temp_.c_str());
    RaiseErrno(error, "create", target_);
  }
}

TextWriter::~TextWriter() { Discard(); }

TextWriter::TextWriter(TextWriter&& other) noexcept
    : file_(other.file_), mode_(other.mode_), target_(std::move(other.target_)), temp_(std::move(other.temp_)) {
  other.file_ = nullptr;
  other.temp_.clear();
}

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    Discard();
    file_ = other.file_;
    mode_ = other.mode_;
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    other.file_ = nullptr;
    other.temp_.clear();
  }
  return *this;
}

void TextWriter::Write(std::string_view bytes) {
  if (file_ == nullptr) throw ProgramError(kErrorDeviceIo, "write on a closed file");
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    RaiseErrno(errno, "write", target_);
  }
}

void TextWriter::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void TextWriter::Commit() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  file_ = nullptr;
  int error = 0;
  if (std::fflush(file) != 0) error = errno;
  if (error == 0 && ::fsync(::fileno(file)) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (error != 0) {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    RaiseErrno(error, "write", target_);
  }
  if (!temp_.empty()) {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      error = errno;
      ::unlink(temp_.c_str());
      temp_.clear();
      RaiseErrno(error, "replace", target_);
    }
    temp_.clear();
    SyncDirectoryOf(target_);
  }
}

void TextWriter::Discard() noexcept {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

// ---- whole files

std::string ReadWholeFile(std::string_view dos_name) {
  const std::string path = CheckedHostPath(dos_name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseErrno(errno, "open", path);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      RaiseErrno(error, "read", path);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

void ReplaceFileAtomically(std::string_view dos_name, std::string_view bytes) {
  TextWriter writer(dos_name, TextWriter::Mode::kAtomicReplace);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace platform
