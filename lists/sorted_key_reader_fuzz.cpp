// The sorted key file comes from another program: over any key file, and a
// sequence of operations taken from the input, the reader answers only its
// statuses, stays on an entry of the file, and fills the record from the
// data file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "lists/sorted_key_reader.h"
#include "platform/datamanager/data_manager.h"

namespace {

void Write(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Made on the first call and kept for the whole process, so each input rewrites the key file but
// not the data file. mkdtemp puts the real name into pattern in place.
const std::string& Directory() {
  static const std::string dir = [] {
    std::string pattern = "/tmp/sortkeyfuzz.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ::abort();
    std::string records;
    // Each record is R and four digits, R1001 to R1300, which gives the five bytes set as
    // SortRecordLength below.
    for (int i = 1; i <= 300; ++i) records += "R" + std::to_string(1000 + i);
    Write(pattern + "/F.DAT", records);
    return pattern;
  }();
  return dir;
}

constexpr int kOps[] = {platform::kOpNext, platform::kOpPrevious, platform::kOpFirst, platform::kOpLast,
                        platform::kOpGetEqual, platform::kOpOpen, platform::kOpClose};

}  // namespace

// Byte 0 gives the key length (0 to 7), byte 1 the number of operations (0 to 31); the operation
// bytes follow, and what remains becomes the key file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string& dir = Directory();
  const int key_length = data[0] % 8;
  const std::size_t ops = data[1] % 32;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string_view op_bytes = rest.substr(0, std::min(ops, rest.size()));
  Write(dir + "/SORTKEY.DEM", rest.substr(op_bytes.size()));

  frame::Frame f;
  f.chain.DataPath = dir + "/";
  f.chain.SortOutputFile = "SORTKEY.DEM";
  f.chain.SortDataFile = "F.DAT";
  f.chain.SortRecordLength = 5;
  f.chain.SortKeyLengths[0] = static_cast<std::int16_t>(key_length);
  lists::SortedKeyReader reader;
  f.data.op = platform::kOpOpen;
  lists::SortKeyFileOp(f, reader);
  if (f.data.status != 0) abort();
  // The added 1 leaves room for a partial entry at the end: 12 bytes in entries of 5 allow
  // positions up to 3.
  const std::int64_t entries = static_cast<std::int64_t>(rest.size() - op_bytes.size()) / (key_length + 2) + 1;
  for (const char b : op_bytes) {
    f.data.op = kOps[static_cast<unsigned char>(b) % std::size(kOps)];
    lists::SortKeyFileOp(f, reader);
    const int s = f.data.status;
    if (s != 0 && s != 1 && s != 99) abort();
    if (reader.IsOpen() && (reader.position < 0 || reader.position > entries)) abort();
    // Key entries can name records beyond the 300 in the data file; the record must still come
    // back five bytes wide.
    if (s == 0 && f.data.op != platform::kOpOpen && reader.record.size() != 5) abort();
  }
  // Close leaves status 99, so its effect is judged by the reader's state and the file numbers in
  // use. It also holds when the input has already closed the reader.
  f.data.op = platform::kOpClose;
  lists::SortKeyFileOp(f, reader);
  if (reader.IsOpen() || f.file_numbers.CountInUse() != 0) abort();
  return 0;
}
