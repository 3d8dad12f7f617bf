#include "lists/report_headings.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <utility>

#include "frame/suite_config.h"
#include "platform/text/text.h"

namespace lists {
namespace {

// The two leading blanks let month m start at offset 3 * m - 1: month 3 gives 8, where MAR stands.
constexpr const char* kMonthLetters = "  JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// Writes text into line from the 1-based column.
void Place(std::string& line, int column, const std::string& text) {
  // Overwrites as many characters as text has, so the line keeps its length while the text ends
  // inside it.
  line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
}

}  // namespace

ReportHeadingLines BuildReportHeadingLines(const std::string& title, int margin, const std::string& system_code,
                                           std::string& company_name, int width) {
  ReportHeadingLines h;
  // The parts add up to width: margin - 1 blanks, 14 for date, gap and time, width - margin - 22
  // blanks, 9 for the page. A width below margin + 22 makes the line longer than width.
  h.line1 = std::string(static_cast<std::size_t>(margin - 1), ' ') + "\\     \\  \\   \\" +
            std::string(static_cast<std::size_t>(std::max(width - margin - 22, 0)), ' ') + "Page ####";
  const int length = static_cast<int>(title.size());
  int t = (width - length) / 2 + 1;
  if (length + t <= width - 10 && t >= margin + 16) Place(h.line1, t, title);

  h.line2 = std::string(static_cast<std::size_t>(width), ' ');
  Place(h.line2, margin, system_code.substr(0, 2));

  // Done before the trim, so that zero bytes at either end go away with the blanks.
  for (char& c : company_name) {
    if (c == '\0') c = ' ';
  }
  company_name = platform::text::Trim(company_name);
  const int name_length = static_cast<int>(company_name.size());
  t = (width - name_length) / 2 + 1;
  if (name_length + t < width && t > margin + 3) Place(h.line2, t, company_name);
  return h;
}

ReportHeadingLines ListHeadingLines(const frame::Frame& f, const std::string& title, int width) {
  std::string company = frame::suite_config::CompanyName(f.chain.SuiteConfig);
  return BuildReportHeadingLines(title, 1, f.chain.HomeProgram, company, width);
}

void SetListHeading(ListRun& run, const std::string& title, int width) {
  reports::PrintFrameState& s = run.state;
  ReportHeadingLines heading = ListHeadingLines(run.f, title, width);
  s.heading_line1 = std::move(heading.line1);
  s.heading_line2 = std::move(heading.line2);
  s.date_text = ReportDateText(run.f);
  s.time_text = ReportTimeText(run.f);
}

std::string ReportDateText(const frame::Frame& f) {
  // Anything but two digits counts as month 0 and prints three blanks, which keeps the text's
  // length.
  const int month = f.today_month.size() == 2 && std::isdigit(static_cast<unsigned char>(f.today_month[0])) &&
                            std::isdigit(static_cast<unsigned char>(f.today_month[1]))
                        ? (f.today_month[0] - '0') * 10 + (f.today_month[1] - '0')
                        : 0;
  const std::string letters = month >= 1 && month <= 12 ? std::string(kMonthLetters + 3 * month - 1, 3) : "   ";
  return f.today_day + letters + f.today_year + " ";
}

std::string ReportTimeText(frame::Frame& f) {
  const std::time_t now = std::chrono::system_clock::to_time_t(f.console->Now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[8];
  std::strftime(text, sizeof text, "%H:%M", &tm);
  return text;
}

}  // namespace lists
