// What the list programs' benchmarks share: their arguments, the bare
// DataManager scan each list is measured against, the data they fill, one
// report run of a list in the process and the end of the benchmark.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/chain_area.h"
#include "frame/data_access.h"
#include "lists/print_frame.h"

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

// The benchmark's data directory, `bench_name`.PID under the parent
// directory (by default beside the executable, on the disk of the build
// tree), made as the suite makes one; the station BENCH set for the run.
// "" when it cannot be made, why written to the standard error.
std::string MakeListBenchDirectory(const std::string& bench_name, const ListBenchSettings& s);

// Reads the file `name` of `dir` by first and then next to its end, each
// record out into a buffer of its own as a program reads it. Returns the
// records read.
long BareScan(const std::string& dir, const std::string& name);

// Inserts `count` records into the file `name` of `dir`, record n made by
// `fill` in the record buffer (blanks of `length` bytes at first).
void FillFile(const std::string& dir, const std::string& name, int length, long count,
              const std::function<void(long n, std::string& record)>& fill);

// The chain of a list program for screen output: company BEN, data in `dir`.
frame::ChainArea ListChain(const std::string& dir, const std::string& program, const std::string& answers);

// One report run of `program` (its option parse and its report run) on the
// headless console with no key typed; the report file's name comes back.
void RunListReportOnce(const frame::ChainArea& chain, lists::ListProgram& program, std::string& report_name);

// The file of `rule` read as a list program of `chain` reads its list file,
// through its access routine (first, then next to the end), and nothing
// printed: the bare scan and what the frame's access adds to it. Returns
// the records read.
long AccessRoutineScan(const frame::ChainArea& chain, const frame::FileRule& rule);

// The median time a record of `records` that `run` takes, each run started
// as the viewer leaves the station: without the report of the run before
// (RPTVIEW forgets the report it showed), whose freeing would otherwise be
// timed too.
double MedianFreshListRunNanos(int repetitions, long records, const std::string& report_name,
                               const std::function<void()>& run);
// The seconds of one such run.
double FreshListRunSeconds(const std::string& report_name, const std::function<void()>& run);

// The end of a list benchmark: the ratio line beside its target, the report
// file's size, the problems found; the data directory removed unless kept.
// Returns the exit status: 1 when a problem was found.
int EndListBench(const std::string& program, double ratio, double target, const std::string& report_name,
                 const ListBenchSettings& s, const std::vector<std::string>& problems, const std::string& dir);

// Runs `bench_main`, an exception reported under the benchmark's name (exit
// status 1).
int RunListBench(const char* name, int (*bench_main)(int, char**), int argc, char** argv);

}  // namespace bench
