#include "lists/open_failure.h"

#include "reports/print_frame_output.h"

namespace lists {

void OpenFilesOrEndTheOutput(ListRun& run, const std::function<void()>& open) {
  try {
    open();
  } catch (...) {
    reports::PrintFrameState& s = run.state;
    if (!s.printer) {
      // A report file of end codes alone would be a report: none is left.
      if (s.output.IsOpen()) reports::DropReportOutput(run.f, s);
      throw;
    }
    reports::LoadPrinterCodes(run.f, s);
    if (!s.output.IsOpen()) reports::OpenReportOutput(run.f, s);
    WritePiece(run, s.report_end_copy);
    WriteLine(run, s.form_feed_copy);
    reports::CloseReportOutput(run.f, s);
    throw;
  }
}

}  // namespace lists
