// The side-by-side tables the DataManager benchmark prints: per-operation
// times of every engine, the DataManager's ratio to its anchor and the target
// beside it; the syncs each engine makes a write; the peak memory of the
// index rebuild.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "bench/job_store.h"

namespace bench {

struct TimeRow {
  std::string operation;
  long records = 0;  // records in the file
  long ops = 0;      // operations timed per repetition
  // Per operation, by engine (Engine order); negative = not measured.
  std::array<double, kEngineCount> ns{-1, -1, -1, -1};
  // What the DataManager's figure is compared with: an engine's name and
  // figure, or a figure of its own (the same reads with nobody writing).
  std::string anchor;
  double anchor_ns = -1;
  double target_ratio = 0;  // DataManager / anchor at most; 0 = no target (shown for comparison)
};

struct SyncRow {
  std::string engine;
  long writes = 0;       // updates made under strace
  long syncs = -1;       // fsync and fdatasync calls; negative = not measured
  long sync_writes = 0;  // writes to descriptors opened O_SYNC or O_DSYNC (each a sync)
  std::string note;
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
void PrintSyncTable(std::ostream& out, const std::vector<SyncRow>& rows);
void PrintMemoryTable(std::ostream& out, const std::vector<MemoryRow>& rows, long idle_kib);

}  // namespace bench
