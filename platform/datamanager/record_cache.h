// Data records as last read, kept between operations under the same proof as
// the index blocks: an unchanged index header, or the journal's records of
// the writes since put into it. A miss reads a run of neighbouring records
// that are not held yet (so one record where its neighbours are held), so
// that walking a file costs few reads.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::datamanager {

// The records live in memory of their own, in huge pages where the system
// gives them: a walk in key order meets them in no file order, and with
// small pages nearly every record would cost a miss of the address cache.
class RecordCache {
 public:
  // Files larger than this are read record by record, uncached.
  static constexpr std::size_t kMaxBytes = 32u << 20;
  static constexpr std::uint32_t kRun = 32;

  RecordCache() = default;
  ~RecordCache();
  RecordCache(const RecordCache&) = delete;
  RecordCache& operator=(const RecordCache&) = delete;

  void Configure(int fd, int record_length) {
    fd_ = fd;
    length_ = record_length;
    Drop();
  }
  void Drop();
  // Record n (1-based): its bytes as held (read on a miss), or, for a file
  // too large to be held, as read into `spill`; empty when it lies beyond
  // the file as `count` (the record count) says. Valid until the cache
  // changes.
  std::string_view Find(std::uint32_t n, std::uint32_t count, std::string& spill);
  // Copies record n into out; false when it lies beyond the file.
  bool Read(std::uint32_t n, std::uint32_t count, std::string& out);
  // Asks the processor to bring record n, when held, into its cache ahead
  // of a read (a walk in key order meets the records in no file order).
  void Prefetch(std::uint32_t n) const {
    if (n == 0 || n >= loaded_.size() || !loaded_[n]) return;
    const char* p = bytes_ + static_cast<std::size_t>(n - 1) * length_;
    for (int at = 0; at < length_; at += 64) Touch(p + at);
  }
  // Keeps a record as a write left it in the file (this process's write,
  // or another's from the journal).
  void Store(std::uint32_t n, std::string_view bytes);
  // Reads from the file since the last call (a reader without the lock must
  // then prove the header unchanged); ForgetLoads drops what they read.
  int TakeLoads() {
    const int loads = static_cast<int>(loaded_runs_.size());
    loaded_runs_.clear();
    return loads;
  }
  void ForgetLoads();

 private:
  // A prefetch the compiler keeps (a loop of nothing but prefetches it may
  // drop as work without effect).
  static void Touch(const char* p) {
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*p));
#else
    __builtin_prefetch(p);
#endif
  }
  // Room for `bytes` at least (zero bytes where nothing was held).
  void Reserve(std::size_t bytes);

  int fd_ = -1;
  int length_ = 0;
  char* bytes_ = nullptr;
  std::size_t reserved_ = 0;
  std::vector<std::uint8_t> loaded_;
  // First record and count of each read since TakeLoads.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> loaded_runs_;
};

}  // namespace platform::datamanager
