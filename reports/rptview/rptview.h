// RPTVIEW: shows a finished report on the screen. A list program asked for
// screen output writes the station's report file and switches here with
// NextProgram naming the program to return to. RPTVIEW shows its
// introduction, pages through the report (pages and lines, first and last
// page, sideways, the split view, a permanent heading), then saves the
// report under a typed name when RPTOPTS marked the run for a disk file, or
// deletes it, and switches to NextProgram with ProgramName as it found it.
#pragma once

#include <string>

#include "frame/frame.h"
#include "reports/rptview/report_window.h"
#include "reports/rptview/rptview_paging.h"
#include "reports/rptview/rptview_save.h"

namespace reports {

inline constexpr const char* kViewerTitle = "Display Lists and Reports";
inline constexpr const char* kViewerName = "RPTVIEW";

// The whole state of one RPTVIEW run.
struct ReportViewer {
  frame::Frame frame;
  ViewerState view;
  ReportWindow window;
  SaveState save;
  // A key found waiting while the introduction is shown: not F9 or Esc, it
  // answers the introduction's next question.
  std::string pending_key;
};

// The main routine: start, introduction, the display loop.
void ViewReportMain(ReportViewer& r);
// The introduction; status 1 when the operator left it with Esc.
void ShowViewerHelp(ReportViewer& r);
// Rows 24 and 25, then keys until one needs the page drawn again. True
// when the display ends (Esc).
bool ViewerKeyLoop(ReportViewer& r);
// F5: choose heading lines with Down and Up, Enter to keep them; F5 again
// removes the heading.
void SetPermanentHeading(ReportViewer& r);
// The end (also where the error path goes on): close the report, give
// ProgramName back, save or delete the report, switch to NextProgram.
void LeaveReportViewer(ReportViewer& r);

// The whole program under the frame's start-up, traps and switch.
int RunReportViewer(ReportViewer& r);

}  // namespace reports
