// The side-by-side tables the benchmark prints: per-operation times of the
// DataManager and SQLite, their ratio and the target beside it, and the peak
// memory of the index rebuild.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bench {

struct TimeRow {
  std::string operation;
  long records = 0;         // records in the file
  long ops = 0;             // operations timed per repetition
  double datamanager_ns = -1;  // per operation; negative = not measured
  double sqlite_ns = -1;
  double target_ratio = 1.0;   // DataManager / SQLite at most; 0 = no target (shown for comparison)
};

struct MemoryRow {
  std::string work;
  long records = 0;
  long datamanager_kib = -1;  // negative = not measured
  long sqlite_kib = -1;
};

// "850 ns", "12.3 us", "4.56 ms", "1.23 s".
std::string FormatNanos(double ns);

void PrintTimeTable(std::ostream& out, const std::vector<TimeRow>& rows);
void PrintMemoryTable(std::ostream& out, const std::vector<MemoryRow>& rows, long idle_kib);

}  // namespace bench
