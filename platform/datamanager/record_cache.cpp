#include "platform/datamanager/record_cache.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/datamanager/file_io.h"

namespace platform::datamanager {

namespace {

constexpr std::size_t kSmallPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeFrom = kHugePage;

}  // namespace

RecordCache::~RecordCache() {
  if (bytes_ != nullptr) ::munmap(bytes_, reserved_);
}

// Grows by half again at least (inserts add one record at a time), to whole
// pages; a large cache in whole huge pages, which are asked for (a small one
// stays in small pages: a huge page would hold mostly nothing).
void RecordCache::Reserve(std::size_t bytes) {
  if (bytes <= reserved_) return;
  const std::size_t wanted = std::max(bytes, reserved_ + reserved_ / 2);
  const bool huge = wanted >= kHugeFrom;
  const std::size_t unit = huge ? kHugePage : kSmallPage;
  const std::size_t size = (wanted + unit - 1) / unit * unit;
  void* p = bytes_ == nullptr ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                              : ::mremap(bytes_, reserved_, size, MREMAP_MAYMOVE);
  if (p == MAP_FAILED) throw std::bad_alloc();
  if (huge) ::madvise(p, size, MADV_HUGEPAGE);  // a hint; small pages otherwise
  bytes_ = static_cast<char*>(p);
  reserved_ = size;
}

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

std::string_view RecordCache::Find(std::uint32_t n, std::uint32_t count, std::string& spill) {
  if (n == 0 || n > count) return {};
  const std::size_t length = static_cast<std::size_t>(length_);
  const std::size_t total = static_cast<std::size_t>(count) * length;
  if (total > kMaxBytes) {
    loaded_runs_.emplace_back(n, 0);
    spill.resize(length);
    if (ReadAt(fd_, spill.data(), length, static_cast<off_t>(n - 1) * length_) != length) return {};
    return spill;
  }
  if (loaded_.size() < count + 1) {
    Reserve(total);
    loaded_.resize(count + 1, 0);
  }
  if (!loaded_[n]) {
    // A run of records from n on, up to the first one already held.
    std::uint32_t last = n;
    while (last < count && last - n + 1 < kRun && !loaded_[last + 1]) ++last;
    const std::size_t size = static_cast<std::size_t>(last - n + 1) * length;
    const std::size_t got = ReadAt(fd_, bytes_ + static_cast<std::size_t>(n - 1) * length, size,
                                   static_cast<off_t>(n - 1) * length_);
    const std::uint32_t whole = static_cast<std::uint32_t>(got / length);
    loaded_runs_.emplace_back(n, whole);
    if (whole == 0) return {};
    for (std::uint32_t i = 0; i < whole; ++i) loaded_[n + i] = 1;
  }
  return std::string_view(bytes_ + static_cast<std::size_t>(n - 1) * length, length);
}

bool RecordCache::Read(std::uint32_t n, std::uint32_t count, std::string& out) {
  const std::string_view bytes = Find(n, count, out);
  if (bytes.empty()) return false;
  if (bytes.data() != out.data()) out.assign(bytes);
  return true;
}

void RecordCache::Store(std::uint32_t n, std::string_view bytes) {
  if (n == 0 || loaded_.size() < n + 1 || bytes.size() != static_cast<std::size_t>(length_)) {
    // Beyond what is held: forget it (a later read loads it).
    return;
  }
  std::memcpy(bytes_ + static_cast<std::size_t>(n - 1) * length_, bytes.data(), bytes.size());
  loaded_[n] = 1;
}

}  // namespace platform::datamanager
