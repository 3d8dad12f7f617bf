#include "lists/joblist/job_list_options.h"

#include <gtest/gtest.h>

#include "frame/records/job_record.h"
#include "lists/joblist/job_entry.h"
#include "lists/joblist/job_selection.h"

namespace lists::joblist {
namespace {

using frame::records::JobRecord;

// The answers of the job list's fields (positions 1 to 39) and the output.
std::string Answers(const std::string& options, const std::string& client_from, const std::string& job_from,
                    const std::string& client_thru, const std::string& job_thru,
                    const std::string& executives = "      ", const std::string& dates = std::string(12, ' ')) {
  return options + client_from + job_from + client_thru + job_thru + executives + dates + "S";
}
const std::string kBlank4 = "    ";

std::string Centred(const std::string& text) { return CenterInWidth(text, 1, 131); }

// The client and job range as it is completed in the answers, the keys it
// gives and the range line.
TEST(JobListOptions, TheClientJobRangeIsCompletedInTheAnswers) {
  struct Case {
    std::string client_from, job_from, client_thru, job_thru;
    std::string completed_thru;  // answers 14-21 afterwards
    std::string thru_key;
    std::string range;
  } cases[] = {
      {kBlank4, kBlank4, kBlank4, kBlank4, "        ", std::string(8, '\xff'), " All Client-Jobs  All AEs "},
      // A client alone: its every job; the from key keeps its blank job.
      {"1000", kBlank4, kBlank4, kBlank4, "10009999", "10009999", " Client-Job 1000-     thru 1000-9999 All AEs "},
      // A client and a job: that job.
      {"1000", "0007", kBlank4, kBlank4, "10000007", "10000007", " Client-Job 1000-0007 thru 1000-0007 All AEs "},
      // A client thru alone takes that client's jobs too.
      {kBlank4, kBlank4, "ACME", kBlank4, "ACME9999", "ACME9999", " Client-Job     -     thru ACME-9999 All AEs "},
      {"ACME", "0002", "BAKR", "0001", "BAKR0001", "BAKR0001", " Client-Job ACME-0002 thru BAKR-0001 All AEs "},
  };
  for (const Case& c : cases) {
    std::string answers = Answers("ACNNN", c.client_from, c.job_from, c.client_thru, c.job_thru);
    const JobListOptions o = ParseJobListOptions(answers);
    EXPECT_EQ(answers.substr(13, 8), c.completed_thru) << c.range;
    EXPECT_EQ(o.client_job_from, c.client_from + c.job_from);
    EXPECT_EQ(o.client_job_thru, c.thru_key);
    EXPECT_EQ(o.range_line, Centred(c.range + "  -  -   thru   -  -  "));
  }
}

TEST(JobListOptions, KindFormOrderAndRangeLines) {
  std::string a = Answers("XAYAY", kBlank4, kBlank4, kBlank4, kBlank4, "002   ", "010190123190");
  JobListOptions o = ParseJobListOptions(a);
  EXPECT_EQ(o.kind, ListKind::kAll);
  EXPECT_EQ(o.kind_line, std::string(130, ' '));  // an unknown kind lists all jobs under no line
  EXPECT_FALSE(o.full_list);
  EXPECT_EQ(o.entry_lines, 1);
  EXPECT_FALSE(o.job_text);  // text and tax table only in the full list
  EXPECT_FALSE(o.tax_table);
  EXPECT_EQ(o.key_number, 1);
  EXPECT_EQ(o.executive_thru, "002");
  EXPECT_EQ(o.range_line, Centred(" All Clients   AEs  002 thru 002 01-01-90 thru 12-31-90"));
  EXPECT_TRUE(o.screen);

  a = Answers("BCYNY", "1000", kBlank4, kBlank4, kBlank4);
  o = ParseJobListOptions(a);
  EXPECT_EQ(o.kind_line, Centred("List Jobs approved for billing"));
  EXPECT_EQ(o.range_line, Centred(" Approved jobs   -  -   thru   -  -  "));
  EXPECT_TRUE(o.full_list && o.job_text && o.tax_table);
  EXPECT_EQ(o.entry_lines, 8);

  std::string short_answers = "O";  // shorter than the fields: blanks, and the printer
  o = ParseJobListOptions(short_answers);
  EXPECT_EQ(o.kind, ListKind::kOpen);
  EXPECT_FALSE(o.screen);
}

TEST(CenterInWidth, CentresOrGivesTheTextBack) {
  EXPECT_EQ(CenterInWidth("ABCD", 1, 11), "   ABCD   ");  // 10 blanks, the text from column (11 - 4) / 2 + 1 = 4
  const std::string wide(131, 'x');
  EXPECT_EQ(CenterInWidth(wide, 1, 131), wide);
}

std::string JobOf(const std::string& key, const std::string& status, const std::string& executive,
                  const std::string& opened) {
  std::string r(JobRecord::kLength, ' ');
  const JobRecord j(r);
  j.set(JobRecord::key_field, key);
  j.set_job_status(status);
  j.set_account_executive(executive);
  j.set_opened_month(opened.substr(0, 2));
  j.set_opened_day(opened.substr(2, 2));
  j.set_opened_year(opened.substr(4, 2));
  return r;
}

// Which jobs a list takes, and where a range stops the reading.
TEST(SelectJob, StatusDatesAndRangesInTheirOrder) {
  struct Case {
    std::string options, client_from, client_thru, executives, dates;
    std::string key, status, executive, opened;
    Verdict verdict;
  } cases[] = {
      // The kinds of list.
      {"OCNNN", kBlank4, kBlank4, "      ", "", "ACME0001", "S", "001", "010126", Verdict::kAccept},
      {"OCNNN", kBlank4, kBlank4, "      ", "", "ACME0001", "C", "001", "010126", Verdict::kReject},
      {"CCNNN", kBlank4, kBlank4, "      ", "", "ACME0001", "F", "001", "010126", Verdict::kReject},
      {"CCNNN", kBlank4, kBlank4, "      ", "", "ACME0001", "C", "001", "010126", Verdict::kAccept},
      // Approved: "B" and "F" only, whatever the ranges and dates say.
      {"BCNNN", "ZZZZ", kBlank4, "      ", "010130010130", "ACME0001", "F", "001", "010126", Verdict::kAccept},
      {"BCNNN", kBlank4, kBlank4, "      ", "", "ACME0001", "H", "001", "010126", Verdict::kReject},
      // Dates: 1990 only; across the century; a blank thru is no limit.
      {"ACNNN", kBlank4, kBlank4, "      ", "010190123190", "ACME0001", "B", "001", "063090", Verdict::kAccept},
      {"ACNNN", kBlank4, kBlank4, "      ", "010190123190", "ACME0001", "B", "001", "010191", Verdict::kReject},
      {"ACNNN", kBlank4, kBlank4, "      ", "120199013100", "ACME0001", "B", "001", "123199", Verdict::kAccept},
      {"ACNNN", kBlank4, kBlank4, "      ", "120199013100", "ACME0001", "B", "001", "013100", Verdict::kAccept},
      {"ACNNN", kBlank4, kBlank4, "      ", "120199013100", "ACME0001", "B", "001", "020100", Verdict::kReject},
      {"ACNNN", kBlank4, kBlank4, "      ", "120199013100", "ACME0001", "B", "001", "113099", Verdict::kReject},
      {"ACNNN", kBlank4, kBlank4, "      ", "010100      ", "ACME0001", "B", "001", "123149", Verdict::kAccept},
      {"ACNNN", kBlank4, kBlank4, "      ", "010100      ", "ACME0001", "B", "001", "123150", Verdict::kReject},
      {"ACNNN", kBlank4, kBlank4, "      ", "010100      ", "ACME0001", "B", "001", "      ", Verdict::kReject},
      // Client and job: the edges of ACME thru BAKR.
      {"ACNNN", "ACME", "BAKR", "      ", "", "ACME0001", "B", "001", "010126", Verdict::kAccept},
      {"ACNNN", "ACME", "BAKR", "      ", "", "BAKR9999", "B", "001", "010126", Verdict::kAccept},
      {"ACNNN", "ACME", "BAKR", "      ", "", "ABCD0001", "B", "001", "010126", Verdict::kReject},
      {"ACNNN", "ACME", "BAKR", "      ", "", "CITY0001", "B", "001", "010126", Verdict::kStop},
      // Past the range but refused by its status: passed over, not the end.
      {"CCNNN", "ACME", "BAKR", "      ", "", "CITY0001", "B", "001", "010126", Verdict::kReject},
      // Executive order: the client range does not count.
      {"ACNAN", "ZZZZ", "ZZZZ", "002003", "", "ACME0001", "B", "002", "010126", Verdict::kAccept},
      {"ACNAN", kBlank4, kBlank4, "002003", "", "ACME0001", "B", "001", "010126", Verdict::kReject},
      {"ACNAN", kBlank4, kBlank4, "002003", "", "ACME0001", "B", "004", "010126", Verdict::kStop},
  };
  for (const Case& c : cases) {
    const std::string dates = c.dates.empty() ? std::string(12, ' ') : c.dates;
    std::string answers = Answers(c.options, c.client_from, kBlank4, c.client_thru, kBlank4, c.executives, dates);
    const JobListOptions o = ParseJobListOptions(answers);
    std::string record = JobOf(c.key, c.status, c.executive, c.opened);
    EXPECT_EQ(SelectJob(o, JobRecord(record)), c.verdict) << c.options << " " << c.key << " " << c.opened;
  }
}

// The suite's date order: the byte 0 puts the day first.
TEST(FormatJobFields, DatesInTheSuitesOrder) {
  std::string record = JobOf("ACME0001", "B", "001", "033126");
  const JobRecord j(record);
  EXPECT_EQ(FormatJobFields(j, false).date_opened, "03/31/26");
  EXPECT_EQ(FormatJobFields(j, true).date_opened, "31/03/26");
  EXPECT_EQ(FormatJobFields(j, true).date_completed, std::string(8, ' '));
  j.set_default_time_status("\x01");
  EXPECT_EQ(FormatJobFields(j, false).default_time_status, "Default time status is ' ' (unknown).");
}

}  // namespace
}  // namespace lists::joblist
