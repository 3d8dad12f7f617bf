#include "platform/datamanager/journal.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/file_io.h"
#include "platform/program_error.h"

namespace platform::datamanager {
namespace {

constexpr char kMagic[8] = {'D', 'M', 'J', 'N', 'L', '0', '1', '\n'};
constexpr char kCommit[8] = {'C', 'O', 'M', 'M', 'I', 'T', 'E', 'D'};

void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint64_t GetU64(const std::string& in, std::size_t at) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

// FNV-1a, 64 bits.
std::uint64_t Checksum(const char* data, std::size_t size) {
  std::uint64_t h = 1469598103934665603ULL;
  for (std::size_t i = 0; i < size; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace

// Layout: magic, data length, index length, page count, then per page its
// target (1 byte), offset (8) and length (8) and bytes; then the checksum of
// everything before it and the commit marker.
std::string EncodeJournal(const JournalContent& content) {
  std::string out(kMagic, sizeof kMagic);
  PutU64(out, static_cast<std::uint64_t>(content.data_length));
  PutU64(out, static_cast<std::uint64_t>(content.index_length));
  PutU64(out, content.pages.size());
  for (const JournalPage& page : content.pages) {
    out.push_back(static_cast<char>(page.target));
    PutU64(out, static_cast<std::uint64_t>(page.offset));
    PutU64(out, page.bytes.size());
    out += page.bytes;
  }
  PutU64(out, Checksum(out.data(), out.size()));
  out.append(kCommit, sizeof kCommit);
  return out;
}

bool DecodeJournal(const std::string& in, JournalContent& content) {
  constexpr std::size_t kHead = 8 + 3 * 8;
  constexpr std::size_t kTail = 16;
  if (in.size() < kHead + kTail) return false;
  if (std::memcmp(in.data(), kMagic, 8) != 0) return false;
  if (std::memcmp(in.data() + in.size() - 8, kCommit, 8) != 0) return false;
  const std::size_t body = in.size() - kTail;
  if (GetU64(in, body) != Checksum(in.data(), body)) return false;
  content = {};
  content.data_length = static_cast<off_t>(GetU64(in, 8));
  content.index_length = static_cast<off_t>(GetU64(in, 16));
  const std::uint64_t count = GetU64(in, 24);
  std::size_t at = kHead;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (at + 17 > body) return false;
    JournalPage page;
    page.target = static_cast<JournalTarget>(in[at]);
    if (page.target != JournalTarget::kData && page.target != JournalTarget::kIndex) return false;
    page.offset = static_cast<off_t>(GetU64(in, at + 1));
    const std::uint64_t length = GetU64(in, at + 9);
    at += 17;
    if (length > body - at) return false;
    page.bytes = in.substr(at, length);
    at += length;
    content.pages.push_back(std::move(page));
  }
  return at == body;
}

void WriteJournal(int journal_fd, const JournalContent& content, bool sync) {
  const std::string bytes = EncodeJournal(content);
  WriteAt(journal_fd, bytes.data(), bytes.size(), 0);
  if (sync) SyncData(journal_fd);
}

void ClearJournal(int journal_fd, bool sync) {
  Truncate(journal_fd, 0);
  if (sync) SyncData(journal_fd);
}

bool JournalMayBeHot(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return st.st_size > 0;
}

bool RollBackJournal(const std::string& path, int data_fd, int index_fd, bool sync,
                     const std::function<void()>& after_restore) {
  Fd journal = OpenReadWrite(path);
  if (!journal.valid()) {
    if (errno == ENOENT) return false;
    throw ProgramError(kErrorJournal, "cannot open " + path + ": " + std::strerror(errno));
  }
  const off_t size = FileSize(journal.get());
  if (size == 0) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ReadExactlyAt(journal.get(), bytes.data(), bytes.size(), 0);
  JournalContent content;
  if (!DecodeJournal(bytes, content)) {
    // Never completed: the files were not touched.
    ClearJournal(journal.get(), sync);
    return false;
  }
  for (const JournalPage& page : content.pages) {
    const int fd = page.target == JournalTarget::kData ? data_fd : index_fd;
    WriteAt(fd, page.bytes.data(), page.bytes.size(), page.offset);
  }
  Truncate(data_fd, content.data_length);
  Truncate(index_fd, content.index_length);
  if (after_restore) after_restore();
  if (sync) {
    SyncData(data_fd);
    SyncData(index_fd);
  }
  ClearJournal(journal.get(), sync);
  return true;
}

}  // namespace platform::datamanager
