// Data records as last read, kept between operations under the same proof as
// the index blocks: an unchanged index header. A miss reads a run of
// neighbouring records at once, so that walking a file costs few reads.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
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
  // Keeps a record just written.
  void Store(std::uint32_t n, const std::string& bytes);
  // Reads from the file since the last call (a reader without the lock must
  // then prove the header unchanged).
  int TakeLoads() {
    const int loads = loads_;
    loads_ = 0;
    return loads;
  }

 private:
  int fd_ = -1;
  int length_ = 0;
  std::vector<char> bytes_;
  std::vector<std::uint8_t> loaded_;
  int loads_ = 0;
};

}  // namespace platform::datamanager
