// The printed forms of one job: the texts made of its codes, the eight
// lines of the full entry with its invoice text lines, and the lines of the
// abbreviated list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/records/job_record.h"
#include "frame/records/job_text_record.h"

namespace lists::joblist {

inline constexpr int kEntryWidth = 131;

// The texts of FormatJobFields.
struct JobTexts {
  std::string date_opened, date_completed;  // MM/DD/YY, or DD/MM/YY when the day comes first
  std::string status_name;                  // 13 characters
  std::string job_to_date, markup, status_message, retainer, time;
  std::string keep_cancelled, keep_non_billing, default_time_status;
};

// `day_first`: the suite's date order (SuiteConfig 106 holding 0).
JobTexts FormatJobFields(const frame::records::JobRecord& job, bool day_first);

// The eight lines of the full entry (the closing dash line not included).
std::vector<std::string> FullEntryLines(const frame::records::JobRecord& job, std::string_view client_name,
                                        std::string_view tax_letters, const JobTexts& texts);

// The job's invoice text lines that are not blank, each labelled: "Job Text"
// beside line 1 when it is printed, blanks beside the others; 70 characters
// of each from column 17.
std::vector<std::string> JobTextLines(const frame::records::JobTextRecord& text);

// The line under which the abbreviated list groups a client's jobs.
std::string AbbreviatedClientLine(std::string_view client_code, std::string_view client_name);
// One job of the abbreviated list; the date completed except in the open list.
std::string AbbreviatedJobLine(const frame::records::JobRecord& job, const JobTexts& texts, bool open_list);

}  // namespace lists::joblist
