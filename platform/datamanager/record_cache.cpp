#include "platform/datamanager/record_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/datamanager/file_io.h"

namespace platform::datamanager {

void RecordCache::Drop() {
  std::fill(loaded_.begin(), loaded_.end(), 0);
  loaded_runs_.clear();
}

void RecordCache::ForgetLoads() {
  for (const auto& [first, count] : loaded_runs_) {
    for (std::uint32_t n = first; n < first + count && n < loaded_.size(); ++n) loaded_[n] = 0;
  }
  loaded_runs_.clear();
}

bool RecordCache::Read(std::uint32_t n, std::uint32_t count, std::string& out) {
  if (n == 0 || n > count) return false;
  out.resize(static_cast<std::size_t>(length_));
  const std::size_t total = static_cast<std::size_t>(count) * length_;
  if (total > kMaxBytes) {
    loaded_runs_.emplace_back(n, 0);
    return ReadAt(fd_, out.data(), out.size(), static_cast<off_t>(n - 1) * length_) == out.size();
  }
  if (loaded_.size() < count + 1) {
    loaded_.resize(count + 1, 0);
    bytes_.resize(total);
  }
  if (!loaded_[n]) {
    // A run of records from n on, up to the first one already held.
    std::uint32_t last = n;
    while (last < count && last - n + 1 < kRun && !loaded_[last + 1]) ++last;
    const std::size_t size = static_cast<std::size_t>(last - n + 1) * length_;
    const std::size_t got = ReadAt(fd_, bytes_.data() + static_cast<std::size_t>(n - 1) * length_, size,
                                   static_cast<off_t>(n - 1) * length_);
    const std::uint32_t whole = static_cast<std::uint32_t>(got / length_);
    loaded_runs_.emplace_back(n, whole);
    if (whole == 0) return false;
    for (std::uint32_t i = 0; i < whole; ++i) loaded_[n + i] = 1;
  }
  std::memcpy(out.data(), bytes_.data() + static_cast<std::size_t>(n - 1) * length_, out.size());
  return true;
}

void RecordCache::Store(std::uint32_t n, std::string_view bytes) {
  if (n == 0 || loaded_.size() < n + 1 || bytes.size() != static_cast<std::size_t>(length_)) {
    // Beyond what is held: forget it (a later read loads it).
    return;
  }
  std::memcpy(bytes_.data() + static_cast<std::size_t>(n - 1) * length_, bytes.data(), bytes.size());
  loaded_[n] = 1;
}

}  // namespace platform::datamanager
