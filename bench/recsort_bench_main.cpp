// RECSORT against GNU sort, in one run: the record sort of a CLIENT file
// (302-byte records) on a two-field key (client name, 32 bytes at 5, and
// city, 18 bytes at 101), as the real program is started by the report
// options, beside `LC_ALL=C sort` of a text file holding the same keys with
// their record numbers, one line each. Both read their input from the page
// cache (each is run once before it is timed) and write their output to the
// same disk; the figure is the median wall time of several runs, process
// start included for both. The sorted orders are compared key by key.
//
// Memory: the sort is run in a fresh process of this program at two file
// sizes, which reports its own peak resident size (VmHWM); the figure
// beside it is that of the same process doing nothing.
//
//   recsort_bench [--records N] [--repetitions R] [--dir PARENT] [--keep]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_timer.h"
#include "bench/peak_memory.h"
#include "bench/program_run.h"
#include "frame/chain_area.h"
#include "frame/frame.h"
#include "frame/program_startup.h"
#include "frame/records/client_record.h"
#include "frame/records/sort_key_entry.h"
#include "frame/suite_config.h"
#include "platform/console/console.h"
#include "utilities/recsort/recsort.h"

namespace {

namespace fs = std::filesystem;
namespace records = frame::records;
using records::ClientRecord;

constexpr int kKeyLength = 32 + 18;
constexpr const char* kStation = "BENCH";
constexpr const char* kOutput = "STATIONS/BENCH/SORTKEY.DEM";

struct Options {
  long records = 65534;
  int repetitions = 7;
  std::string dir;
  bool keep = false;
};

std::string RandomText(std::mt19937& random, int min_length, int max_length) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";
  const int length = min_length + static_cast<int>(random() % static_cast<unsigned>(max_length - min_length + 1));
  std::string text;
  for (int i = 0; i < length; ++i) text += kLetters[random() % (sizeof kLetters - 1)];
  text[0] = static_cast<char>('A' + random() % 26);
  return text;
}

// CLIENT.DAT of `count` records and the text file of their keys, written a
// record at a time so that this process stays small.
void WriteFiles(const std::string& dir, long count) {
  std::mt19937 random(20240611);
  std::ofstream data(dir + "/CLIENT.DAT", std::ios::binary | std::ios::trunc);
  std::ofstream keys(dir + "/keys.txt", std::ios::binary | std::ios::trunc);
  std::string record(ClientRecord::kLength, ' ');
  const ClientRecord client(record);
  char number[32];
  for (long r = 1; r <= count; ++r) {
    record.assign(ClientRecord::kLength, ' ');
    client.set_client_code(std::to_string(r % 10000));
    client.set_client_name(RandomText(random, 8, 30));
    client.set_city(RandomText(random, 4, 16));
    client.set_time_billing_method("B");
    data.write(record.data(), static_cast<std::streamsize>(record.size()));
    std::snprintf(number, sizeof number, " %05ld\n", r);
    keys << client.client_name() << client.city() << number;
  }
}

frame::ChainArea SortChain(const std::string& data_dir) {
  namespace sc = frame::suite_config;
  frame::ChainArea c;
  c.StartMode = "1";
  c.ProgramName = "CLILIST";
  c.SuiteConfig = std::string(sc::kLastPosition, ' ');
  sc::SetByteAt(c.SuiteConfig, sc::kNetworkFlag, 0);
  sc::SetCharsAt(c.SuiteConfig, sc::kCompanyCode, "DEM");
  c.DataPath = data_dir + "/";
  c.SortDataFile = "CLIENT.DAT";
  c.SortRecordLength = ClientRecord::kLength;
  c.SortKeyCount = 2;
  c.SortKeyStarts = std::string("\x05\x00\x65\x00", 4);
  c.SortKeyLengths[1] = 32;
  c.SortKeyLengths[2] = 18;
  c.SortOutputFile = kOutput;
  return c;
}

// The keys of RECSORT's output and of GNU sort's, in their orders.
std::vector<std::string> RecsortKeys(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> keys;
  std::string entry(static_cast<std::size_t>(records::SortKeyEntryLength(kKeyLength)), '\0');
  while (in.read(entry.data(), static_cast<std::streamsize>(entry.size()))) {
    if (records::EntryRecordNumber(entry) == records::kEndRecordField) break;
    keys.push_back(entry.substr(2));
  }
  return keys;
}
std::vector<std::string> SortKeys(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) keys.push_back(line.substr(0, kKeyLength));
  return keys;
}

// The memory child: the sort in this process, then its own peak.
int MemoryChild(const std::string& dir, bool idle) {
  if (!idle) {
    ::setenv("SUITE_CONSOLE", "headless", 1);
    ::setenv("SUITE_STATION", kStation, 1);
    frame::Frame f;
    f.owned_console = platform::Console::FromEnvironment();
    f.console = f.owned_console.get();
    f.chain = SortChain(dir);
    frame::ApplySuiteConfig(f);
    utilities::recsort::RecordSortMain(f);
    f.console->Shutdown();
  }
  bench::ReportOwnPeak();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--memory-child" && i + 2 < argc) return MemoryChild(argv[i + 1], std::string(argv[i + 2]) == "idle");
    if (a == "--records" && i + 1 < argc) o.records = std::atol(argv[++i]);
    else if (a == "--repetitions" && i + 1 < argc) o.repetitions = std::atoi(argv[++i]);
    else if (a == "--dir" && i + 1 < argc) o.dir = argv[++i];
    else if (a == "--keep") o.keep = true;
    else {
      std::cerr << "usage: recsort_bench [--records N] [--repetitions R] [--dir PARENT] [--keep]\n";
      return 2;
    }
  }
  if (o.records < 1 || o.records > 65535) {
    std::cerr << "--records: 1 to 65535\n";
    return 2;
  }
  const std::string parent = o.dir.empty() ? bench::OwnDirectory() : o.dir;
  const std::string dir = (fs::path(parent) / ("recsort_bench." + std::to_string(getpid()))).string();
  fs::create_directories(dir);
  std::ofstream(dir + "/keys.script").close();
  const std::string recsort = bench::OwnDirectory() + "/../bin/recsort";
  std::vector<std::string> problems;

  WriteFiles(dir, o.records);
  std::ofstream(dir + "/CHAIN", std::ios::binary) << SortChain(dir).Serialize();
  const auto env = bench::HeadlessEnv(dir, kStation);
  const std::map<std::string, std::string> c_locale = {{"LC_ALL", "C"}};
  const std::vector<std::string> sort_argv = {"/usr/bin/sort", "-o", dir + "/sorted.txt", dir + "/keys.txt"};

  // Once each to fill the page cache, then alternately, timed.
  bench::ProgramRun recsort_run = bench::RunProgram({recsort}, env, "", "/dev/null");
  bench::ProgramRun sort_run = bench::RunProgram(sort_argv, c_locale, "", "/dev/null");
  if (!recsort_run.ok) problems.push_back("recsort did not end normally");
  if (!sort_run.ok) problems.push_back("sort did not end normally");
  std::vector<double> recsort_s, sort_s;
  for (int i = 0; i < o.repetitions; ++i) {
    recsort_s.push_back(bench::SecondsOf([&] { recsort_run = bench::RunProgram({recsort}, env, "", "/dev/null"); }));
    sort_s.push_back(bench::SecondsOf([&] { sort_run = bench::RunProgram(sort_argv, c_locale, "", "/dev/null"); }));
  }
  if (RecsortKeys(dir + "/" + kOutput) != SortKeys(dir + "/sorted.txt")) problems.push_back("the two orders differ");

  const double recsort_ms = bench::Median(recsort_s) * 1e3, sort_ms = bench::Median(sort_s) * 1e3;
  std::printf("RECSORT and GNU sort, %ld CLIENT records (302 bytes), key of 2 fields (%d bytes), median of %d\n\n",
              o.records, kKeyLength, o.repetitions);
  std::printf("  %-34s %10s %14s\n", "", "wall", "max RSS");
  std::printf("  %-34s %8.1f ms %10ld KiB\n", "recsort (the program)", recsort_ms, recsort_run.maxrss_kib);
  std::printf("  %-34s %8.1f ms %10ld KiB\n", "LC_ALL=C sort (keys + numbers)", sort_ms, sort_run.maxrss_kib);
  std::printf("  %-34s %8.2f        (target: at most 1.00)\n\n", "recsort / sort", recsort_ms / sort_ms);

  // Peak memory of the sort itself at two file sizes.
  const auto idle = bench::RunSelfForPeakMemory({"--memory-child", dir, "idle"}, 60);
  std::printf("  peak resident size of the sort in a fresh process (idle process: %ld KiB)\n", idle.peak_kib);
  for (const long size : {o.records / 8, o.records}) {
    if (size < 1) continue;
    WriteFiles(dir, size);
    const auto child = bench::RunSelfForPeakMemory({"--memory-child", dir, "work"}, 120);
    if (!child.ok) problems.push_back("memory child: " + child.problem);
    std::printf("  %8ld records (%6.1f MiB of data)  %8ld KiB  (+%ld KiB over idle)\n", size,
                static_cast<double>(size) * ClientRecord::kLength / (1024.0 * 1024.0), child.peak_kib,
                child.peak_kib - idle.peak_kib);
  }

  if (!o.keep) fs::remove_all(dir);
  for (const auto& p : problems) std::printf("problem: %s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}
