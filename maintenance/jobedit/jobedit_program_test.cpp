// The job program as its users run it: the real executable, headless, over a
// small data directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/data_access.h"
#include "frame/records/client_record.h"
#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"
#include "frame/records/shared_job_record.h"
#include "maintenance/jobedit/jobedit_files.h"
#include "maintenance/jobedit/jobedit_testing.h"
#include "platform/datamanager/data_manager.h"
#include "platform/editing/help_file.h"
#include "testing/base/files.h"

namespace maintenance::jobedit {
namespace {

using frame::records::ClientRecord;
using frame::records::JobRecord;
using frame::records::SharedJobRecord;
namespace jt = testing;

// Builds a CLIENT record for the tests. The string starts as blanks at full record length, and the
// ClientRecord laid over it writes each field straight into it, so returning the string returns
// the finished record. A field not set here stays blank. The three detail levels differ (A, B, C),
// so a test can tell which client field a job's default came from.
std::string Client(const std::string& code, const std::string& name, const std::string& next) {
  std::string r(ClientRecord::kLength, ' ');
  const ClientRecord c(r);
  c.set_client_code(code);
  c.set_client_name(name);
  c.set_account_executive("007");
  c.set_time_billing_method("B");
  c.set_time_detail_level("A");
  c.set_purchase_detail_level("B");
  c.set_expense_detail_level("C");
  c.set_markup_method("B");
  c.set_next_job_number(next);
  // One flag per tax slot. SetUp names two taxes, so an added job gets "YY" from the first two
  // flags and blanks in the rest of its 18 positions; the N belongs to a third slot that has no
  // tax and is not carried over.
  c.set_tax_flags("YYN");
  return r;
}

// Builds a JOB record whose code fields are filled in, so a run-through with <F9> finds no blank
// code to stop on. The completion date and the date of last change are left blank on purpose:
// several tests recognise a saved change by the changed date turning from blanks into 0615.
std::string Job(const std::string& client, const std::string& number, const std::string& title,
                const std::string& status) {
  std::string r(JobRecord::kLength, ' ');
  const JobRecord j(r);
  j.set_client_code(client);
  j.set_job_number(number);
  j.set_account_executive("007");
  j.set_title_line1(title);
  j.set_job_status(status);
  j.set_opened_month("01");
  j.set_opened_day("05");
  j.set_opened_year("26");
  j.set_retainer("N");
  j.set_keep_cancelled_until("B");
  j.set_keep_non_billing_until("B");
  j.set_time_charge_code("B");
  j.set_markup_method("B");
  j.set_default_time_status("B");
  j.set_job_total_only("N");
  j.set_job_to_date_on_invoice("N");
  j.set_status_message("N");
  j.set_time_detail_level("A");
  j.set_purchase_detail_level("A");
  j.set_expense_detail_level("A");
  j.set_text_print_code("A");
  return r;
}

// Every test gets its own fixture object, and with it new data and work directories, so records
// put in by one test are not seen by another. The usual pattern is to insert records, run a key
// script, then read the files back and compare.
class JobProgramRun : public ::testing::Test {
 protected:
  // Lays down the records the tests lean on: client 0012 with next job number 0040, the employee
  // 007 whom both Client() and Job() name, and a control record holding 06 and 2026. Positions
  // given to Record count from 1. Changing the month or year here also changes which retainers
  // count as future ones.
  void SetUp() override {
    jt::MakeJobDataDirectory(data.path());
    jt::InsertRecords(data.path(), "CLIENT", {Client("0012", "Acme Advertising", "0040")});
    jt::InsertRecords(data.path(), "EMPLOYEE", {jt::Record(88, {{1, "007"}, {4, "J. Carter"}})});
    jt::InsertRecords(data.path(), "PBCONTRL", {jt::Record(496, {{1, "1"}, {222, "06"}, {224, "2026"}})});
    // The nameless record B sits between two named ones on purpose: City tax then has to land in
    // the second slot rather than the third, which the tax flags of an added job bear out.
    jt::InsertRecords(data.path(), "PBTAX",
                      {jt::Record(57, {{1, "A"}, {2, "State sales tax"}}), jt::Record(57, {{1, "B"}}),
                       jt::Record(57, {{1, "C"}, {2, "City tax"}})});
  }
  // Returns whole records, so a test comparing them with its own string checks every byte of the
  // job, not just the fields it knows about.
  std::vector<std::string> Jobs() { return jt::ReadRecords(data.path(), "JOB"); }
  // Reads the first CLIENT record, so it suits tests that work with client 0012 alone. The record
  // is copied into a local string because ClientRecord works on a string its caller keeps.
  std::string ClientNext() {
    std::string c = jt::ReadRecords(data.path(), "CLIENT").at(0);
    return ClientRecord(c).next_job_number();
  }
  // Starts from the ordinary chain area. Tests that put records in PBMASTER pass true for pb; a
  // test that needs other settings prepares a chain area itself and calls the overload below.
  jt::RunOutcome Run(const std::string& keys, bool pb = false) {
    return Run(keys, jt::StartedChain(data.path(), pb));
  }
  // Runs the key script against the chain's data directory, with a separate work directory. Each
  // <Dump> in the script adds one entry to out.screens, in script order, so screens[0] is the
  // first dump.
  jt::RunOutcome Run(const std::string& keys, const frame::ChainArea& chain) {
    jt::RunOutcome out = jt::RunJobEdit(work.path(), chain, keys);
    // Only the presence of the variable is tested, so any value turns the printing on, even "0".
    // The bar printed before each row makes leading blanks visible when columns are compared.
    if (std::getenv("JOBEDIT_SHOW_SCREENS"))
      for (const auto& screen : out.screens)
        for (const auto& line : screen.text) std::fprintf(stderr, "|%s\n", line.c_str());
    return out;
  }

  jt::TempDir data, work;
};

// The script types no job number, so the 0040 found in the saved record can only have come from
// the client's next number, which must then stand at 0041.
TEST_F(JobProgramRun, AddedJobTakesTheClientsDefaultsAndAdvancesItsNumber) {
  const jt::RunOutcome out =
      Run("<F1>0012<Enter><Enter><Enter>Spring promotion<Enter><Dump><F9><Esc><Esc>");
  // The failure text quotes row 24 of the last dumped screen. A run that ended before its <Dump>
  // has no screens, hence the test for empty before back() is used.
  ASSERT_EQ(out.exit_status, 0) << (out.screens.empty() ? "" : out.screens.back().text[24]);
  EXPECT_TRUE(out.Shown("Acme Advertising"));
  EXPECT_TRUE(out.Shown("J. Carter"));
  const std::vector<std::string> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  std::string job = jobs[0];
  const JobRecord j(job);
  EXPECT_EQ(j.client_code() + j.job_number(), "00120040");
  EXPECT_EQ(j.title_line1().substr(0, 16), "Spring promotion");
  EXPECT_EQ(j.ar_description().substr(0, 16), "Spring promotion");
  // Job detail levels B and C match the client's purchase and expense levels in that order; a
  // mix-up of the two fields would give "CB".
  EXPECT_EQ(j.purchase_detail_level() + j.expense_detail_level(), "BC");
  // Tax slots: A "State sales tax", B "City tax" (the blank record takes
  // none); the client allows A and B.
  EXPECT_EQ(j.tax_flags(), "YY" + std::string(16, ' '));
  EXPECT_EQ(ClientNext(), "0041");
  const std::vector<std::string> shared = jt::ReadRecords(data.path(), "XQJOB");
  ASSERT_EQ(shared.size(), 1u);
  std::string x = shared[0];
  EXPECT_EQ(SharedJobRecord(x).title().substr(0, 16), "Spring promotion");
  EXPECT_EQ(SharedJobRecord(x).changed_year() + SharedJobRecord(x).changed_month() +
                SharedJobRecord(x).changed_day(),
            "260615");
  // No invoice text was typed, and an add without text leaves no JOBTEXT record behind.
  EXPECT_TRUE(jt::ReadRecords(data.path(), "JOBTEXT").empty());
}

TEST_F(JobProgramRun, DuplicateAddLeavesTheExistingJobsRecords) {
  const std::string existing = Job("0012", "0040", "Existing job", "B");
  jt::InsertRecords(data.path(), "JOB", {existing});
  std::string shared(64, ' ');
  shared.replace(0, 20, "00120040Existing job");
  jt::InsertRecords(data.path(), "XQJOB", {shared});
  std::string text = jt::Record(1133, {{1, "00120040"}, {9, "Existing text"}});
  jt::InsertRecords(data.path(), "JOBTEXT", {text});

  const jt::RunOutcome out = Run("<F1>0012<Enter><Enter><Enter>Intruder<Enter><F9><Dump><Esc><Esc><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(out.Shown("Record already exists"));
  EXPECT_EQ(Jobs(), std::vector<std::string>{existing});
  EXPECT_EQ(jt::ReadRecords(data.path(), "XQJOB"), std::vector<std::string>{shared});
  EXPECT_EQ(jt::ReadRecords(data.path(), "JOBTEXT"), std::vector<std::string>{text});
  EXPECT_EQ(ClientNext(), "0040");
}

// A PBMASTER record for job 0012-0040, with the record type at position 12 and a letter at 29. The
// tests use three pairs: '1' with 'B' refuses a close, '2' with 'A' refuses a delete, and '3' with
// 'O' is an open purchase order, which only warns.
std::string Billing(char type, char letter) {
  return jt::Record(185, {{1, "00120040"}, {12, std::string(1, type)}, {29, std::string(1, letter)}});
}
// A retainer record of type 4 whose year and month are written twice. "202607" is split into
// "2026" and "07", placed at 96 and 100 and again at 102 and 106, so the two dates fill positions
// 96 to 107 and the Y follows directly at 108.
std::string Retainer(const std::string& yyyymm) {
  return jt::Record(185, {{1, "00120040"}, {12, "4"}, {13, "1"}, {96, yyyymm.substr(0, 4)},
                          {100, yyyymm.substr(4)}, {102, yyyymm.substr(0, 4)},
                          {106, yyyymm.substr(4)}, {108, "Y"}});
}

// Through the status field of the job shown: seven fields.
const char* kToStatus = "<F4><F9><F2><Enter><Enter><Enter><Enter><Enter><Enter>";

TEST_F(JobProgramRun, ChargesYetToBillRefuseClosingUntilAnotherStatus) {
  jt::InsertRecords(data.path(), "JOB", {Job("0012", "0040", "Brochure", "B")});
  jt::InsertRecords(data.path(), "PBMASTER", {Billing('1', 'B')});
  // The dump comes before the <Esc> because the message goes away once it is dismissed. The cursor
  // is then still in the status field, so the H replaces the refused C and the change can be
  // completed.
  const jt::RunOutcome out = Run(std::string(kToStatus) + "C<Enter><Dump><Esc>H<Enter><F9><Esc><Esc>", true);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(out.Shown("Cannot close job since there are charges yet to bill.  Press <Esc>."));
  std::string job = Jobs().at(0);
  EXPECT_EQ(JobRecord(job).job_status(), "H");
}

TEST_F(JobProgramRun, FutureRetainerRefusesClosing) {
  jt::InsertRecords(data.path(), "JOB", {Job("0012", "0040", "Brochure", "B")});
  // July 2026 is one month past the 06 and 2026 of the control record in SetUp, the smallest step
  // that makes the retainer a future one.
  jt::InsertRecords(data.path(), "PBMASTER", {Retainer("202607")});
  const jt::RunOutcome out = Run(std::string(kToStatus) + "C<Enter><Dump><Esc>B<F9><Esc><Esc>", true);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(out.Shown("This job has a future retainer.  Cannot close.  Press <Esc>."));
  std::string job = Jobs().at(0);
  EXPECT_EQ(JobRecord(job).job_status(), "B");
}

// A job closed before the change can be saved again, whatever production
// billing holds for it.
TEST_F(JobProgramRun, AlreadyClosedJobCanBeSavedAgain) {
  // Each temporary JobRecord below writes through into this string, so the three calls together
  // fill in one completion date.
  std::string closed = Job("0012", "0040", "Brochure", "C");
  JobRecord(closed).set_completed_month("05");
  JobRecord(closed).set_completed_day("31");
  JobRecord(closed).set_completed_year("26");
  jt::InsertRecords(data.path(), "JOB", {closed});
  // Either record alone would refuse a close: the charge is the one used in
  // ChargesYetToBillRefuseClosingUntilAnotherStatus, and December 2026 lies after the control
  // record's month.
  jt::InsertRecords(data.path(), "PBMASTER", {Billing('1', 'B'), Retainer("202612")});
  const jt::RunOutcome out = Run("<F4><F9><F2><Enter><Enter><Enter><Enter>Closed brochure<F9><Esc><Esc>", true);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_FALSE(out.Shown("Cannot close"));
  std::string job = Jobs().at(0);
  EXPECT_EQ(JobRecord(job).title_line1().substr(0, 15), "Closed brochure");
  // The changed date was blank in the inserted record, so 0615 shows that the change was really
  // written.
  EXPECT_EQ(JobRecord(job).changed_month() + JobRecord(job).changed_day(), "0615");
}

TEST_F(JobProgramRun, ChargesYetToBillRefuseTheDelete) {
  const std::string job = Job("0012", "0040", "Brochure", "B");
  jt::InsertRecords(data.path(), "JOB", {job});
  jt::InsertRecords(data.path(), "PBMASTER", {Billing('2', 'A')});
  const jt::RunOutcome out = Run("<F4><F9><F3>Y<Enter><Dump><Esc><Esc><Esc><Esc>", true);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(out.Shown("Cannot delete job since there are charges yet to bill.  Press <Esc>."));
  EXPECT_EQ(Jobs(), std::vector<std::string>{job});
}

TEST_F(JobProgramRun, DeletedJobTakesItsTextAlong) {
  const std::string job = Job("0012", "0040", "Brochure", "B");
  jt::InsertRecords(data.path(), "JOB", {job});
  jt::InsertRecords(data.path(), "JOBTEXT", {jt::Record(1133, {{1, "00120040"}, {9, "Text"}})});
  std::string shared(64, ' ');
  shared.replace(0, 16, "00120040Brochure");
  jt::InsertRecords(data.path(), "XQJOB", {shared});
  const jt::RunOutcome out = Run("<F4><F9><F3>Y<Enter><Esc><Esc><Esc>", true);
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(Jobs().empty());
  EXPECT_TRUE(jt::ReadRecords(data.path(), "JOBTEXT").empty());
  EXPECT_EQ(jt::ReadRecords(data.path(), "XQJOB").size(), 1u);  // the purge removes it later
}

// Changing the client code or job number would leave the job's text,
// secondary record and billing behind: refused, nothing written.
TEST_F(JobProgramRun, KeyChangeIsRefused) {
  const std::string job = Job("0012", "0040", "Brochure", "B");
  jt::InsertRecords(data.path(), "JOB", {job});
  const std::string text = jt::Record(1133, {{1, "00120040"}, {9, "Text"}});
  jt::InsertRecords(data.path(), "JOBTEXT", {text});
  const jt::RunOutcome out = Run("<F4><F9><F2><Enter>0041<F9><F9><Dump><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(out.Shown("cannot be changed"));
  EXPECT_EQ(Jobs(), std::vector<std::string>{job});
  EXPECT_EQ(jt::ReadRecords(data.path(), "JOBTEXT"), std::vector<std::string>{text});
  EXPECT_TRUE(jt::ReadRecords(data.path(), "XQJOB").empty());
}

// The client code is zero-filled and right-justified only when it is made of
// digits: a code with letters stays as typed.
TEST_F(JobProgramRun, ClientCodeIsFilledOnlyWhenItIsDigits) {
  const struct {
    const char* typed;
    const char* shown;  // row 4 from the field's column
  } cases[] = {{"12", "0012 Acme Advertising"}, {"AB", "AB   *** Not in file ***"}, {"A1", "A1   *** Not in file ***"}};
  for (const auto& c : cases) {
    const jt::RunOutcome out = Run(std::string("<F1>") + c.typed + "<Enter><Dump><Esc><Esc><Esc><Esc>");
    ASSERT_FALSE(out.screens.empty()) << c.typed;
    EXPECT_EQ(out.Row(0, 4).substr(16, std::string(c.shown).size()), c.shown) << c.typed;
  }
}

// F9 from the first field of a change stops once on an unchanged status; the
// second F9 completes the change.
TEST_F(JobProgramRun, RunThroughStopsOnceOnTheStatus) {
  jt::InsertRecords(data.path(), "JOB", {Job("0012", "0040", "Brochure", "B")});
  jt::InsertRecords(data.path(), "JOBTEXT", {jt::Record(1133, {{1, "00120040"}, {9, "Old text"}})});
  // This script ends on purpose while the change is still open. Nothing has been written by then,
  // so the second run below can start from the same files.
  const jt::RunOutcome once = Run("<F4><F9><F2><F9><Dump>");
  EXPECT_EQ(once.exit_status, 86);  // the script ran out while the change was open
  ASSERT_FALSE(once.screens.empty());
  EXPECT_NE(once.screens.front().text[23].find("<F9>=Completed"), std::string::npos);
  std::string job = Jobs().at(0);
  // Two blanks are what Job() leaves in the changed month: the first <F9> did not save.
  EXPECT_EQ(JobRecord(job).changed_month(), "  ");

  const jt::RunOutcome twice = Run("<F4><F9><F2><F9><F9><Esc><Esc>");
  EXPECT_EQ(twice.exit_status, 0);
  job = Jobs().at(0);
  EXPECT_EQ(JobRecord(job).changed_month() + JobRecord(job).changed_day(), "0615");
  // The text lines were loaded with the job and written back unchanged; the
  // secondary job record is written on every change.
  std::string text = jt::ReadRecords(data.path(), "JOBTEXT").at(0);
  EXPECT_EQ(frame::records::JobTextRecord(text).line(1).substr(0, 8), "Old text");
  ASSERT_EQ(jt::ReadRecords(data.path(), "XQJOB").size(), 1u);
}

// F1 in the time detail level opens the chooser of the time formats; F1 in
// the chooser shows the highlighted format's example from GETINVFM.HLP.
TEST_F(JobProgramRun, InvoiceFormatChooserAndExample) {
  std::string client = Client("0013", "Baker Foods", "0001");
  ClientRecord(client).set_time_detail_level(" ");  // the run-through stops there
  jt::InsertRecords(data.path(), "CLIENT", {client});
  // The <F9> after the title runs on to the blank time detail level, where the first dump is
  // taken. <F1> opens the list, two <Down> move from A to C, and the second dump holds the list.
  // The next <F1> shows the example for the third dump; <Esc> goes back to the list and <Enter>
  // takes C, which the saved job must then hold.
  const jt::RunOutcome out = Run(
      "<F1>0013<Enter><Enter><Enter>Catalogue<Enter><F9><Dump><F1><Down><Down><Dump><F1><Dump>"
      "<Esc><Enter><F9><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 3u);
  EXPECT_NE(out.screens[0].text[18].find("* <F1>=Invoice formats"), std::string::npos);
  EXPECT_TRUE(out.Shown("Format Z"));  // the list of the 13 time formats
  const auto& example = out.screens[2].text;
  EXPECT_NE(example[6].find("Time format C"), std::string::npos);
  EXPECT_NE(example[7].find("Each billing category with its hours."), std::string::npos);
  EXPECT_NE(example[24].find("Press <Esc> when finished viewing..."), std::string::npos);
  std::string job;
  for (const std::string& j : Jobs())
    if (j.compare(0, 4, "0013") == 0) job = j;
  // Stops the test here if no job of client 0013 was saved, since the record accessor below would
  // otherwise be laid over an empty string.
  ASSERT_FALSE(job.empty());
  EXPECT_EQ(JobRecord(job).time_detail_level(), "C");
}

// A custom format name must name a file of the IFF folder: a name that could
// leave the folder is refused like a missing file.
TEST_F(JobProgramRun, CustomFormatNameMustNameAFormatFile) {
  std::string client = Client("0014", "Cole Studios", "0001");
  ClientRecord(client).set_invoice_format_name("..");  // would leave the folder
  jt::InsertRecords(data.path(), "CLIENT", {client});
  const jt::RunOutcome refused =
      Run("<F1>0014<Enter><Enter><Enter>Poster<Enter><F9><Dump><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(refused.exit_status, 0);
  EXPECT_TRUE(Jobs().empty());
  const jt::RunOutcome sample = Run(
      "<F1>0014<Enter><Enter><Enter>Poster<Enter><F9>SAMPLE<Enter><F9><Esc><Esc>");
  EXPECT_EQ(sample.exit_status, 0);
  ASSERT_EQ(Jobs().size(), 1u);
  std::string job = Jobs()[0];
  EXPECT_EQ(JobRecord(job).invoice_format_name(), "SAMPLE  ");
}

// With job tickets and estimates installed: closing a job removes its
// tickets (the control says so) and the estimate takes the job's terms.
TEST_F(JobProgramRun, ClosingRemovesTicketsAndRefreshesTheEstimate) {
  jt::InsertRecords(data.path(), "JOB", {Job("0012", "0040", "Brochure", "B")});
  jt::InsertRecords(data.path(), "JTCTL", {jt::Record(56, {{1, "001"}, {55, "Y"}})});
  // Three records belong to job 0012-0040, one with a blank ticket number and two numbered. The
  // fourth belongs to the neighbouring job 0041 and must survive, which shows that the removal
  // stops at the end of the job's 8-character key.
  jt::InsertRecords(data.path(), "JTMASTER",
                    {jt::Record(64, {{1, "00120040   "}}), jt::Record(64, {{1, "00120040001"}}),
                     jt::Record(64, {{1, "00120040002"}}), jt::Record(64, {{1, "00120041001"}})});
  jt::InsertRecords(data.path(), "JTICK", {"00120040", "00120041"});
  // The 999 at position 55 is there to be overwritten with the job's 007, while "kept" at position
  // 102 marks a part of the estimate that must come through unchanged.
  jt::InsertRecords(data.path(), "JEMASTER",
                    {jt::Record(858, {{1, "001200400001"}, {55, "999"}, {102, "kept"}})});
  frame::ChainArea chain = jt::StartedChain(data.path(), false);
  // Element 160 switches on job tickets, as the tests that deal with tickets alone set only this
  // one; 164 adds the estimates. Both have to be set before Run, which starts the program from
  // this chain area.
  chain.SuiteConfig[160] = '1';
  chain.SuiteConfig[164] = '1';
  const jt::RunOutcome out = Run(std::string(kToStatus) + "C<Enter><F9><Esc><Esc>", chain);
  ASSERT_EQ(out.exit_status, 0);
  std::string job = Jobs().at(0);
  EXPECT_EQ(JobRecord(job).job_status(), "C");
  EXPECT_EQ(JobRecord(job).completed_month() + JobRecord(job).completed_day() +
                JobRecord(job).completed_year(),
            "061526");  // today, as the job is closed
  const std::vector<std::string> tickets = jt::ReadRecords(data.path(), "JTMASTER");
  ASSERT_EQ(tickets.size(), 1u);
  EXPECT_EQ(tickets[0].substr(0, 11), "00120041001");
  EXPECT_EQ(jt::ReadRecords(data.path(), "JTICK"), std::vector<std::string>{"00120041"});
  // Offsets here count from 0 while Record counts from 1, so substr(54, 3) reads position 55,
  // where 999 has become 007, and substr(101, 4) reads position 102.
  std::string estimate = jt::ReadRecords(data.path(), "JEMASTER").at(0);
  EXPECT_EQ(estimate.substr(54, 3), "007");
  EXPECT_EQ(estimate.substr(389, 1), "B");
  EXPECT_EQ(estimate.substr(778, 4), "0615");
  EXPECT_EQ(estimate.substr(101, 4), "kept");
}

// The tickets' removal is told on row 23 while it goes on, when a job is
// closed and when it is deleted.
TEST_F(JobProgramRun, TicketRemovalIsShownWhileItGoesOn) {
  jt::InsertRecords(data.path(), "JOB",
                    {Job("0012", "0040", "Brochure", "B"), Job("0012", "0041", "Poster", "B")});
  jt::InsertRecords(data.path(), "JTCTL", {jt::Record(56, {{1, "001"}, {55, "Y"}})});
  jt::InsertRecords(data.path(), "JTMASTER",
                    {jt::Record(64, {{1, "00120040001"}}), jt::Record(64, {{1, "00120041001"}})});
  jt::InsertRecords(data.path(), "JTICK", {"00120040", "00120041"});
  frame::ChainArea chain = jt::StartedChain(data.path(), false);
  chain.SuiteConfig[160] = '1';
  // The two cases share one set of files and run in order: the first closes job 0040, the second
  // finds job 0041 by its key and deletes it. Each removes one job's tickets, which is why both
  // ticket files are expected to be empty only after the loop.
  const struct {
    const char* keys;
    const char* text;
  } cases[] = {
      {"<F4><F9><F2><Enter><Enter><Enter><Enter><Enter><Enter>C<Enter><F9><Esc><Esc>",
       "Removing Job Ticket and any tasks for 0012-0040..."},
      {"<F4>0012<Enter>0041<F9><F3>Y<Enter><Esc><Esc><Esc>",
       "Removing Job Ticket and any tasks for 0012-0041..."},
  };
  for (const auto& c : cases) {
    // A new program for each case, because JobProgramState lasts for a whole run and would carry
    // over. The run is in-process since the message waits for no key: a <Dump> in the script could
    // not be timed to catch it, whereas EverShownAt looks at what was on the row at any moment.
    JobProgram program;
    const jt::InProcessRun run = jt::RunJobEditInProcess(program, chain, c.keys);
    EXPECT_TRUE(run.finished) << c.text;
    EXPECT_TRUE(run.shown.EverShownAt(23, c.text)) << c.text;
  }
  EXPECT_TRUE(jt::ReadRecords(data.path(), "JTMASTER").empty());
  EXPECT_TRUE(jt::ReadRecords(data.path(), "JTICK").empty());
}

// A dependent record that cannot be written refuses the change: the
// operator is told (the whole message on the row) and edits the record
// again with the values typed; nothing is written.
TEST_F(JobProgramRun, UnwritableSecondaryJobRefusesTheChange) {
  const std::string job = Job("0012", "0040", "Brochure", "B");
  jt::InsertRecords(data.path(), "JOB", {job});
  std::filesystem::remove(data / "XQJOB.DAT");
  std::filesystem::remove(data / "XQJOB.IDX");
  const jt::RunOutcome out = Run(
      "<F4><F9><F2><Enter><Enter><Enter><Enter>Revised brochure<PgDn><PgDn><PgDn>Deliver to the dock"
      "<F9><F9><Dump><Esc><Dump><Esc><Esc><Esc><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 2u);
  const std::string message = out.Row(0, 23);
  EXPECT_NE(message.find("XQJOB"), std::string::npos) << message;
  EXPECT_EQ(message.substr(message.find_last_not_of(' ') - 11, 12), "Press <Esc>.") << message;
  // Edited again: the status line of a change, the values as typed.
  EXPECT_NE(out.Row(1, 24).find("<F9>=Completed"), std::string::npos) << out.Row(1, 24);
  bool typed_shown = false;
  for (const std::string& line : out.screens[1].text)
    typed_shown = typed_shown || line.find("Revised brochure") != std::string::npos;
  EXPECT_TRUE(typed_shown);
  EXPECT_EQ(Jobs(), std::vector<std::string>{job});
  EXPECT_TRUE(jt::ReadRecords(data.path(), "JOBTEXT").empty());  // written, then undone
}

// The job program whose ticket index becomes unreachable just before a
// delete is written: another workstation holding the file, say.
class TicketIndexLostAtTheWrite : public JobProgram {
 public:
  // Runs ahead of the program's own file routine. For a delete, the operation is switched to close
  // for the one call that acts on the ticket index, then set back to delete, because the base
  // routine reads the same field and must see the operation it was called for. Other operations
  // pass straight through.
  void OnFileOperation(forms::EditorContext& ctx) override {
    if (ctx.frame.data.op == platform::kOpDelete) {
      ctx.frame.data.op = platform::kOpClose;
      OpenJtTicketFile(ctx.frame, files.jt_ticket);
      ctx.frame.data.op = platform::kOpDelete;
    }
    JobProgram::OnFileOperation(ctx);
  }
};

// A dependent record that cannot be removed refuses the delete: the job
// stays on the screen and on file, with the tickets already removed put back.
TEST_F(JobProgramRun, UnremovableTicketRefusesTheDelete) {
  const std::string job = Job("0012", "0040", "Brochure", "B");
  jt::InsertRecords(data.path(), "JOB", {job});
  jt::InsertRecords(data.path(), "JTCTL", {jt::Record(56, {{1, "001"}, {55, "Y"}})});
  // Two tickets, so that putting them back involves more than one record. The same list is
  // compared with the file at the end, contents and order alike.
  const std::vector<std::string> tickets = {jt::Record(64, {{1, "00120040001"}}),
                                            jt::Record(64, {{1, "00120040002"}})};
  jt::InsertRecords(data.path(), "JTMASTER", tickets);
  jt::InsertRecords(data.path(), "JTICK", {"00120040"});
  frame::ChainArea chain = jt::StartedChain(data.path(), false);
  chain.SuiteConfig[160] = '1';
  TicketIndexLostAtTheWrite program;
  // Has to run in-process: the executable would start its own JobProgram and not the derived one
  // with the lost index.
  const jt::InProcessRun run =
      jt::RunJobEditInProcess(program, chain, "<F4><F9><F3>Y<Enter><Esc><Esc><Esc>");
  EXPECT_TRUE(run.finished);
  EXPECT_TRUE(run.shown.EverShownAt(23, "JTICK"));
  const std::vector<std::string> after = run.ScreenAfter("JTICK");
  EXPECT_NE(after[10].find("Brochure"), std::string::npos) << after[10];
  // The record-shown command loop, its first command highlighted.
  EXPECT_NE(after[24].find("Press <Enter> to change this record."), std::string::npos) << after[24];
  EXPECT_EQ(Jobs(), std::vector<std::string>{job});
  EXPECT_EQ(jt::ReadRecords(data.path(), "JTMASTER"), tickets);
  EXPECT_EQ(jt::ReadRecords(data.path(), "JTICK"), std::vector<std::string>{"00120040"});
}

// Making a job final without a completion date gives the hint; leaving the
// completion month with an open purchase order warns, and the job is saved.
TEST_F(JobProgramRun, FinalJobHintAndOpenPurchaseOrderWarning) {
  jt::InsertRecords(data.path(), "JOB", {Job("0012", "0040", "Brochure", "B")});
  jt::InsertRecords(data.path(), "PBMASTER", {Billing('3', 'O')});
  // After the F, the first dump catches the hint and the second the warning. Both stand on row 22
  // and are answered with <Enter>, unlike the refusals on row 23, which want <Esc>.
  const jt::RunOutcome out = Run(std::string(kToStatus) +
                                     "F<Enter><Enter><Enter><Enter><Dump><Enter><Enter><Dump><Enter>"
                                     "<F9><Esc><Esc>",
                                 true);
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 2u);
  EXPECT_NE(out.screens[0].text[22].find(
                "If you enter date work completed, EOM will optionally close job.  Press <Enter>"),
            std::string::npos);
  EXPECT_NE(out.screens[1].text[22].find(
                "Warning.  Open POs exist for job 0012-0040. Press <Enter>."),
            std::string::npos);
  // The sound log covers the whole run, so this shows that a tone was asked for, not which of the
  // two messages brought it.
  EXPECT_NE(out.sound.find("tone 1000"), std::string::npos);
  std::string job = Jobs().at(0);
  EXPECT_EQ(JobRecord(job).job_status(), "F");
}

// The invoice text lines of page 4 are kept in JOBTEXT.
TEST_F(JobProgramRun, InvoiceTextIsWrittenWithTheJob) {
  jt::InsertRecords(data.path(), "JOB", {Job("0012", "0040", "Brochure", "B")});
  // Three <PgDn> lead from page 1 to page 4. The job had no JOBTEXT record before, so this change
  // has to create one.
  const jt::RunOutcome out =
      Run("<F4><F9><F2><PgDn><PgDn><PgDn>Deliver to the loading dock<F9><F9><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  const std::vector<std::string> texts = jt::ReadRecords(data.path(), "JOBTEXT");
  ASSERT_EQ(texts.size(), 1u);
  std::string t = texts[0];
  EXPECT_EQ(t.size(), 1133u);
  EXPECT_EQ(frame::records::JobTextRecord(t).line(1).substr(0, 27), "Deliver to the loading dock");
  EXPECT_EQ(frame::records::JobTextRecord(t).line(2), std::string(75, ' '));
}

// Needs no data directory and runs no program; it reads the help file from the suite's own
// directory.
TEST(JobHelpFile, HasTheGeneralHelpAndEveryField) {
  const platform::editing::HelpFile help =
      platform::editing::ParseHelpFile(suite_testing::ReadFile(suite_testing::SuiteDir() + "/JOBEDIT.HLP"));
  EXPECT_FALSE(help.general.empty());
  // The upper limit is written out by hand, so a field numbered above 71 is only covered once it
  // is raised. The field number is printed on failure to show which entry is absent.
  for (int field = 1; field <= 71; ++field) EXPECT_TRUE(help.fields.count(field)) << field;
}

}  // namespace
}  // namespace maintenance::jobedit
