#include "platform/datamanager/pair_replacement.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/datamanager/file_io.h"
#include "platform/datamanager/file_lock.h"
#include "platform/index/replaced_mark.h"
#include "platform/scope_guard.h"

namespace platform::datamanager {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMagic = "PAIR1";
// A hold on the new data file is had at once: nobody else knows it yet.
constexpr int kNewFileHoldMs = 2000;

// A file's identity as the marker records it. The new index is not written
// once the marker names it, so its size and time are part of it too: a work
// file of the same name made later is another file, even on a reused inode.
struct Identity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::uint64_t modified_ns = 0;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(const std::string& path, bool with_contents = false) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  Identity id{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  if (with_contents) {
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modified_ns = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000ULL +
                     static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  }
  return id;
}

std::string DirectoryOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// A path relative to the data directory, as another host mounting the same
// directory elsewhere still reads it.
std::string RelativeTo(const std::string& dir, const std::string& path) {
  const fs::path base = fs::absolute(dir.empty() ? "." : dir).lexically_normal();
  return fs::absolute(path).lexically_normal().lexically_relative(base).string();
}

std::string Resolve(const std::string& dir, const std::string& relative) {
  return (fs::path(dir.empty() ? "." : dir) / relative).string();
}

// FNV-1a, 64 bits: a marker damaged on the disk is not acted on.
std::uint64_t Checksum(const std::string& text) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

struct Marker {
  std::string new_dat;  // relative to the data directory
  Identity dat_id;
  std::string new_idx;
  Identity idx_id;
};

std::string EncodeMarker(const Marker& m) {
  std::ostringstream out;
  out << kMagic << '\n'
      << m.new_dat << '\n'
      << m.dat_id.device << ' ' << m.dat_id.inode << '\n'
      << m.new_idx << '\n'
      << m.idx_id.device << ' ' << m.idx_id.inode << ' ' << m.idx_id.size << ' ' << m.idx_id.modified_ns << '\n';
  const std::string body = out.str();
  return body + std::to_string(Checksum(body)) + '\n';
}

std::optional<Marker> DecodeMarker(const std::string& text) {
  const std::size_t end = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
  if (text.empty() || text.back() != '\n' || end == std::string::npos) return std::nullopt;
  const std::string body = text.substr(0, end + 1);
  if (text.substr(end + 1) != std::to_string(Checksum(body)) + '\n') return std::nullopt;
  std::istringstream in(body);
  std::string magic, dat_ids, idx_ids;
  Marker m;
  if (!std::getline(in, magic) || magic != kMagic || !std::getline(in, m.new_dat) || !std::getline(in, dat_ids) ||
      !std::getline(in, m.new_idx) || !std::getline(in, idx_ids)) {
    return std::nullopt;
  }
  std::istringstream(dat_ids) >> m.dat_id.device >> m.dat_id.inode;
  std::istringstream(idx_ids) >> m.idx_id.device >> m.idx_id.inode >> m.idx_id.size >> m.idx_id.modified_ns;
  return m;
}

std::optional<std::string> ReadMarker(const std::string& path) {
  Fd fd;
  if (io::Open(path, io::OpenMode::kRead, fd) != 0) return std::nullopt;
  const off_t size = FileSize(fd.get());
  std::string text(static_cast<std::size_t>(size), '\0');
  text.resize(ReadAt(fd.get(), text.data(), text.size(), 0));
  return text;
}

void RemoveMarker(const std::string& path) {
  if (const int error = io::Remove(path); error != 0 && error != ENOENT) ThrowIo("remove replacement marker", error);
  io::SyncDirectoryOf(path);
}

void RenameOrThrow(const std::string& from, const std::string& to, const char* what) {
  if (const int error = io::Rename(from, to)) ThrowIo(what, error);
}

void SyncFile(const std::string& path) {
  Fd fd = OpenReadWrite(path);
  if (!fd.valid()) ThrowIo("open new file", errno);
  SyncData(fd.get());
}

}  // namespace

std::string ReplacementMarkerPath(const std::string& dat_path) {
  std::string base = dat_path;
  const std::size_t slash = base.rfind('/');
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  return base + ".RPL";
}

void WriteReplacementMarker(const std::string& dat_path, const std::string& new_dat, const std::string& new_idx) {
  const std::string dir = DirectoryOf(dat_path);
  Marker m;
  m.new_dat = RelativeTo(dir, new_dat);
  m.new_idx = RelativeTo(dir, new_idx);
  const std::optional<Identity> dat_id = IdentityOf(new_dat), idx_id = IdentityOf(new_idx, true);
  if (!dat_id || !idx_id) ThrowIo("find new file pair", errno);
  m.dat_id = *dat_id;
  m.idx_id = *idx_id;
  const std::string text = EncodeMarker(m);
  const std::string path = ReplacementMarkerPath(dat_path);
  std::string temp;
  Fd fd;
  if (const int error = io::CreateBeside(path, temp, fd)) ThrowIo("create replacement marker", error);
  WriteAt(fd.get(), text.data(), text.size(), 0);
  SyncData(fd.get());
  fd.Reset();
  RenameOrThrow(temp, path, "install replacement marker");
  io::SyncDirectoryOf(path);
}

void ReplacePair(const std::string& dat_path, const std::string& idx_path, const std::string& new_dat,
                 const std::string& new_idx) {
  // Operations that open the new data file under its new name wait for this
  // hold as they wait for the caller's on the old one.
  Fd held = OpenReadWrite(new_dat);
  if (!held.valid()) ThrowIo("open new data file", errno);
  if (!AcquireHold(held.get(), kNewFileHoldMs)) ThrowIo("hold new data file", EAGAIN);
  SyncData(held.get());
  SyncFile(new_idx);
  WriteReplacementMarker(dat_path, new_dat, new_idx);
  index::MarkIndexReplaced(idx_path, /*data_file_too=*/true);
  RenameOrThrow(new_dat, dat_path, "install new data file");
  RenameOrThrow(new_idx, idx_path, "install new index file");
  io::SyncDirectoryOf(dat_path);
  io::SyncDirectoryOf(new_dat);
  RemoveMarker(ReplacementMarkerPath(dat_path));
}

bool SettlePairReplacement(const std::string& dat_path, const std::string& idx_path) {
  const std::string marker_path = ReplacementMarkerPath(dat_path);
  const std::optional<std::string> text = ReadMarker(marker_path);
  if (!text) return false;
  const std::optional<Marker> m = DecodeMarker(*text);
  if (!m || IdentityOf(dat_path) != m->dat_id) {
    // Never begun (or no marker of ours): the old pair stands.
    RemoveMarker(marker_path);
    return false;
  }
  if (IdentityOf(idx_path, true) != m->idx_id) {
    const std::string new_idx = Resolve(DirectoryOf(dat_path), m->new_idx);
    // Without its new index the new data file is reported by the open as a
    // file whose index is damaged, and rebuilt.
    if (IdentityOf(new_idx, true) == m->idx_id) {
      RenameOrThrow(new_idx, idx_path, "install new index file");
      io::SyncDirectoryOf(idx_path);
    }
  }
  RemoveMarker(marker_path);
  return true;
}

void SettleBeforeOpen(const std::string& dat_path, const std::string& idx_path, bool check_hold, int wait_ms) {
  struct stat st;
  if (::stat(ReplacementMarkerPath(dat_path).c_str(), &st) != 0) return;
  Fd fd = OpenReadWrite(dat_path);
  // The writer byte and the files locked for change: no reader or writer
  // meets the pair while it is settled.
  if (!fd.valid() || !AcquireAccess(fd.get(), LockMode::kWrite, check_hold, wait_ms)) return;
  if (!LockFilesForChange(fd.get(), wait_ms)) {
    ReleaseAccess(fd.get());
    return;
  }
  ScopeGuard unlock([&] {
    UnlockFilesForChange(fd.get());
    ReleaseAccess(fd.get());
  });
  SettlePairReplacement(dat_path, idx_path);
}

bool DirectHold::Acquire(const std::string& dat_path, int wait_ms) {
  Fd fd = OpenReadWrite(dat_path);
  if (!fd.valid() || !AcquireHold(fd.get(), wait_ms)) return false;
  fd_ = std::move(fd);
  return true;
}

}  // namespace platform::datamanager
