// Clean-up that runs however a piece of work ends.
//
// A clean-up runs while an error may already be on its way out, or where
// nothing may fail (a destructor, an abandon): its own failure is dropped,
// so that the error that ended the work is the one the caller sees. That
// rule lives here, once; the rest of the suite states what it cleans up
// and when, not how failures of the clean-up are swallowed.
#pragma once

#include <utility>

namespace platform {

// Runs one clean-up step, dropping any error it raises.
template <typename Step>
void Quietly(Step&& step) noexcept {
  try {
    std::forward<Step>(step)();
  } catch (...) {
  }
}

// Runs `cleanup` (quietly) when the guarded scope ends, by a return or an
// exception, unless Dismiss() was called first: for undoing work that did
// not complete, Dismiss() once it has.
//
//   platform::ScopeGuard remove([&] { DeleteFile(work); });
//   WriteTheFile(work);
//   remove.Dismiss();
template <typename Cleanup>
class ScopeGuard {
 public:
  explicit ScopeGuard(Cleanup cleanup) : cleanup_(std::move(cleanup)) {}
  ~ScopeGuard() {
    if (armed_) Quietly(cleanup_);
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

  void Dismiss() { armed_ = false; }

 private:
  Cleanup cleanup_;
  bool armed_ = true;
};

}  // namespace platform
