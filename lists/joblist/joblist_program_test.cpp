// JOBLIST run as a program on a small data directory, headless, started
// with the answers RPTOPTS hands over; its reports read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "frame/records/approved_job_record.h"
#include "frame/records/client_record.h"
#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"
#include "frame/records/tax_record.h"
#include "frame/suite_config.h"
#include "reports/print_run_testing.h"
#include "testing/base/files.h"
#include "testing/data_files.h"

namespace lists::joblist {
namespace {

using frame::records::JobRecord;
using reports::testing::ListRunKit;
using reports::testing::ReportLines;
using reports::testing::ReportText;
using suite_testing::Record;
using suite_testing::RunOutcome;

// JoblistNext expects this note on the last report line of a stopped run, directly before the end
// mark.
constexpr const char* kTerminatedNote = "*****  PRINTING TERMINATED BY THE OPERATOR *****";

// The answers of JOBLIST.DFN's fields, then the output options.
struct JobAnswers {
  // The defaults ask for the full list of all jobs in client order, without text or tax legend and
  // with blank ranges, so a test sets only what it varies.
  std::string kind = "A", form = "C", text = "N", order = "N", tax = "N";
  std::string client_from = "    ", job_from = "    ", client_thru = "    ", job_thru = "    ";
  std::string executive_from = "   ", executive_thru = "   ";
  std::string date_from = "      ", date_thru = "      ";
  char device = 'S';

  // The parts follow the answer positions, and their widths add up to 39, so the output options
  // begin at position 40. A value of another width would move every answer after it: a client from
  // of three letters would pull the job from into position 9.
  std::string Text() const {
    return kind + form + text + order + tax + client_from + job_from + client_thru + job_thru + executive_from +
           executive_thru + date_from + date_thru + reports::testing::Answers(device, device == 'S' ? "" : "LASER");
  }
};

// Designated initialisers must name the members in this order, and what they leave out keeps its
// default.
struct Job {
  std::string key, status, executive, opened;  // opened MMDDYY
  std::string completed = "";
  std::string charge = "B", rate = "", markup = "F", percent = "17.65";
  std::string retainer = "N", job_to_date = "N", message = "N", keep = "BF", default_status = "B";
  std::string taxes = "", title2 = "", po = "", attention = "";
};

// The map's keys are the fields' starting positions counted from 1: the eight-byte key fills 1 to
// 8, the executive starts at 9. The titles are made from the key, so a printed entry shows which
// job it came from, and the client code at 196 is the key's first four letters.
std::string JobRecordOf(const Job& j) {
  std::map<int, std::string> fields = {
      {1, j.key},
      {9, j.executive},
      {12, "STATEMENT OF " + j.key},
      {56, "TITLE OF " + j.key},
      {106, j.title2},
      {156, j.po},
      {166, j.attention},
      {196, j.key.substr(0, 4)},
      {200, j.job_to_date},
      {201, j.message},
      {202, j.percent},
      {208, j.charge},
      {209, j.rate},
      {215, j.opened},
      {227, j.status},
      {240, j.markup},
      {241, j.retainer},
      {243, j.keep},
      {245, j.taxes},
      {292, j.default_status},
  };
  if (!j.completed.empty()) fields[221] = j.completed;
  return Record(JobRecord::kLength, fields);
}

std::string Tax(const std::string& code, const std::string& name) {
  return Record(frame::records::TaxRecord::kLength, {{1, code}, {2, name}});
}

// Runs the program against a data directory held by kit_. GoogleTest builds a fresh fixture for
// each test, so each starts from the files SetUp makes; a test then inserts records, calls Run and
// reads the report back through kit_.
class JoblistRun : public ::testing::Test {
 protected:
  void SetUp() override {
    suite_testing::MakeDataFiles(kit_.data(), {"EMPLOYEE", "XQDEPT", "JOB", "CLIENT", "JOBTEXT", "PBTAX", "PBOKJOBS"});
  }
  // The fixture of the golden reports: a job of each status and code, two
  // of the 1900s and three of the 2000s, one whose client is not on file;
  // a tax table whose second record has no name; approved jobs, one of
  // them not in JOB.
  void GoldenData() {
    using frame::records::ClientRecord;
    suite_testing::InsertRecords(kit_.data(), "CLIENT",
                                 {Record(ClientRecord::kLength, {{1, "ACME"}, {5, "ACME HARDWARE CO"}}),
                                  Record(ClientRecord::kLength, {{1, "BAKR"}, {5, "BAKER FAMILY BAKERIES"}})});
    // Status B puts this job in the open and the approved list as well as in the list of all. It
    // alone has a second title, a po and an attention line.
    Job acme1{.key = "ACME0001", .status = "B", .executive = "001", .opened = "111598"};
    acme1.charge = "F", acme1.rate = "95.5", acme1.retainer = "Y", acme1.job_to_date = "Y", acme1.message = "P";
    acme1.default_status = "N", acme1.taxes = "YNYNY", acme1.title2 = "SECOND TITLE LINE", acme1.po = "PO-4711";
    acme1.attention = "ACCOUNTS PAYABLE";
    // The only job with status C, and so the only one SelectJob takes for the closed list.
    Job acme2{.key = "ACME0002", .status = "C", .executive = "002", .opened = "011000", .completed = "033100"};
    acme2.charge = "1", acme2.markup = "B", acme2.percent = "", acme2.message = "F", acme2.keep = "FB";
    // Blank charge and retainer, and a tax string whose only Y lies beyond the six records of
    // PBTAX.
    Job bakr1{.key = "BAKR0001", .status = "H", .executive = "001", .opened = "060103"};
    bakr1.charge = " ", bakr1.retainer = " ", bakr1.keep = "XX", bakr1.default_status = "X",
    bakr1.taxes = "NNNNNNNNNNNNNNNNNY";
    // Z is in neither the open, the closed nor the approved letters, so only the list of all jobs
    // shows it.
    Job bakr2{.key = "BAKR0002", .status = "Z", .executive = "003", .opened = "123199"};
    bakr2.charge = "D", bakr2.percent = "";
    // Status F counts as open and approved although the job has a completion date: SelectJob looks
    // at the status and never at that date.
    Job gone{.key = "GONE0001", .status = "F", .executive = "003", .opened = "022904", .completed = "010105"};
    gone.charge = "C";
    suite_testing::InsertRecords(
        kit_.data(), "JOB",
        {JobRecordOf(acme1), JobRecordOf(acme2), JobRecordOf(bakr1), JobRecordOf(bakr2), JobRecordOf(gone)});
    using frame::records::JobTextRecord;
    suite_testing::InsertRecords(
        kit_.data(), "JOBTEXT",
        {Record(JobTextRecord::kLength, {{1, "ACME0001"}, {9, "FIRST TEXT LINE"}, {84, "SECOND TEXT LINE"}}),
         // Line 1 blank: line 2 prints without the label.
         Record(JobTextRecord::kLength, {{1, "ACME0002"}, {84, "ONLY THE SECOND LINE"}})});
    suite_testing::InsertRecords(kit_.data(), "PBTAX",
                                 {Tax("A", "STATE SALES TAX"), Tax("B", ""), Tax("C", "CITY SALES TAX"),
                                  Tax("D", "TRANSIT DISTRICT"), Tax("E", "MEDIA TAX"), Tax("F", "SERVICE TAX")});
    std::vector<std::string> approved;
    // BAKR0009 is absent from JOB, and ACME0002 has status C, which SelectJob refuses in the
    // approved list.
    for (const char* key : {"ACME0001", "ACME0002", "BAKR0009", "GONE0001"})
      approved.push_back(Record(frame::records::ApprovedJobRecord::kLength, {{1, key}}));
    suite_testing::InsertRecords(kit_.data(), "PBOKJOBS", approved);
  }
  // The keys are the operator's scripted keystrokes; by default nobody interrupts the run.
  RunOutcome Run(const JobAnswers& a, const std::string& keys = "") {
    return kit_.Run("joblist", kit_.Chain("JOBLIST", a.Text()), keys);
  }
  // The job numbers of the abbreviated list's job lines, with their clients.
  std::vector<std::string> ListedJobs() {
    // Works on the abbreviated layout only. A line with a code in its first four columns and
    // blanks in the next four sets the client; a line with eight blanks and a digit in column 9 is
    // a job of that client. ACME above 0001 and 0002 gives ACME0001 and ACME0002.
    std::vector<std::string> jobs;
    std::string client;
    for (const std::string& line : ReportLines(kit_.ReportFile())) {
      if (line.size() > 12 && line.compare(0, 8, std::string(8, ' ')) == 0 &&
          std::isdigit(static_cast<unsigned char>(line[8])))
        jobs.push_back(client + line.substr(8, 4));
      else if (line.size() > 8 && line[0] != ' ' && line.compare(4, 4, "    ") == 0)
        client = line.substr(0, 4);
    }
    return jobs;
  }
  ListRunKit kit_;
};

struct GoldenCase {
  const char* kind;
  const char* form;
  const char* text;
  const char* tax;
  const char* golden;
};

class JoblistGolden : public JoblistRun, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(JoblistGolden, EachKindOfListInBothForms) {
  GoldenData();
  const GoldenCase& c = GetParam();
  JobAnswers a;
  a.kind = c.kind, a.form = c.form, a.text = c.text, a.tax = c.tax;
  const RunOutcome out = Run(a);
  ASSERT_EQ(out.exit_status, 0);
  const std::string golden = std::string("lists/joblist/") + c.golden;
  const std::string actual = ReportText(kit_.ReportFile());
  // With JOBLIST_ACTUAL_DIR set, the report is also written there under the golden's name, before
  // the comparison, so it is there when the comparison fails. The directory must exist, since
  // ofstream does not create one.
  if (std::getenv("JOBLIST_ACTUAL_DIR")) {
    std::ofstream(std::string(std::getenv("JOBLIST_ACTUAL_DIR")) + "/" + c.golden, std::ios::binary) << actual;
  }
  EXPECT_EQ(actual, reports::testing::Golden(golden)) << golden;
}

INSTANTIATE_TEST_SUITE_P(Lists, JoblistGolden,
                         ::testing::Values(GoldenCase{"A", "C", "Y", "Y", "all_full.golden"},
                                           GoldenCase{"A", "A", "N", "N", "all_abbreviated.golden"},
                                           GoldenCase{"O", "C", "N", "N", "open_full.golden"},
                                           GoldenCase{"O", "A", "N", "N", "open_abbreviated.golden"},
                                           GoldenCase{"C", "C", "N", "N", "closed_full.golden"},
                                           GoldenCase{"C", "A", "N", "N", "closed_abbreviated.golden"},
                                           GoldenCase{"B", "C", "Y", "N", "approved_full.golden"},
                                           GoldenCase{"B", "A", "N", "N", "approved_abbreviated.golden"}),
                         [](const auto& info) {
                           // GoogleTest builds the test's name from this, so the extension and the
                           // underscores go: all_full.golden becomes allfull. The names must stay
                           // distinct.
                           std::string name = info.param.golden;
                           name = name.substr(0, name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

// The ranges at their edges, as the program reads them: which jobs the
// abbreviated list prints.
TEST_F(JoblistRun, RangesAndDatesAtTheirEdges) {
  GoldenData();
  struct Case {
    const char* what;
    JobAnswers answers;
    std::vector<std::string> jobs;
  };
  JobAnswers base;
  base.form = "A";
  std::vector<Case> cases;
  auto with = [&](const char* what, auto set, std::vector<std::string> jobs) {
    JobAnswers a = base;
    set(a);
    cases.push_back({what, a, jobs});
  };
  // The blank from key sorts before ACME0001, and the completed thru key ACME9999 stops the
  // reading at BAKR0001.
  with("a client thru alone: through that client's last job", [](JobAnswers& a) { a.client_thru = "ACME"; },
       {"ACME0001", "ACME0002"});
  with("a client from alone: that client", [](JobAnswers& a) { a.client_from = "BAKR"; }, {"BAKR0001", "BAKR0002"});
  with("from a job to a job",
       [](JobAnswers& a) { a.client_from = "ACME", a.job_from = "0002", a.client_thru = "BAKR", a.job_thru = "0001"; },
       {"ACME0002", "BAKR0001"});
  // The bounds become 19991201 and 20000131; the jobs opened 19991231 and 20000110 lie between
  // them, though as MMDDYY text the from date is the larger.
  with("dates across the century", [](JobAnswers& a) { a.date_from = "120199", a.date_thru = "013100"; },
       {"ACME0002", "BAKR0002"});
  with("a date from and no date thru", [](JobAnswers& a) { a.date_from = "010103"; }, {"BAKR0001", "GONE0001"});
  // The thru executive is taken from the from answer, so the range is 001 to 001.
  with("executive order, one executive", [](JobAnswers& a) { a.order = "A", a.executive_from = "001"; },
       {"ACME0001", "BAKR0001"});
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.answers).exit_status, 0) << c.what;
    EXPECT_EQ(ListedJobs(), c.jobs) << c.what;
  }
}

// A full entry's eight lines are checked against the page (60 lines): with
// the line counter the number of the next line, an entry at 52 takes lines
// 52 to 59 and its dash line 60, exactly the page; one at 53 starts the
// next page. Four entries of nine lines follow one with `text_lines` text
// lines, so the fifth comes at line 48 + text_lines.
struct PageEndCase {
  int text_lines;
  bool on_the_next_page;
};

class JoblistPageEnd : public JoblistRun, public ::testing::WithParamInterface<PageEndCase> {};

TEST_P(JoblistPageEnd, AFullEntryStartsTheNextPageOnlyWhenItsLinesDoNotFit) {
  const PageEndCase& c = GetParam();
  std::vector<std::string> jobs;
  for (int i = 1; i <= 5; ++i) {
    char key[9];
    std::snprintf(key, sizeof key, "ACME%04d", i);
    jobs.push_back(JobRecordOf(Job{.key = key, .status = "B", .executive = "001", .opened = "010126"}));
  }
  suite_testing::InsertRecords(kit_.data(), "JOB", jobs);
  std::map<int, std::string> text = {{1, "ACME0001"}};
  for (int i = 0; i < c.text_lines; ++i) text[9 + 75 * i] = "LINE " + std::to_string(i + 1);
  suite_testing::InsertRecords(kit_.data(), "JOBTEXT", {Record(frame::records::JobTextRecord::kLength, text)});
  JobAnswers a;
  a.text = "Y";
  ASSERT_EQ(Run(a).exit_status, 0);
  const std::vector<std::string> lines = ReportLines(kit_.ReportFile());
  const auto page2 =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("<FF>", 0) == 0; });
  ASSERT_NE(page2, lines.end());
  const int entry_line = 48 + c.text_lines;
  if (c.on_the_next_page) {
    EXPECT_EQ(page2 - lines.begin(), entry_line - 1);  // page 1 ends with the fourth entry's dash line
    EXPECT_EQ(page2[-1], std::string(130, '-'));
    EXPECT_EQ(page2[11].substr(0, 10), "ACME  0005");  // under page 2's heading
  } else {
    EXPECT_EQ(lines[static_cast<std::size_t>(entry_line - 1)].substr(0, 10), "ACME  0005");
    EXPECT_EQ(lines[59], std::string(130, '-'));  // line 60, the page's last
    EXPECT_EQ(page2 - lines.begin(), 60);         // only the count goes on page 2
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, JoblistPageEnd,
                         ::testing::Values(PageEndCase{4, false}, PageEndCase{5, true}),
                         [](const auto& info) { return "EntryAt" + std::to_string(48 + info.param.text_lines); });

// A fixed rate that is not a plain number (a damaged record) prints as 0,
// and a large one in plain digits: no "inf" and no exponent.
TEST_F(JoblistRun, AFixedRateThatIsNoPlainNumberPrintsWithoutInfOrExponent) {
  Job damaged{.key = "ACME0001", .status = "B", .executive = "001", .opened = "010126"};
  damaged.charge = "F", damaged.rate = "9e9999";
  Job large = damaged;
  large.key = "ACME0002", large.rate = "1e20";
  suite_testing::InsertRecords(kit_.data(), "JOB", {JobRecordOf(damaged), JobRecordOf(large)});
  ASSERT_EQ(Run(JobAnswers{}).exit_status, 0);
  std::vector<std::string> rates;
  for (const std::string& line : ReportLines(kit_.ReportFile())) {
    if (const auto at = line.find("fixed hourly rate of $"); at != std::string::npos) rates.push_back(line.substr(at + 22));
  }
  EXPECT_EQ(rates, (std::vector<std::string>{"0.00", "100000000000000000000.00"}));
}

// marked tells a finished run, whose answers come back with a byte 255 in front, from one the
// operator stopped.
struct NextCase {
  char device;
  const char* keys;
  const char* relayed;
  bool marked;
};

class JoblistNext : public JoblistRun, public ::testing::WithParamInterface<NextCase> {};

// The next program: RPTVIEW for the screen, RPTOPTS for the printer, both
// with the answers marked as used (the completed range in them); RPTOPTS
// with the answers as they were after an operator's stop.
TEST_P(JoblistNext, AfterTheRun) {
  GoldenData();
  const NextCase& c = GetParam();
  JobAnswers a;
  a.device = c.device;
  // Only the client from is given, so the completed thru in the returned answers shows what the
  // program wrote into them.
  a.client_from = "ACME";
  const RunOutcome out = Run(a, c.keys);
  ASSERT_EQ(out.exit_status, 0);
  EXPECT_EQ(kit_.Relayed(), std::string(c.relayed) + " StartMode=2\n");
  JobAnswers used = a;
  used.client_thru = "ACME", used.job_thru = "9999";
  EXPECT_EQ(out.chain.ReportAnswers, c.marked ? "\xff" + used.Text() : used.Text());
  // After a finished screen run the viewer is started while NextProgram names RPTOPTS; a stopped
  // run has XQMMENU there.
  EXPECT_EQ(out.chain.NextProgram, c.marked ? "RPTOPTS" : "XQMMENU");
  const std::vector<std::string> lines = ReportLines(c.device == 'S' ? kit_.ReportFile() : kit_.Printed());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::string(c.marked ? "" : kTerminatedNote) + "<END><FF>");
}

INSTANTIATE_TEST_SUITE_P(Runs, JoblistNext,
                         ::testing::Values(NextCase{'S', "", "rptview", true}, NextCase{'L', "", "rptopts", true},
                                           // Esc at the second job read: one job printed.
                                           NextCase{'S', "<Wait 1><Esc>", "rptopts", false}));

}  // namespace
}  // namespace lists::joblist
