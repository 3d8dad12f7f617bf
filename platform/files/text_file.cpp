/*
 * Reads and writes text files through host descriptors with a 64 KB buffer on each side.
 * TextReader takes its lines from a buffer that Fill reloads whenever it is used up. TextWriter
 * gathers bytes in pending_ and sends them on when a chunk is full or at Commit; work not
 * committed is dropped by Discard. In the atomic mode temp_ names the temporary file for as long
 * as the writer owns it, and an empty temp_ means there is nothing to remove or rename. Host
 * errors become ProgramError through RaiseFileError.
 */
#include "platform/files/text_file.h"

#include <cstring>

#include "platform/files/dos_path.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"

namespace platform {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

std::string CheckedHostPath(std::string_view dos_name) {
  if (BadFileName(dos_name)) {
    throw ProgramError(kErrorBadFileName, "bad file name");
  }
  return HostPath(dos_name);
}

}  // namespace

// ---- TextReader

TextReader::TextReader(std::string_view dos_name) : path_(CheckedHostPath(dos_name)) {
  io::Fd fd;
  if (const int error = io::Open(path_, io::OpenMode::kRead, fd)) io::RaiseFileError(error, "open", path_);
  // POSIX lets a directory be opened for reading, so it is turned away here and not at the first
  // read.
  if (io::IsDirectory(fd.get())) throw ProgramError(kErrorPermissionDenied, "open " + path_ + ": a directory");
  fd_ = std::move(fd);
}

TextReader::~TextReader() { Close(); }

TextReader::TextReader(TextReader&& other) noexcept
    : fd_(std::move(other.fd_)), path_(std::move(other.path_)), buffer_(std::move(other.buffer_)), at_(other.at_) {
  // A moved-from string has unspecified content; clearing it restores at_ <= buffer_.size() in the
  // source.
  other.buffer_.clear();
  other.at_ = 0;
}

TextReader& TextReader::operator=(TextReader&& other) noexcept {
  if (this != &other) {
    fd_ = std::move(other.fd_);
    path_ = std::move(other.path_);
    buffer_ = std::move(other.buffer_);
    at_ = other.at_;
    other.buffer_.clear();
    other.at_ = 0;
  }
  return *this;
}

bool TextReader::Fill() {
  buffer_.resize(kChunk);
  std::size_t got = 0;
  if (const int error = io::Read(fd_.get(), buffer_.data(), buffer_.size(), got))
    io::RaiseFileError(error, "read", path_);
  buffer_.resize(got);
  at_ = 0;
  return got > 0;
}

bool TextReader::ReadLine(std::string& line) {
  line.clear();
  if (!IsOpen()) return false;
  bool any = false;
  for (;;) {
    // An empty or used-up buffer asks for more. With "A\r\nB" the second call takes B, finds the
    // end and returns true because any is set; the third returns false.
    if (at_ == buffer_.size() && !Fill()) return any;
    any = true;
    const char* start = buffer_.data() + at_;
    const std::size_t left = buffer_.size() - at_;
    const void* end = std::memchr(start, '\n', left);
    if (end == nullptr) {
      line.append(start, left);
      at_ = buffer_.size();
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - start);
    line.append(start, length);
    at_ += length + 1;
    // Tested on the assembled line, not the buffer, so a CR that ends one chunk with its LF in the
    // next is still removed. Just one CR goes: "A\r\r\n" gives "A\r".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
}

// May read the next chunk to find out, but consumes nothing: ReadLine goes on from the same byte.
bool TextReader::AtEnd() {
  if (!IsOpen()) return true;
  return at_ == buffer_.size() && !Fill();
}

void TextReader::Close() {
  fd_.Reset();
  buffer_.clear();
  at_ = 0;
}

// ---- TextWriter

TextWriter::TextWriter(std::string_view dos_name, Mode mode) : mode_(mode), target_(CheckedHostPath(dos_name)) {
  if (mode == Mode::kAtomicReplace) {
    if (const int error = io::CreateBeside(target_, temp_, fd_)) io::RaiseFileError(error, "create", target_);
    return;
  }
  const io::OpenMode open_mode = mode == Mode::kAppend ? io::OpenMode::kAppend : io::OpenMode::kReplace;
  if (const int error = io::Open(target_, open_mode, fd_)) io::RaiseFileError(error, "create", target_);
}

TextWriter::~TextWriter() { Discard(); }

TextWriter::TextWriter(TextWriter&& other) noexcept
    : fd_(std::move(other.fd_)),
      mode_(other.mode_),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      pending_(std::move(other.pending_)) {
  // A name left here would make the source's destructor remove the temporary file that now belongs
  // to this writer.
  other.temp_.clear();
  other.pending_.clear();
}

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::move(other.fd_);
    mode_ = other.mode_;
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    pending_ = std::move(other.pending_);
    other.temp_.clear();
    other.pending_.clear();
  }
  return *this;
}

void TextWriter::Flush() {
  const int error = io::Write(fd_.get(), pending_.data(), pending_.size());
  // Cleared before the error is raised, so a failed piece is not sent a second time.
  pending_.clear();
  if (error != 0) io::RaiseFileError(error, "write", target_);
}

void TextWriter::Write(std::string_view bytes) {
  if (!IsOpen()) throw ProgramError(kErrorDeviceIo, "write on a closed file");
  pending_.append(bytes);
  if (pending_.size() >= kChunk) Flush();
}

void TextWriter::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void TextWriter::Commit() {
  if (!IsOpen()) return;
  int error = io::Write(fd_.get(), pending_.data(), pending_.size());
  pending_.clear();
  if (error == 0) error = io::Sync(fd_.get());
  // The close runs even after an earlier error, and its own result counts only when nothing failed
  // before.
  if (const int closed = fd_.Close(); error == 0) error = closed;
  // Renamed only once the data is synced and closed, so the target name never points at content
  // that failed to reach the disk.
  if (error == 0 && !temp_.empty()) error = io::Rename(temp_, target_);
  if (error != 0) {
    if (!temp_.empty()) io::Remove(temp_);
    temp_.clear();
    io::RaiseFileError(error, "write", target_);
  }
  if (!temp_.empty()) {
    temp_.clear();
    // The rename is a change to the directory, which needs a sync of its own to outlast a crash.
    io::SyncDirectoryOf(target_);
  }
}

void TextWriter::Discard() noexcept {
  fd_.Reset();
  pending_.clear();
  if (!temp_.empty()) {
    io::Remove(temp_);
    temp_.clear();
  }
}

// ---- whole files

std::string ReadWholeFile(std::string_view dos_name) {
  const std::string path = CheckedHostPath(dos_name);
  io::Fd fd;
  if (const int error = io::Open(path, io::OpenMode::kRead, fd)) io::RaiseFileError(error, "open", path);
  std::string bytes;
  for (;;) {
    const std::size_t at = bytes.size();
    bytes.resize(at + kChunk);
    std::size_t got = 0;
    if (const int error = io::Read(fd.get(), bytes.data() + at, kChunk, got)) io::RaiseFileError(error, "read", path);
    bytes.resize(at + got);
    // A short read is taken as the end. A file of 100000 bytes takes reads of 65536 and 34464; one
    // of exactly 65536 needs a second read that gets nothing.
    if (got < kChunk) return bytes;
  }
}

void ReplaceFileAtomically(std::string_view dos_name, std::string_view bytes) {
  TextWriter writer(dos_name, TextWriter::Mode::kAtomicReplace);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace platform
