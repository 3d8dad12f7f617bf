/*
 * Turns the fixed-position answer text of the job list into JobListOptions and builds the centred
 * heading lines. ParseJobListOptions pads the text, fills in the missing ends of the client and
 * job range inside it, and only then cuts out the keys, so the caller's string and the options
 * agree on that range. Blank upper ends become high-value keys, while dates become sortable
 * eight-byte keys through DateKey. SelectJob builds its job dates with the same DateKey, so bounds
 * and job dates compare byte by byte.
 */
#include "lists/joblist/job_list_options.h"

#include <algorithm>
#include <cctype>

#include "frame/number_text.h"

namespace lists::joblist {
namespace {

// 1-based positions of the answers.
struct Span {
  int pos, width;
};
constexpr Span kClientFrom{6, 4}, kJobFrom{10, 4}, kClientThru{14, 4}, kJobThru{18, 4};
constexpr Span kExecutiveFrom{22, 3}, kExecutiveThru{25, 3};
constexpr Span kDateFrom{28, 6}, kDateThru{34, 6};
constexpr int kOutputPosition = 40;
constexpr const char* kLastJob = "9999";

// Needs answers that reach past the span's start, which the padding in ParseJobListOptions
// ensures; kDateFrom {28, 6} reads offsets 27 to 32.
std::string At(const std::string& answers, Span s) {
  return answers.substr(static_cast<std::size_t>(s.pos - 1), static_cast<std::size_t>(s.width));
}
// The value must be as long as the span, or every later answer would shift.
void Put(std::string& answers, Span s, const std::string& value) {
  answers.replace(static_cast<std::size_t>(s.pos - 1), static_cast<std::size_t>(s.width), value);
}
char Answer(const std::string& answers, int pos) { return answers[static_cast<std::size_t>(pos - 1)]; }

bool Blank(std::string_view s) { return frame::IsBlank(s) != 0; }

// The answer is needed beside the kind because KindOf turns unknown letters into kAll too: 'A'
// gets a heading, 'X' an empty one.
std::string KindLine(ListKind kind, char answer) {
  switch (kind) {
    case ListKind::kAll:
      return answer == 'A' ? "List all Jobs" : "";
    case ListKind::kOpen:
      return "List open Jobs";
    case ListKind::kClosed:
      return "List closed Jobs";
    case ListKind::kApproved:
      return "List Jobs approved for billing";
  }
  return "";
}

ListKind KindOf(char answer) {
  switch (answer) {
    case 'O':
      return ListKind::kOpen;
    case 'C':
      return ListKind::kClosed;
    case 'B':
      return ListKind::kApproved;
    default:
      return ListKind::kAll;
  }
}

// Completes the client and job range in the answers.
void CompleteClientJobRange(std::string& answers) {
  // The client is copied first so that the last step sees it: a client from 1000 alone becomes
  // thru 1000, then thru 1000-9999.
  if (!Blank(At(answers, kClientFrom)) && Blank(At(answers, kClientThru)))
    Put(answers, kClientThru, At(answers, kClientFrom));
  // Must come before the 9999 fill: 1000-0007 ends at job 0007, where the reverse order would run
  // on to 9999.
  if (!Blank(At(answers, kJobFrom)) && Blank(At(answers, kJobThru))) Put(answers, kJobThru, At(answers, kJobFrom));
  // A client thru without a job thru is that client's last job.
  if (!Blank(At(answers, kClientThru)) && Blank(At(answers, kJobThru))) Put(answers, kJobThru, kLastJob);
}

// The date as it is printed, MM-DD-YY, from the answer's MMDDYY.
std::string PrintableDate(const std::string& mmddyy) {
  return mmddyy.substr(0, 2) + "-" + mmddyy.substr(2, 2) + "-" + mmddyy.substr(4, 2);
}

std::string DateBound(const std::string& mmddyy) {
  if (Blank(mmddyy)) return "";
  return DateKey(mmddyy.substr(0, 2), mmddyy.substr(2, 2), mmddyy.substr(4, 2));
}

// The approved kind comes first because SelectJob looks at no range for it; then all_ranges, then
// the one range that the order uses.
std::string RangeText(const JobListOptions& o) {
  if (o.kind == ListKind::kApproved) return " Approved jobs ";
  if (o.all_ranges) return " All Client-Jobs  All AEs ";
  if (o.client_job_order) {
    return " Client-Job " + o.client_job_from.substr(0, 4) + "-" + o.client_job_from.substr(4) + " thru " +
           o.client_job_thru.substr(0, 4) + "-" + o.client_job_thru.substr(4) + " All AEs ";
  }
  return " All Clients   AEs  " + o.executive_from + " thru " + o.executive_thru + " ";
}

}  // namespace

std::string CenterInWidth(std::string_view text, int first_column, int width) {
  const int length = static_cast<int>(text.size());
  const int column = (width - length) / 2 + 1;
  // With first_column 1 and width 131 the line has 130 blanks: a text of 130 starts in column 1
  // and still fits, one of 131 is given back.
  if (length + column > width) return std::string(text);
  std::string line(static_cast<std::size_t>(std::max(width - first_column, 0)), ' ');
  line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return line;
}

std::string HighValueKey(std::string_view text) { return std::string(text.size(), '\xff'); }

void DateKey(std::string_view month, std::string_view day, std::string_view year, DateKeyBytes& key) {
  key.fill(' ');
  const bool digits = year.size() == 2 && std::isdigit(static_cast<unsigned char>(year[0])) &&
                      std::isdigit(static_cast<unsigned char>(year[1]));
  // Year 49 gives 20 and year 50 gives 19, so 12-31-49 becomes 20491231 and 12-31-50 becomes
  // 19501231.
  if (digits) {
    const bool twentieth = (year[0] - '0') * 10 + (year[1] - '0') >= kCenturyPivot;
    key[0] = twentieth ? '1' : '2';
    key[1] = twentieth ? '9' : '0';
  }
  std::size_t at = 2;
  for (std::string_view part : {year, month, day}) {
    for (std::size_t i = 0; i < 2; ++i) key[at + i] = i < part.size() ? part[i] : ' ';
    at += 2;
  }
}

std::string DateKey(std::string_view month, std::string_view day, std::string_view year) {
  DateKeyBytes key;
  DateKey(month, day, year, key);
  return std::string(key.data(), key.size());
}

JobListOptions ParseJobListOptions(std::string& answers) {
  if (answers.size() < static_cast<std::size_t>(kAnswersLength)) answers.resize(kAnswersLength, ' ');
  JobListOptions o;
  o.kind = KindOf(Answer(answers, 1));
  o.full_list = Answer(answers, 2) == 'C';
  o.entry_lines = o.full_list ? 8 : 1;
  o.job_text = o.full_list && Answer(answers, 3) == 'Y';
  o.client_job_order = Answer(answers, 4) == 'N';
  o.key_number = o.client_job_order ? 0 : 1;
  o.tax_table = o.full_list && Answer(answers, 5) == 'Y';

  CompleteClientJobRange(answers);
  o.client_job_from = At(answers, kClientFrom) + At(answers, kJobFrom);
  o.client_job_thru = At(answers, kClientThru) + At(answers, kJobThru);
  o.executive_from = At(answers, kExecutiveFrom);
  o.executive_thru = At(answers, kExecutiveThru);
  if (Blank(o.executive_thru) && !Blank(o.executive_from)) o.executive_thru = o.executive_from;
  // Tested before the high-value fill below, which replaces the blank upper ends this looks for.
  o.all_ranges = Blank(o.client_job_from + o.executive_from) && Blank(o.client_job_thru + o.executive_thru);
  // An executive range alone leaves all_ranges false even in client order; the eight bytes of 255
  // then keep InRange from stopping at a client key.
  if (Blank(o.client_job_thru)) o.client_job_thru = HighValueKey(o.client_job_thru);
  if (Blank(o.executive_thru)) o.executive_thru = HighValueKey(o.executive_thru);

  const std::string date_from = At(answers, kDateFrom), date_thru = At(answers, kDateThru);
  o.date_from_key = DateBound(date_from);
  o.date_thru_key = DateBound(date_thru);
  o.range_line =
      CenterInWidth(RangeText(o) + PrintableDate(date_from) + " thru " + PrintableDate(date_thru), 1, kReportWidth);
  o.kind_line = CenterInWidth(KindLine(o.kind, Answer(answers, 1)), 1, kReportWidth);
  o.screen = Answer(answers, kOutputPosition) == 'S';
  return o;
}

}  // namespace lists::joblist
