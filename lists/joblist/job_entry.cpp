/*
 * Makes the printed text of one job in two steps. FormatJobFields first turns the record's codes
 * and dates into a JobTexts; FullEntryLines or AbbreviatedJobLine then sets those texts and the
 * record's own fields at fixed columns. Both steps must be given the same job, since the line
 * makers take the texts as they find them. No file is read or written here: the results go into
 * the caller's buffers, which still hold the previous job and so are overwritten or cleared first.
 */
#include "lists/joblist/job_entry.h"

#include <algorithm>
#include <cstring>

#include "frame/number_text.h"
#include "lists/print_frame.h"
#include "platform/editing/field_checks.h"
#include "platform/text/text.h"

namespace lists::joblist {
namespace {

using frame::records::JobRecord;
using frame::records::JobTextRecord;

constexpr int kTextLineColumns = 70;

// An empty field counts as a blank, so the tables below fall to their default instead of reading a
// character that is not there.
char Code(const JobRecord& job, frame::records::Field field) {
  const std::string_view v = job.view(field);
  return v.empty() ? ' ' : v[0];
}

// The names are padded to one width of 13, the error text included; a blank status is an error
// too.
const char* StatusName(char status) {
  switch (status) {
    case 'B':
      return "Billable     ";
    case 'H':
      return "Held         ";
    case 'I':
      return "Inactive     ";
    case 'C':
      return "Closed       ";
    case 'F':
      return "Final        ";
    case 'S':
      return "Speculative  ";
    default:
      return "**Bad Status*";
  }
}

void TimeText(const JobRecord& job, JobTexts& t) {
  switch (const char code = Code(job, JobRecord::time_charge_code_field)) {
    case 'B':
    case 'C':
    case 'D':
      t.time.assign("Time is billed at the rate established for each billing category rate #");
      // The letters run in step with the rates: 'C' is one past 'B', so '1' + 1 prints rate #2.
      t.time += static_cast<char>('1' + (code - 'B'));
      t.time += '.';
      return;
    case 'F': {
      const std::string_view rate = job.view(JobRecord::fixed_hourly_rate_field);
      // Converting the amount is skipped while the stored rate equals that of the last fixed-rate
      // job. The test for an empty rate_shown makes the first such job convert even when its
      // stored rate is empty and so equals the empty rate_stored.
      if (rate != t.rate_stored || t.rate_shown.empty()) {
        t.rate_stored.assign(rate);
        t.rate_shown = frame::MoneyText(platform::editing::NumericValue(rate));
      }
      t.time.assign("Time is billed at a fixed hourly rate of $");
      t.time += t.rate_shown;
      return;
    }
    case '1':
    case '2':
    case '3':
      t.time.assign("Time is billed at rate ");
      t.time += code;
      t.time += " of the employee rate.";
      return;
    default:
      // The buffer still holds the last job's sentence, which would otherwise print under this
      // one.
      t.time.clear();
  }
}

void MarkupText(const JobRecord& job, std::string& out) {
  if (Code(job, JobRecord::markup_method_field) == 'B') {
    out.assign("External purchases are marked up by the percentage established in each billing category record.");
    return;
  }
  out.assign("External purchases are marked up by ");
  out += job.view(JobRecord::fixed_markup_percent_field);
  out += '%';
}

// Both good texts are 41 characters long, so the text FullEntryLines puts behind them starts at
// column 58. The longer error text pushes it further right.
const char* KeepCancelledText(char code) {
  if (code == 'B') return "Drop Cancelled records at next billing.  ";
  if (code == 'F') return "Drop Cancelled records at Final billing. ";
  return "Bad Code in Drop cancelled field*********  ";
}

const char* KeepNonBillingText(char code) {
  if (code == 'B') return " Delete Non billable records at next billing.";
  if (code == 'F') return " Delete Non billable records at Final billing.";
  return " Bad Code in Delete field**************    ";
}

void DefaultTimeStatusText(char code, std::string& out) {
  out.assign("Default time status is '");
  // Control characters print as a blank. The cast matters where char is signed: a character above
  // 127 would be negative and be taken for a control character.
  out += static_cast<unsigned char>(code) < 32 ? ' ' : code;
  out += '\'';
  out += code == 'N' ? " (Non-billing)." : code == 'B' ? " (Bill)." : " (unknown).";
}

// Two characters of a date field (blanks where the record is cut short).
void AppendPart(std::string& out, std::string_view part) {
  for (std::size_t i = 0; i < 2; ++i) out += i < part.size() ? part[i] : ' ';
}

// Always eight characters: month 03, day 15, year 99 give 03/15/99, or 15/03/99 with the day
// first.
void DateText(std::string_view month, std::string_view day, std::string_view year, bool day_first, std::string& out) {
  out.clear();
  AppendPart(out, day_first ? day : month);
  out += '/';
  AppendPart(out, day_first ? month : day);
  out += '/';
  AppendPart(out, year);
}

}  // namespace

// Sets every text anew, except that the stored and shown rate may be kept. The string_view members
// point at literals and so stay valid when the record is read over.
void FormatJobFields(const JobRecord& job, bool day_first, JobTexts& t) {
  DateText(job.view(JobRecord::opened_month_field), job.view(JobRecord::opened_day_field),
           job.view(JobRecord::opened_year_field), day_first, t.date_opened);
  DateText(job.view(JobRecord::completed_month_field), job.view(JobRecord::completed_day_field),
           job.view(JobRecord::completed_year_field), day_first, t.date_completed);
  // A job not yet completed would show bare slashes, so a blank first part, month or day by the
  // date order, blanks the whole date.
  if (t.date_completed.compare(0, 2, "  ") == 0) t.date_completed.assign(8, ' ');
  t.status_name = StatusName(Code(job, JobRecord::job_status_field));
  t.job_to_date = Code(job, JobRecord::job_to_date_on_invoice_field) == 'Y' ? "J-T-D on Inv. " : "";
  MarkupText(job, t.markup);
  const char message = Code(job, JobRecord::status_message_field);
  t.status_message = message == 'P' ? "    Partial   " : message == 'F' ? "     Final    " : "";
  const char retainer = Code(job, JobRecord::retainer_field);
  t.retainer = retainer == 'Y' ? "Retainer on this job" : retainer == 'N' ? " " : "";
  TimeText(job, t);
  t.keep_cancelled = KeepCancelledText(Code(job, JobRecord::keep_cancelled_until_field));
  t.keep_non_billing = KeepNonBillingText(Code(job, JobRecord::keep_non_billing_until_field));
  DefaultTimeStatusText(Code(job, JobRecord::default_time_status_field), t.default_time_status);
}

void FullEntryLines(const JobRecord& job, std::string_view client_name, std::string_view tax_letters, const JobTexts& t,
                    EntryLines& lines) {
  for (std::string& line : lines) line.assign(kEntryWidth, ' ');
  // The lines are blank: a field's text is only copied in, cut to its width.
  const auto Place = [](std::string& line, int from, int to, std::string_view text) {
    // Without this test a start past the end would turn into a huge unsigned length. It happens
    // below: a time text of the full 115 characters puts the retainer at column 134, beyond 131.
    if (to < from) return;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(to - from + 1));
    if (n > 0) std::memcpy(line.data() + from - 1, text.data(), n);
  };
  Place(lines[0], 1, 4, job.view(JobRecord::client_code_field));
  Place(lines[0], 7, 10, job.view(JobRecord::job_number_field));
  Place(lines[0], 13, 15, job.view(JobRecord::account_executive_field));
  Place(lines[0], 17, 66, client_name);
  Place(lines[0], 114, 131, tax_letters);
  Place(lines[1], 17, 66, job.view(JobRecord::title_line1_field));
  Place(lines[1], 68, 97, job.view(JobRecord::client_po_number_field));
  Place(lines[1], 99, 102, job.view(JobRecord::invoice_to_client_field));
  Place(lines[1], 105, 112, t.date_opened);
  Place(lines[1], 114, 131, t.status_name);
  Place(lines[2], 17, 66, job.view(JobRecord::title_line2_field));
  Place(lines[2], 68, 97, job.view(JobRecord::attention_name_field));
  Place(lines[2], 105, 112, t.date_completed);
  Place(lines[2], 114, 131, t.job_to_date);
  Place(lines[3], 17, 66, job.view(JobRecord::ar_description_field));
  Place(lines[3], 114, 131, t.status_message);
  Place(lines[4], 17, 131, t.markup);
  // The time text without its trailing blanks, two blanks, the retainer.
  const std::string_view time =
      std::string_view(t.time).substr(0, std::min<std::size_t>(t.time.find_last_not_of(' ') + 1, kEntryWidth - 16));
  // For an empty time text, npos plus one wraps to 0, so the range is 17 to 16 and nothing is
  // placed.
  Place(lines[5], 17, 16 + static_cast<int>(time.size()), time);
  // A time text of 46 characters fills columns 17 to 62, and the retainer starts at 65.
  Place(lines[5], 19 + static_cast<int>(time.size()), 131, t.retainer);
  Place(lines[6], 17, 131, t.keep_cancelled);
  Place(lines[6], 17 + static_cast<int>(t.keep_cancelled.size()), 131, t.keep_non_billing);
  Place(lines[7], 17, 131, t.default_time_status);
}

// The vector grows but never shrinks, so lines past the returned count may be those of an earlier
// job and must not be printed.
int JobTextLines(const JobTextRecord& text, std::vector<std::string>& lines) {
  int n = 0;
  for (int i = 1; i <= JobTextRecord::kLines; ++i) {
    const std::string_view content = text.view(JobTextRecord::line_field(i));
    if (LengthWithoutTrailingBlanks(content) == 0) continue;
    if (static_cast<int>(lines.size()) == n) lines.emplace_back();
    std::string& line = lines[static_cast<std::size_t>(n++)];
    line.clear();
    AppendAtColumns(line, 7, 14, i == 1 ? "Job Text" : "");
    AppendAtColumns(line, 17, 16 + kTextLineColumns, content.substr(0, kTextLineColumns));
  }
  return n;
}

std::string AbbreviatedClientLine(std::string_view client_code, std::string_view client_name) {
  std::string line;
  AppendAtColumns(line, 1, 6, client_code);
  AppendAtColumns(line, 9, 58, client_name);
  return line;
}

void AbbreviatedJobLine(const JobRecord& job, const JobTexts& t, bool open_list, std::string& line) {
  line.clear();
  AppendAtColumns(line, 9, 12, job.view(JobRecord::job_number_field));
  AppendAtColumns(line, 15, 58, job.view(JobRecord::title_line1_field).substr(0, 44));
  AppendAtColumns(line, 61, 68, t.date_opened);
  AppendAtColumns(line, 71, 73, job.view(JobRecord::account_executive_field));
  const std::string_view message = t.status_message;
  const std::size_t first = message.find_first_not_of(' ');
  // The message is padded in front for the full entry. Here it has only seven columns, the length
  // of "Partial", so the leading blanks go first. An empty message has no first character, and
  // substr would throw on npos.
  if (first != std::string_view::npos) AppendAtColumns(line, 76, 82, message.substr(first));
  AppendAtColumns(line, 85, 93, t.status_name);
  // Must agree with AbbreviatedColumnHeadings, which leaves out this column's heading for the open
  // list.
  if (!open_list) AppendAtColumns(line, 96, 103, t.date_completed);
}

}  // namespace lists::joblist
