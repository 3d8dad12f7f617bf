// The demo records are written in a fixed order from fixed tables, through
// the DataManager, so two runs give the same bytes.
#include "tools/demo_company.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "frame/data_access.h"
#include "frame/frame.h"
#include "frame/records/approved_job_record.h"
#include "frame/records/billing_category_record.h"
#include "frame/records/client_rate_record.h"
#include "frame/records/client_record.h"
#include "frame/records/department_record.h"
#include "frame/records/employee_record.h"
#include "frame/records/estimate_record.h"
#include "frame/records/finance_terms_record.h"
#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"
#include "frame/records/jt_control_record.h"
#include "frame/records/jt_master_record.h"
#include "frame/records/module_history_records.h"
#include "frame/records/office_record.h"
#include "frame/records/pb_control_record.h"
#include "frame/records/pb_master_record.h"
#include "frame/records/printer_record.h"
#include "frame/records/shared_job_record.h"
#include "frame/records/tax_record.h"
#include "platform/files/text_file.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"
#include "suite/default_dictionary.h"
#include "suite/make_data_directory.h"

namespace tools {
namespace {

using namespace frame::records;

// A demo data file: open it, append records, close it.
class DemoFile {
 public:
  DemoFile(frame::Frame& f, const char* name, int length) : f_(f) {
    rule_.logical_name = name;
    rule_.layout_length = length;
    f_.data.op = platform::kOpOpen;
    if (frame::AccessFile(f_, file_, rule_) != 0) Fail("cannot open");
  }
  ~DemoFile() {
    f_.data.op = platform::kOpClose;
    platform::Quietly([&] { frame::AccessFile(f_, file_, rule_); });
  }
  DemoFile(const DemoFile&) = delete;
  DemoFile& operator=(const DemoFile&) = delete;

  // A blank record to fill.
  std::string* Blank() {
    file_.record.assign(static_cast<std::size_t>(rule_.layout_length), ' ');
    return &file_.record;
  }
  void Insert() {
    f_.data.op = platform::kOpInsert;
    f_.data.key_number = 0;
    const int status = frame::AccessFile(f_, file_, rule_);
    if (status != 0) Fail("insert status " + std::to_string(status));
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(std::string(rule_.logical_name) + ": " + what);
  }
  frame::Frame& f_;
  frame::FileRule rule_;
  frame::DataFile file_;
};

std::string Pad(int value, int width) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

// ---------------------------------------------------------------------------
// The tables.

struct Employee {
  const char* code;
  const char* name;
  const char* pay;
  const char* rate1;  // charge, cost for rate 1; rates 2 and 3 the same
  const char* cost1;
  bool rate1_only;    // rates 2 and 3 and the rate-1 cost left blank, to derive
};
// No employee "000": that code stands for "not assigned" in clients, jobs and
// departments.
constexpr Employee kEmployees[] = {
    {"001", "ALICE MORGAN", "78000", "125.00", "48.00", false},
    {"002", "BRIAN KELLER", "64000", "110.00", "39.50", false},
    {"003", "CARLA NUNEZ", "58000", "95.00", "35.75", false},
    {"004", "DAVID OKAFOR", "52000", "85.00", "31.25", false},
    {"005", "ELENA PETROVA", "91000", "150.00", "55.00", false},
    {"006", "FRANK LINDQVIST", "47000", "75.00", "27.00", false},
    {"007", "GRACE HOLLOWAY", "69000", "115.00", "41.40", false},
    {"008", "HENRY TAN", "43000", "65.00", "24.50", false},
    {"009", "IRIS BECKETT", "55000", "90.00", "33.00", false},
    {"010", "JONAS WEBER", "61000", "100.00", "37.20", false},
    {"011", "KAREN DUBOIS", "72000", "120.00", "44.30", false},
    {"012", "LUCIA MENDES", "54000", "80.00", "", true},
};

struct Client {
  const char* code;
  const char* name;
  const char* street;
  const char* city;
  const char* state;
  const char* zip;
  const char* attention;
  const char* executive;
  const char* billing;  // time billing method, as JOB 208
};
constexpr Client kClients[] = {
    {"ACME", "ACME HARDWARE CO", "100 MAIN STREET", "SPRINGFIELD", "IL", "62701", "JOHN ACKER", "001", "B"},
    {"BAKR", "BAKER FAMILY BAKERIES", "22 OVEN LANE", "MILWAUKEE", "WI", "53202", "MARY BAKER", "002", "C"},
    {"CITY", "CITY SAVINGS BANK", "1 FINANCIAL PLAZA", "CHICAGO", "IL", "60603", "ROBERT STONE", "005", "F"},
    {"DELT", "DELTA AIR CHARTER", "4500 RUNWAY ROAD", "ATLANTA", "GA", "30320", "SUSAN PILOT", "001", "1"},
    {"EAST", "EASTSIDE MOTORS", "800 AUTO MILE", "DETROIT", "MI", "48201", "TOM RIVERS", "003", "B"},
    {"FRSH", "FRESH FIELDS MARKET", "15 ORCHARD AVENUE", "FRESNO", "CA", "93721", "ANNA GREEN", "004", "D"},
    {"GLOB", "GLOBAL TRAVEL SERVICES", "9 HARBOUR VIEW", "SEATTLE", "WA", "98101", "PAUL COOK", "005", "2"},
    {"HOME", "HOMESTEAD INSURANCE", "300 SHELTER DRIVE", "HARTFORD", "CT", "06103", "LINDA SAFE", "007", "B"},
    {"INDY", "INDY SPORTS ARENA", "77 STADIUM WAY", "INDIANAPOLIS", "IN", "46204", "MARK COURT", "000", "3"},
    {"JAVA", "JAVA JUNCTION COFFEE", "12 BEAN STREET", "PORTLAND", "OR", "97204", "NINA ROAST", "009", "C"},
    {"KIDS", "KIDS WORLD TOYS", "450 PLAYGROUND BLVD", "DENVER", "CO", "80202", "OLIVER FUN", "010", "B"},
    {"LAKE", "LAKESIDE RESORT", "1 SHORE ROAD", "MADISON", "WI", "53703", "PETER WAVE", "011", "F"},
    {"METR", "METRO TRANSIT AUTHORITY", "200 STATION SQUARE", "BOSTON", "MA", "02110", "QUINN RAIL", "002", "B"},
    {"NORT", "NORTHERN LUMBER", "5 TIMBER TRAIL", "DULUTH", "MN", "55802", "RUTH PINE", "006", "1"},
    {"OCEA", "OCEANIC SEAFOOD", "88 PIER STREET", "BALTIMORE", "MD", "21202", "SAM FISHER", "008", "D"},
    {"PARK", "PARKVIEW HOSPITAL", "600 HEALTH PARKWAY", "COLUMBUS", "OH", "43215", "TINA CARE", "007", "B"},
    {"QUIL", "QUILL & INK STATIONERS", "3 PAPER MILL ROAD", "RICHMOND", "VA", "23219", "UMA WRIGHT", "003", "C"},
};

// The clients that differ from the pattern of the others, so that each rule
// of a new job can be tried: ACME's defaults name the custom invoice format
// SAMPLE (suite/IFF/SAMPLE.IFF) and its tax flags allow taxes 1, 3 and 7
// and the nameless slot 18; CITY's format BANKFMT has no file; LAKE's next
// job number is 9999 and OCEA's is blank.
struct ClientExtra {
  const char* code;
  const char* next_job_number;  // nullptr: one past the client's jobs
  const char* tax_flags;        // nullptr: the pattern
  const char* format_name;
};
constexpr ClientExtra kClientExtras[] = {
    {"ACME", nullptr, "YNYNNNYNNNNNNNNNNY", "SAMPLE"},
    {"CITY", nullptr, nullptr, "BANKFMT"},
    {"LAKE", "9999", nullptr, ""},
    {"OCEA", "    ", nullptr, ""},
};

const ClientExtra* ExtraOf(const char* client) {
  for (const ClientExtra& e : kClientExtras)
    if (std::string(e.code) == client) return &e;
  return nullptr;
}

struct Job {
  const char* client;
  int number;
  const char* status;  // "B" billable, "I", "H", "S", "C" closed, "F" final
  const char* title;
  const char* executive;
  bool text;      // has invoice text
  bool estimate;  // has an estimate
  bool approved;  // in the approved-for-billing file (a held one is listed there too)
  bool tickets;   // has job tickets
  const char* format_name;  // custom invoice format
  const char* markup_method = nullptr;  // "F" fixed percent or "B"; nullptr: the pattern
};
constexpr Job kJobs[] = {
    {"ACME", 1, "B", "SPRING CATALOG 2027", "001", true, true, true, true, "SAMPLE"},
    {"ACME", 2, "C", "STORE OPENING RADIO SPOTS", "001", false, false, false, false, ""},
    {"ACME", 3, "S", "HARDWARE EXPO BOOTH", "004", false, true, false, false, ""},
    {"BAKR", 1, "B", "HOLIDAY PACKAGING", "002", true, false, true, true, ""},
    {"BAKR", 2, "F", "BREAD LABEL REDESIGN", "002", false, false, false, false, ""},
    {"CITY", 1, "B", "ANNUAL REPORT 2026", "005", true, true, false, false, ""},
    {"CITY", 2, "H", "MORTGAGE RATE MAILER", "005", false, false, true, true, ""},
    {"CITY", 3, "I", "BRANCH SIGNAGE", "003", false, false, false, false, ""},
    {"DELT", 1, "B", "CHARTER BROCHURE", "001", false, false, true, false, ""},
    {"EAST", 1, "C", "YEAR END SALES EVENT", "003", true, false, false, true, ""},
    {"EAST", 2, "B", "SERVICE DEPARTMENT TV", "003", false, true, false, false, ""},
    {"FRSH", 1, "B", "WEEKLY CIRCULAR", "004", false, false, true, false, ""},
    {"GLOB", 1, "S", "CRUISE SEASON CAMPAIGN", "005", false, true, false, false, ""},
    {"GLOB", 2, "B", "WEBSITE BANNERS", "010", true, true, false, true, "", "F"},
    {"HOME", 1, "F", "AGENT RECRUITING ADS", "007", true, false, true, false, ""},
    {"INDY", 1, "B", "SEASON TICKET DRIVE", "000", false, false, false, false, ""},
    {"JAVA", 1, "H", "NEW BLEND LAUNCH", "009", false, false, false, false, ""},
    {"KIDS", 1, "B", "TOY FAIR DISPLAY", "010", true, true, true, false, ""},
    {"LAKE", 1, "I", "SUMMER GETAWAY PACKAGE", "011", false, false, false, false, ""},
    {"METR", 1, "B", "RIDER SAFETY POSTERS", "002", false, false, false, false, ""},
    {"METR", 2, "C", "FARE CHANGE NOTICES", "002", false, false, false, false, ""},
    {"NORT", 1, "B", "CONTRACTOR PRICE LIST", "006", false, false, false, true, ""},
    {"OCEA", 1, "S", "RESTAURANT MENU INSERT", "008", false, false, false, false, ""},
    {"PARK", 1, "B", "COMMUNITY HEALTH FAIR", "007", true, false, true, true, ""},
    {"QUIL", 1, "F", "BACK TO SCHOOL FLYER", "003", false, false, false, false, ""},
};

// Production-billing transactions, one a row, chosen so that each closing
// and deleting rule of the job program has a job of its own (the billing
// period is 12/2026):
//   ACME-0001 time not billed (type 1, status "B")
//   ACME-0002 closed already, with a retainer of 2027
//   BAKR-0001 a production charge (type 2, status "A")
//   CITY-0001 a held purchase (type 3, status "H")
//   DELT-0001 a billed time quote whose amounts differ
//   EAST-0002 a retainer of this period not billed (flag "N")
//   FRSH-0001 an expense (type 5) whose amounts differ
//   GLOB-0002 everything billed: may be closed (its estimate then takes the
//             job's fixed markup percent)
//   JAVA-0001 a retainer of 2027 (billed): a future retainer
//   KIDS-0001 an open purchase order (type 3, status "O")
//   LAKE-0001 an unbilled retainer from this period into 2027
//   METR-0001 a purchase quote billed above its booked amounts
//   NORT-0001 a billed production quote whose amounts differ
//   OCEA-0001 an open purchase order
// The other jobs have none (PARK-0001, INDY-0001: may be closed and deleted).
struct Charge {
  const char* client;
  int number;
  char type;  // '1' time, '2' production, '3' purchase, '4' retainer, '5' expense
  char sub_code = ' ';  // 'Q' a quote
  char letter = ' ';    // status letter of types 1 to 3
  // Amounts: types 1, 2 and 5 use a and b; type 3 a to d.
  const char* a = "";
  const char* b = "";
  const char* c = "";
  const char* d = "";
  // Type 4: the retainer's periods, YYYYMM, and whether it is billed.
  const char* from = "";
  const char* to = "";
  char billed = ' ';
};
constexpr Charge kCharges[] = {
    {.client = "ACME", .number = 1, .type = '1', .letter = 'B', .a = "1250.00", .b = "1250.00"},
    {.client = "ACME", .number = 1, .type = '3', .letter = 'D', .a = "430.00", .b = "0.00",
     .c = "430.00", .d = "0.00"},
    {.client = "ACME", .number = 2, .type = '1', .letter = 'D', .a = "800.00", .b = "800.00"},
    {.client = "ACME", .number = 2, .type = '4', .from = "202701", .to = "202703", .billed = 'Y'},
    {.client = "BAKR", .number = 1, .type = '2', .letter = 'A', .a = "2200.00", .b = "2200.00"},
    {.client = "CITY", .number = 1, .type = '3', .letter = 'H', .a = "640.00", .b = "0.00",
     .c = "0.00", .d = "0.00"},
    {.client = "DELT", .number = 1, .type = '1', .sub_code = 'Q', .letter = 'D', .a = "2400.00",
     .b = "2150.00"},
    {.client = "EAST", .number = 2, .type = '4', .from = "202612", .to = "202612", .billed = 'N'},
    {.client = "FRSH", .number = 1, .type = '5', .a = "320.00", .b = "0.00"},
    {.client = "GLOB", .number = 2, .type = '1', .letter = 'D', .a = "975.00", .b = "975.00"},
    {.client = "GLOB", .number = 2, .type = '2', .letter = 'D', .a = "1500.00", .b = "1500.00"},
    {.client = "GLOB", .number = 2, .type = '3', .sub_code = 'Q', .letter = 'D', .a = "600.00",
     .b = "0.00", .c = "600.00", .d = "0.00"},
    {.client = "GLOB", .number = 2, .type = '4', .from = "202601", .to = "202611", .billed = 'Y'},
    {.client = "GLOB", .number = 2, .type = '5', .a = "85.50", .b = "85.50"},
    {.client = "JAVA", .number = 1, .type = '4', .from = "202701", .to = "202706", .billed = 'Y'},
    {.client = "KIDS", .number = 1, .type = '1', .letter = 'D', .a = "1800.00", .b = "1800.00"},
    {.client = "KIDS", .number = 1, .type = '3', .letter = 'O', .a = "3150.00", .b = "0.00",
     .c = "0.00", .d = "0.00"},
    {.client = "LAKE", .number = 1, .type = '4', .from = "202612", .to = "202702", .billed = 'N'},
    {.client = "METR", .number = 1, .type = '3', .sub_code = 'Q', .letter = 'D', .a = "500.00",
     .b = "0.00", .c = "450.00", .d = "100.00"},
    {.client = "NORT", .number = 1, .type = '2', .sub_code = 'Q', .letter = 'D', .a = "780.00",
     .b = "650.00"},
    {.client = "OCEA", .number = 1, .type = '3', .letter = 'O', .a = "275.00", .b = "0.00",
     .c = "0.00", .d = "0.00"},
};

bool HasRetainer(const Job& j) {
  for (const Charge& c : kCharges)
    if (c.type == '4' && std::string(c.client) == j.client && c.number == j.number) return true;
  return false;
}

// Shared-job records whose job is gone: kept by time history, kept by profit
// reporting, and one with nothing left.
struct GoneJob {
  const char* client;
  int number;
  const char* title;
  int module;  // 1 time history, 2 profit reporting, 0 none
};
constexpr GoneJob kGoneJobs[] = {
    {"ACME", 9, "OLD WINTER CATALOG", 1},
    {"BAKR", 9, "RETIRED LOGO WORK", 2},
    {"CITY", 9, "CANCELLED BILLBOARD", 0},
};

constexpr const char* kTaxNames[18] = {
    "STATE SALES TAX",  "COUNTY SALES TAX", "CITY SALES TAX",   "TRANSIT DISTRICT",
    "MEDIA TAX",        "",                 "SERVICE TAX",      "PRINT PRODUCTION",
    "BROADCAST LEVY",   "OUTDOOR ADS TAX",  "DIGITAL SERVICES", "EXCISE TAX",
    "TOURISM TAX",      "STADIUM DISTRICT", "SPECIAL DISTRICT", "HARBOUR TAX",
    "ARTS LEVY",        "LOCAL OPTION TAX"};

struct Category {
  const char* number;
  const char* description;
  const char* type;  // "1" to "5"
};
constexpr Category kCategories[] = {
    {"100", "CREATIVE TIME", "1"},   {"110", "ART DIRECTION", "1"},    {"200", "COPYWRITING", "1"},
    {"300", "PRINTING", "2"},        {"310", "PHOTOGRAPHY", "2"},      {"400", "MEDIA PLACEMENT", "3"},
    {"500", "TRAVEL EXPENSE", "4"},  {"600", "POSTAGE", "5"},
};

std::string JobNumber(int n) { return Pad(n, 4); }

// The client code and job number that lead most job-keyed records.
template <class R>
void SetJobKey(const R& r, const char* client, int number) {
  r.set_client_code(client);
  r.set_job_number(JobNumber(number));
}

// A blank record of type R that leads with the given job's key.
template <class R>
R BlankForJob(DemoFile& file, const char* client, int number) {
  const R r(file.Blank());
  SetJobKey(r, client, number);
  return r;
}

template <class R>
void SetChangedDate(const R& r, const char* month, const char* day, const char* year) {
  r.set_changed_month(month);
  r.set_changed_day(day);
  r.set_changed_year(year);
}

template <class R>
void SetChanged(const R& r, const char* month, const char* day, const char* year, const char* hour,
                const std::string& minute) {
  SetChangedDate(r, month, day, year);
  r.set_changed_hour(hour);
  r.set_changed_minute(minute);
}

template <class R>
void SetRates(const R& r, const char* rate1, const char* rate2, const char* rate3) {
  r.set_rate1(rate1);
  r.set_rate2(rate2);
  r.set_rate3(rate3);
}

// Eighteen tax flags, "N" but for the one that record `i` takes.
std::string OneTaxFlag(int i) {
  std::string taxes(18, 'N');
  taxes[i % 18] = 'Y';
  return taxes;
}

// ---------------------------------------------------------------------------
// Writers, one a file.

void WriteEmployees(frame::Frame& f) {
  DemoFile file(f, "EMPLOYEE", EmployeeRecord::kLength);
  for (const Employee& e : kEmployees) {
    EmployeeRecord r(file.Blank());
    r.set_employee_code(e.code);
    r.set_employee_name(e.name);
    r.set_annual_pay(e.pay);
    for (int k = 1; k <= (e.rate1_only ? 1 : 3); ++k) {
      r.set(EmployeeRecord::rate_charge_field(k), e.rate1);
      r.set(EmployeeRecord::rate_cost_field(k), e.cost1);
    }
    SetChanged(r, "12", "01", "26", "09", "30");
    r.set_hours_per_year("1800");
    file.Insert();
  }
}

int JobCountOf(const char* client) {
  int n = 0;
  for (const Job& j : kJobs) n += std::string(j.client) == client;
  return n;
}

void WriteClients(frame::Frame& f) {
  DemoFile file(f, "CLIENT", ClientRecord::kLength);
  int i = 0;
  for (const Client& c : kClients) {
    ClientRecord r(file.Blank());
    r.set_client_code(c.code);
    r.set_client_name(c.name);
    r.set_address_line1(c.street);
    r.set_address_line2(i % 3 == 0 ? "SUITE " + Pad(100 + i, 3) : "");
    r.set_city(c.city);
    r.set_state(c.state);
    r.set_zip(c.zip);
    r.set_attention(c.attention);
    r.set_account_executive(c.executive);
    r.set_time_billing_method(c.billing);
    r.set_flat_hourly_rate(std::string(c.billing) == "F" ? "95.00" : "");
    r.set_purchase_markup_percent(i % 2 == 0 ? "17.65" : "15.00");
    r.set_time_detail_level(std::string(1, static_cast<char>('A' + i % 7)));
    const ClientExtra* extra = ExtraOf(c.code);
    r.set_next_job_number(extra && extra->next_job_number ? extra->next_job_number
                                                          : JobNumber(JobCountOf(c.code) + 1));
    r.set_show_no_charge_time(i % 2 == 0 ? "Y" : "N");
    r.set_free_text_line(i % 4 == 0 ? "PREFERRED CLIENT" : "");
    r.set_markup_shown(i % 5 == 0 ? "C" : " ");
    r.set_purchase_detail_level("A");
    r.set_expense_detail_level("B");
    r.set_terms_phrase(i % 3 == 0 ? "NET 30 DAYS" : "DUE ON RECEIPT");
    r.set_combine_jobs(i % 4 == 1 ? "Y" : "N");
    r.set_markup_method(i % 2 == 0 ? "F" : "B");
    std::string taxes = OneTaxFlag(i);
    taxes[(i + 4) % 18] = 'Y';
    r.set_tax_flags(extra && extra->tax_flags ? extra->tax_flags : taxes);
    r.set_invoice_format_name(extra ? extra->format_name : "");
    r.set_attention_title(i % 2 == 0 ? "MARKETING DIR" : "PRESIDENT");
    file.Insert();
    ++i;
  }
}

void FillJob(const JobRecord& r, const Job& j, int i) {
  SetJobKey(r, j.client, j.number);
  r.set_account_executive(j.executive);
  r.set_ar_description(std::string(j.title).substr(0, 20) + " SERVICES");
  r.set_title_line1(j.title);
  r.set_title_line2(i % 3 == 0 ? "PHASE " + std::to_string(1 + i % 4) : "");
  r.set_client_po_number(i % 2 == 0 ? "PO" + Pad(4000 + i, 6) : "");
  r.set_attention_name(i % 2 == 0 ? "ACCOUNTS PAYABLE" : "");
  r.set_invoice_to_client(j.client);
  r.set_job_to_date_on_invoice(i % 2 == 0 ? "Y" : "N");
  r.set_status_message(i % 3 == 0 ? "N" : (i % 3 == 1 ? "P" : "F"));
  static constexpr const char* kCharge[] = {"B", "C", "D", "F", "1", "2", "3"};
  r.set_time_charge_code(kCharge[i % 7]);
  r.set_fixed_hourly_rate(std::string(kCharge[i % 7]) == "F" ? "95.00" : "");
  r.set_opened_month(Pad(1 + i % 12, 2));
  r.set_opened_day(Pad(1 + i % 28, 2));
  r.set_opened_year(i % 4 == 0 ? "25" : "26");
  const bool closed = std::string(j.status) == "C" || std::string(j.status) == "F";
  r.set_completed_month(closed ? "11" : "");
  r.set_completed_day(closed ? Pad(10 + i % 15, 2) : "");
  r.set_completed_year(closed ? "26" : "");
  r.set_job_status(j.status);
  SetChanged(r, "12", "15", "26", "14", Pad(i % 60, 2));
  // A fixed markup percent only with markup method F, as the job program
  // saves a job.
  const std::string markup = j.markup_method ? j.markup_method : (i % 2 == 0 ? "F" : "B");
  r.set_markup_method(markup);
  r.set_fixed_markup_percent(markup == "F" ? "17.65" : "");
  r.set_retainer(HasRetainer(j) ? "Y" : "N");
  r.set_text_print_code(j.text ? "A" : "D");
  r.set_keep_cancelled_until(i % 2 == 0 ? "B" : "F");
  r.set_keep_non_billing_until(i % 2 == 0 ? "F" : "B");
  r.set_tax_flags(OneTaxFlag(i));
  r.set_invoice_format_name(j.format_name);
  r.set_job_total_only(i % 4 == 0 ? "Y" : "N");
  r.set_time_detail_level(std::string(1, static_cast<char>('A' + i % 12)));
  r.set_purchase_detail_level(std::string(1, static_cast<char>('A' + i % 5)));
  r.set_expense_detail_level(std::string(1, static_cast<char>('A' + (i + 2) % 5)));
  r.set_attention_title(i % 2 == 0 ? "CONTROLLER" : "");
  r.set_default_time_status(i % 6 == 5 ? "N" : "B");
}

void WriteJobs(frame::Frame& f) {
  DemoFile file(f, "JOB", JobRecord::kLength);
  int i = 0;
  for (const Job& j : kJobs) {
    FillJob(JobRecord(file.Blank()), j, i++);
    file.Insert();
  }
}

void WriteJobTexts(frame::Frame& f) {
  DemoFile file(f, "JOBTEXT", JobTextRecord::kLength);
  for (const Job& j : kJobs) {
    if (!j.text) continue;
    const auto r = BlankForJob<JobTextRecord>(file, j.client, j.number);
    r.set_line(1, std::string("WORK ON ") + j.title + " AS AGREED.");
    r.set_line(2, "INCLUDES CONCEPT, LAYOUT AND TWO ROUNDS OF REVISIONS.");
    r.set_line(3, "THANK YOU FOR YOUR BUSINESS.");
    file.Insert();
  }
}

void InsertSharedJob(DemoFile& file, const char* client, int number, const char* title, const char* month,
                     const char* day, const char* year) {
  const auto r = BlankForJob<SharedJobRecord>(file, client, number);
  r.set_title(title);
  SetChangedDate(r, month, day, year);
  file.Insert();
}

void WriteSharedJobs(frame::Frame& f) {
  DemoFile file(f, "XQJOB", SharedJobRecord::kLength);
  for (const Job& j : kJobs) InsertSharedJob(file, j.client, j.number, j.title, "12", "15", "26");
  for (const GoneJob& g : kGoneJobs) InsertSharedJob(file, g.client, g.number, g.title, "06", "30", "24");
}

void WriteEstimates(frame::Frame& f) {
  DemoFile file(f, "JEMASTER", EstimateRecord::kLength);
  for (const Job& j : kJobs) {
    if (!j.estimate) continue;
    const auto r = BlankForJob<EstimateRecord>(file, j.client, j.number);
    r.set_kept_9("0001");  // the estimate's own number
    r.set_account_executive(j.executive);
    r.set_estimate_title(std::string("ESTIMATE: ") + j.title);
    // Terms of their own: a change of the job gives the estimate the job's.
    r.set_markup_percent("15.00");
    r.set_time_charge_code("C");
    r.set_hourly_rate("");
    SetChanged(r, "12", "15", "26", "14", "00");
    file.Insert();
  }
}

// An amount right-justified in its field, as the billing programs write it.
void SetAmount(const PbMasterRecord& r, Field field, const char* amount) {
  std::string text = amount;
  if (static_cast<int>(text.size()) < field.width)
    text.insert(0, static_cast<std::size_t>(field.width) - text.size(), ' ');
  r.set(field, text);
}

void WriteProductionBilling(frame::Frame& f) {
  DemoFile file(f, "PBMASTER", PbMasterRecord::kLength);
  int sequence = 0;
  for (const Charge& c : kCharges) {
    using P = PbMasterRecord;
    const auto r = BlankForJob<P>(file, c.client, c.number);
    r.set_kept_9("001");  // the owning module's sequence
    r.set_record_type(std::string(1, c.type));
    r.set_kept_13(Pad(++sequence, 5));
    r.set_sub_code(std::string(1, c.sub_code));
    r.set_status_letter(std::string(1, c.letter));
    switch (c.type) {
      case '1':
        SetAmount(r, P::type1_amount_a_field, c.a);
        SetAmount(r, P::type1_amount_b_field, c.b);
        break;
      case '2':
        SetAmount(r, P::type2_amount_a_field, c.a);
        SetAmount(r, P::type2_amount_b_field, c.b);
        break;
      case '3':
        SetAmount(r, P::type3_amount_a_field, c.a);
        SetAmount(r, P::type3_amount_b_field, c.b);
        SetAmount(r, P::type3_amount_c_field, c.c);
        SetAmount(r, P::type3_amount_d_field, c.d);
        break;
      case '4': {
        const std::string from = c.from, to = c.to;
        r.set(P::type4_from_year_field, from.substr(0, 4));
        r.set(P::type4_from_month_field, from.substr(4, 2));
        r.set(P::type4_to_year_field, to.substr(0, 4));
        r.set(P::type4_to_month_field, to.substr(4, 2));
        r.set(P::type4_flag_field, std::string(1, c.billed));
        break;
      }
      case '5':
        SetAmount(r, P::type5_amount_a_field, c.a);
        SetAmount(r, P::type5_amount_b_field, c.b);
        break;
    }
    file.Insert();
  }
}

void WriteControlRecords(frame::Frame& f) {
  {
    DemoFile file(f, "PBCONTRL", PbControlRecord::kLength);
    PbControlRecord r(file.Blank());
    r.set_kept_1("1");
    static constexpr const char* kRanges[11] = {"100", "200", "300", "310", "400", "500",
                                                "600", "700", "800", "900", "999"};
    for (int k = 1; k <= PbControlRecord::kBillingTypes; ++k) r.set_category_number(k, kRanges[k - 1]);
    r.set_period_month("12");
    r.set_period_year("2026");
    r.set_standard_hours("1800");
    file.Insert();
  }
  {
    DemoFile file(f, "JTCTL", JtControlRecord::kLength);
    JtControlRecord r(file.Blank());
    r.set_kept_1("001");
    r.set_remove_tickets("Y");
    r.set_call_marker("X");
    file.Insert();
  }
}

void WriteJobTickets(frame::Frame& f) {
  DemoFile master(f, "JTMASTER", JtMasterRecord::kLength);
  DemoFile tickets(f, "JTICK", JtTicketRecord::kLength);
  for (const Job& j : kJobs) {
    if (!j.tickets) continue;
    BlankForJob<JtTicketRecord>(tickets, j.client, j.number);
    tickets.Insert();
    for (int task = 1; task <= 2; ++task) {
      const auto r = BlankForJob<JtMasterRecord>(master, j.client, j.number);
      r.set_task(Pad(task, 3));
      r.set_kept_12("12");
      r.set_kept_14("15");
      r.set_kept_16("26");
      master.Insert();
    }
  }
}

void WriteTaxes(frame::Frame& f) {
  DemoFile file(f, "PBTAX", TaxRecord::kLength);
  for (int i = 0; i < TaxRecord::kMaxTaxes; ++i) {
    TaxRecord r(file.Blank());
    r.set_tax_code(std::string(1, static_cast<char>('A' + i)));
    r.set_tax_name(kTaxNames[i]);  // "F" has a blank name: it takes no slot
    r.set_kept_27(Pad(500 + 25 * i, 7));
    file.Insert();
  }
}

void WriteDepartments(frame::Frame& f) {
  DemoFile file(f, "XQDEPT", DepartmentRecord::kLength);
  static constexpr std::array<std::array<const char*, 3>, 7> kDepartments = {{
      {"ACC", "ACCOUNT SERVICES", "001"},
      {"ART", "ART DEPARTMENT", "005"},
      {"COP", "COPY DEPARTMENT", "003"},
      {"MED", "MEDIA BUYING", "007"},
      {"NEW", "NEW BUSINESS", "000"},  // no head assigned yet
      {"PRD", "PRODUCTION", "004"},
      {"TRF", "TRAFFIC", "008"},
  }};
  for (const auto& d : kDepartments) {
    DepartmentRecord r(file.Blank());
    r.set_department_code(d[0]);
    r.set_department_name(d[1]);
    r.set_default_employee(d[2]);
    file.Insert();
  }
}

// The agency's wider staff and its teams, enough for the employee and
// department lists to run over several pages: employees 013 to 140, three
// billing rates each, and ten kinds of team in eleven cities, each headed by
// one of the employees.
void WriteListStaff(frame::Frame& f) {
  static constexpr std::array<const char*, 16> kFirstNames = {
      "ADAM", "BEATRICE", "CARLOS", "DIANA", "EMIL", "FIONA", "GUSTAV", "HANNA",
      "IVAN", "JULIA", "KENJI", "LAURA", "MARCO", "NADIA", "OSCAR", "PRIYA"};
  static constexpr std::array<const char*, 8> kLastNames = {
      "ABERNATHY", "BRANDT", "CASTILLO", "DELACROIX", "EKSTROM", "FITZGERALD", "GALLAGHER", "HOFFMANN"};
  static constexpr int kFirstCode = 13;
  {
    DemoFile file(f, "EMPLOYEE", EmployeeRecord::kLength);
    for (int i = 0; i < static_cast<int>(kFirstNames.size() * kLastNames.size()); ++i) {
      EmployeeRecord r(file.Blank());
      r.set_employee_code(Pad(kFirstCode + i, 3));
      r.set_employee_name(std::string(kFirstNames[i % kFirstNames.size()]) + " " +
                          kLastNames[i / kFirstNames.size()]);
      const int charge = 70 + 5 * (i % 19);
      r.set_annual_pay(std::to_string(40000 + 750 * (i % 29)));
      for (int k = 1; k <= 3; ++k) {
        const int rate = charge - 15 * (k - 1);
        r.set(EmployeeRecord::rate_charge_field(k), std::to_string(rate) + ".00");
        r.set(EmployeeRecord::rate_cost_field(k), std::to_string(rate * 2 / 5) + ".00");
      }
      SetChanged(r, "12", "01", "26", "09", "30");
      r.set_hours_per_year("1800");
      file.Insert();
    }
  }
  static constexpr std::array<std::pair<char, const char*>, 10> kTeams = {{
      {'B', "BROADCAST"}, {'C', "CREATIVE TEAM"}, {'D', "DIGITAL"}, {'E', "EVENTS"},
      {'G', "ACCOUNT GROUP"}, {'M', "MEDIA PLANNING"}, {'P', "PRESS RELATIONS"}, {'R', "RESEARCH"},
      {'S', "STUDIO"}, {'X', "PREPRESS"}}};
  static constexpr std::array<const char*, 11> kCities = {
      "CHICAGO", "MILWAUKEE", "DETROIT", "ST LOUIS", "MADISON", "CLEVELAND",
      "DENVER", "DALLAS", "ATLANTA", "BOSTON", "SEATTLE"};
  DemoFile file(f, "XQDEPT", DepartmentRecord::kLength);
  int head = 0;
  for (const auto& [letter, team] : kTeams) {
    for (int c = 0; c < static_cast<int>(kCities.size()); ++c) {
      DepartmentRecord r(file.Blank());
      r.set_department_code(std::string(1, letter) + Pad(c + 1, 2));
      r.set_department_name(std::string(team) + " " + kCities[c]);
      r.set_default_employee(Pad(kFirstCode + (head++ * 7) % 128, 3));
      file.Insert();
    }
  }
}

void WriteOffices(frame::Frame& f) {
  DemoFile file(f, "XQOFFICE", OfficeRecord::kLength);
  static constexpr std::array<std::array<const char*, 2>, 3> kOffices = {{
      {"0001", "HEAD OFFICE - CHICAGO"},
      {"0002", "WEST COAST - SAN FRANCISCO"},
      {"0003", "EAST COAST - NEW YORK"},
  }};
  for (const auto& o : kOffices) {
    OfficeRecord r(file.Blank());
    r.set_office_code(o[0]);
    r.set_office_name(o[1]);
    file.Insert();
  }
}

void WriteBillingCategories(frame::Frame& f) {
  DemoFile file(f, "BILLCAT", BillingCategoryRecord::kLength);
  int i = 0;
  for (const Category& c : kCategories) {
    BillingCategoryRecord r(file.Blank());
    r.set_category_number(c.number);
    r.set_description(c.description);
    r.set_traffic_department(i % 2 == 0 ? "TRF" : "PRD");
    r.set_prc_code(Pad(10 + i, 3));
    r.set_credit_gl_number("4000-" + Pad(i, 2));
    r.set_accrual_percent(i % 3 == 0 ? "10" : "");
    r.set_accrual_gl_number(i % 3 == 0 ? "2100-" + Pad(i, 2) : "");
    r.set_tax_flags(OneTaxFlag(i));
    r.set_category_type(c.type);
    if (std::string(c.type) == "1") {
      SetRates(r, "125.00", "110.00", "95.00");
    } else if (std::string(c.type) == "3") {
      r.set_markup_percent("15.00");
      r.set_markup_prc_code("M01");
      r.set_markup_credit_gl_number("4500-01");
      r.set_markup_tax_flags(std::string(18, 'N'));
    } else {
      r.set_single_value("0000000");
    }
    file.Insert();
    ++i;
  }
}

// A PBRATES record: rate type, client, job, employee, category, markup and
// the three rates.
struct ClientRate {
  const char* type;
  std::string client;
  const char* job;
  const char* employee;
  const char* category;
  const char* markup;
  const char* rate1;
  const char* rate2;
  const char* rate3;
};

void InsertClientRate(DemoFile& file, const ClientRate& rate) {
  ClientRateRecord r(file.Blank());
  r.set_rate_type(rate.type);
  r.set_client_code(rate.client);
  r.set_job_number(rate.job);
  r.set_employee_code(rate.employee);
  r.set_category_number(rate.category);
  r.set_markup_percent(rate.markup);
  SetRates(r, rate.rate1, rate.rate2, rate.rate3);
  file.Insert();
}

void WriteClientRates(frame::Frame& f) {
  DemoFile file(f, "PBRATES", ClientRateRecord::kLength);
  const ClientRate rates[] = {
      {"1", "ACME", "", "001", "", "", "99.00", "89.00", "79.00"},
      {"1", "CITY", "", "005", "", "", "99.00", "89.00", "79.00"},
      {"2", "ACME", "0001", "004", "", "", "99.00", "89.00", "79.00"},
      {"3", "BAKR", "", "", "300", "12.50", "99.00", "89.00", "79.00"},
      {"3", "CITY", "", "", "100", "", "99.00", "89.00", "79.00"},
      {"4", "KIDS", "0001", "", "310", "20.00", "99.00", "89.00", "79.00"},
  };
  for (const ClientRate& rate : rates) InsertClientRate(file, rate);
}

// An ARCLFIN record: client, compounded, rate, days, minimum charge and
// minimum balance.
struct FinanceTerms {
  std::string client;
  const char* compounded;
  const char* rate;
  const char* days;
  const char* minimum;
  const char* balance;
};

void InsertFinanceTerms(DemoFile& file, const FinanceTerms& t) {
  FinanceTermsRecord r(file.Blank());
  r.set_client_code(t.client);
  r.set_compounded(t.compounded);
  r.set_rate(t.rate);
  r.set_days(t.days);
  r.set_minimum_charge(t.minimum);
  r.set_minimum_balance(t.balance);
  file.Insert();
}

void WriteFinanceTerms(frame::Frame& f) {
  DemoFile file(f, "ARCLFIN", FinanceTermsRecord::kLength);
  const FinanceTerms terms[] = {
      {"ACME", "N", "1.50", "30", "5.00", "100.00"},
      {"CITY", "Y", "1.25", "45", "10.00", "500.00"},
      {"METR", "N", "2.00", "30", "2.50", "50.00"},
  };
  for (const FinanceTerms& t : terms) InsertFinanceTerms(file, t);
}

// The generated clients of the client lists: client n (0 to 94) is a place
// and a trade, its code the place's first letter and 100 + n.
constexpr int kListClientCount = 95;
constexpr std::array<const char*, 10> kListPlaces = {"NORTHWIND", "SILVER",  "BLUE RIVER", "GRANITE", "MAPLE",
                                                     "HARBOR",    "SUNRISE", "IRONWOOD",   "PRAIRIE", "COASTAL"};
constexpr std::array<const char*, 10> kListTrades = {"FOODS",    "OUTFITTERS", "PHARMACY", "BUILDERS", "DAIRY",
                                                     "LOGISTICS", "FURNITURE",  "CLINIC",   "BREWING",  "ELECTRIC"};
std::string ListClientName(int n) { return std::string(kListPlaces[n % 10]) + " " + kListTrades[(n / 10 + n) % 10]; }
std::string ListClientCode(int n) { return std::string(1, kListPlaces[n % 10][0]) + Pad(100 + n, 3); }

// The special rates and finance terms of the clients of WriteListClients.
void WriteListClientTerms(frame::Frame& f) {
  DemoFile rates(f, "PBRATES", ClientRateRecord::kLength);
  const ClientRate kRateCard[] = {
      {"1", "RATE", "", "001", "", "", "120.00", " 80.00", " 60.00"},
      {"1", "RATE", "", "007", "", "", " 95.00", " 80.00", " 60.00"},
      {"2", "RATE", "0001", "005", "", "", "140.00", " 80.00", " 60.00"},
      {"3", "RATE", "", "", "100", "  9.50", "", "", ""},
      {"3", "RATE", "", "", "200", "", " 88.00", " 80.00", " 60.00"},
      {"3", "RATE", "", "", "999", "", " 70.00", " 80.00", " 60.00"},
      {"4", "RATE", "0002", "", "300", " 12.00", "", "", ""},
      {"4", "RATE", "0002", "", "110", "", "101.00", " 80.00", " 60.00"},
  };
  for (const ClientRate& rate : kRateCard) InsertClientRate(rates, rate);
  for (int n = 0; n < kListClientCount; ++n) {
    const std::string employee = Pad(1 + n % 12, 3);
    if (n % 7 == 3) InsertClientRate(rates, {"1", ListClientCode(n), "", employee.c_str(), "", "", "110.00", " 90.00", " 75.00"});
    if (n % 11 == 5) InsertClientRate(rates, {"3", ListClientCode(n), "", "", kCategories[n % 8].number, " 10.00", "", "", ""});
  }
  DemoFile terms(f, "ARCLFIN", FinanceTermsRecord::kLength);
  InsertFinanceTerms(terms, {"RATE", "Y", " 1.75", " 30", " 7.50", " 250.00"});
  for (int n = 0; n < kListClientCount; n += 5) {
    InsertFinanceTerms(terms, {ListClientCode(n), n % 10 == 0 ? "N" : "Y", " 1.50", " 45", " 5.00", "1000.00"});
  }
}

// The agency's wider client base, for the client lists and labels: 100 more
// clients, so that the short list runs over three pages and the complete
// list over many, with a client for every branch of the complete list's
// block. Their amounts are right-justified, as the modules that own these
// files write them. The clients of the table:
//   RATE  a special rate of every kind (employee, employee on a job,
//         category markup and rates, the same on a job, a category that is
//         not on file), finance charges compounded, a text line
//   TAXF  THE TAX FREE SHOP: no tax, no second address line, no terms, no
//         attention, executive 000 (not assigned), a blank billing method
//   ZERO  A ZERO BALANCE CO: terms phrase of characters 0, executive 777
//         (not on file), billing method and time detail level unknown
//   ONLY  a city line and an attention only (a label of three lines)
//   NOAD  no address at all: no label
// The others follow patterns over the billing methods, the detail levels,
// the invoice options, the executives and the tax flags; every fifth has
// finance-charge terms, every seventh an employee rate, every eleventh a
// category markup.
void WriteListClients(frame::Frame& f) {
  struct ListClient {
    const char* code;
    const char* name;
    const char* street;
    const char* street2;
    const char* city_line;
    const char* attention;
    const char* title;
    const char* executive;
    const char* method;
    const char* time_level;
    const char* terms;
    const char* taxes;
  };
  static const ListClient kNamed[] = {
      {"RATE", "RATE CARD MEDIA GROUP", "40 TARIFF ROAD", "FLOOR 3", "TOPEKA            KS66603",
       "GWEN PRICE", "CONTROLLER", "011", "D", "3", "2% 10 NET 30", "YYNNNNNNNNNNNNNNNY"},
      {"TAXF", "THE TAX FREE SHOP", "1 DUTY FREE LANE", "", "PORTLAND          ME04101", "", "", "000", " ",
       "B", "", "NNNNNNNNNNNNNNNNNN"},
      {"ZERO", "A ZERO BALANCE CO", "0 NIL STREET", "", "OMAHA             NE68102", "ZOE NULL", "",
       "777", "X", "Z", "", "NNNNYNNNNNNNNNNNNN"},
      {"ONLY", "ONLY A CITY LINE INC", "", "", "BOISE             ID83702", "OWEN LONE", "", "003", "2", "C",
       "NET 15", "NNNYNNNNNNNNNNNNNN"},
      {"NOAD", "NO ADDRESS ON FILE LTD", "", "", "", "NORA VOID", "", "004", "1", "D", "NET 30",
       "NNNNNNNNNNNNNNNNNN"},
  };
  static constexpr std::array<const char*, 8> kCities = {
      "AKRON             OH44308", "BANGOR            ME04401", "CANTON            OH44702",
      "DAYTON            OH45402", "ERIE              PA16501", "FARGO             ND58102",
      "GARY              IN46402", "HELENA            MT59601"};
  static constexpr std::array<const char*, 10> kContactFirst = {"ANN", "BOB", "CARL", "DORA", "ED",
                                                               "FAY", "GUS", "HAL",  "IDA",  "JON"};
  static constexpr std::array<const char*, 7> kContactLast = {"ABBOTT", "BARNES", "CROSS", "DUNN",
                                                              "ELLIS",  "FOSTER", "GRAY"};
  static constexpr const char* kMethods = "BCD123F";
  static constexpr const char* kTimeLevels = "0123456ABCDEFGHIJKL";
  static constexpr const char* kOtherLevels = "12345ABCDE";
  static constexpr std::array<const char*, 4> kTerms = {"NET 30 DAYS", "NET 10 DAYS", "DUE ON RECEIPT", ""};

  DemoFile clients(f, "CLIENT", ClientRecord::kLength);
  const auto common = [](const ClientRecord& r, int i) {
    r.set_purchase_markup_percent(i % 3 == 0 ? " 17.65" : " 15.00");
    r.set_next_job_number("0001");
    r.set_show_no_charge_time(i % 2 == 0 ? "Y" : "N");
    r.set_markup_shown(i % 4 == 0 ? "C" : " ");
    r.set_combine_jobs(i % 3 == 1 ? "Y" : "N");
    r.set_purchase_detail_level(std::string(1, kOtherLevels[i % 10]));
    r.set_expense_detail_level(std::string(1, kOtherLevels[(i + 4) % 10]));
    r.set_markup_method(i % 2 == 0 ? "F" : "B");
  };
  int i = 0;
  for (const ListClient& c : kNamed) {
    ClientRecord r(clients.Blank());
    r.set_client_code(c.code);
    r.set_client_name(c.name);
    r.set_address_line1(c.street);
    r.set_address_line2(c.street2);
    r.set_city_line(c.city_line);
    r.set_attention(c.attention);
    r.set_attention_title(c.title);
    r.set_account_executive(c.executive);
    r.set_time_billing_method(c.method);
    r.set_time_detail_level(c.time_level);
    common(r, i++);
    r.set_terms_phrase(std::string(c.code) == "ZERO" ? std::string(25, '\0') : std::string(c.terms));
    r.set_tax_flags(c.taxes);
    if (std::string(c.code) == "RATE") {
      r.set_free_text_line("RATES REVIEWED EVERY JANUARY");
      r.set_invoice_format_name("SAMPLE");
    }
    clients.Insert();
  }
  for (int n = 0; n < kListClientCount; ++n, ++i) {
    ClientRecord r(clients.Blank());
    r.set_client_code(ListClientCode(n));
    r.set_client_name(ListClientName(n));
    r.set_address_line1(Pad(10 + 7 * n, 3) + " " + kListTrades[n % 10] + " AVENUE");
    r.set_address_line2(n % 4 == 0 ? "SUITE " + Pad(200 + n, 3) : "");
    r.set_city_line(kCities[n % kCities.size()]);
    r.set_attention(std::string(kContactFirst[n % kContactFirst.size()]) + " " +
                    kContactLast[n % kContactLast.size()]);
    r.set_attention_title(n % 3 == 0 ? "OWNER" : "");
    r.set_account_executive(Pad(1 + (n * 3) % 140, 3));
    const char method = kMethods[n % 7];
    r.set_time_billing_method(std::string(1, method));
    r.set_flat_hourly_rate(method == 'F' ? "105.00" : "");
    r.set_time_detail_level(std::string(1, kTimeLevels[n % 19]));
    common(r, i);
    r.set_terms_phrase(kTerms[n % kTerms.size()]);
    r.set_free_text_line(n % 6 == 0 ? "CALL BEFORE DELIVERY" : "");
    std::string taxes = OneTaxFlag(n);
    if (n % 5 == 0) taxes[(n + 7) % 18] = 'Y';
    r.set_tax_flags(taxes);
    clients.Insert();
  }
  WriteListClientTerms(f);
}

void WriteApprovedJobs(frame::Frame& f) {
  DemoFile file(f, "PBOKJOBS", ApprovedJobRecord::kLength);
  for (const Job& j : kJobs) {
    if (!j.approved) continue;
    BlankForJob<ApprovedJobRecord>(file, j.client, j.number);
    file.Insert();
  }
}

// The job list's and the billing category list's own examples, so that every
// branch of both lists shows: jobs opened from 1997 to 2003 (across the
// century), of every status and of codes that only older data holds, one of
// them with invoice text whose first line is blank; an approved job that
// is no longer in JOB; billing categories of a type no layout knows and with
// markup taxes. Their job numbers (0090 and up) are above every client's next
// number, so a new job in JOBEDIT never meets one.
void WriteJobListExamples(frame::Frame& f) {
  struct ListJob {
    const char* client;
    int number;
    const char* status;
    const char* executive;
    const char* opened;     // MMDDYY
    const char* completed;  // MMDDYY or ""
    const char* charge;     // how time is charged
    const char* codes;      // keep cancelled, keep non-billing, default time status
    const char* title;
  };
  static constexpr ListJob kListJobs[] = {
      {"HOME", 90, "C", "007", "031597", "093097", "D", "BFB", "RATE CARD 1997"},
      {"BAKR", 90, "F", "002", "113098", "011599", "F", "FBN", "BAKERY TOUR FILM"},
      {"CITY", 90, "B", "005", "123199", "", "2", "BBB", "MILLENNIUM SAVINGS DRIVE"},
      {"METR", 90, "H", "002", "010300", "", "C", "FFB", "NEW LINE OPENING 2000"},
      {"NORT", 90, "X", "006", "070101", "", " ", "XX ", "CONVERTED FROM THE OLD SYSTEM"},
      {"QUIL", 90, "I", "003", "020203", "", "3", "BFB", "SCHOOL SUPPLY CATALOG 2003"},
  };
  {
    DemoFile jobs(f, "JOB", JobRecord::kLength);
    DemoFile shared(f, "XQJOB", SharedJobRecord::kLength);
    for (const ListJob& lj : kListJobs) {
      const auto r = BlankForJob<JobRecord>(jobs, lj.client, lj.number);
      const std::string opened = lj.opened, completed = lj.completed, codes = lj.codes;
      r.set_account_executive(lj.executive);
      r.set_ar_description(std::string(lj.title).substr(0, 30) + " SERVICES");
      r.set_title_line1(lj.title);
      r.set_invoice_to_client(lj.client);
      r.set_job_status(lj.status);
      r.set_opened_month(opened.substr(0, 2));
      r.set_opened_day(opened.substr(2, 2));
      r.set_opened_year(opened.substr(4, 2));
      if (!completed.empty()) {
        r.set_completed_month(completed.substr(0, 2));
        r.set_completed_day(completed.substr(2, 2));
        r.set_completed_year(completed.substr(4, 2));
      }
      r.set_time_charge_code(lj.charge);
      r.set_fixed_hourly_rate(std::string(lj.charge) == "F" ? "82.50" : "");
      r.set_markup_method("F");
      r.set_fixed_markup_percent("15.00");
      r.set_retainer("N");
      r.set_job_to_date_on_invoice("Y");
      r.set_status_message(std::string(lj.status) == "F" ? "F" : "N");
      r.set_keep_cancelled_until(codes.substr(0, 1));
      r.set_keep_non_billing_until(codes.substr(1, 1));
      r.set_default_time_status(codes.substr(2, 1));
      r.set_text_print_code("A");
      r.set_tax_flags("YNYNNNNNNNNNNNNNNN");
      SetChanged(r, "12", "15", "26", "14", "00");
      jobs.Insert();
      InsertSharedJob(shared, lj.client, lj.number, lj.title, "12", "15", "26");
    }
  }
  {
    DemoFile texts(f, "JOBTEXT", JobTextRecord::kLength);
    const auto r = BlankForJob<JobTextRecord>(texts, "CITY", 90);
    r.set_line(2, "SAVINGS DRIVE MATERIALS: POSTERS, LEAFLETS AND RADIO.");
    r.set_line(3, "BILLED IN TWO PARTS AS AGREED.");
    texts.Insert();
  }
  {
    DemoFile approved(f, "PBOKJOBS", ApprovedJobRecord::kLength);
    for (const char* client : {"BAKR", "CITY", "PARK"}) {  // PARK-0090 is not in JOB
      BlankForJob<ApprovedJobRecord>(approved, client, 90);
      approved.Insert();
    }
  }
  DemoFile categories(f, "BILLCAT", BillingCategoryRecord::kLength);
  {
    BillingCategoryRecord r(categories.Blank());
    r.set_category_number("905");
    r.set_description("BROADCAST PRODUCTION");
    r.set_traffic_department("MED");
    r.set_prc_code("090");
    r.set_credit_gl_number("4090-00");
    r.set_accrual_percent("12");
    r.set_accrual_gl_number("2190-00");
    r.set_tax_flags("NNNNYNNNYNNNNNNNNN");
    r.set_category_type("3");
    r.set_markup_percent("12.50");
    r.set_markup_prc_code("M09");
    r.set_markup_credit_gl_number("4590-00");
    r.set_markup_accrual_percent("5");
    r.set_markup_accrual_gl_number("2590-00");
    r.set_markup_tax_flags("NNNNYNNNNNNNNNNNNN");
    categories.Insert();
  }
  {
    BillingCategoryRecord r(categories.Blank());
    r.set_category_number("915");
    r.set_description("CONVERTED CATEGORY");
    r.set_traffic_department("ACC");
    r.set_prc_code("091");
    r.set_credit_gl_number("4091-00");
    r.set_tax_flags("YNNNNNNNNNNNNNNNNN");
    r.set_category_type("7");  // no layout knows the type: rates are shown
    SetRates(r, "60.00", "55.00", "50.00");
    categories.Insert();
  }
}

// Code strings: groups of three characters, each a byte value.
std::string Codes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += Pad(b, 3);
  return out;
}

// The printers of the demo: two PCL lasers and two dot-matrix printers.
// Code string A ends a page (form feed), B sets the printer up for the
// 80-column forms (and ends every report), C for the 132-column form.
struct DemoPrinter {
  const char* name;
  std::initializer_list<int> form_feed, report_end, page_start;
};

void WritePrinters(frame::Frame& f) {
  // PCL: ESC E resets; ESC &l1O turns the page to landscape and ESC (s16.66H
  // sets the compressed pitch. Dot matrix: ESC @ resets, DC2 ends and SI
  // starts condensed print.
  const DemoPrinter printers[] = {
      {"LASER", {12}, {27, 69}, {27, 69, 27, 38, 108, 49, 79, 27, 40, 115, 49, 54, 46, 54, 54, 72}},
      {"WIDE", {12}, {27, 64, 18}, {27, 64, 15}},
      {"FRONTDESK", {12}, {27, 69}, {27, 69, 27, 38, 108, 49, 79, 27, 40, 115, 49, 54, 46, 54, 54, 72}},
      {"STUDIO", {12}, {27, 64, 18}, {27, 64, 15}},
  };
  DemoFile file(f, "XQPRNTRS", PrinterRecord::kLength);
  for (const DemoPrinter& p : printers) {
    PrinterRecord r(file.Blank());
    r.set_printer_name(p.name);
    r.set_code_string_a(Codes(p.form_feed));
    r.set_code_string_b(Codes(p.report_end));
    r.set_code_string_c(Codes(p.page_start));
    file.Insert();
  }
}

void WriteModuleHistory(frame::Frame& f) {
  DemoFile history(f, "THMASTER", TimeHistoryRecord::kLength);
  DemoFile profit(f, "PRMAST", ProfitRecord::kLength);
  for (const GoneJob& g : kGoneJobs) {
    if (g.module == 1) {
      for (int k = 1; k <= 2; ++k) {
        const auto r = BlankForJob<TimeHistoryRecord>(history, g.client, g.number);
        r.set_kept_9("001");
        r.set_kept_12(Pad(k, 3));
        r.set_kept_15("B");
        r.set_kept_16("20240615");
        history.Insert();
      }
    } else if (g.module == 2) {
      const auto r = BlankForJob<ProfitRecord>(profit, g.client, g.number);
      r.set_kept_9("06");
      r.set_kept_11("24");
      r.set_kept_13("100");
      profit.Insert();
    }
  }
}

// FILECOPY's copy list as a calling program writes it: source, destination
// and record length, one file a line.
constexpr const char* kCopyListText =
    "\"CLIENT.DAT\",\"CLIENT.BAK\",302\r\n"
    "\"CLIENT.IDX\",\"CLIENTX.BAK\",256\r\n"
    "\"EMPLOYEE.DAT\",\"EMPLOYEE.BAK\",88\r\n";

void WriteFileUtilityDemo(frame::Frame& f, const std::string& dir) {
  DemoFile file(f, "XQJOB", SharedJobRecord::kLength);
  for (int n = 1; n <= kDemoOldJobs; ++n) InsertSharedJob(file, "OLDC", n, "FINISHED WORK", "01", "15", "19");
  platform::ReplaceFileAtomically(dir + "/" + kDemoCopyList, kCopyListText);
}

}  // namespace

std::string WriteDemoCompany(const std::string& dir) {
  if (std::string error = suite::MakeDataDirectory(dir); !error.empty()) return error;
  try {
    platform::DataManager dm(platform::DataManager::Options{dir});
    frame::Frame f;
    f.dm = &dm;
    f.chain.DataPath = dir;
    WriteEmployees(f);
    WriteClients(f);
    WriteJobs(f);
    WriteJobTexts(f);
    WriteSharedJobs(f);
    WriteEstimates(f);
    WriteProductionBilling(f);
    WriteControlRecords(f);
    WriteJobTickets(f);
    WriteTaxes(f);
    WriteDepartments(f);
    WriteListStaff(f);
    WriteOffices(f);
    WriteBillingCategories(f);
    WriteClientRates(f);
    WriteFinanceTerms(f);
    WriteListClients(f);
    WriteApprovedJobs(f);
    WriteJobListExamples(f);
    WritePrinters(f);
    WriteModuleHistory(f);
    WriteFileUtilityDemo(f, dir);
    f.dm = nullptr;
  } catch (const platform::ProgramError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace tools
