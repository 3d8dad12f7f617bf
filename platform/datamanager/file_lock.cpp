#include "platform/datamanager/file_lock.h"

#include <fcntl.h>
#include <time.h>

#include <algorithm>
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

long long NowMs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Whether another description holds the byte exclusively (a hold held or
// asked for, on the intent byte).
bool HeldByOther(int fd, off_t byte) {
  struct flock lock = MakeLock(F_RDLCK, byte, 1);
  while (::fcntl(fd, F_OFD_GETLK, &lock) != 0) {
    if (errno != EINTR) ThrowIo("lock", errno);
  }
  return lock.l_type != F_UNLCK;
}

void SleepUs(long us) {
  struct timespec ts {us / 1000000, (us % 1000000) * 1000L};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// Retries `attempt` until it succeeds or wait_ms has passed, with pauses
// that start short and grow to `most_us`: a byte held for a few
// microseconds is had almost at once, one held long is looked at seldom.
// A lock is never waited for in the kernel, so that a holder that froze
// (a stopped process, a hung workstation) keeps nobody waiting past wait_ms.
template <typename Attempt>
bool RetryFor(int wait_ms, long most_us, Attempt attempt) {
  if (attempt()) return true;
  const long long deadline = NowMs() + wait_ms;
  long pause = 20;
  while (NowMs() < deadline) {
    SleepUs(pause);
    if (attempt()) return true;
    pause = std::min(pause * 2, most_us);
  }
  return false;
}

// The pauses between looks at a byte held for one operation, and at the
// hold of op 19, which lasts while a program works.
constexpr long kBytePauseUs = 1000;
constexpr long kHoldPauseUs = 20000;

void Unlock(int fd, off_t start, off_t length) {
  struct flock lock = MakeLock(F_UNLCK, start, length);
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) ThrowIo("unlock", errno);
  }
}

}  // namespace

bool AcquireAccess(int fd, LockMode mode, bool check_hold, int wait_ms) {
  const bool shared = mode == LockMode::kShared;
  const long long deadline = NowMs() + wait_ms;
  if (check_hold) {
    // Behind a hold asked for, then past the hold byte; readers usually
    // get the hold and access bytes in one call.
    bool both = false;
    const bool in = RetryFor(wait_ms, kHoldPauseUs, [&] {
      if (HeldByOther(fd, kIntentByte)) return false;
      both = shared && TryLock(fd, F_RDLCK, kHoldByte, 2);
      return both || TryLock(fd, F_RDLCK, kHoldByte, 1);
    });
    if (!in) return false;
    if (both) return true;
  }
  const int left = static_cast<int>(std::max(0LL, deadline - NowMs()));
  const bool in = RetryFor(left, kBytePauseUs, [&] {
    return shared ? TryLock(fd, F_RDLCK, kAccessByte, 1) : TryLock(fd, F_WRLCK, kWriterByte, 1);
  });
  if (!in && check_hold) Unlock(fd, kHoldByte, 1);
  return in;
}

bool LockFilesForChange(int fd, int wait_ms) {
  return RetryFor(wait_ms, kBytePauseUs, [&] { return TryLock(fd, F_WRLCK, kAccessByte, 1); });
}

void UnlockFilesForChange(int fd) { Unlock(fd, kAccessByte, 1); }

// The intent byte lies between them, but this descriptor never holds it
// (a holder's hold lives on a descriptor of its own).
void ReleaseAccess(int fd) { Unlock(fd, kHoldByte, kWriterByte - kHoldByte + 1); }

bool AcquireHold(int fd, int wait_ms) {
  const long long deadline = NowMs() + wait_ms;
  if (!RetryFor(wait_ms, kHoldPauseUs, [&] { return TryLock(fd, F_WRLCK, kIntentByte, 1); })) return false;
  const int left = static_cast<int>(std::max(0LL, deadline - NowMs()));
  if (RetryFor(left, kBytePauseUs, [&] { return TryLock(fd, F_WRLCK, kHoldByte, 1); })) return true;
  Unlock(fd, kIntentByte, 1);
  return false;
}


}  // namespace platform::datamanager
