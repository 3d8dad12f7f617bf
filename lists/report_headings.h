// The two heading lines at the top of every report page, and the date and
// time texts they show.
#pragma once

#include <string>

#include "frame/frame.h"
#include "lists/print_frame.h"

namespace lists {

struct ReportHeadingLines {
  std::string line1;  // a PrintPicture: date, time, page number (and the title)
  std::string line2;  // the system code and the company name
};

// BuildReportHeadingLines. `margin` is the column the heading starts in,
// `width` the report's width. Line 1: a 7-character date field at the
// margin, two blanks, a 5-character time field and "Page ####" ending in the
// last column, with the title centred when it fits (length + column <=
// width - 10 and column >= margin + 16). Line 2: width blanks with the first
// two characters of the system code at the margin and the company name
// centred when it fits (length + column < width and column > margin + 3).
// The company name has its characters 0 made blanks and is trimmed, in the
// caller's variable too.
ReportHeadingLines BuildReportHeadingLines(const std::string& title, int margin, const std::string& system_code,
                                           std::string& company_name, int width);

// The heading lines of a list from column 1: `title` on line 1, and on
// line 2 the home program's system code and the company name of the
// suite's configuration.
ReportHeadingLines ListHeadingLines(const frame::Frame& f, const std::string& title, int width);

// The run's page heading: ListHeadingLines as its heading lines 1 and 2,
// and today's date and time texts.
void SetListHeading(ListRun& run, const std::string& title, int width);

// Today as the reports show it: day, the month's three letters, the year's
// last two digits and a blank ("07MAR91 ").
std::string ReportDateText(const frame::Frame& f);
// The time of day, hours and minutes ("10:20").
std::string ReportTimeText(frame::Frame& f);

}  // namespace lists
