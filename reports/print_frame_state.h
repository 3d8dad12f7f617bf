// The state of one report in progress: what a list program and RPTPRINT
// keep while they print (one report at a time per program).
#pragma once

#include <string>
#include <vector>

#include "reports/print_output.h"

namespace reports {

// What the operator's keys asked for, per record read.
inline constexpr int kPollNothing = 0;
inline constexpr int kPollStop = 1;

struct PrintFrameState {
  // The output.
  int output_file_number = 0;
  std::string output_name;  // the report file's name, or "LPT1:"; the error report names it
  bool screen = false;      // the report goes to the report file (then RPTVIEW)
  bool printer = false;     // the report goes to "LPT1:"
  ReportOutput output;

  // Copies of the ChainArea's printer codes (LoadPrinterCodes), and the
  // codes written at the top of every page.
  std::string form_feed_copy, page_start_copy, report_end_copy;
  std::string PageTopCodes;

  // The operator keys.
  bool terminated = false;  // the operator stopped the printing with Esc
  bool done = false;        // the pass must stop
  int poll_status = kPollNothing;
  std::string last_key;

  // Paging (the list programs).
  int page_number = 0;   // 0 before the first heading
  int line_counter = 0;  // the number of the next line on the page
  int page_length = 60;
  int entry_lines = 1;   // lines an entry needs before it is started
  std::string heading_line1;  // a PrintPicture: date, time and page number
  std::string heading_line2;
  std::vector<std::string> column_headings;
  std::string date_text, time_text;

  // The fixed texts (OpenReportOutput).
  std::string printing_prompt, continue_prompt, terminated_note, no_records_line;

  // The error exits: how often they were entered; while one runs, a printer
  // fault is not retried (the program is already on its way out).
  int error_count = 0;
  bool exiting = false;
};

}  // namespace reports
