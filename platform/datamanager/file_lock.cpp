#include "platform/datamanager/file_lock.h"

#include <fcntl.h>
#include <time.h>

#include <cerrno>

#include "platform/datamanager/file_io.h"

namespace platform::datamanager {
namespace {

struct flock MakeLock(short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  lock.l_pid = 0;  // required 0 for open-file-description locks
  return lock;
}

// One attempt; false when another description holds a conflicting lock.
bool TryLock(int fd, short type, off_t start, off_t length) {
  struct flock lock = MakeLock(type, start, length);
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return false;
    ThrowIo("lock", errno);
  }
  return true;
}

void WaitLock(int fd, short type, off_t start, off_t length) {
  struct flock lock = MakeLock(type, start, length);
  while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
    if (errno != EINTR) ThrowIo("lock", errno);
  }
}

long long NowMs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SleepMs(int ms) {
  struct timespec ts {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// Retries a non-blocking lock with short sleeps until wait_ms has passed.
bool TryLockFor(int fd, short type, off_t start, off_t length, int wait_ms) {
  if (TryLock(fd, type, start, length)) return true;
  const long long deadline = NowMs() + wait_ms;
  int pause = 1;
  while (NowMs() < deadline) {
    SleepMs(pause);
    if (TryLock(fd, type, start, length)) return true;
    if (pause < 20) ++pause;
  }
  return false;
}

}  // namespace

bool AcquireAccess(int fd, LockMode mode, bool check_hold, int wait_ms) {
  const short type = mode == LockMode::kShared ? F_RDLCK : F_WRLCK;
  if (check_hold) {
    // Readers usually get both bytes in one call.
    if (mode == LockMode::kShared && TryLock(fd, F_RDLCK, kHoldByte, 2)) return true;
    if (!TryLockFor(fd, F_RDLCK, kHoldByte, 1, wait_ms)) return false;
  }
  WaitLock(fd, type, kAccessByte, 1);
  return true;
}

void ChangeAccess(int fd, LockMode mode) {
  WaitLock(fd, mode == LockMode::kShared ? F_RDLCK : F_WRLCK, kAccessByte, 1);
}

void ReleaseAccess(int fd) {
  struct flock lock = MakeLock(F_UNLCK, kHoldByte, 2);
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) ThrowIo("unlock", errno);
  }
}

bool AcquireHold(int fd, int wait_ms) { return TryLockFor(fd, F_WRLCK, kHoldByte, 1, wait_ms); }

void ReleaseHold(int fd) {
  struct flock lock = MakeLock(F_UNLCK, kHoldByte, 1);
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) ThrowIo("unlock", errno);
  }
}

}  // namespace platform::datamanager
