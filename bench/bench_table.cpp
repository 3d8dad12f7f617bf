#include "bench/bench_table.h"

#include <cstdio>

namespace bench {
namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Pad(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

std::string Verdict(double ratio, double target) {
  if (ratio < 0 || target <= 0) return "";
  return ratio <= target ? "met" : "SLOWER";
}

}  // namespace

std::string FormatNanos(double ns) {
  if (ns < 0) return "n/a";
  if (ns < 1e3) return Format("%.0f ns", ns);
  if (ns < 1e6) return Format("%.2f us", ns / 1e3);
  if (ns < 1e9) return Format("%.2f ms", ns / 1e6);
  return Format("%.2f s", ns / 1e9);
}

void PrintTimeTable(std::ostream& out, const std::vector<TimeRow>& rows) {
  out << Pad("operation", 38, false) << Pad("records", 8, true) << Pad("ops", 7, true)
      << Pad("DataManager", 13, true) << Pad("SQLite", 11, true) << Pad("ratio", 8, true)
      << Pad("target", 9, true) << "\n";
  out << std::string(38 + 8 + 7 + 13 + 11 + 8 + 9 + 8, '-') << "\n";
  for (const TimeRow& row : rows) {
    double ratio = row.datamanager_ns >= 0 && row.sqlite_ns > 0 ? row.datamanager_ns / row.sqlite_ns : -1;
    out << Pad(row.operation, 38, false) << Pad(std::to_string(row.records), 8, true)
        << Pad(std::to_string(row.ops), 7, true) << Pad(FormatNanos(row.datamanager_ns), 13, true)
        << Pad(FormatNanos(row.sqlite_ns), 11, true)
        << Pad(ratio < 0 ? "n/a" : Format("%.2f", ratio), 8, true)
        << Pad(row.target_ratio > 0 ? Format("<= %.1f", row.target_ratio) : "-", 9, true)
        << (Verdict(ratio, row.target_ratio).empty() ? "" : "  " + Verdict(ratio, row.target_ratio))
        << "\n";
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
