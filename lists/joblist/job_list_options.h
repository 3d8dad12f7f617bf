// JOBLIST's answers: which jobs (all, open, closed, approved for billing),
// the form of the list (a full entry or one abbreviated line a job), the
// invoice text and the tax legend of the full list, the order (client and
// job, or account executive), the ranges and the dates opened, the output.
// ReportAnswers as RPTOPTS writes them from JOBLIST.DFN:
//   1 list kind  2 form  3 job text  4 order  5 tax table
//   6-9 client from  10-13 job from  14-17 client thru  18-21 job thru
//   22-24 executive from  25-27 executive thru
//   28-33 date opened from (MMDDYY)  34-39 date opened thru  40 output
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lists::joblist {

inline constexpr int kAnswersLength = 40;
inline constexpr int kReportWidth = 131;

enum class ListKind { kAll, kOpen, kClosed, kApproved };

struct JobListOptions {
  ListKind kind = ListKind::kAll;
  std::string kind_line;  // centred in the report's width
  bool full_list = false;
  int entry_lines = 1;     // 8 for the full entry
  bool job_text = false;   // full list only
  bool tax_table = false;  // full list only
  bool client_job_order = true;
  int key_number = 0;  // on JOB: 0 client and job, 1 account executive

  std::string client_job_from, client_job_thru;  // 8 bytes: client code and job number
  std::string executive_from, executive_thru;    // 3 bytes
  // The dates opened as comparable keys (see DateKey); an empty key is no
  // bound.
  std::string date_from_key, date_thru_key;
  bool all_ranges = false;
  std::string range_line;  // centred in the report's width

  bool screen = false;
};

// Reads the answers. The client and job range is completed in the answers
// themselves, so RPTOPTS shows it as it was used: a client from alone is the
// client's every job (thru the same client, job 9999); a job from alone is
// that job; a client thru given without a job thru takes that client's jobs
// to 9999. Answers shorter than kAnswersLength are padded with blanks.
JobListOptions ParseJobListOptions(std::string& answers);

// A line of (width - first column) blanks with the text from column
// (width - its length) / 2 + 1; a text that would not fit is returned as it
// is.
std::string CenterInWidth(std::string_view text, int first_column, int width);

// Bytes of value 255 as many as the text has: an open upper bound.
std::string HighValueKey(std::string_view text);

// Years below this are of the 2000s, the others of the 1900s.
inline constexpr int kCenturyPivot = 50;

// A date of two-digit month, day and year as a key that sorts as the dates
// do: the four-digit year (by kCenturyPivot), month, day. A year that is not
// two digits keeps its bytes behind two blanks, so a job with no date sorts
// before every dated one.
std::string DateKey(std::string_view month, std::string_view day, std::string_view year);
// The same into a buffer of its 8 bytes, for the test of every job.
using DateKeyBytes = std::array<char, 8>;
void DateKey(std::string_view month, std::string_view day, std::string_view year, DateKeyBytes& key);

}  // namespace lists::joblist
