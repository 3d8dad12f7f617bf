/*
 * Prints the benchmark's rows as text tables of fixed column widths. Each printing function writes
 * a heading, a rule of dashes as wide as its columns, and one line a row, all built from the
 * padding and number helpers at the top. A negative figure means not measured throughout and comes
 * out as words in place of a number. The ratio and its verdict are worked out here from the row's
 * figures; nothing is kept between calls.
 */
#include "bench/bench_table.h"

#include <cstdio>

namespace bench {
namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Text as wide as the column or wider is returned whole, so a long name shifts its line but loses
// nothing.
std::string Pad(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

// Empty when there is no ratio or no target to hold it against; a ratio equal to the target counts
// as met.
std::string Verdict(double ratio, double target) {
  if (ratio < 0 || target <= 0) return "";
  return ratio <= target ? "met" : "SLOWER";
}

}  // namespace

std::string FormatNanos(double ns) {
  if (ns < 0) return "n/a";
  // The unit is chosen before rounding: 1500 ns is past 1e3 and prints as "1.50 us".
  if (ns < 1e3) return Format("%.0f ns", ns);
  if (ns < 1e6) return Format("%.2f us", ns / 1e3);
  if (ns < 1e9) return Format("%.2f ms", ns / 1e6);
  return Format("%.2f s", ns / 1e9);
}

void PrintTimeTable(std::ostream& out, const std::vector<TimeRow>& rows) {
  constexpr std::size_t kOperation = 44, kRecords = 8, kOps = 8, kEngine = 12, kRatio = 7, kAnchor = 12,
                        kTarget = 9;
  out << Pad("operation", kOperation, false) << Pad("records", kRecords, true) << Pad("ops", kOps, true);
  for (int e = 0; e < kEngineCount; ++e) out << Pad(EngineName(static_cast<Engine>(e)), kEngine, true);
  out << Pad("ratio", kRatio, true) << "  " << Pad("vs", kAnchor, false) << Pad("target", kTarget, true) << "\n";
  // The 2 is the gap before the anchor column; the 8 makes room for the longest verdict, two
  // spaces and "SLOWER".
  out << std::string(kOperation + kRecords + kOps + kEngineCount * kEngine + kRatio + 2 + kAnchor + kTarget + 8, '-')
      << "\n";
  for (const TimeRow& row : rows) {
    const double dm = row.ns[static_cast<int>(Engine::kDataManager)];
    // Without both figures the ratio is -1, which prints as n/a and gives no verdict.
    const double ratio = dm >= 0 && row.anchor_ns > 0 ? dm / row.anchor_ns : -1;
    out << Pad(row.operation, kOperation, false) << Pad(std::to_string(row.records), kRecords, true)
        << Pad(std::to_string(row.ops), kOps, true);
    for (double ns : row.ns) out << Pad(FormatNanos(ns), kEngine, true);
    out << Pad(ratio < 0 ? "n/a" : Format("%.2f", ratio), kRatio, true) << "  " << Pad(row.anchor, kAnchor, false)
        << Pad(row.target_ratio > 0 ? Format("<= %.1f", row.target_ratio) : "-", kTarget, true)
        << (Verdict(ratio, row.target_ratio).empty() ? "" : "  " + Verdict(ratio, row.target_ratio)) << "\n";
  }
}

void PrintSyncTable(std::ostream& out, const std::vector<SyncRow>& rows) {
  out << "syncs a write, counted with strace over updates of one record each (fsync and fdatasync\n"
      << "calls, and writes to descriptors opened with O_SYNC or O_DSYNC, each a sync of its own)\n";
  out << Pad("engine", 18, false) << Pad("updates", 9, true) << Pad("f(data)sync", 13, true)
      << Pad("O_DSYNC writes", 16, true) << Pad("syncs a write", 15, true) << "\n";
  out << std::string(18 + 9 + 13 + 16 + 15, '-') << "\n";
  for (const SyncRow& row : rows) {
    out << Pad(row.engine, 18, false) << Pad(std::to_string(row.writes), 9, true);
    if (row.syncs < 0) {
      out << "   not measured: " << row.note << "\n";
      continue;
    }
    // Both kinds count as syncs: 1000 updates with 1000 calls and 500 synced writes give 1.500.
    const double per_write = row.writes > 0 ? static_cast<double>(row.syncs + row.sync_writes) / row.writes : 0;
    out << Pad(std::to_string(row.syncs), 13, true) << Pad(std::to_string(row.sync_writes), 16, true)
        << Pad(Format("%.3f", per_write), 15, true) << (row.note.empty() ? "" : "  " + row.note) << "\n";
  }
}

void PrintMemoryTable(std::ostream& out, const std::vector<MemoryRow>& rows, long idle_kib) {
  auto kib = [](long value) { return value < 0 ? std::string("n/a") : std::to_string(value) + " KiB"; };
  out << "peak resident memory (VmHWM) of a fresh process doing only this work;\n"
      << "the same process idle: " << kib(idle_kib) << "\n";
  out << Pad("work", 38, false) << Pad("records", 8, true) << Pad("DataManager", 14, true)
      << Pad("SQLite", 14, true) << "\n";
  out << std::string(38 + 8 + 14 + 14, '-') << "\n";
  for (const MemoryRow& row : rows)
    out << Pad(row.work, 38, false) << Pad(std::to_string(row.records), 8, true)
        << Pad(kib(row.datamanager_kib), 14, true) << Pad(kib(row.sqlite_kib), 14, true) << "\n";
}

}  // namespace bench
