// joblist_bench: JOBLIST's full list (every job, the complete entry with the
// invoice text) over a full JOB file to the report file, against a bare
// DataManager scan (first, then next to the end) of the same file in the
// same run. A tenth of the jobs have invoice text; the jobs of a client
// follow one another, ten a client. Prints the time per job of both and
// their ratio beside its target.
//
//   joblist_bench [--records N] [--repetitions N] [--dir PARENT] [--keep]
//
// The report run is the list program's own pass (its files opened, the
// client and the text of each job read, eight lines an entry and the text
// lines, paging, the count, the report file replaced), in this process, on
// the headless console with no key typed.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_timer.h"
#include "bench/list_bench_support.h"
#include "frame/records/client_record.h"
#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"
#include "frame/suite_config.h"
#include "lists/joblist/job_list.h"
#include "platform/files/text_file.h"

namespace bench {
namespace {

using frame::records::ClientRecord;
using frame::records::JobRecord;
using frame::records::JobTextRecord;

constexpr double kTargetRatio = 5.0;
constexpr long kJobsPerClient = 10;

// Client code n (0-based) from 36 symbols in four places.
std::string ClientCode(long n) {
  static const std::string symbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string code(4, '0');
  for (int i = 3; i >= 0; --i, n /= 36) code[static_cast<std::size_t>(i)] = symbols[static_cast<std::size_t>(n % 36)];
  return code;
}

std::string JobNumber(long n) {
  std::string s = std::to_string(n);
  return std::string(4 - s.size(), '0') + s;
}

void FillData(const std::string& dir, long records) {
  const long clients = (records + kJobsPerClient - 1) / kJobsPerClient;
  FillFile(dir, "CLIENT", ClientRecord::kLength, clients, [](long n, std::string& b) {
    const ClientRecord c(b);
    c.set_client_code(ClientCode(n));
    c.set_client_name("CLIENT NUMBER " + std::to_string(n));
  });
  FillFile(dir, "JOB", JobRecord::kLength, records, [](long n, std::string& b) {
    static constexpr const char* kStatus = "BHICFS";
    const JobRecord j(b);
    j.set_client_code(ClientCode(n / kJobsPerClient));
    j.set_job_number(JobNumber(n % kJobsPerClient + 1));
    j.set_account_executive(JobNumber(n % 97).substr(1));
    j.set_ar_description("STATEMENT TEXT OF JOB " + std::to_string(n));
    j.set_title_line1("JOB TITLE " + std::to_string(n));
    j.set_client_po_number("PO" + std::to_string(n));
    j.set_job_status(std::string(1, kStatus[n % 6]));
    j.set_time_charge_code(n % 2 ? "F" : "B");
    j.set_fixed_hourly_rate("95.50");
    j.set_fixed_markup_percent("17.65");
    j.set_markup_method(n % 3 ? "F" : "B");
    j.set_opened_month(JobNumber(n % 12 + 1).substr(2));
    j.set_opened_day(JobNumber(n % 28 + 1).substr(2));
    j.set_opened_year(JobNumber(n % 100).substr(2));
    j.set_retainer("N");
    j.set_keep_cancelled_until("B");
    j.set_keep_non_billing_until("F");
    j.set_tax_flags("YNYNNNNNNNNNNNNNNN");
    j.set_default_time_status("B");
  });
  FillFile(dir, "JOBTEXT", JobTextRecord::kLength, clients, [](long n, std::string& b) {
    const JobTextRecord t(b);
    t.set_client_code(ClientCode(n));
    t.set_job_number(JobNumber(1));
    for (int i = 1; i <= 3; ++i)
      t.set_line(i, "INVOICE TEXT LINE " + std::to_string(i) + " OF CLIENT " + std::to_string(n));
  });
}

// The chain JOBLIST gets from RPTOPTS: every job, the complete entry with
// the invoice text, client and job order, to the screen.
frame::ChainArea JobListChain(const std::string& dir) {
  frame::ChainArea c = ListChain(dir, "JOBLIST", "ACYNN" + std::string(34, ' ') + "S1                 N000");
  frame::suite_config::SetByteAt(c.SuiteConfig, frame::suite_config::kDateOrder, 1);
  c.PageStartCodes =
      "\x1b"
      "E\x1b(s16.66H";
  return c;
}

void JobListRun(const std::string& dir, std::string& report_name) {
  lists::joblist::JobList program;
  RunListReportOnce(JobListChain(dir), program, report_name);
}

// The report's entries (a line with the client code in 1-4 and the job
// number in 7-10), its text lines and its count line.
std::string CheckReport(const std::string& report_name, long records) {
  platform::TextReader reader(report_name);
  long entries = 0, texts = 0;
  bool counted = false;
  std::string line;
  const std::string count = " " + std::to_string(records) + "  job records printed.";
  while (reader.ReadLine(line)) {
    entries += line.size() > 10 && line[0] != ' ' && line[4] == ' ' && line[5] == ' ' && line[6] == '0';
    texts += line.compare(0, 16, "      Job Text  ") == 0;
    counted = counted || line == count;
  }
  const long clients = (records + kJobsPerClient - 1) / kJobsPerClient;
  if (entries != records) return "report lists " + std::to_string(entries) + " jobs";
  if (texts != clients) return "report has " + std::to_string(texts) + " invoice texts, not " + std::to_string(clients);
  if (!counted) return "report has no count line \"" + count + "\"";
  return "";
}

int Main(int argc, char** argv) {
  ListBenchSettings s;
  if (!ParseListBenchArguments(argc, argv, s)) {
    std::cerr << "usage: joblist_bench [--records N (1-65534)] [--repetitions N] [--dir PARENT] [--keep]\n";
    return 2;
  }
  const std::string dir = MakeListBenchDirectory("joblist_bench", s);
  if (dir.empty()) return 1;
  std::vector<std::string> problems;
  FillData(dir, s.records);

  long scanned = 0;
  std::string report_name;
  const double scan_ns = MedianNanosPerOp(s.repetitions, [&] { return scanned = BareScan(dir, "JOB"); });
  JobListRun(dir, report_name);  // names the report file
  const double list_ns =
      MedianFreshListRunNanos(s.repetitions, s.records, report_name, [&] { JobListRun(dir, report_name); });
  if (scanned != s.records) problems.push_back("the scan read " + std::to_string(scanned) + " records");
  if (const std::string error = CheckReport(report_name, s.records); !error.empty()) problems.push_back(error);

  const double ratio = list_ns / scan_ns;
  std::cout << "operation                                   jobs      per job\n"
            << "---------------------------------------------------------------\n";
  std::printf("bare DataManager scan of JOB (first, next) %9ld  %8.0f ns\n", s.records, scan_ns);
  std::printf("JOBLIST full list with text to the report  %9ld  %8.0f ns\n", s.records, list_ns);
  return EndListBench("JOBLIST", ratio, kTargetRatio, report_name, s, problems, dir);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) { return bench::RunListBench("joblist_bench", bench::Main, argc, argv); }
