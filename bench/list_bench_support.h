// What the list benchmarks share: the bare DataManager scan they are
// measured against, the chain RPTOPTS hands a list for screen output, and
// one report run of a list program in this process on the headless console.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frame/chain_area.h"
#include "lists/print_frame.h"

namespace bench {

// Inserts `count` records into the file `logical_name` of `dir`, record n
// made by `fill` in the record buffer (blanks of `length` bytes at first).
void FillFile(const std::string& dir, const std::string& logical_name, int length, long count,
              const std::function<void(long n, std::string& record)>& fill);

// Reads the file `logical_name` of `dir` by first and next, in key order,
// each record copied out as a program reads it. Returns the records read.
long BareScan(const std::string& dir, const std::string& logical_name);

// The chain of a list program for screen output: company BEN, data in `dir`.
frame::ChainArea ListChain(const std::string& dir, const std::string& program, const std::string& answers);

// One report run of `program` (its option parse and its report run) on the
// headless console with no key typed; the report file's name comes back.
void RunListReportOnce(const frame::ChainArea& chain, lists::ListProgram& program, std::string& report_name);

// --records N, --repetitions N (both 1 to `max_records`), --dir PARENT,
// --keep; false on anything else.
struct ListBenchSettings {
  long records = 0;
  int repetitions = 5;
  std::string parent_dir;
  bool keep = false;
};
bool ParseListBenchArguments(int argc, char** argv, long max_records, ListBenchSettings& s);

// The end of a list benchmark: the ratio line beside its target, the report
// file's size, the problems found; the data directory removed unless kept.
// Returns the exit status: 1 when a problem was found.
int EndListBench(const std::string& program, double ratio, double target, const std::string& report_name,
                 const ListBenchSettings& s, const std::vector<std::string>& problems, const std::string& dir);

// Runs `bench_main`, an exception reported under the benchmark's name (exit
// status 1).
int RunListBench(const char* name, int (*bench_main)(int, char**), int argc, char** argv);

}  // namespace bench
