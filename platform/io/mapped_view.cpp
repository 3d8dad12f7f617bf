#include "platform/io/mapped_view.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>

namespace platform::io {
namespace {

// The load this thread is making through a view: the bytes it may touch and
// where a fault on them goes.
struct LoadGuard {
  sigjmp_buf resume;
  const unsigned char* low = nullptr;
  const unsigned char* high = nullptr;
  volatile sig_atomic_t armed = 0;
};

thread_local LoadGuard t_guard;

// The SIGBUS action in place before the guard: every fault that is not a
// guarded load goes there.
struct sigaction& PreviousAction() {
  static struct sigaction previous {};
  return previous;
}

void OnBusError(int sig, siginfo_t* info, void* /*context*/) {
  LoadGuard& g = t_guard;
  const auto* at = static_cast<const unsigned char*>(info->si_addr);
  if (g.armed && at >= g.low && at < g.high) {
    g.armed = 0;
    siglongjmp(g.resume, 1);
  }
  // Not a guarded load: as if the guard had never been there. A fault
  // happens again when the access is retried; a sent signal is sent again.
  sigaction(sig, &PreviousAction(), nullptr);
  if (info->si_code <= 0) raise(sig);
}

// Puts the guard in place, unless it is there or a handler put on top of
// it since (which hands the faults it does not take on to the guard: taking
// its place again would make the two hand each other on for ever).
void PutGuardInPlace() {
  static bool placed_before = false;
  struct sigaction current {};
  sigaction(SIGBUS, nullptr, &current);
  const bool with_info = (current.sa_flags & SA_SIGINFO) != 0;
  if (with_info && current.sa_sigaction == OnBusError) return;
  const bool a_handler = with_info || (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
  if (placed_before && a_handler) return;
  placed_before = true;
  struct sigaction guard {};
  guard.sa_sigaction = OnBusError;
  // Not deferred: the jump out of the handler leaves SIGBUS unblocked.
  guard.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&guard.sa_mask);
  sigaction(SIGBUS, &guard, &PreviousAction());
}

// The guarded part of a load; not inlined, so that nothing of the caller
// lives across the jump back.
__attribute__((noinline)) bool GuardedLoad(const unsigned char* from, unsigned char* bytes, int count) {
  LoadGuard& g = t_guard;
  g.low = from;
  g.high = from + 8 * count;
  if (sigsetjmp(g.resume, 0) != 0) return false;
  g.armed = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  for (int i = 0; i < count; ++i) {
    auto* word = reinterpret_cast<std::uint64_t*>(const_cast<unsigned char*>(from + 8 * i));
    const std::uint64_t value = std::atomic_ref<std::uint64_t>(*word).load(std::memory_order_acquire);
    std::memcpy(bytes + 8 * i, &value, 8);
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g.armed = 0;
  return true;
}

static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

}  // namespace

MappedView::~MappedView() { Unmap(); }

void MappedView::Unmap() {
  if (base_ != nullptr) ::munmap(const_cast<unsigned char*>(base_), length_);
  base_ = nullptr;
  length_ = 0;
}

bool MappedView::Map(int fd, std::size_t length) {
  Unmap();
  // A file shorter than the view would fault on its first load.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(length)) return false;
  void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return false;
  PutGuardInPlace();
  base_ = static_cast<const unsigned char*>(p);
  length_ = length;
  return true;
}

bool MappedView::Load(std::size_t offset, unsigned char* bytes, int count) const {
  if (base_ == nullptr || offset % 8 != 0 || offset + 8 * static_cast<std::size_t>(count) > length_) return false;
  return GuardedLoad(base_ + offset, bytes, count);
}

}  // namespace platform::io
