/*
 * Decides where control goes when a list program finishes, normally or after an error. A normal
 * run gets a program name from the choice and hands it to the switch. The error path counts its
 * entries in the run's state and takes a more drastic stage each time, so it needs less of the
 * program to work at every step.
 */
#include "lists/list_exits.h"

#include "frame/station_files.h"

#include <iostream>

#include "frame/console_helpers.h"
#include "frame/program_startup.h"
#include "frame/runtime_bridge.h"
#include "platform/files/file_ops.h"
#include "reports/print_frame_output.h"

namespace lists {
namespace {

// The message stays on the screen; a real terminal is restored when the
// program ends, so it is repeated on the restored terminal's error output.
void ShowCannotRecover(frame::Frame& f) {
  frame::ClearAndShowMessage(f, kCannotRecoverMessage);
  f.console->Present();
  f.console->Shutdown();
  std::cerr << kCannotRecoverMessage << "\n";
}

void CloseEveryFile(ListRun& run) {
  reports::DropReportOutput(run.f, run.state);
  frame::ResetDataManager(run.f);
}

}  // namespace

std::string ChooseNextProgram(ListRun& run) {
  frame::Frame& f = run.f;
  const reports::PrintFrameState& s = run.state;
  // Tested before the output choice: a printer run that the operator stopped has both flags set
  // and must still keep its answers.
  if (s.terminated) return kReportOptionsProgram;
  if (s.printer) {
    ClearReportOptions(f);
    return f.chain.HomeProgram;
  }
  // Stored even when the viewer is returned, so RPTVIEW starts with RPTOPTS as NextProgram.
  f.chain.NextProgram = kReportOptionsProgram;
  return s.screen ? kReportViewerProgram : f.chain.NextProgram;
}

void ClearReportOptions(frame::Frame& f) {
  f.chain.ReportAnswers.clear();
  f.chain.SortOutputFile.clear();
}


void ResetReportOptions(frame::Frame& f) {
  // The name is built afresh, not taken from SortOutputFile, so the deletion does not depend on
  // that option being filled.
  platform::DeleteFile(f.chain.DataPath + frame::SortKeyFileName(f));  // the station's own
  ClearReportOptions(f);
}

void SwitchToChosenProgram(ListRun& run, const std::string& name) {
  if (name.empty()) return;
  frame::runtime::SwitchTo(run.f, name);
}

void ExitAfterError(ListRun& run) {
  frame::Frame& f = run.f;
  reports::PrintFrameState& s = run.state;
  s.exiting = true;
  // Counted before any closing, so an entry caused by a failing close finds 2 and does not run the
  // program's close routine again.
  ++s.error_count;
  if (s.error_count == 1) {
    run.program.CloseFiles(run);
    f.chain.NextProgram = f.chain.HomeProgram;
    run.program.ChooseNextProgram(run);
    SwitchToChosenProgram(run, f.chain.HomeProgram);
  } else if (s.error_count == 2) {
    CloseEveryFile(run);
    SwitchToChosenProgram(run, kMainMenuProgram);
  } else {
    CloseEveryFile(run);
    ShowCannotRecover(f);
  }
}

}  // namespace lists
