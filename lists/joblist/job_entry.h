// The printed forms of one job: the texts made of its codes, the eight
// lines of the full entry with its invoice text lines, and the lines of the
// abbreviated list. The forms fill buffers the caller keeps from job to
// job, so a list of many jobs makes its lines without allocating.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"

namespace lists::joblist {

inline constexpr int kEntryWidth = 131;
inline constexpr int kEntryLines = 8;

// The texts of FormatJobFields.
struct JobTexts {
  std::string date_opened, date_completed;  // MM/DD/YY, or DD/MM/YY when the day comes first
  std::string_view status_name;             // 13 characters
  std::string_view job_to_date, status_message, retainer, keep_cancelled, keep_non_billing;  // the code tables' texts
  std::string markup, time, default_time_status;
  // The fixed hourly rate as stored and as shown, kept for the next job.
  std::string rate_stored, rate_shown;
};

// `day_first`: the suite's date order (SuiteConfig 106 holding 0).
void FormatJobFields(const frame::records::JobRecord& job, bool day_first, JobTexts& texts);
inline JobTexts FormatJobFields(const frame::records::JobRecord& job, bool day_first) {
  JobTexts texts;
  FormatJobFields(job, day_first, texts);
  return texts;
}

// The eight lines of the full entry (the closing dash line not included),
// each 131 columns wide.
using EntryLines = std::array<std::string, kEntryLines>;
void FullEntryLines(const frame::records::JobRecord& job, std::string_view client_name, std::string_view tax_letters,
                    const JobTexts& texts, EntryLines& lines);

// The job's invoice text lines that are not blank, each labelled: "Job Text"
// beside line 1 when it is printed, blanks beside the others; 70 characters
// of each from column 17. The lines fill `lines` from its first, their room
// kept; returns how many.
int JobTextLines(const frame::records::JobTextRecord& text, std::vector<std::string>& lines);

// The line under which the abbreviated list groups a client's jobs.
std::string AbbreviatedClientLine(std::string_view client_code, std::string_view client_name);
// One job of the abbreviated list; the date completed except in the open list.
void AbbreviatedJobLine(const frame::records::JobRecord& job, const JobTexts& texts, bool open_list, std::string& line);

}  // namespace lists::joblist
