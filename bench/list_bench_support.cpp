#include "bench/list_bench_support.h"

#include <cstdlib>

#include "platform/datamanager/data_manager.h"

namespace bench {

bool ParseListBenchArguments(int argc, char** argv, ListBenchSettings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keep") {
      s.keep = true;
    } else if ((a == "--records" || a == "--repetitions" || a == "--dir") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--dir") {
        s.parent_dir = v;
      } else {
        const long n = std::strtol(v.c_str(), nullptr, 10);
        if (n < 1 || n > 65534) return false;
        if (a == "--records") s.records = n;
        if (a == "--repetitions") s.repetitions = static_cast<int>(n);
      }
    } else {
      return false;
    }
  }
  return true;
}

long BareScan(const std::string& dir, const std::string& name) {
  platform::DataManager dm({.data_dir = dir});
  platform::DataManagerCall call;
  call.file_name = name;
  call.op = platform::kOpOpen;
  dm.Call(call);
  long read = 0;
  std::string record;
  for (call.op = platform::kOpFirst;; call.op = platform::kOpNext) {
    dm.Call(call);
    if (call.status != 0) break;
    record = dm.RecordBuffer(call.file_number);
    ++read;
  }
  call.op = platform::kOpClose;
  dm.Call(call);
  return read;
}

}  // namespace bench
