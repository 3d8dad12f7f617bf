// What the list programs' benchmarks share: their arguments, and the bare
// DataManager scan each list is measured against.
#pragma once

#include <string>

namespace bench {

struct ListBenchSettings {
  long records = 65534;
  int repetitions = 5;
  std::string parent_dir;  // where the data directory is made ("": beside the executable)
  bool keep = false;       // the data directory is left behind
};

// [--records N (1-65534)] [--repetitions N] [--dir PARENT] [--keep];
// false on anything else.
bool ParseListBenchArguments(int argc, char** argv, ListBenchSettings& s);

// Reads the file `name` of `dir` by first and then next to its end, each
// record out into a buffer of its own as a program reads it. Returns the
// records read.
long BareScan(const std::string& dir, const std::string& name);

}  // namespace bench
