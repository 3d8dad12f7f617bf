// clilist_bench: CLILIST's complete list (every block, the tax legend, every
// special rate, the finance terms) over a CLIENT file of 10,000 clients to
// the report file, against a bare DataManager scan (first, then next to the
// end) of the same CLIENT file in the same run. Prints the time per client
// of both and their ratio beside its target.
//
//   clilist_bench [--records N] [--repetitions N] [--dir PARENT] [--keep]
//
// The report run is the list program's own pass in this process, on the
// headless console with no key typed: for every client the account
// executive looked up, the finance terms read, the four kinds of special
// rate sought (and their billing categories), the block's lines through
// their pictures, the page checks, footers and headings. Two more figures
// show where the list's time goes: CLIENT read through its access routine
// as the list reads it, nothing printed; and the report's own lines written
// again through the report output alone.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_timer.h"
#include "bench/list_bench_support.h"
#include "frame/data_access.h"
#include "frame/records/billing_category_record.h"
#include "frame/records/client_rate_record.h"
#include "frame/records/client_record.h"
#include "frame/records/employee_record.h"
#include "frame/records/finance_terms_record.h"
#include "frame/records/tax_record.h"
#include "lists/clilist/client_list.h"
#include "platform/files/text_file.h"
#include "reports/print_output.h"

namespace bench {
namespace {

using namespace frame::records;

constexpr double kTargetRatio = 5.0;
constexpr long kDefaultClients = 10000;
constexpr int kEmployees = 100;
constexpr int kCategories = 10;

// Client code n (0-based) from 41 symbols in four places.
std::string ClientCode(long n) {
  static const std::string symbols = "#$%&*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const long base = static_cast<long>(symbols.size());
  std::string code(4, ' ');
  for (int i = 3; i >= 0; --i, n /= base) code[static_cast<std::size_t>(i)] = symbols[static_cast<std::size_t>(n % base)];
  return code;
}

std::string Digits(long n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

// Clients of every billing method and detail level, a second address line
// for every third, a text line for every sixth, two taxes each.
void FillClients(const std::string& dir, long clients) {
  FillFile(dir, "CLIENT", ClientRecord::kLength, clients, [](long n, std::string& buffer) {
    const ClientRecord c(buffer);
    c.set_client_code(ClientCode(n));
    c.set_client_name("CLIENT NUMBER " + std::to_string(n));
    c.set_address_line1(std::to_string(100 + n % 900) + " MAIN STREET");
    c.set_address_line2(n % 3 == 0 ? "SUITE " + std::to_string(n % 50) : "");
    c.set_city_line("SPRINGFIELD       IL62701");
    c.set_attention("CONTACT " + std::to_string(n % 77));
    c.set_attention_title(n % 2 == 0 ? "OWNER" : "");
    c.set_account_executive(Digits(1 + n % kEmployees, 3));
    c.set_time_billing_method(std::string(1, "BCD123F "[n % 8]));
    c.set_flat_hourly_rate(" 95.00");
    c.set_purchase_markup_percent(" 17.65");
    c.set_time_detail_level(std::string(1, "0123456ABCDEFGHIJKL"[n % 19]));
    c.set_show_no_charge_time(n % 2 == 0 ? "Y" : "N");
    c.set_free_text_line(n % 6 == 0 ? "PREFERRED CLIENT" : "");
    c.set_markup_shown(n % 4 == 0 ? "C" : " ");
    c.set_purchase_detail_level(std::string(1, "12345ABCDE"[n % 10]));
    c.set_expense_detail_level(std::string(1, "12345ABCDE"[(n + 3) % 10]));
    c.set_terms_phrase(n % 3 == 1 ? "" : "NET 30 DAYS");
    c.set_combine_jobs(n % 3 == 2 ? "Y" : "N");
    std::string taxes(18, 'N');
    taxes[static_cast<std::size_t>(n % 5)] = 'Y';
    taxes[static_cast<std::size_t>(5 + n % 13)] = 'Y';
    c.set_tax_flags(taxes);
    c.set_invoice_format_name(n % 10 == 0 ? "SAMPLE" : "");
  });
}

// The files the blocks read: employees, categories, taxes, a special rate
// for every seventh client and a category markup for every eleventh,
// finance terms for every fifth.
void FillBlockFiles(const std::string& dir, long clients) {
  FillFile(dir, "EMPLOYEE", EmployeeRecord::kLength, kEmployees, [](long n, std::string& buffer) {
    const EmployeeRecord e(buffer);
    e.set_employee_code(Digits(n + 1, 3));
    e.set_employee_name("EMPLOYEE " + std::to_string(n + 1));
  });
  FillFile(dir, "BILLCAT", BillingCategoryRecord::kLength, kCategories, [](long n, std::string& buffer) {
    const BillingCategoryRecord b(buffer);
    b.set_category_number(Digits(100 + 10 * n, 3));
    b.set_description("CATEGORY " + std::to_string(n + 1));
  });
  FillFile(dir, "PBTAX", TaxRecord::kLength, 5, [](long n, std::string& buffer) {
    const TaxRecord t(buffer);
    t.set_tax_code(std::string(1, static_cast<char>('A' + n)));
    t.set_tax_name("TAX NUMBER " + std::to_string(n + 1));
  });
  std::vector<std::string> rates;
  for (long n = 0; n < clients; ++n) {
    std::string r(ClientRateRecord::kLength, ' ');
    const ClientRateRecord rate(r);
    rate.set_client_code(ClientCode(n));
    rate.set_rate1("120.00");
    rate.set_rate2(" 99.50");
    rate.set_rate3(" 80.00");
    if (n % 7 == 0) {
      rate.set_rate_type("1");
      rate.set_employee_code(Digits(1 + n % kEmployees, 3));
      rates.push_back(r);
    }
    if (n % 11 == 0) {
      rate.set_rate_type("3");
      rate.set_employee_code("");
      rate.set_category_number(Digits(100 + 10 * (n % kCategories), 3));
      rate.set_markup_percent(" 12.50");
      rates.push_back(r);
    }
  }
  FillFile(dir, "PBRATES", ClientRateRecord::kLength, static_cast<long>(rates.size()),
           [&](long n, std::string& buffer) { buffer = rates[static_cast<std::size_t>(n)]; });
  FillFile(dir, "ARCLFIN", FinanceTermsRecord::kLength, (clients + 4) / 5, [](long n, std::string& buffer) {
    const FinanceTermsRecord t(buffer);
    t.set_client_code(ClientCode(5 * n));
    t.set_compounded(n % 2 == 0 ? "Y" : "N");
    t.set_rate(" 1.50");
    t.set_days(" 30");
    t.set_minimum_charge(" 5.00");
    t.set_minimum_balance(" 100.00");
  });
}

// One complete list over the CLIENT file, for screen output.
long ClientListRun(const std::string& dir, long clients, std::string& report_name) {
  frame::ChainArea chain = ListChain(dir, "CLILIST", "CCYY" + std::string(18, ' ') + "S1  " + std::string(15, ' ') + "N000");
  chain.ModuleFlags[frame::kModuleAR] = 1;
  lists::clilist::ClientList program;
  RunListReportOnce(chain, program, report_name);
  return clients;
}

// Every client's block once (its first line, the code from column 3 and
// its separator), no page longer than 60 lines. A line that holds a form
// feed starts a page: the report's last line, the end codes and the form
// feed, holds no text of a page.
std::string CheckReport(const std::string& report_name, long clients) {
  platform::TextReader reader(report_name);
  const std::string separator = std::string(44, ' ') + std::string(87, '-');
  long separators = 0, page_lines = 0, longest_page = 0;
  std::string line;
  while (reader.ReadLine(line)) {
    if (line.find('\x0c') != std::string::npos) page_lines = 0;
    longest_page = std::max(longest_page, ++page_lines);
    separators += line == separator;
  }
  if (separators != clients) return "report lists " + std::to_string(separators) + " clients";
  if (longest_page > 60) return "a page of " + std::to_string(longest_page) + " lines";
  return "";
}

// The report's own lines written again through the report output into a
// report file of their own, as the list writes them: what the output alone
// costs.
void WriteReportAgain(const std::vector<std::string>& lines, const std::string& name) {
  reports::ReportOutput output;
  output.OpenReportFile(name);
  for (const std::string& line : lines) output.WriteLine(line);
  output.Close();
}

std::vector<std::string> ReportLinesOf(const std::string& report_name) {
  platform::TextReader reader(report_name);
  std::vector<std::string> lines;
  for (std::string line; reader.ReadLine(line);) lines.push_back(line);
  return lines;
}

int Main(int argc, char** argv) {
  ListBenchSettings s;
  s.records = kDefaultClients;
  if (!ParseListBenchArguments(argc, argv, s)) {
    std::cerr << "usage: clilist_bench [--records N (1-65534)] [--repetitions N] [--dir PARENT] [--keep]\n";
    return 2;
  }
  const std::string dir = MakeListBenchDirectory("clilist_bench", s);
  if (dir.empty()) return 1;
  FillClients(dir, s.records);
  FillBlockFiles(dir, s.records);

  std::vector<std::string> problems;
  std::string report_name;
  ClientListRun(dir, s.records, report_name);  // names the report file
  const std::vector<std::string> lines = ReportLinesOf(report_name);
  const std::string copy_name = report_name + "C";
  const frame::ChainArea chain = ListChain(dir, "CLILIST", "");

  // Each figure once a round, the rounds taking turns, so that the other
  // work of the machine weighs on all of them alike.
  long scanned = 0, accessed = 0;
  std::vector<double> scan, access, list, output;
  for (int r = 0; r < s.repetitions; ++r) {
    scan.push_back(SecondsOf([&] { scanned = BareScan(dir, "CLIENT"); }));
    access.push_back(SecondsOf([&] { accessed = AccessRoutineScan(chain, frame::kClientFileRule); }));
    list.push_back(FreshListRunSeconds(report_name, [&] { ClientListRun(dir, s.records, report_name); }));
    output.push_back(FreshListRunSeconds(copy_name, [&] { WriteReportAgain(lines, copy_name); }));
  }
  const auto per_client = [&](const std::vector<double>& seconds) {
    return Median(seconds) * 1e9 / static_cast<double>(s.records);
  };
  const double scan_ns = per_client(scan), access_ns = per_client(access), list_ns = per_client(list),
               output_ns = per_client(output);
  if (scanned != s.records) problems.push_back("the scan read " + std::to_string(scanned) + " records");
  if (accessed != s.records) problems.push_back("the access routine read " + std::to_string(accessed) + " records");
  if (const std::string error = CheckReport(report_name, s.records); !error.empty()) problems.push_back(error);

  const double ratio = list_ns / scan_ns;
  std::cout << "operation                                   clients   per client\n"
            << "---------------------------------------------------------------\n";
  std::printf("bare DataManager scan of CLIENT           %9ld  %8.0f ns\n", s.records, scan_ns);
  std::printf("CLIENT read through its access routine   %9ld  %8.0f ns\n", s.records, access_ns);
  std::printf("CLILIST complete list to the report file  %9ld  %8.0f ns\n", s.records, list_ns);
  std::printf("  of which the report's lines alone       %9ld  %8.0f ns\n", s.records, output_ns);
  return EndListBench("CLILIST", ratio, kTargetRatio, report_name, s, problems, dir);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) { return bench::RunListBench("clilist_bench", bench::Main, argc, argv); }
