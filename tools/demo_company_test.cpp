/*
 * Checks the demo data directly, by writing it to temporary directories and reading it through the
 * access routines, and then by running jobedit, depedit and empedit headless on a copy of it. The
 * headless tests keep one copy as first written and give the programs a duplicate, so a check can
 * compare before with after. The largest test is driven by the README: it reads the table of
 * things to try, pairs its rows with cases by their first column, types the keys and checks
 * screens and files. Run resets nothing, so runs without FreshData between them see each other's
 * changes.
 */
#include "tools/demo_company.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "frame/data_access.h"
#include "frame/frame.h"
#include "frame/records/client_record.h"
#include "frame/records/employee_record.h"
#include "frame/records/estimate_record.h"
#include "frame/records/job_record.h"
#include "maintenance/jobedit/jobedit_files.h"
#include "platform/text/text.h"
#include "suite/default_dictionary.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"
#include "testing/data_files.h"
#include "testing/headless_run.h"
#include "tools/suite_settings.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// Keys are paths relative to `dir`, so trees in two different places compare equal when names and
// bytes agree. The map sorts them, so the order in which the directory is walked does not matter.
std::map<std::string, std::string> ReadTree(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    files[fs::relative(entry.path(), dir).string()] = suite_testing::ReadFile(entry.path().string());
  }
  return files;
}

class DemoCompanyTest : public ::testing::Test {
 protected:
  suite_testing::TempDir dir_;
  // Members are initialised in the order they are declared, so dir_ must stay above this one.
  const fs::path base_{dir_.path()};
};

TEST_F(DemoCompanyTest, TwoRunsGiveTheSameBytes) {
  ASSERT_EQ(WriteDemoCompany((base_ / "one").string()), "");
  ASSERT_EQ(WriteDemoCompany((base_ / "two").string()), "");
  const auto one = ReadTree(base_ / "one");
  const auto two = ReadTree(base_ / "two");
  // Compares the sets of file names as well as the contents: a file present in one tree only fails
  // here too.
  EXPECT_EQ(one, two);
  // Two empty trees would also be equal. This loop makes sure that a data file and an index were
  // written for each dictionary entry, even one that might hold no records.
  for (const auto& d : suite::DefaultDictionary()) {
    EXPECT_TRUE(one.count(d.name + ".DAT")) << d.name;
    EXPECT_TRUE(one.count(d.name + ".IDX")) << d.name;
  }
}

// The first write creates the very condition the second must refuse. Any non-empty text counts as
// a refusal; the wording is not checked.
TEST_F(DemoCompanyTest, RefusesADirectoryWithData) {
  const std::string dir = (base_ / "one").string();
  ASSERT_EQ(WriteDemoCompany(dir), "");
  EXPECT_NE(WriteDemoCompany(dir), "");
}

// The records read back through the access routines in key order.
TEST_F(DemoCompanyTest, ClientsAndJobsReadBackInKeyOrder) {
  const std::string dir = (base_ / "one").string();
  ASSERT_EQ(WriteDemoCompany(dir), "");
  platform::DataManager dm(platform::DataManager::Options{dir});
  frame::Frame f;
  // The frame keeps a bare pointer, so `dm` has to outlive the calls made through `f`.
  f.dm = &dm;
  f.chain.DataPath = dir;
  maintenance::jobedit::JobFiles files;
  // Opens a file, walks it along one key and closes it, all through the same routine: f.data.op
  // tells the routine what to do and has to be set before each call. Returns the number of records
  // read. With `keys` given it also collects the first `key_width` characters of each record; null
  // means count only.
  auto count = [&](int (*routine)(frame::Frame&, frame::DataFile&), frame::DataFile& file,
                   int key_number, std::vector<std::string>* keys, int key_width) {
    f.data.op = platform::kOpOpen;
    EXPECT_EQ(routine(f, file), 0);
    int n = 0;
    f.data.key_number = key_number;
    f.data.op = platform::kOpFirst;
    // Any non-zero result ends the walk, the end of the file and an error alike. The limit of 1000
    // stops a walk that would never end, so a file counted here must hold fewer records than that
    // for its count to be exact.
    while (routine(f, file) == 0 && n < 1000) {
      ++n;
      if (keys) keys->push_back(file.record.substr(0, key_width));
      f.data.op = platform::kOpNext;
    }
    f.data.op = platform::kOpClose;
    routine(f, file);
    return n;
  };
  std::vector<std::string> client_keys;
  // Clients, employees and jobs have lower bounds, so the demo can gain more of them without a
  // change here. The tax count below is exact.
  EXPECT_GE(count(maintenance::jobedit::OpenClientFile, files.client, 0, &client_keys, 4), 15);
  EXPECT_TRUE(std::is_sorted(client_keys.begin(), client_keys.end()));
  EXPECT_GE(count(maintenance::jobedit::OpenEmployeeFile, files.employee, 0, nullptr, 0), 10);
  EXPECT_EQ(count(maintenance::jobedit::OpenTaxFile, files.tax, 0, nullptr, 0), 18);
  std::vector<std::string> job_keys;
  const int jobs = count(maintenance::jobedit::OpenJobFile, files.job, 0, &job_keys, 8);
  EXPECT_GE(jobs, 20);
  EXPECT_TRUE(std::is_sorted(job_keys.begin(), job_keys.end()));
  // As many shared-job records as there are jobs, plus 3 and the kDemoOldJobs whose jobs are gone:
  // with 25 jobs, 328. A job added to the demo needs its shared record too, or the sum no longer
  // holds.
  EXPECT_EQ(count(maintenance::jobedit::OpenSharedJobFile, files.shared_job, 0, nullptr, 0), jobs + 3 + kDemoOldJobs);
  // The second key of JOB: account executive order, jobs of one executive in job order.
  std::vector<std::string> by_executive;
  // The walk by the second key must meet the same number of jobs as the first. Eleven characters
  // take in the job key (8) and the executive (3) that follows it in the record.
  EXPECT_EQ(count(maintenance::jobedit::OpenJobFile, files.job, 1, &by_executive, 11), jobs);
  // Moves the executive to the front so that a plain string sort checks both parts of the order:
  // INDY0001000 becomes 000INDY0001.
  for (auto& k : by_executive) k = k.substr(8, 3) + k.substr(0, 8);
  EXPECT_TRUE(std::is_sorted(by_executive.begin(), by_executive.end()));
  // The lowest code comes first. It belongs to a job whose executive is not on file, which the
  // README table uses as well.
  EXPECT_EQ(by_executive.front().substr(0, 3), "000");
}

// The programs run headless over the demo company, as the menu starts them
// with tools/demo.cfg, job tickets and estimates installed, on a day of the
// billing period. Each run may start from fresh demo data.
class DemoProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    SuiteSettings settings = LoadSettings(suite_testing::SourceDir() + "/tools/demo.cfg");
    // The same day as the clock set in Run. The closing case expects it as the completion date,
    // 122826, so the three have to change together.
    chain_ = BuildChainArea(settings, "12-28-26");
    chain_.StartMode = "1";
    chain_.HomeProgram = "";
    chain_.NextProgram = "";
    // Positions in SuiteConfig are counted from 1, hence the subtraction: position 161 is index
    // 160.
    chain_.SuiteConfig[161 - 1] = '1';
    chain_.SuiteConfig[165 - 1] = '1';
    // Written once for each test; later resets copy this directory instead of writing the demo
    // again.
    ASSERT_EQ(WriteDemoCompany(pristine_ / "data"), "");
    FreshData();
  }
  // The demo data as written, in a directory of its own.
  void FreshData() {
    // The new directory is made before the old one is let go, so its path differs and DataPath has
    // to be set again below. Without that the next run would still be pointed at the old place.
    data_ = std::make_unique<suite_testing::TempDir>();
    fs::copy(pristine_ / "data", data_dir(), fs::copy_options::recursive);
    chain_.DataPath = data_dir();
  }
  // Valid only after FreshData has run, since data_ is null until then. SetUp sees to that.
  std::string data_dir() const { return *data_ / "data"; }
  // Types `keys` into `program` on the current working data and returns what it showed. Changes to
  // the files stay for the next Run or Find. The clock is fixed so that dates the program stamps
  // can be checked as constants.
  suite_testing::RunOutcome Run(const std::string& keys, const std::string& program = "jobedit") {
    suite_testing::HeadlessOptions options;
    options.clock = "2026-12-28 09:00:00";
    auto out = suite_testing::RunHeadless(program, work_.path(), chain_, keys, options);
    // For working out a key script: with DEMO_SHOW_SCREENS set in the environment, the kept
    // screens go to stderr, each line behind a bar that makes leading blanks visible.
    if (std::getenv("DEMO_SHOW_SCREENS"))
      for (const auto& screen : out.screens)
        for (const auto& line : screen.text) std::fprintf(stderr, "|%s\n", line.c_str());
    return out;
  }
  // The record of file `name` whose key begins with `key`; "" when none.
  // From the data of this run, or as the demo wrote it (`as_written`).
  std::string Find(const std::string& name, const std::string& key, bool as_written = false) {
    // Reads the file from the start and compares only the first key.size() characters. A job key
    // therefore finds the first of several records of that job, and "" means that none is left,
    // which the delete and closing cases rely on.
    for (const std::string& r : suite_testing::ReadRecords(as_written ? pristine_ / "data" : data_dir(), name))
      if (r.compare(0, key.size(), key) == 0) return r;
    return "";
  }

  // Runs are pointed at data_, not here, so this copy still tells what a record held before a
  // program changed it.
  suite_testing::TempDir pristine_;
  std::unique_ptr<suite_testing::TempDir> data_;
  suite_testing::TempDir work_;
  frame::ChainArea chain_;
};

// Keys: find a job, change it up to its status field.
std::string FindJob(const std::string& client, const std::string& job) {
  return "<F4>" + client + "<Enter>" + job + "<F9>";
}
// Typed right after FindJob: F2 starts the change and six Enters pass the fields ahead of the
// status. If a field is added ahead of it on the screen, this needs one more Enter.
const char* kToStatus = "<F2><Enter><Enter><Enter><Enter><Enter><Enter>";
// Two messages may follow each other: the screen is kept under each.
const char* kLeave = "<Dump><Esc><Dump><Esc><Esc><Esc><Esc>";

// Takes the record itself, not its key. A job that was not found arrives as "" and gives "", so a
// comparison with a status fails plainly instead of reading fields of an empty record.
std::string StatusOf(const std::string& job) {
  std::string r = job;
  return r.empty() ? "" : frame::records::JobRecord(r).job_status();
}

constexpr const char* kCannotClose = "Cannot close job since there are charges yet to bill.";
// The two blanks after the full stop belong to the text looked for on the screens.
constexpr const char* kFutureRetainer = "This job has a future retainer.  Cannot close.";

// A row of the README's table of things to try: to see, open, and do.
struct ReadmeRow {
  std::string to_see, open, and_do;
};

// The rows of the first table of the README's "Trying the demo" section.
std::vector<ReadmeRow> ReadmeDemoRows() {
  std::istringstream in(suite_testing::ReadFile(suite_testing::SourceDir() + "/README.md"));
  std::vector<ReadmeRow> rows;
  std::string line;
  bool in_section = false, in_table = false;
  int table_line = 0;
  while (std::getline(in, line)) {
    // Any second-level heading sets the flag anew, so the next one ends the section. A "### "
    // heading does not match, because its third character is not a blank.
    if (line.rfind("## ", 0) == 0) in_section = line == "## Trying the demo";
    if (!in_section) continue;
    if (line.rfind("|", 0) != 0) {
      // The first line after the table that does not start with a bar ends the reading, so a later
      // table in the section is left out. Before the table such lines are just passed over.
      if (in_table) break;
      continue;
    }
    in_table = true;
    if (++table_line <= 2) continue;  // the heading and its rule
    std::vector<std::string> cells;
    // Starts behind the leading bar; each cell runs to the next one. "| a | b | c |" gives a, b
    // and c. A bar inside a cell would split it.
    std::size_t at = 1;
    for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
      cells.push_back(platform::text::Trim(line.substr(at, bar - at)));
    // A row with another number of cells is dropped here. It still comes to light in the test, as
    // a case that has no README row.
    if (cells.size() == 3) rows.push_back({cells[0], cells[1], cells[2]});
  }
  return rows;
}

// The texts a cell quotes ("..."), which the screens must show.
std::vector<std::string> QuotedTexts(const std::string& cell) {
  std::vector<std::string> texts;
  // Pairs the quotes from left to right: press "A" then "B" gives A and B. A last quote without a
  // partner is ignored, and a cell with no quotes gives an empty list.
  for (std::size_t open = cell.find('"'); open != std::string::npos;) {
    const std::size_t close = cell.find('"', open + 1);
    if (close == std::string::npos) break;
    texts.push_back(cell.substr(open + 1, close - open - 1));
    open = cell.find('"', close + 1);
  }
  return texts;
}

// How one README row is tried: the keys typed in JOBEDIT, the texts of the
// row this case stands for (so that a row that comes to say something else
// fails until it is tried again), and what the screens and files must show.
struct RowCase {
  // Must equal the README cell character for character, apart from blanks at its ends, since the
  // case is found by it.
  std::string to_see;               // the row's first column, as it stands
  std::vector<std::string> claims;  // texts the row holds
  // Each <Dump> keeps a screen; the check reads them by number from 0, in the order of the dumps.
  // Adding one in the middle shifts those after it.
  std::string keys;
  // Called after the run, while the changed files are still in place. It may start further runs
  // itself.
  std::function<void(const suite_testing::RunOutcome&)> check;
};

// The text has to lie within one screen line; one that is broken over two lines is not found.
bool AnyLineHas(const platform::DumpedScreen& screen, const std::string& text) {
  for (const std::string& line : screen.text)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Every row of the README's table, tried on fresh demo data as the row says:
// the texts the row quotes in its last column are shown, and the files hold
// what the row says.
TEST_F(DemoProgramRun, EveryRowOfTheReadmeTable) {
  using Out = suite_testing::RunOutcome;
  using frame::records::ClientRecord;
  using frame::records::EstimateRecord;
  using frame::records::GetField;
  using frame::records::JobRecord;
  std::map<std::string, std::string> jobs_before;  // the demo's jobs, by key
  const auto job_of = [&](const std::string& key) { return Find("JOB", key); };
  // Reads the client file at the time of the call, so a check sees the number as the run left it.
  // A missing client gives "".
  const auto next_of = [&](const std::string& client) {
    std::string c = Find("CLIENT", client);
    return c.empty() ? std::string() : ClientRecord(c).next_job_number();
  };
  // Closing refused: the messages, and the job as it was.
  const auto refused_close = [&](const std::string& to_see, const std::string& client, const std::string& job,
                                 bool charges, bool future) {
    const std::string key = client + job;
    // The check runs long after this call has returned, so it holds its own copies of the strings.
    // It refers to jobs_before instead of copying it, because the map is still empty now and is
    // filled anew before each row.
    return RowCase{to_see, {client + "-" + job}, FindJob(client, job) + kToStatus + "C<Enter>" + kLeave,
                   [=, &jobs_before, this](const Out& out) {
                     // Compares with the expected flag both ways, so a message that should not
                     // come fails the case just as a missing one does.
                     EXPECT_EQ(out.Shown(kCannotClose), charges);
                     EXPECT_EQ(out.Shown(kFutureRetainer), future);
                     // The whole record is compared, so a refused close may not even renew the
                     // change stamp.
                     EXPECT_EQ(Find("JOB", key), jobs_before.at(key));
                   }};
  };
  // Shared by two cases, one that looks at the job and one that looks at its tickets and estimate.
  // Each runs it on fresh data.
  const std::string close_glob = FindJob("GLOB", "0002") + kToStatus + "C<Enter><F9><Esc><Esc>";
  const std::string new_acme = "<F1>ACME<Enter><Enter><Enter>STORE FLYER<Enter>";

  const std::vector<RowCase> cases = {
      refused_close("charges yet to bill refuse closing: time (type 1, status B)", "ACME", "0001", true, false),
      refused_close("... a production charge (type 2, status A)", "BAKR", "0001", true, false),
      refused_close("... a held purchase (type 3, status H)", "CITY", "0001", true, false),
      refused_close("... a billed time quote whose amounts differ", "DELT", "0001", true, false),
      refused_close("... a billed production quote whose amounts differ", "NORT", "0001", true, false),
      refused_close("... a purchase quote billed above its booked amounts", "METR", "0001", true, false),
      refused_close("... an expense (type 5) whose amounts differ", "FRSH", "0001", true, false),
      refused_close("... an unbilled retainer of this period", "EAST", "0002", true, false),
      refused_close("a future retainer (billed, 01-06/2027)", "JAVA", "0001", false, true),
      refused_close("both messages, one after the other", "LAKE", "0001", true, true),
      {"a job that closes: everything billed; the completion date becomes today",
       {"GLOB-0002", "status C, then F9"},
       close_glob,
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         EXPECT_FALSE(out.Shown(kCannotClose));
         std::string job = job_of("GLOB0002");
         EXPECT_EQ(StatusOf(job), "C");
         // Month, day and year joined: 12, 28 and 26, the day of the run.
         EXPECT_EQ(JobRecord(job).completed_month() + JobRecord(job).completed_day() +
                       JobRecord(job).completed_year(),
                   "122826");
       }},
      {"closing removes the job's tickets (JTCTL asks it) and gives its estimate the job's terms (markup 15.00 "
       "becomes 17.65)",
       {"GLOB-0002", "markup 15.00 becomes 17.65"},
       close_glob,
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         EXPECT_EQ(Find("JTICK", "GLOB0002"), "");
         EXPECT_EQ(Find("JTMASTER", "GLOB0002"), "");
         EXPECT_FALSE(Find("JTMASTER", "PARK0001").empty());  // other jobs keep theirs
         std::string job = job_of("GLOB0002");
         // Taken from the copy as first written, to show that the estimate began at 15.00 and that
         // this run changed it.
         std::string was = Find("JEMASTER", "GLOB0002", true);
         EXPECT_EQ(platform::text::Trim(EstimateRecord(was).markup_percent()), "15.00");
         std::string estimate = Find("JEMASTER", "GLOB0002");
         const EstimateRecord e(estimate);
         EXPECT_EQ(platform::text::Trim(e.markup_percent()), "17.65");
         // Compared untrimmed with the job's own field, so the estimate must hold the job's figure
         // with the same padding, not just the same amount.
         EXPECT_EQ(e.markup_percent(), JobRecord(job).fixed_markup_percent());
         EXPECT_EQ(e.time_charge_code(), JobRecord(job).time_charge_code());
       }},
      {"an already closed job, with a retainer of 2027, saved again",
       {"ACME-0002"},
       FindJob("ACME", "0002") + "<F2><Enter><Enter><Enter><Enter>RADIO SPOTS, FINAL<F9><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         EXPECT_FALSE(out.Shown(kFutureRetainer));
         std::string job = job_of("ACME0002");
         // The typed title is 18 characters long; what follows it in the field is not compared.
         EXPECT_EQ(JobRecord(job).title_line1().substr(0, 18), "RADIO SPOTS, FINAL");
         EXPECT_EQ(StatusOf(job), "C");
       }},
      {"the final hint, then the open-PO warning",
       {"KIDS-0001", "OCEA-0001 also has an open PO", "status F, then Enter through the dates"},
       FindJob("KIDS", "0001") + kToStatus +
           "F<Enter><Enter><Enter><Enter><Dump><Enter><Enter><Dump><Enter><F9><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         EXPECT_TRUE(out.Shown("If you enter date work completed, EOM will optionally close job."));
         EXPECT_TRUE(out.Shown("Warning.  Open POs exist for job KIDS-0001. Press <Enter>."));
         EXPECT_EQ(StatusOf(job_of("KIDS0001")), "F");
         // A second run on the data the first one left. That works without a reset because it
         // opens another job, and it leaves by Esc.
         const Out ocea = Run(FindJob("OCEA", "0001") + kToStatus + "F<Enter><Enter><Enter><Enter><Enter><Enter><Dump>" +
                              kLeave);
         EXPECT_TRUE(ocea.Shown("Warning.  Open POs exist for job OCEA-0001. Press <Enter>."));
       }},
      {"delete refused",
       {"ACME-0001", "F3, Y"},
       FindJob("ACME", "0001") + "<F3>Y<Enter>" + kLeave,
       [&](const Out&) { EXPECT_EQ(job_of("ACME0001"), jobs_before.at("ACME0001")); }},
      {"delete allowed; the invoice text (and tickets) go with the job",
       {"PARK-0001", "F3, Y"},
       FindJob("PARK", "0001") + "<F3>Y<Enter><Esc><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         EXPECT_EQ(job_of("PARK0001"), "");
         EXPECT_EQ(Find("JOBTEXT", "PARK0001"), "");
         EXPECT_EQ(Find("JTICK", "PARK0001"), "");
         EXPECT_EQ(Find("JTMASTER", "PARK0001"), "");
       }},
      {"a new job takes the client's defaults: number 0004, executive 001, format SAMPLE (suite/IFF/SAMPLE.IFF), "
       "detail levels, markup",
       {"client ACME", "F1, type ACME, Enter"},
       "<F1>ACME<Enter><Dump><Enter><Enter>STORE FLYER<Enter><F9><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         // Guards the reads of screen 0 below. A failed ASSERT returns from this lambda only, so
         // the remaining README rows are still tried.
         ASSERT_FALSE(out.screens.empty());
         EXPECT_NE(out.Row(0, 5).find("0004"), std::string::npos) << out.Row(0, 5);
         EXPECT_NE(out.Row(0, 9).find("001  ALICE MORGAN"), std::string::npos) << out.Row(0, 9);
         std::string job = job_of("ACME0004");
         ASSERT_FALSE(job.empty());
         std::string client = Find("CLIENT", "ACME");
         const JobRecord j(job);
         const ClientRecord c(client);
         EXPECT_EQ(j.invoice_format_name(), "SAMPLE  ");
         EXPECT_EQ(j.account_executive(), "001");
         // Joins three one-field comparisons into one; the expected values come from the client
         // record, so the demo's levels can change without a change here.
         EXPECT_EQ(j.time_detail_level() + j.purchase_detail_level() + j.expense_detail_level(),
                   c.time_detail_level() + c.purchase_detail_level() + c.expense_detail_level());
         EXPECT_EQ(j.markup_method(), c.markup_method());
         EXPECT_EQ(next_of("ACME"), "0005");
       }},
      {"the tax rules: ACME allows taxes A, C and G (state sales, city sales, print production). Those must be "
       "answered; the others are display-only and are saved blank. PBTAX record F has no name, so the names move up "
       "one slot and slot 18 has none: ACME's Y there cannot be answered",
       {"F1, ACME, Enter four times, type a title", "then PgDn twice to the tax page"},
       "<F1>ACME<Enter><Enter><Enter><Enter>STORE FLYER<PgDn><PgDn><Dump><F9><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         EXPECT_EQ(out.Beeps(), 0);  // the keys as the row gives them are all taken
         ASSERT_FALSE(out.screens.empty());
         // Slot n stands on row n + 4: A on row 5, G on row 11, the eighteenth on row 22. The 20
         // characters after the first column hold the letter and the name.
         EXPECT_EQ(out.Row(0, 5).substr(1, 20), "A. STATE SALES TAX  ");
         EXPECT_EQ(out.Row(0, 7).substr(1, 20), "C. CITY SALES TAX   ");
         EXPECT_EQ(out.Row(0, 10).substr(1, 20), "F. SERVICE TAX      ");  // record G's name, a slot up
         EXPECT_EQ(out.Row(0, 11).substr(1, 20), "G. PRINT PRODUCTION ");
         EXPECT_EQ(out.Row(0, 22).substr(1, 20), std::string(20, ' '));  // slot 18: no name
         std::string job = job_of("ACME0004");
         // One character for each of the 18 slots: A is the first, C the third, G the seventh. The
         // rest are blank, including the eighteenth, where the client has a Y that cannot be
         // answered.
         EXPECT_EQ(JobRecord(job).tax_flags(), "Y Y   Y           ");
       }},
      {"next job number 9999: the job gets 9999, the client's next number becomes 0001",
       {"client LAKE", "a second F1 LAKE offers 0001"},
       "<F1>LAKE<Enter><Enter><Enter>SPA WEEKEND<Enter><F9>LAKE<Enter><Dump><Enter><Enter>SECOND<Enter><F9>"
       "<Dump><Esc><Esc><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         EXPECT_FALSE(job_of("LAKE9999").empty());
         ASSERT_FALSE(out.screens.empty());
         EXPECT_NE(out.Row(0, 5).find("0001"), std::string::npos) << out.Row(0, 5);
         // The 0001 offered second is the number of a job already on file. Its record must come
         // through the second F9 unchanged, and the client's next number must still read 0001.
         EXPECT_EQ(job_of("LAKE0001"), jobs_before.at("LAKE0001"));
         EXPECT_EQ(next_of("LAKE"), "0001");
       }},
      {"a blank next job number",
       {"client OCEA", "type 2 as the job number: the client's next number becomes 0003"},
       "<F1>OCEA<Enter>2<Enter><Enter>CRAB SEASON<Enter><F9><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         // The single 2 typed is stored as the four-digit 0002, and the next number follows from
         // it rather than from the blank one.
         EXPECT_FALSE(job_of("OCEA0002").empty());
         EXPECT_EQ(next_of("OCEA"), "0003");
       }},
      {"a custom format with no file is refused",
       {"client CITY (format BANKFMT)", "the cursor stops at *Custom format name*", "type SAMPLE"},
       "<F1>CITY<Enter><Enter><Enter>LOBBY POSTER<Enter><F9><Dump>SAMPLE<Enter><F9><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         ASSERT_FALSE(out.screens.empty());
         // This screen was kept after F9: the form is still open with the client's format in it.
         // Only then is SAMPLE typed, which the saved job must carry.
         EXPECT_TRUE(AnyLineHas(out.screens[0], "Custom format name     BANKFMT"));
         std::string job = job_of("CITY0004");
         ASSERT_FALSE(job.empty());
         EXPECT_EQ(JobRecord(job).invoice_format_name(), "SAMPLE  ");
       }},
      {"a fixed hourly rate is required only for charge time F",
       {"set *Charge time how?* to F, then to B"},
       FindJob("ACME", "0001") + "<F2><PgDn>F<Enter><F9><Dump><Up>B<Enter><F9><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         ASSERT_FALSE(out.screens.empty());
         // With F the blank rate stops the change; with B it is saved blank.
         EXPECT_NE(out.Row(0, 24).find("<F9>=Completed"), std::string::npos) << out.Row(0, 24);
         EXPECT_GE(out.Beeps(), 1);
         std::string job = job_of("ACME0001");
         EXPECT_EQ(JobRecord(job).time_charge_code(), "B");
         EXPECT_EQ(platform::text::Trim(JobRecord(job).fixed_hourly_rate()), "");
         EXPECT_NE(job, jobs_before.at("ACME0001"));  // saved (its change stamp)
       }},
      {"keep-until defaults (B with a retainer, F without)",
       {"blank *Keep cancelled until*", "press Up"},
       new_acme + "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Del><Up>Y<Enter><Dump>"
                  "<Del><Up>N<Enter><Dump><Esc><Esc><Esc>",
       [&](const Out& out) {
         // Nothing is saved here, so only the screens count. The field is blanked, the retainer
         // question above it answered and Enter pressed: Y brings B, then N brings F.
         ASSERT_GE(out.screens.size(), 2u);
         EXPECT_NE(out.Row(0, 19).find("Keep cancelled until    B"), std::string::npos) << out.Row(0, 19);
         EXPECT_NE(out.Row(1, 19).find("Keep cancelled until    F"), std::string::npos) << out.Row(1, 19);
       }},
      {"the invoice format chooser and its examples",
       {"any job, page 2", "F1 in a detail level field, then F1 in the list"},
       FindJob("ACME", "0001") + "<F2><PgDn><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>"
                                 "<Enter><Enter><F1><Dump><F1><Dump><Esc><Esc><Esc><Esc><Esc>",
       [&](const Out& out) {
         ASSERT_GE(out.screens.size(), 2u);
         EXPECT_TRUE(AnyLineHas(out.screens[0], "Format Z"));  // the time formats
         EXPECT_TRUE(AnyLineHas(out.screens[1], "Press <Esc> when finished viewing..."));
       }},
      {"invoice text, and *Print above text when?* asked only with text",
       {"KIDS-0001 (text in JOBTEXT)", "F2, PgDn three times"},
       FindJob("KIDS", "0001") + "<F2><PgDn><PgDn><PgDn><Dump><F9><F9><Esc>" + FindJob("ACME", "0003") +
           "<F2><F9><F9><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         ASSERT_FALSE(out.screens.empty());
         EXPECT_TRUE(AnyLineHas(out.screens[0], "WORK ON TOY FAIR DISPLAY AS AGREED."));
         EXPECT_TRUE(AnyLineHas(out.screens[0], "Print above text when?  A"));
         // One run saves both jobs, first the one with text and then the one without, so the two
         // codes show the question asked and passed over.
         EXPECT_EQ(GetField(job_of("KIDS0001"), JobRecord::text_print_code_field), "A");
         EXPECT_EQ(GetField(job_of("ACME0003"), JobRecord::text_print_code_field), " ");  // no text: not asked
       }},
      {"an executive \"000\" that is not on file",
       {"INDY-0001", "A change must name an employee"},
       FindJob("INDY", "0001") + "<F2><Enter><Enter><F9><Dump>001<Enter><F9><F9><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_EQ(out.exit_status, 0);
         ASSERT_FALSE(out.screens.empty());
         // The first F9 is refused while the executive is 000: the change form's key line is still
         // at the bottom. The 001 typed next lets the job be saved.
         EXPECT_NE(out.Row(0, 24).find("<F9>=Completed"), std::string::npos) << out.Row(0, 24);
         EXPECT_EQ(GetField(job_of("INDY0001"), JobRecord::account_executive_field), "001");
       }},
      {"the client code and job number cannot be changed",
       {"any job", "F2, change the job number, F9"},
       FindJob("ACME", "0001") + "<F2><Enter>0009<F9><F9><Dump><Esc><Esc><Esc><Esc>",
       [&](const Out& out) {
         EXPECT_TRUE(out.Shown("The client code and job number of a job cannot be changed."));
         EXPECT_EQ(job_of("ACME0001"), jobs_before.at("ACME0001"));
         EXPECT_EQ(job_of("ACME0009"), "");
       }},
  };

  const std::vector<ReadmeRow> rows = ReadmeDemoRows();
  // A renamed heading would leave no rows. Stopping here gives one failure instead of one for each
  // case.
  ASSERT_FALSE(rows.empty());
  std::vector<std::string> tried;
  for (const ReadmeRow& row : rows) {
    SCOPED_TRACE(row.to_see);
    const auto c =
        std::find_if(cases.begin(), cases.end(), [&](const RowCase& k) { return k.to_see == row.to_see; });
    // Reported without stopping, so that one new or reworded row does not hide the results of the
    // others.
    if (c == cases.end()) {
      ADD_FAILURE() << "a README row that no case tries";
      continue;
    }
    tried.push_back(c->to_see);
    // The three columns are joined so that a claim may come from any of them.
    const std::string whole = row.to_see + " | " + row.open + " | " + row.and_do;
    for (const std::string& claim : c->claims) EXPECT_NE(whole.find(claim), std::string::npos) << claim;
    // The order matters: new data first, then the snapshot of its jobs, then the run, then the
    // check that compares the two. The first eight characters of a job record are its key, client
    // code and job number.
    FreshData();
    jobs_before.clear();
    for (const std::string& j : suite_testing::ReadRecords(data_dir(), "JOB")) jobs_before[j.substr(0, 8)] = j;
    const Out out = Run(c->keys);
    EXPECT_EQ(out.exit_status, 0);
    // Only the last column's quotes are looked for on the screens. A new quoted text in the README
    // therefore has to be shown by the keys of its case.
    for (const std::string& quoted : QuotedTexts(row.and_do)) EXPECT_TRUE(out.Shown(quoted)) << quoted;
    c->check(out);
  }
  // The other direction: a case whose row was removed or reworded in the README is reported too.
  for (const RowCase& c : cases)
    EXPECT_NE(std::find(tried.begin(), tried.end(), c.to_see), tried.end()) << "no README row: " << c.to_see;
}

// Open purchase orders also count as charges yet to bill.
TEST_F(DemoProgramRun, OpenPurchaseOrdersRefuseClosing) {
  for (const char* client : {"KIDS", "OCEA"}) {
    SCOPED_TRACE(client);
    const std::string key = std::string(client) + "0001";
    // Taken inside the loop because both clients run on the same data, with no reset between them.
    const std::string before = Find("JOB", key);
    const auto out = Run(FindJob(client, "0001") + kToStatus + "C<Enter>" + kLeave);
    EXPECT_TRUE(out.Shown(kCannotClose));
    EXPECT_EQ(Find("JOB", key), before);
  }
}

// DEPEDIT: the department NEW has "000" as its default employee, and no
// employee "000" is on file. EMPEDIT, as the README has it: LUCIA MENDES's
// pay and rate-1 charge derive her other rates; ALICE MORGAN's costs on
// file stay when her rate-1 cost changes.
TEST_F(DemoProgramRun, DepartmentAndEmployeeCases) {
  using frame::records::EmployeeRecord;
  auto out = Run("<F4>NEW<F9><Dump><Esc><Esc>", "depedit");
  EXPECT_TRUE(out.Shown("Default employee  000   * Not Assigned  *"));
  // The three runs share one set of data, which is harmless as each opens a different record. Here
  // nothing is typed into the fields: five Enters and F9 are enough to have the other rates worked
  // out.
  out = Run("<F4>012<F9><F2><Enter><Enter><Enter><Enter><Enter><F9><Esc><Esc>", "empedit");
  EXPECT_EQ(out.exit_status, 0);
  std::string e = Find("EMPLOYEE", "012");
  const EmployeeRecord lucia(e);
  // Amounts are right-aligned in six characters, so 30.00 has a blank in front and 120.00 has
  // none.
  EXPECT_EQ(lucia.rate1_cost(), " 30.00");
  // The expected costs are one and a half times and twice the rate-1 cost: 30.00 gives 45.00 for
  // rate 2 and 60.00 for rate 3.
  EXPECT_EQ(lucia.rate2_charge() + "/" + lucia.rate2_cost(), "120.00/ 45.00");
  EXPECT_EQ(lucia.rate3_charge() + "/" + lucia.rate3_cost(), "160.00/ 60.00");
  out = Run("<F4>001<F9><F2><Enter><Enter><Enter><Enter><Enter>50<Enter><F9><Esc><Esc>", "empedit");
  EXPECT_EQ(out.exit_status, 0);
  std::string a = Find("EMPLOYEE", "001");
  const EmployeeRecord alice(a);
  EXPECT_EQ(alice.rate1_cost(), " 50.00");
  // By the factors seen above, 50.00 would give 75.00 and 100.00. The 48.00 in both fields shows
  // that costs already on file are kept and not worked out again.
  EXPECT_EQ(alice.rate2_cost() + "/" + alice.rate3_cost(), " 48.00/ 48.00");
}

}  // namespace
}  // namespace tools
