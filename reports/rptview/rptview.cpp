/*
 * Drives one viewing run: RunReportViewer hands the frame a main routine and an end step, and both
 * work on the one ReportViewer passed in. The main routine shows the introduction, opens the
 * report, then alternates between drawing the page and reading keys until Esc. A nonzero
 * view.status skips the display, but the end step still has to settle the report file and the
 * switch to the next program. MovePage decides where the page goes; the code here turns its
 * outcome into tones, scrolls and redraws.
 */
#include "reports/rptview/rptview.h"

#include "frame/console_helpers.h"
#include "frame/program_startup.h"
#include "frame/program_switch.h"
#include "frame/station_files.h"
#include "platform/console/keys.h"
#include "platform/runtime/screen_services.h"
#include "reports/rptview/rptview_screen.h"

namespace reports {

namespace {

namespace keys = platform::keys;

constexpr int kHelpFirstRow = 3;
constexpr const char* kHeadingPrompt = "Use <\x19><\x18> to set heading...press <Enter> when set...";

enum class HelpEnd { kShown, kToReport, kLeave };

// The key typed while the introduction is shown, without waiting; it stays
// waiting until the introduction takes it.
const std::string& KeyWaiting(ReportViewer& r) {
  // Polls only while nothing is held, so a second key typed early cannot overwrite the first.
  if (r.pending_key.empty()) {
    if (auto key = r.frame.console->PollKey()) r.pending_key = *key;
  }
  return r.pending_key;
}

// The key waiting, or the next one typed.
std::string TakeKey(ReportViewer& r) {
  if (r.pending_key.empty()) {
    frame::WaitAnyKey(r.frame);
  } else {
    r.frame.key.swap(r.pending_key);
    r.pending_key.clear();
  }
  return r.frame.key;
}

// One text block from row 3, line by line; F9 or Esc typed meanwhile ends it.
HelpEnd ShowHelpBlock(ReportViewer& r, const std::vector<std::string>& block) {
  frame::Frame& f = r.frame;
  int row = kHelpFirstRow;
  for (const std::string& line : block) {
    f.console->Write(row++, 1, line, frame::NormalPair(f).attr());
    const std::string& key = KeyWaiting(r);
    if (key == keys::F(9) || key == keys::kEsc) {
      // key refers to pending_key itself, so the result is worked out before the clear empties it.
      const HelpEnd end = key == keys::kEsc ? HelpEnd::kLeave : HelpEnd::kToReport;
      r.pending_key.clear();
      return end;
    }
  }
  return HelpEnd::kShown;
}

// Shows the text on the message line and waits: true unless the key is Esc.
bool AskToGoOn(ReportViewer& r, const char* text) {
  r.frame.message = text;
  frame::ClearBottomLines(r.frame);
  frame::ShowMessage(r.frame);
  return TakeKey(r) != keys::kEsc;
}

// Moves the report rows one line (+1 up, -1 down) and draws the row that
// comes in.
void ScrollReportRows(ReportViewer& r, int direction) {
  frame::Frame& f = r.frame;
  // The high byte picks the direction and the low byte is the line count. Corners are row * 256 +
  // column, counted from 0: under a three-line heading firstRow is 4, the top corner is 3 * 256,
  // and the heading rows stay put.
  const int function = (direction > 0 ? 6 : 7) * 256 + 1;
  platform::ScrollService(*f.console, function, frame::FieldPair(f).attr() * 256, (r.view.firstRow - 1) * 256,
                          (kReportLastRow - 1) * 256 + platform::kScreenCols - 1);
  DrawReportRow(f, r.view, r.window, direction > 0 ? kReportLastRow : r.view.firstRow);
}

}  // namespace

void ShowViewerHelp(ReportViewer& r) {
  frame::Frame& f = r.frame;
  r.view.status = 0;
  // F9 typed ahead skips the introduction; status stays 0, so the report is still opened.
  if (KeyWaiting(r) == keys::F(9)) {
    r.pending_key.clear();
    return;
  }
  for (const auto* block : {&FirstHelpBlock(), &SecondHelpBlock()}) {
    frame::ScreenHeader(f);
    const HelpEnd end = ShowHelpBlock(r, *block);
    if (end == HelpEnd::kToReport) return;
    const bool last = block == &SecondHelpBlock();
    if (end == HelpEnd::kLeave ||
        !AskToGoOn(r, last ? "Press a key to display the beginning of the report or <Esc> for the menu."
                           : "Press a key to continue.")) {
      r.view.status = 1;
      return;
    }
  }
}

void ViewReportMain(ReportViewer& r) {
  frame::Frame& f = r.frame;
  r.view = ViewerState{};
  // Saved before kViewerName replaces it below; LeaveReportViewer puts it back.
  r.view.savedProgramName = f.chain.ProgramName;
  f.chain.ScreenTitle = kViewerTitle;
  f.chain.ProgramName = kViewerName;
  r.view.reportName = frame::ReportFileName(f);
  r.window.codes = {f.chain.FormFeedCodes, f.chain.PageStartCodes, f.chain.ReportEndCodes};
  r.window.reading_notice = [&f] { ShowReadingNotice(f); };

  ShowViewerHelp(r);
  if (r.view.status == 0) {
    ShowRowNotice(f, "Opening report file...");
    if (!OpenReportFile(r.window, r.view.reportName)) r.view.status = 1;
  }
  if (r.view.status != 0) return;
  ReadReportWindow(r.window);
  do {
    DrawViewerPage(f, r.view, r.window);
  } while (!ViewerKeyLoop(r));
}

bool ViewerKeyLoop(ReportViewer& r) {
  frame::Frame& f = r.frame;
  DrawMarkerRow(f, r.view);
  DrawPromptRow(f, r.view);
  for (;;) {
    f.key = f.console->WaitKey();
    const ViewerKey key = ViewerKeyOf(f.key);
    switch (key) {
      case ViewerKey::kNone: continue;
      case ViewerKey::kEsc: return true;
      case ViewerKey::kF5: SetPermanentHeading(r); return false;
      case ViewerKey::kF10: ShowFreeMemory(f, r.window); continue;
      default: break;
    }
    // An outcome can ask for both a tone and a redraw, so the checks below are independent. A
    // scroll skips the full redraw, yet it may leave or reach the first or last page, so the
    // marker row is drawn again here.
    const KeyOutcome outcome = MovePage(r.view, r.window, key);
    if (outcome.tone) EndTone(f);
    if (outcome.scrolled != 0) {
      ScrollReportRows(r, outcome.scrolled);
      DrawMarkerRow(f, r.view);
    }
    if (outcome.redraw) return false;
  }
}

void SetPermanentHeading(ReportViewer& r) {
  frame::Frame& f = r.frame;
  ViewerState& v = r.view;
  // Past this point there is no heading and firstRow is 1, so screen row n shows window line top +
  // n - 1. chosen counts the rows marked so far, and the cursor rests on the row below them.
  if (v.headingCount > 0) {
    RemoveHeading(v);
    return;
  }
  ShowRowNotice(f, kHeadingPrompt);
  int chosen = 0;
  f.console->SetCursor(1, 1);
  f.console->ShowCursor(true);
  ViewerKey key = ViewerKey::kNone;
  while (key != ViewerKey::kEnter && key != ViewerKey::kEsc) {
    f.key = f.console->WaitKey();
    key = ViewerKeyOf(f.key);
    if (key == ViewerKey::kDown) {
      if (chosen == kMaxHeadingLines) {
        EndTone(f);
        continue;
      }
      DrawHeadingRow(f, v, chosen + 1, r.window.Line(r.window.top + chosen));
      ++chosen;
    } else if (key == ViewerKey::kUp) {
      if (chosen == 0) {
        EndTone(f);
        continue;
      }
      // Lowered first: going from 3 chosen lines to 2, it is row 3 that turns back into a report
      // row.
      --chosen;
      DrawReportRow(f, v, r.window, chosen + 1);
    }
    f.console->SetCursor(chosen + 1, 1);
  }
  f.console->ShowCursor(false);
  DrawMarkerRow(f, v);
  DrawPromptRow(f, v);
  if (key == ViewerKey::kEnter) {
    // Enter with nothing chosen passes 0, which leaves the page without a heading.
    SetHeadingLines(v, r.window, chosen);
  } else {
    RemoveHeading(v);
  }
}

void LeaveReportViewer(ReportViewer& r) {
  frame::Frame& f = r.frame;
  f.console->ShowCursor(false);
  // Closed before SaveReportAsDiskFile, which renames or deletes the file.
  r.window.file.reset();
  f.chain.ProgramName = r.view.savedProgramName;
  SaveReportAsDiskFile(f, r.save, r.view.reportName);
  if (f.chain.NextProgram.empty()) return;
  ShowRowNotice(f, "Loading next program...");
  frame::SwitchToNextProgram(f);
}

int RunReportViewer(ReportViewer& r) {
  frame::ProgramHooks hooks;
  hooks.main_routine = [&r](frame::Frame&) { ViewReportMain(r); };
  hooks.end_step = [&r](frame::Frame&) { LeaveReportViewer(r); };
  return frame::RunProgram(r.frame, hooks);
}

}  // namespace reports
