/*
 * Copies the report file to the printer and picks the program that runs next, through hooks handed
 * to frame::RunProgram. The main routine records its completion in ReportPrint, and the end step
 * reads that flag to decide whether the fatal exit is needed. The report is deleted only after
 * both input and output are closed, so a throw before that point leaves it on disk.
 */
#include "reports/rptprint/report_print.h"

#include "frame/console_helpers.h"
#include "frame/free_file_number.h"
#include "frame/program_startup.h"
#include "frame/runtime_bridge.h"
#include "frame/station_files.h"
#include "platform/files/file_ops.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"
#include "platform/text/text.h"
#include "reports/print_frame_output.h"
#include "reports/print_operator_keys.h"
#include "reports/printer_errors.h"

namespace reports::rptprint {
namespace {

constexpr const char* kReportOptionsProgram = "RPTOPTS";

// An empty name makes no switch and just returns.
void SwitchTo(frame::Frame& f, const std::string& name) {
  if (!name.empty()) frame::runtime::SwitchTo(f, name);
}

void CloseInput(frame::Frame& f, ReportPrint& p) {
  p.input.Close();
  frame::ReleaseOpenFile(f, p.input_file_number);
}

void DeleteReport(const ReportPrint& p) {
  const int status = platform::DeleteFile(p.report_file_name);
  // A report that is already gone counts as deleted. Other failures throw before NextProgram is
  // changed, and the run then takes the fatal exit.
  if (status == platform::io::kDosOk || status == platform::io::kDosFileNotFound) return;
  throw platform::ProgramError(
      status == platform::io::kDosAccessDenied ? platform::kErrorPermissionDenied : platform::kErrorDeviceIo,
      "cannot delete " + p.report_file_name);
}

}  // namespace

int RunReportPrint(frame::Frame& f, ReportPrint& p) {
  frame::ProgramHooks hooks;
  hooks.main_routine = [&p](frame::Frame& f) {
    try {
      PrintReportMain(f, p);
      // Stays false when anything above throws, PrinterGaveUp included.
      p.main_completed = true;
    } catch (const PrinterGaveUp&) {
      // The operator gave up on the printer: the fatal exit, without a report.
    }
  };
  hooks.end_step = [&p](frame::Frame& f) {
    if (!p.main_completed) PrintFatalExit(f, p);
  };
  return frame::RunProgram(f, hooks);
}

void PrintReportMain(frame::Frame& f, ReportPrint& p) {
  p.report_file_name = frame::ReportFileName(f);
  p.saved_home = f.chain.HomeProgram;
  if (f.chain.NextProgram.empty()) f.chain.NextProgram = f.chain.HomeProgram;
  // Must be read before the next line overwrites ProgramName; both endings later put it into
  // NextProgram.
  p.caller_name = f.chain.ProgramName;
  f.chain.ProgramName = kReportPrintProgram;
  f.chain.ScreenTitle = f.chain.CallerTitle;
  frame::ScreenHeader(f);
  p.state.printer = true;
  p.state.screen = false;
  CopyReportToPrinter(f, p);
  SwitchTo(f, ChooseNextAfterPrint(f, p));
}

void CopyReportToPrinter(frame::Frame& f, ReportPrint& p) {
  PrintFrameState& s = p.state;
  p.input_file_number = frame::FreeFileNumber(f, 1);
  f.data.file_name = p.report_file_name;  // a report that cannot be read is named in the error report
  p.input = platform::TextReader(p.report_file_name);
  LoadPrinterCodes(f, s);
  s.poll_status = kPollNothing;
  OpenReportOutput(f, s);
  ShowPrintingPrompt(f, s);
  std::string line;
  // The stop is tested before the next read: with lines A to D and Esc polled after B, only A and
  // B are printed.
  while (!p.stopped && p.input.ReadLine(line)) {
    s.output.WriteLine(line);
    PollOperatorKeys(f, s);
    p.stopped = s.poll_status == kPollStop;
  }
  CloseInput(f, p);
  CloseReportOutput(f, s);
}

std::string ChooseNextAfterPrint(frame::Frame& f, ReportPrint& p) {
  f.chain.StartMode = "1";
  if (p.stopped) {
    f.chain.NextProgram = p.caller_name;
    // Started from a menu there is no list program whose options could be
    // asked again: the stop ends at home.
    if (platform::text::Trim(p.caller_name).empty()) return p.saved_home;
    return kReportOptionsProgram;
  }
  f.chain.ReportAnswers.clear();
  f.chain.SortOutputFile.clear();
  f.chain.CallerTitle.clear();
  DeleteReport(p);
  // Kept before NextProgram is overwritten: when EMPLIST asked for JOBEDIT, JOBEDIT is returned
  // and NextProgram becomes EMPLIST.
  const std::string next = f.chain.NextProgram;
  f.chain.NextProgram = p.caller_name;
  return next;
}

void PrintFatalExit(frame::Frame& f, ReportPrint& p) {
  p.state.exiting = true;
  // The input may already be closed here, as when the delete failed after a full copy.
  CloseInput(f, p);
  DropReportOutput(f, p.state);
  SwitchTo(f, p.saved_home);
}

}  // namespace reports::rptprint
