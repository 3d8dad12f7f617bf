// Report files for the viewer's tests: numbered lines, and a list report as
// the print frame lays one out (printer codes at the top of every page and
// at the end).
#pragma once

#include <string>

#include "reports/rptview/report_window.h"

namespace reports::testing {

// "LINE 00042" for line 42.
std::string NumberedLine(int n);
// `lines` numbered lines, each ended by CR LF.
std::string NumberedReport(int lines);

// The text of entry n of ListReport: its number, then filler to 140
// characters, ending in "E" and the number, so that every column shows.
std::string EntryLine(int n);
// A report of `entries` entries, 50 to a page under a heading of 9 lines
// ("PAGE n" in the first), the page-top codes on the first line and before
// every later page after the form-feed codes, the report-end and form-feed
// codes on the last line.
std::string ListReport(int entries, const PrinterCodes& codes);

}  // namespace reports::testing
