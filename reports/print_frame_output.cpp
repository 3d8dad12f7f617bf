/*
 * Connects a report's output object with the frame's file numbers and the station's directory. The
 * screen flag chooses between report file and printer spool at opening; at closing, the error-exit
 * flag decides whether a printer fault may be retried. Abandoning the output and releasing its
 * number go together in DropReportOutput.
 */
#include "reports/print_frame_output.h"

#include "frame/free_file_number.h"
#include "frame/station_files.h"
#include "platform/files/dos_path.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"
#include "reports/printer_errors.h"

namespace reports {
namespace {

// The spool of printed output, in the station's own directory.
std::string SpoolFileName(const frame::Frame& f) { return frame::StationDirectory(f) + "SPOOL." + f.CompanyCode; }

void NeedStationDirectory(const frame::Frame& f) {
  if (!frame::EnsureStationDirectory(f)) {
    throw platform::ProgramError(platform::kErrorPathNotFound, "cannot make " + frame::StationDirectory(f));
  }
}

}  // namespace

void OpenReportOutput(frame::Frame& f, PrintFrameState& s) {
  s.output_name = s.screen ? frame::ReportFileName(f) : kPrinterDevice;
  s.output_file_number = frame::FreeFileNumber(f, 1);
  // Comes before the opening because the spool is created inside this directory.
  NeedStationDirectory(f);
  if (s.screen) {
    s.output.OpenReportFile(s.output_name);
  } else {
    s.output.OpenLpt1(SpoolFileName(f), platform::HostPath(frame::StationDirectory(f)));
  }
  s.printing_prompt = kPrintingPrompt;
  s.continue_prompt = kContinuePrompt;
  s.terminated_note = kTerminatedNote;
  s.no_records_line = kNoRecordsLine;
}

void LoadPrinterCodes(const frame::Frame& f, PrintFrameState& s) {
  s.form_feed_copy = f.chain.FormFeedCodes;
  s.page_start_copy = f.chain.PageStartCodes;
  s.report_end_copy = f.chain.ReportEndCodes;
}

void CloseReportOutput(frame::Frame& f, PrintFrameState& s) {
  if (s.exiting && s.output.IsOpen() && !s.output.ToPrinter()) {
    DropReportOutput(f, s);  // an error exit leaves no partial report
    return;
  }
  if (s.exiting) {
    // A failed send leaves the output open, so the guard drops it while the exception passes.
    // Dismiss leaves the release after success to the last line.
    platform::ScopeGuard drop([&] { DropReportOutput(f, s); });
    s.output.Close();
    drop.Dismiss();
  } else {
    try {
      // Close can be repeated: the finished spool is kept and sent again from its first block.
      RetryPrinterError(f, s, [&] { s.output.Close(); });
    } catch (const PrinterGaveUp&) {
      DropReportOutput(f, s);
      throw;
    }
  }
  frame::ReleaseOpenFile(f, s.output_file_number);
}

void DropReportOutput(frame::Frame& f, PrintFrameState& s) {
  // Abandon does nothing on a closed output and cannot throw, so the release below is reached.
  s.output.Abandon();
  frame::ReleaseOpenFile(f, s.output_file_number);
}

}  // namespace reports
