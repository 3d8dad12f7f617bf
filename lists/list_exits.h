// How a list program ends: the next program after the report, the reset of
// the report options, and the staged exit after errors.
#pragma once

#include <string>

#include "lists/print_frame.h"

namespace lists {

inline constexpr const char* kReportOptionsProgram = "RPTOPTS";
inline constexpr const char* kReportViewerProgram = "RPTVIEW";
inline constexpr const char* kMainMenuProgram = "XQMMENU";
inline constexpr const char* kCannotRecoverMessage = "*** CANNOT RECOVER FROM ERRORS.  RETURNING TO DOS. ***";

// ChooseNextProgram, the canonical rules; the first that applies decides:
// the operator stopped: RPTOPTS, ReportAnswers kept; printed output: the
// report options cleared, HomeProgram; otherwise NextProgram := RPTOPTS and
// RPTVIEW for the screen, else NextProgram.
std::string ChooseNextProgram(ListRun& run);

// ReportAnswers and SortOutputFile emptied.
void ClearReportOptions(frame::Frame& f);

// ResetReportOptions, for the lists that can read the sorted key file: the
// file is deleted (a failure of the deletion is no error: the file may
// never have been made), then ClearReportOptions.
void ResetReportOptions(frame::Frame& f);

// The switch to the chosen program with the ChainArea kept; an empty name
// ends the program.
void SwitchToChosenProgram(ListRun& run, const std::string& name);

// ExitAfterError, entered after the fatal-error report (or after the
// operator gave up on a printer fault); the error count decides:
//   1: the close routine, NextProgram := HomeProgram, the program's choice
//      of the next program (its resets and marks take effect, its choice is
//      not used), switch to HomeProgram;
//   2: every file closed, switch to XQMMENU;
//   3 or more: the cannot-recover message, and the program ends.
void ExitAfterError(ListRun& run);

}  // namespace lists
