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

class RecordCache {
 public:
  // Files larger than this are read record by record, uncached.
  static constexpr std::size_t kMaxBytes = 32u << 20;
  static constexpr std::uint32_t kRun = 32;

  void Configure(int fd, int record_length) {
    fd_ = fd;
    length_ = record_length;
    Drop();
  }
  void Drop();
  // Copies record n (1-based) into out; false when it lies beyond the file
  // as `count` (the record count) says.
  bool Read(std::uint32_t n, std::uint32_t count, std::string& out);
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
  int fd_ = -1;
  int length_ = 0;
  std::vector<char> bytes_;
  std::vector<std::uint8_t> loaded_;
  // First record and count of each read since TakeLoads.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> loaded_runs_;
};

}  // namespace platform::datamanager
