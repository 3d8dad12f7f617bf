/*
 * Ends the report output properly when opening the files throws anything, then rethrows the same
 * exception.
 */
#include "lists/open_failure.h"

#include "reports/print_frame_output.h"

namespace lists {

void OpenFilesOrEndTheOutput(ListRun& run, const std::function<void()>& open) {
  try {
    open();
  } catch (...) {
    reports::PrintFrameState& s = run.state;
    // Loaded here because the failed opening may have stopped before loading them.
    reports::LoadPrinterCodes(run.f, s);
    if (!s.output.IsOpen()) reports::OpenReportOutput(run.f, s);
    WritePiece(run, s.report_end_copy);
    WriteLine(run, s.form_feed_copy);
    reports::CloseReportOutput(run.f, s);
    throw;
  }
}

}  // namespace lists
