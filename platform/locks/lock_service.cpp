// Lock files with open-file-description locks (F_OFD_SETLK): the lock
// belongs to the open file, not to the process, so two runs in one process
// (tests) exclude each other as two workstations would.
#include "platform/locks/lock_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/text/text.h"

namespace platform {
namespace {

constexpr std::string_view kSafePunctuation = "$_-#&!";
constexpr std::size_t kMaxLockName = 8;
constexpr std::size_t kMaxLockExtension = 3;

std::string LockFilePath(const std::string& lock_dir, const std::string& name) {
  return lock_dir + "/" + name + ".LCK";
}

bool EnsureDirectory(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0777) == 0) return true;
  // EEXIST also comes back for a plain file of that name, so stat must confirm a directory. Only
  // the last level is created; the parent must exist.
  if (errno != EEXIST) return false;
  struct stat st{};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int OpenLockFile(const std::string& lock_dir, const std::string& name) {
  if (!EnsureDirectory(lock_dir)) return -1;
  return ::open(LockFilePath(lock_dir, name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

struct flock WholeFile(short type) {
  // Zeroing matters beyond tidiness: the F_OFD_ commands require l_pid to be 0. A length of 0
  // covers the file to its end however far it grows, so even an empty lock file can be locked.
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  return fl;
}

// The name the lock services act on: the lock name, else the file name;
// of a file name with a directory part, its last part (a lock is never
// narrower for it: files of one name share their lock).
std::string ChosenName(const std::string& lock_name, const std::string& file_name) {
  if (!lock_name.empty()) return PlainLockName(lock_name);
  std::string_view name = file_name;
  const std::size_t cut = name.find_last_of("/\\:");
  // "C:\DATA\X.DAT" becomes "X.DAT". A count byte in front of the path goes away with the
  // directory part.
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  return PlainLockName(name);
}

}  // namespace

// Accepts up to 8 characters, optionally followed by a dot and 1 to 3 more. "ORDERS.DAT" passes;
// "A." fails on its empty extension, and "A.B.C" because the second part, "B.C", holds a dot.
// Lower-case letters fail, so names go through PlainLockName first.
bool IsValidLockName(std::string_view name) {
  auto part_ok = [](std::string_view part, std::size_t max) {
    if (part.empty() || part.size() > max) return false;
    for (unsigned char c : part) {
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      kSafePunctuation.find(static_cast<char>(c)) != std::string_view::npos;
      if (!ok) return false;
    }
    return true;
  };
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return part_ok(name, kMaxLockName);
  return part_ok(name.substr(0, dot), kMaxLockName) && part_ok(name.substr(dot + 1), kMaxLockExtension);
}

std::string PlainLockName(std::string_view name) {
  // A first byte equal to the number of bytes after it is taken as a length count and dropped:
  // byte 4 followed by "data" gives "DATA". A printable first character is at least 32, so only a
  // plain name of 33 or more characters could match by chance.
  if (!name.empty() && static_cast<unsigned char>(name[0]) == name.size() - 1) name.remove_prefix(1);
  return text::UpperAscii(name);
}

HeldLocks::~HeldLocks() { ReleaseAll(); }

// The source map is cleared so that its destructor cannot close descriptors that now belong to
// this object.
HeldLocks::HeldLocks(HeldLocks&& other) noexcept : fds_(std::move(other.fds_)) { other.fds_.clear(); }

HeldLocks& HeldLocks::operator=(HeldLocks&& other) noexcept {
  if (this != &other) {
    ReleaseAll();
    fds_ = std::move(other.fds_);
    other.fds_.clear();
  }
  return *this;
}

// Answers 0 when the lock is held, 1 when another holder kept it until the deadline and 2 for a
// bad name or any other failure.
int HeldLocks::Lock(const std::string& lock_dir, const std::string& name, int timeout_ms) {
  if (!IsValidLockName(name)) return 2;
  // Opening the file again would make a second open file description, whose lock request would
  // conflict with the one already held here.
  if (Holds(name)) return 0;
  const int fd = OpenLockFile(lock_dir, name);
  if (fd < 0) return 2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    struct flock fl = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
      fds_[name] = fd;
      return 0;
    }
    const bool busy = errno == EAGAIN || errno == EACCES;
    // The deadline is checked after the attempt, so a timeout of 0 still tries once. Errors other
    // than a busy lock end the wait immediately.
    if (!busy || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return busy ? 1 : 2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Releasing a name that is not held succeeds. The lock file itself stays on disk for the next
// holder.
int HeldLocks::Unlock(const std::string& name) {
  auto it = fds_.find(name);
  if (it == fds_.end()) return 0;
  struct flock fl = WholeFile(F_UNLCK);
  const int rc = ::fcntl(it->second, F_OFD_SETLK, &fl);
  ::close(it->second);  // closing releases the lock in any case
  fds_.erase(it);
  return rc == 0 ? 0 : 2;
}

void HeldLocks::ReleaseAll() {
  for (auto& [name, fd] : fds_) ::close(fd);
  fds_.clear();
}

std::string LockDirectory(const std::string& data_dir) {
  if (data_dir.empty()) return "LOCKS";
  if (data_dir.back() == '/') return data_dir + "LOCKS";
  return data_dir + "/LOCKS";
}

void LockService(HeldLocks& held, int lock_flag, int network_flag, int& lock_word,
                 const std::string& lock_name, const std::string& file_name,
                 const std::string& data_dir, int& status, int timeout_ms) {
  const std::string name = ChosenName(lock_name, file_name);
  if (!IsValidLockName(name)) {
    status = 2;
    return;
  }
  // The name is built the same way for locking and unlocking, so a release finds the key its lock
  // was stored under.
  status = lock_flag != 0 ? held.Lock(LockDirectory(data_dir), name, timeout_ms) : held.Unlock(name);
}

// Answers 0 for free, 1 for held through `held`, 2 for locked by someone else and 3 when the state
// cannot be found out. It only asks and takes no lock.
int LockStateService(const HeldLocks& held, int network_flag, int lock_word,
                     const std::string& file_name, const std::string& lock_name,
                     const std::string& data_dir) {
  const std::string name = ChosenName(lock_name, file_name);
  if (!IsValidLockName(name)) return 3;
  if (held.Holds(name)) return 1;
  const int fd = ::open(LockFilePath(LockDirectory(data_dir), name).c_str(), O_RDONLY | O_CLOEXEC);
  // A lock file that was never created cannot be locked, so ENOENT means free; nothing is created
  // for the question.
  if (fd < 0) return errno == ENOENT ? 0 : 3;
  // A write lock conflicts with both read and write locks, so asking for one finds any holder.
  // F_OFD_GETLK changes l_type to F_UNLCK when nothing is in the way.
  struct flock fl = WholeFile(F_WRLCK);
  const int rc = ::fcntl(fd, F_OFD_GETLK, &fl);
  ::close(fd);
  if (rc != 0) return 3;
  return fl.l_type == F_UNLCK ? 0 : 2;
}

std::string LockNameService(std::string_view file_name) { return PlainLockName(file_name); }

// Here the count byte is required: byte 4 followed by "DATA" passes, plain "DATA" does not.
// Success means that the lock file exists and opens; no lock is taken on it.
int NetLogRecord(std::string_view counted_name, const std::string& data_dir) {
  if (counted_name.empty() || static_cast<unsigned char>(counted_name[0]) != counted_name.size() - 1)
    return kNetLogBadName;
  const std::string name = PlainLockName(counted_name);
  if (!IsValidLockName(name)) return kNetLogBadName;
  const int fd = OpenLockFile(LockDirectory(data_dir), name);
  if (fd < 0) return kNetLogFileFault;
  ::close(fd);
  return 0;
}

}  // namespace platform
