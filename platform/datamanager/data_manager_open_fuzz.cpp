// Opens an index file made of the fuzzer's bytes beside a small data file and
// reads through it: every outcome must be a status or a fatal error number,
// and an index that opens must be one the index checker accepts.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/datamanager/data_manager.h"
#include "platform/index/index_check.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A directory of its own under the system's temporary directory, removed
// when the fuzzer ends.
class FuzzDirectory {
 public:
  FuzzDirectory() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "dmfuzz.XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) ::abort();
    path_ = pattern;
  }
  ~FuzzDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string& Directory() {
  static const FuzzDirectory dir;
  return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  const std::string& dir = Directory();
  Write(dir + "/FUZZ.IDX", std::string(reinterpret_cast<const char*>(data), size));
  std::string records;
  for (int i = 0; i < 8; ++i) records += "REC" + std::to_string(i) + std::string(16, ' ');
  Write(dir + "/FUZZ.DAT", records);
  DataManager::Options options;
  options.data_dir = dir;
  options.hold_wait_ms = 100;
  options.sync = false;
  DataManager dm(options);
  DataManagerCall call;
  call.file_name = "FUZZ";
  call.op = kOpOpen;
  dm.Call(call);
  if (call.status != kStatusOk) return 0;
  // What opens must be an index the checker accepts.
  if (!index::CheckIndexImage(std::string_view(reinterpret_cast<const char*>(data), size)).ok) ::abort();
  for (int key = 0; key < 3; ++key) {
    call.key_number = key;
    int guard = 0;
    for (call.op = kOpFirst, dm.Call(call); call.status == kStatusOk && guard < 100; dm.Call(call)) {
      call.op = kOpNext;
      ++guard;
    }
    call.op = kOpLast;
    dm.Call(call);
    call.op = kOpPrevious;
    dm.Call(call);
  }
  return 0;
}
