#include "lists/joblist/job_entry.h"

#include "frame/number_text.h"
#include "lists/print_frame.h"
#include "platform/editing/field_checks.h"
#include "platform/text/text.h"

namespace lists::joblist {
namespace {

using frame::records::JobRecord;
using frame::records::JobTextRecord;

constexpr int kTextLineColumns = 70;

char Code(const JobRecord& job, frame::records::Field field) {
  const std::string_view v = job.view(field);
  return v.empty() ? ' ' : v[0];
}

std::string StatusName(char status) {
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

std::string TimeText(const JobRecord& job) {
  switch (const char code = Code(job, JobRecord::time_charge_code_field)) {
    case 'B':
    case 'C':
    case 'D':
      return std::string("Time is billed at the rate established for each billing category rate #") +
             static_cast<char>('1' + (code - 'B')) + ".";
    case 'F':
      return "Time is billed at a fixed hourly rate of $" +
             frame::MoneyText(platform::editing::NumericValue(job.view(JobRecord::fixed_hourly_rate_field)));
    case '1':
    case '2':
    case '3':
      return std::string("Time is billed at rate ") + code + " of the employee rate.";
    default:
      return "";
  }
}

std::string MarkupText(const JobRecord& job) {
  if (Code(job, JobRecord::markup_method_field) == 'B')
    return "External purchases are marked up by the percentage established in each billing category record.";
  return "External purchases are marked up by " + job.fixed_markup_percent() + "%";
}

std::string KeepCancelledText(char code) {
  if (code == 'B') return "Drop Cancelled records at next billing.  ";
  if (code == 'F') return "Drop Cancelled records at Final billing. ";
  return "Bad Code in Drop cancelled field*********  ";
}

std::string KeepNonBillingText(char code) {
  if (code == 'B') return " Delete Non billable records at next billing.";
  if (code == 'F') return " Delete Non billable records at Final billing.";
  return " Bad Code in Delete field**************    ";
}

std::string DefaultTimeStatusText(char code) {
  const char shown = static_cast<unsigned char>(code) < 32 ? ' ' : code;
  const char* meaning = code == 'N' ? " (Non-billing)." : code == 'B' ? " (Bill)." : " (unknown).";
  return std::string("Default time status is '") + shown + "'" + meaning;
}

std::string DateText(std::string_view month, std::string_view day, std::string_view year, bool day_first) {
  const std::string m = platform::text::PadOrCut(month, 2), d = platform::text::PadOrCut(day, 2);
  return (day_first ? d + "/" + m : m + "/" + d) + "/" + platform::text::PadOrCut(year, 2);
}

}  // namespace

JobTexts FormatJobFields(const JobRecord& job, bool day_first) {
  JobTexts t;
  t.date_opened = DateText(job.view(JobRecord::opened_month_field), job.view(JobRecord::opened_day_field),
                           job.view(JobRecord::opened_year_field), day_first);
  t.date_completed = DateText(job.view(JobRecord::completed_month_field), job.view(JobRecord::completed_day_field),
                              job.view(JobRecord::completed_year_field), day_first);
  if (t.date_completed.compare(0, 2, "  ") == 0) t.date_completed = std::string(8, ' ');
  t.status_name = StatusName(Code(job, JobRecord::job_status_field));
  const char jtd = Code(job, JobRecord::job_to_date_on_invoice_field);
  t.job_to_date = jtd == 'Y' ? "J-T-D on Inv. " : "";
  t.markup = MarkupText(job);
  const char message = Code(job, JobRecord::status_message_field);
  t.status_message = message == 'P' ? "    Partial   " : message == 'F' ? "     Final    " : "";
  const char retainer = Code(job, JobRecord::retainer_field);
  t.retainer = retainer == 'Y' ? "Retainer on this job" : retainer == 'N' ? " " : "";
  t.time = TimeText(job);
  t.keep_cancelled = KeepCancelledText(Code(job, JobRecord::keep_cancelled_until_field));
  t.keep_non_billing = KeepNonBillingText(Code(job, JobRecord::keep_non_billing_until_field));
  t.default_time_status = DefaultTimeStatusText(Code(job, JobRecord::default_time_status_field));
  return t;
}

std::vector<std::string> FullEntryLines(const JobRecord& job, std::string_view client_name,
                                        std::string_view tax_letters, const JobTexts& t) {
  std::vector<std::string> lines(8, std::string(kEntryWidth, ' '));
  PutAtColumns(lines[0], 1, 4, job.view(JobRecord::client_code_field));
  PutAtColumns(lines[0], 7, 10, job.view(JobRecord::job_number_field));
  PutAtColumns(lines[0], 13, 15, job.view(JobRecord::account_executive_field));
  PutAtColumns(lines[0], 17, 66, client_name);
  PutAtColumns(lines[0], 114, 131, tax_letters);
  PutAtColumns(lines[1], 17, 66, job.view(JobRecord::title_line1_field));
  PutAtColumns(lines[1], 68, 97, job.view(JobRecord::client_po_number_field));
  PutAtColumns(lines[1], 99, 102, job.view(JobRecord::invoice_to_client_field));
  PutAtColumns(lines[1], 105, 112, t.date_opened);
  PutAtColumns(lines[1], 114, 131, t.status_name);
  PutAtColumns(lines[2], 17, 66, job.view(JobRecord::title_line2_field));
  PutAtColumns(lines[2], 68, 97, job.view(JobRecord::attention_name_field));
  PutAtColumns(lines[2], 105, 112, t.date_completed);
  PutAtColumns(lines[2], 114, 131, t.job_to_date);
  PutAtColumns(lines[3], 17, 66, job.view(JobRecord::ar_description_field));
  PutAtColumns(lines[3], 114, 131, t.status_message);
  PutAtColumns(lines[4], 17, 131, t.markup);
  PutAtColumns(lines[5], 17, 131, platform::text::TrimRight(t.time) + "  " + t.retainer);
  PutAtColumns(lines[6], 17, 131, t.keep_cancelled + t.keep_non_billing);
  PutAtColumns(lines[7], 17, 131, t.default_time_status);
  return lines;
}

std::vector<std::string> JobTextLines(const JobTextRecord& text) {
  std::vector<std::string> lines;
  for (int i = 1; i <= JobTextRecord::kLines; ++i) {
    const std::string_view content = text.view(JobTextRecord::line_field(i));
    if (frame::IsBlank(content)) continue;
    std::string line(16 + kTextLineColumns, ' ');
    PutAtColumns(line, 7, 14, i == 1 ? "Job Text" : "");
    PutAtColumns(line, 17, 16 + kTextLineColumns, content.substr(0, kTextLineColumns));
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string AbbreviatedClientLine(std::string_view client_code, std::string_view client_name) {
  std::string line(58, ' ');
  PutAtColumns(line, 1, 6, client_code);
  PutAtColumns(line, 9, 58, client_name);
  return line;
}

std::string AbbreviatedJobLine(const JobRecord& job, const JobTexts& t, bool open_list) {
  std::string line(open_list ? 93 : 103, ' ');
  PutAtColumns(line, 9, 12, job.view(JobRecord::job_number_field));
  PutAtColumns(line, 15, 58, job.view(JobRecord::title_line1_field).substr(0, 44));
  PutAtColumns(line, 61, 68, t.date_opened);
  PutAtColumns(line, 71, 73, job.view(JobRecord::account_executive_field));
  const std::string message = platform::text::Trim(t.status_message);
  PutAtColumns(line, 76, 82, message.empty() ? std::string(9, ' ') : message);
  PutAtColumns(line, 85, 93, t.status_name);
  if (!open_list) PutAtColumns(line, 96, 103, t.date_completed);
  return line;
}

}  // namespace lists::joblist
