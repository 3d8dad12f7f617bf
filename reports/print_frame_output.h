// Opening and closing the output of a report, and the printer codes it is
// written with. The report file of the screen output is the station's own
// (frame::ReportFileName), so two workstations of one company never write
// or read each other's report.
#pragma once

#include <string>

#include "frame/frame.h"
#include "reports/print_frame_state.h"

namespace reports {

inline constexpr const char* kPrinterDevice = "LPT1:";

inline constexpr const char* kPrintingPrompt =
    "Press <F10> to suspend printing.  Press <Esc> to terminate printing.";
inline constexpr const char* kContinuePrompt = "Press <F10> to continue printing.";
inline constexpr const char* kTerminatedNote = "*****  PRINTING TERMINATED BY THE OPERATOR *****";
inline constexpr const char* kNoRecordsLine = "***** THERE ARE NO RECORDS TO PRINT *****";

// OpenReportOutput: the output name (the report file for the screen flag,
// else "LPT1:": the station's print capture when one is on, else the
// configured sink), a free file number from 1 on, the output opened for
// writing (a report file created anew) with its line width of 154, and the
// four fixed texts.
void OpenReportOutput(frame::Frame& f, PrintFrameState& s);

// LoadPrinterCodes: FormFeedCodes, PageStartCodes and ReportEndCodes into
// the state's copies.
void LoadPrinterCodes(const frame::Frame& f, PrintFrameState& s);

// Closes the output (a printer job is sent now), gives its file number back
// and sets its OpenFileFlags element to 0. In the normal flow a printer
// fault is retried with the operator (RetryPrinterError; Esc drops the job
// and raises PrinterGaveUp); in an error exit (s.exiting) the job is dropped
// and the fault passed on, so a later exit step does not send it again. A
// report file is dropped in an error exit: no partial report is left.
void CloseReportOutput(frame::Frame& f, PrintFrameState& s);

// Ends the output without finishing it (no printer job is sent) and frees
// its file number: for the exits that close every file.
void DropReportOutput(frame::Frame& f, PrintFrameState& s);

}  // namespace reports
