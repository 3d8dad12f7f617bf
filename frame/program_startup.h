// Program start-up and the program runner. Every program's main() is
//
//   int main() {
//     MyProgram state;
//     return frame::RunProgram(state.frame, {.main_routine = ..., .end_step = ...});
//   }
//
// RunProgram creates the console, reads the ChainArea, runs the start-up
// steps, then the main routine under the error trap, then the end step
// (close files, switch to the next program). The terminal is restored before
// the process exits or becomes the next program.
#pragma once

#include <functional>
#include <string>

#include "frame/frame.h"
#include "platform/program_error.h"

namespace frame {

// Program error raised when a program was not started through the suite.
inline constexpr int kErrorNotStartedBySuite = 245;
// Error number given to a fault that is not a numbered program error.
using platform::kErrorInternal;

// The RecordEditor's status line while fields are edited.
inline constexpr const char* kFieldStatusLine =
    "<F9>=Completed   <F10>=Duplicate   <Esc>=Exit   <?>=Help   <PgUp>/<PgDn>";

// Exit statuses of a program that ends without switching.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitAfterError = 1;  // a fatal-error report was shown
inline constexpr int kExitUnusableSetting = 2;  // a console or station setting, or the data directory's share, refused at start

struct ProgramHooks {
  // The program's own main routine, entered after start-up.
  std::function<void(Frame&)> main_routine;
  // The end of the main flow: close the files, then SwitchToNextProgram (or
  // nothing, for a program that only ends). Run after the main routine and
  // again after an error report; empty = just end.
  std::function<void(Frame&)> end_step;
  // The program's error pre-check, run by the trap before the report.
  std::function<void(Frame&)> error_precheck;
};

// The start-up block, in order: error-trap state, hidden cursor, the
// StartMode check (program error 245), SuiteConfig into the frame's
// variables, constants, today's date, function-key texts, the WorkArray and
// the field status line; the DataManager over DataPath unless f.dm is set.
// Needs f.console and f.chain in place (RunProgram puts them there).
void ProgramStartup(Frame& f);

// Run a whole program as described above: the console from the environment
// (unless f.console is set), the ChainArea from the chain file, start-up,
// main routine and end step under the traps. Returns the exit status when the
// program ends without switching.
int RunProgram(Frame& f, const ProgramHooks& hooks);

// Tells why a setting is refused before the console is taken: on standard
// error, on a cleared terminal when that is where it goes (the screen of the
// program before may still stand there).
void ShowRefusedSetting(const std::string& prefix, const std::string& problem);

// The fatal-error report of error number `number` (the trap's report step),
// for traps of their own (the print frame's). Waits for the operator.
void ReportFatalError(Frame& f, int number);

// Close every DataManager file this program has open (op -1), so that no
// lock is left behind by a program that stops at once.
void ResetDataManager(Frame& f);

// Start-up step 4: the SuiteConfig values into the frame's variables and
// the window colours into the ChainArea.
void ApplySuiteConfig(Frame& f);

// Today's month, day and year (two digits each) from the console clock.
void SetToday(Frame& f);
// Today from the console clock as the system writes its date: MM-DD-YYYY.
std::string SystemDateText(Frame& f);

}  // namespace frame
