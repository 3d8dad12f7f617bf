// RPTPRINT prints a finished report file: the station's report file is
// copied line by line, unchanged, to "LPT1:", then deleted, and the program
// the caller named follows. The operator may suspend (F10) or stop (Esc) the
// printing; a stop keeps the report and goes back to RPTOPTS (home, when no
// list program started it). A report that
// was not printed whole (an error, or the operator giving up on a printer
// fault) is kept for another try.
#pragma once

#include <string>

#include "frame/frame.h"
#include "platform/files/text_file.h"
#include "reports/print_frame_state.h"

namespace reports::rptprint {

inline constexpr const char* kReportPrintProgram = "RPTPRINT";

// RPTPRINT's state for its one run.
struct ReportPrint {
  PrintFrameState state;
  std::string report_file_name;
  std::string saved_home;   // HomeProgram as found: the fatal exit goes there
  std::string caller_name;  // ProgramName as found
  int input_file_number = 0;
  platform::TextReader input;
  bool stopped = false;         // the operator stopped the printing
  bool main_completed = false;  // the main flow ran to its end
};

// The whole program: start-up, PrintReportMain under the print frame's
// error trap, PrintFatalExit after an error.
int RunReportPrint(frame::Frame& f, ReportPrint& p);

// The report file name and saved home; NextProgram := HomeProgram when it
// is empty; the caller's name kept and ProgramName := "RPTPRINT";
// ScreenTitle := CallerTitle and the screen header; printer output;
// CopyReportToPrinter; ChooseNextAfterPrint and the switch.
void PrintReportMain(frame::Frame& f, ReportPrint& p);

// Opens the report and the printer, copies every line (each followed by
// CR LF) with the operator keys polled after each, closes both.
void CopyReportToPrinter(frame::Frame& f, ReportPrint& p);

// StartMode "1". Stopped: RPTOPTS, with NextProgram := the caller's name
// (the report and ReportAnswers untouched); with no caller (started from a
// menu) the saved home instead of RPTOPTS. Otherwise ReportAnswers,
// SortOutputFile and CallerTitle emptied, the report deleted, the program
// in NextProgram next, and NextProgram := the caller's name.
std::string ChooseNextAfterPrint(frame::Frame& f, ReportPrint& p);

// The end after an error: every file closed, the report kept, the switch
// to the saved home (or the end of the program when it is empty).
void PrintFatalExit(frame::Frame& f, ReportPrint& p);

}  // namespace reports::rptprint
