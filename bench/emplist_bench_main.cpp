// emplist_bench: EMPLIST's report run over a full EMPLOYEE file to the
// report file, against a bare DataManager scan (first, then next to the
// end) of the same file in the same run. Prints the time per record of both
// and their ratio beside its target.
//
//   emplist_bench [--records N] [--repetitions N] [--dir PARENT] [--keep]
//
// The report run is the list program's own pass (open, headings, one line
// an employee, paging, the end codes, the report file replaced and synced),
// in this process, on the headless console with no key typed.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_timer.h"
#include "bench/list_bench_support.h"
#include "frame/records/employee_record.h"
#include "lists/emplist/employee_list.h"
#include "platform/files/text_file.h"

namespace bench {
namespace {

using frame::records::EmployeeRecord;

constexpr double kTargetRatio = 3.0;
constexpr int kEntriesPerPage = 50;
constexpr int kLinesPerHeading = 9;  // the codes (or form feed) line and eight heading lines

// Employee code n (0-based) from 41 symbols in three places: 68,921 codes.
std::string EmployeeCode(long n) {
  static const std::string symbols = "#$%&*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const long base = static_cast<long>(symbols.size());
  return {symbols[static_cast<std::size_t>(n / (base * base))], symbols[static_cast<std::size_t>(n / base % base)],
          symbols[static_cast<std::size_t>(n % base)]};
}

void FillEmployees(const std::string& dir, long records) {
  FillFile(dir, "EMPLOYEE", EmployeeRecord::kLength, records, [](long n, std::string& buffer) {
    const EmployeeRecord e(buffer);
    e.set_employee_code(EmployeeCode(n));
    e.set_employee_name("EMPLOYEE NUMBER " + std::to_string(n));
    for (int k = 1; k <= 3; ++k) e.set(EmployeeRecord::rate_charge_field(k), std::to_string(60 + n % 90 + k) + ".50");
  });
}

// One EMPLIST report run over the file of `records` employees, for screen
// output.
long EmployeeListRun(const std::string& dir, long records, std::string& report_name) {
  lists::emplist::EmployeeList program;
  RunListReportOnce(ListChain(dir, "EMPLIST", "S1                 N000"), program, report_name);
  return records;
}

// The report's lines: one heading a page, an entry a record (68 columns,
// the code from column 14), the end line.
std::string CheckReport(const std::string& report_name, long records) {
  platform::TextReader reader(report_name);
  long lines = 0, entries = 0;
  std::string line;
  while (reader.ReadLine(line)) {
    ++lines;
    entries += line.size() == 68 && line.compare(0, 13, std::string(13, ' ')) == 0 && line[13] != ' ';
  }
  if (entries != records) return "report lists " + std::to_string(entries) + " employees";
  const long pages = (records + kEntriesPerPage - 1) / kEntriesPerPage;
  const long expected = kLinesPerHeading * std::max(pages, 1L) + records + 1;
  if (lines != expected) return "report has " + std::to_string(lines) + " lines, not " + std::to_string(expected);
  return "";
}

int Main(int argc, char** argv) {
  ListBenchSettings s;
  if (!ParseListBenchArguments(argc, argv, s)) {
    std::cerr << "usage: emplist_bench [--records N (1-65534)] [--repetitions N] [--dir PARENT] [--keep]\n";
    return 2;
  }
  const std::string dir = MakeListBenchDirectory("emplist_bench", s);
  if (dir.empty()) return 1;
  std::vector<std::string> problems;
  FillEmployees(dir, s.records);

  long scanned = 0;
  std::string report_name;
  const double scan_ns = MedianNanosPerOp(s.repetitions, [&] { return scanned = BareScan(dir, "EMPLOYEE"); });
  const double list_ns = MedianNanosPerOp(s.repetitions, [&] { return EmployeeListRun(dir, s.records, report_name); });
  if (scanned != s.records) problems.push_back("the scan read " + std::to_string(scanned) + " records");
  if (const std::string error = CheckReport(report_name, s.records); !error.empty()) problems.push_back(error);

  const double ratio = list_ns / scan_ns;
  std::cout << "operation                                   records   per record\n"
            << "---------------------------------------------------------------\n";
  std::printf("bare DataManager scan (first, next)       %9ld  %8.0f ns\n", s.records, scan_ns);
  std::printf("EMPLIST to the report file                %9ld  %8.0f ns\n", s.records, list_ns);
  return EndListBench("EMPLIST", ratio, kTargetRatio, report_name, s, problems, dir);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) { return bench::RunListBench("emplist_bench", bench::Main, argc, argv); }
