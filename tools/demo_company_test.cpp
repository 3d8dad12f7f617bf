#include "tools/demo_company.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "frame/data_access.h"
#include "frame/frame.h"
#include "frame/records/client_record.h"
#include "frame/records/employee_record.h"
#include "frame/records/estimate_record.h"
#include "frame/records/job_record.h"
#include "maintenance/jobedit/jobedit_files.h"
#include "suite/default_dictionary.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"
#include "testing/data_files.h"
#include "testing/headless_run.h"
#include "tools/suite_settings.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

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
  suite_testing::TempDir temp_;
  const fs::path base_ = temp_.path();
};

TEST_F(DemoCompanyTest, TwoRunsGiveTheSameBytes) {
  ASSERT_EQ(WriteDemoCompany((base_ / "one").string()), "");
  ASSERT_EQ(WriteDemoCompany((base_ / "two").string()), "");
  const auto one = ReadTree(base_ / "one");
  const auto two = ReadTree(base_ / "two");
  EXPECT_EQ(one, two);
  for (const auto& d : suite::DefaultDictionary()) {
    EXPECT_TRUE(one.count(d.name + ".DAT")) << d.name;
    EXPECT_TRUE(one.count(d.name + ".IDX")) << d.name;
  }
}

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
  f.dm = &dm;
  f.chain.DataPath = dir;
  maintenance::jobedit::JobFiles files;
  auto count = [&](int (*routine)(frame::Frame&, frame::DataFile&), frame::DataFile& file,
                   int key_number, std::vector<std::string>* keys, int key_width) {
    f.data.op = platform::kOpOpen;
    EXPECT_EQ(routine(f, file), 0);
    int n = 0;
    f.data.key_number = key_number;
    f.data.op = platform::kOpFirst;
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
  EXPECT_GE(count(maintenance::jobedit::OpenClientFile, files.client, 0, &client_keys, 4), 15);
  EXPECT_TRUE(std::is_sorted(client_keys.begin(), client_keys.end()));
  EXPECT_GE(count(maintenance::jobedit::OpenEmployeeFile, files.employee, 0, nullptr, 0), 10);
  EXPECT_EQ(count(maintenance::jobedit::OpenTaxFile, files.tax, 0, nullptr, 0), 18);
  std::vector<std::string> job_keys;
  const int jobs = count(maintenance::jobedit::OpenJobFile, files.job, 0, &job_keys, 8);
  EXPECT_GE(jobs, 20);
  EXPECT_TRUE(std::is_sorted(job_keys.begin(), job_keys.end()));
  EXPECT_EQ(count(maintenance::jobedit::OpenSharedJobFile, files.shared_job, 0, nullptr, 0), jobs + 3);
  // The second key of JOB: account executive order, jobs of one executive in job order.
  std::vector<std::string> by_executive;
  EXPECT_EQ(count(maintenance::jobedit::OpenJobFile, files.job, 1, &by_executive, 11), jobs);
  for (auto& k : by_executive) k = k.substr(8, 3) + k.substr(0, 8);
  EXPECT_TRUE(std::is_sorted(by_executive.begin(), by_executive.end()));
  EXPECT_EQ(by_executive.front().substr(0, 3), "000");
}

// The programs run headless over the demo company, as the menu starts them
// with tools/demo.cfg, job tickets and estimates installed, on a day of the
// billing period.
class DemoProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(WriteDemoCompany(data_dir()), "");
    SuiteSettings settings = LoadSettings(suite_testing::SourceDir() + "/tools/demo.cfg");
    settings.data_directory = data_dir();
    chain_ = BuildChainArea(settings, "12-28-26");
    chain_.StartMode = "1";
    chain_.HomeProgram = "";
    chain_.NextProgram = "";
    chain_.SuiteConfig[161 - 1] = '1';
    chain_.SuiteConfig[165 - 1] = '1';
  }
  std::string data_dir() const { return data_ / "data"; }
  suite_testing::RunOutcome Run(const std::string& keys, const std::string& program = "jobedit") {
    suite_testing::HeadlessOptions options;
    options.clock = "2026-12-28 09:00:00";
    auto out = suite_testing::RunHeadless(program, work_.path(), chain_, keys, options);
    if (std::getenv("DEMO_SHOW_SCREENS"))
      for (const auto& screen : out.screens)
        for (const auto& line : screen.text) std::fprintf(stderr, "|%s\n", line.c_str());
    return out;
  }
  std::string Find(const std::string& name, const std::string& key) {
    for (const std::string& r : suite_testing::ReadRecords(data_dir(), name))
      if (r.compare(0, key.size(), key) == 0) return r;
    return "";
  }

  suite_testing::TempDir data_, work_;
  frame::ChainArea chain_;
};

// Keys: find a job, change it up to its status field.
std::string FindJob(const std::string& client, const std::string& job) {
  return "<F4>" + client + "<Enter>" + job + "<F9>";
}
const char* kToStatus = "<F2><Enter><Enter><Enter><Enter><Enter><Enter>";
// Two messages may follow each other: the screen is kept under each.
const char* kLeave = "<Dump><Esc><Dump><Esc><Esc><Esc><Esc>";

std::string StatusOf(const std::string& job) {
  std::string r = job;
  return r.empty() ? "" : frame::records::JobRecord(r).job_status();
}

constexpr const char* kCannotClose = "Cannot close job since there are charges yet to bill.";
constexpr const char* kFutureRetainer = "This job has a future retainer.  Cannot close.";

// Every job the demo keeps for a closing rule, closed in turn.
TEST_F(DemoProgramRun, EachClosingRuleHasItsJob) {
  struct Case {
    const char* client;
    const char* job;
    bool charges;  // "Cannot close ... charges yet to bill"
    bool future;   // "This job has a future retainer"
  };
  const Case cases[] = {
      {"ACME", "0001", true, false},  {"BAKR", "0001", true, false}, {"CITY", "0001", true, false},
      {"DELT", "0001", true, false},  {"EAST", "0002", true, false}, {"FRSH", "0001", true, false},
      {"KIDS", "0001", true, false},  {"METR", "0001", true, false}, {"NORT", "0001", true, false},
      {"OCEA", "0001", true, false},  {"JAVA", "0001", false, true}, {"LAKE", "0001", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.client) + "-" + c.job);
    const std::string key = std::string(c.client) + c.job;
    const std::string before = Find("JOB", key);
    const auto out = Run(FindJob(c.client, c.job) + kToStatus + "C<Enter>" + kLeave);
    EXPECT_NE(out.exit_status, -1);
    EXPECT_EQ(out.Shown(kCannotClose), c.charges);
    EXPECT_EQ(out.Shown(kFutureRetainer), c.future);
    EXPECT_EQ(Find("JOB", key), before);
  }
}

// GLOB-0002 has everything billed: it closes, takes today as its completion
// date, loses its tickets and gives its estimate the job's terms.
TEST_F(DemoProgramRun, JobWithEverythingBilledCloses) {
  ASSERT_FALSE(Find("JTICK", "GLOB0002").empty());
  const auto out = Run(FindJob("GLOB", "0002") + kToStatus + "C<Enter><F9><Esc><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_FALSE(out.Shown(kCannotClose));
  std::string job = Find("JOB", "GLOB0002");
  const frame::records::JobRecord j(job);
  EXPECT_EQ(j.job_status(), "C");
  EXPECT_EQ(j.completed_month() + j.completed_day() + j.completed_year(), "122826");
  EXPECT_EQ(Find("JTICK", "GLOB0002"), "");
  EXPECT_EQ(Find("JTMASTER", "GLOB0002"), "");
  EXPECT_FALSE(Find("JTMASTER", "PARK0001").empty());  // other jobs keep theirs
  std::string estimate = Find("JEMASTER", "GLOB0002");
  const frame::records::EstimateRecord e(estimate);
  EXPECT_EQ(e.markup_percent(), j.fixed_markup_percent());
  EXPECT_EQ(e.time_charge_code(), j.time_charge_code());
}

// ACME-0002 was closed before, with a retainer of next year: saved again.
TEST_F(DemoProgramRun, AlreadyClosedJobIsSavedAgain) {
  const auto out =
      Run(FindJob("ACME", "0002") + "<F2><Enter><Enter><Enter><Enter>RADIO SPOTS, FINAL<F9><Esc><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_FALSE(out.Shown(kFutureRetainer));
  std::string job = Find("JOB", "ACME0002");
  EXPECT_EQ(frame::records::JobRecord(job).title_line1().substr(0, 18), "RADIO SPOTS, FINAL");
  EXPECT_EQ(StatusOf(job), "C");
}

// KIDS-0001 made final: the completion-date hint, then the open-PO warning.
TEST_F(DemoProgramRun, FinalJobWithAnOpenPurchaseOrderWarns) {
  const auto out = Run(FindJob("KIDS", "0001") + kToStatus +
                       "F<Enter><Enter><Enter><Enter><Dump><Enter><Enter><Dump><Enter><F9><Esc><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(out.Shown("If you enter date work completed, EOM will optionally close job."));
  EXPECT_TRUE(out.Shown("Warning.  Open POs exist for job KIDS-0001. Press <Enter>."));
  EXPECT_EQ(StatusOf(Find("JOB", "KIDS0001")), "F");
}

// Deleting: refused with charges yet to bill; PARK-0001 goes with its
// invoice text and tickets.
TEST_F(DemoProgramRun, DeleteChecksTheCharges) {
  const std::string acme = Find("JOB", "ACME0001");
  auto out = Run(FindJob("ACME", "0001") + "<F3>Y<Enter>" + kLeave);
  EXPECT_TRUE(out.Shown("Cannot delete job since there are charges yet to bill."));
  EXPECT_EQ(Find("JOB", "ACME0001"), acme);
  ASSERT_FALSE(Find("JOBTEXT", "PARK0001").empty());
  out = Run(FindJob("PARK", "0001") + "<F3>Y<Enter><Esc><Esc><Esc>");
  EXPECT_NE(out.exit_status, -1);
  EXPECT_EQ(Find("JOB", "PARK0001"), "");
  EXPECT_EQ(Find("JOBTEXT", "PARK0001"), "");
  EXPECT_EQ(Find("JTICK", "PARK0001"), "");
}

// New jobs: ACME's defaults (the SAMPLE format, taxes 1, 3 and 7; slot 18
// has no tax name), LAKE's 9999 followed by 0001, OCEA's blank number,
// CITY's missing format.
TEST_F(DemoProgramRun, NewJobsTakeTheClientsDefaultsAndNumbers) {
  const auto next_of = [&](const std::string& client) {
    std::string c = Find("CLIENT", client);
    return frame::records::ClientRecord(c).next_job_number();
  };
  auto out = Run("<F1>ACME<Enter><Enter><Enter>STORE FLYER<Enter><F9><Esc><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  std::string job = Find("JOB", "ACME0004");
  ASSERT_FALSE(job.empty());
  const frame::records::JobRecord j(job);
  EXPECT_EQ(j.invoice_format_name(), "SAMPLE  ");
  EXPECT_EQ(j.tax_flags(), "Y Y   Y           ");
  EXPECT_EQ(j.account_executive(), "001");
  EXPECT_EQ(next_of("ACME"), "0005");

  out = Run("<F1>LAKE<Enter><Enter><Enter>SPA WEEKEND<Enter><F9><Esc><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_FALSE(Find("JOB", "LAKE9999").empty());
  EXPECT_EQ(next_of("LAKE"), "0001");

  out = Run("<F1>OCEA<Enter>2<Enter><Enter>CRAB SEASON<Enter><F9><Esc><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_FALSE(Find("JOB", "OCEA0002").empty());
  EXPECT_EQ(next_of("OCEA"), "0003");

  // CITY's format BANKFMT has no file in suite/IFF: the run-through stops there.
  out = Run("<F1>CITY<Enter><Enter><Enter>LOBBY POSTER<Enter><F9><Dump><Esc><Esc><Esc><Esc>");
  EXPECT_TRUE(out.Shown("Custom format name     BANKFMT"));
  EXPECT_EQ(Find("JOB", "CITY0004"), "");
}

// DEPEDIT: the department NEW has "000" as its default employee, and no
// employee "000" is on file. EMPEDIT: LUCIA MENDES has only a rate-1 charge;
// passing her pay and rate 1 derives the rest.
TEST_F(DemoProgramRun, DepartmentAndEmployeeCases) {
  auto out = Run("<F4>NEW<F9><Dump><Esc><Esc>", "depedit");
  EXPECT_TRUE(out.Shown("Default employee  000   * Not Assigned  *"));
  out = Run("<F4>012<F9><F2><Enter><Enter><Enter><Enter><Enter><F9><Esc><Esc>", "empedit");
  EXPECT_EQ(out.exit_status, 0);
  std::string e = Find("EMPLOYEE", "012");
  const frame::records::EmployeeRecord r(e);
  EXPECT_EQ(r.get(frame::records::EmployeeRecord::rate_cost_field(1)), " 30.00");
  EXPECT_EQ(r.get(frame::records::EmployeeRecord::rate_charge_field(3)), "160.00");
}

}  // namespace
}  // namespace tools
