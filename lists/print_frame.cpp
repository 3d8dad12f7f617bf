/*
 * Drives a list report from start-up to the switch to the next program, calling the program's
 * overridable pieces at fixed points. The pieces share one ListRun: the print state carries the
 * flags, page number and line counter, and the frame's data area carries the current file
 * operation. The record pass reads, polls the operator and selects before it prints, and the
 * paging rule relies on the counter the heading sets. The functions at the end build text lines by
 * column.
 */
#include "lists/print_frame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frame/console_helpers.h"
#include "frame/program_startup.h"
#include "lists/list_exits.h"
#include "lists/print_picture.h"
#include "platform/datamanager/data_manager.h"
#include "reports/print_frame_output.h"
#include "reports/print_operator_keys.h"
#include "reports/printer_errors.h"

namespace lists {

// Lines of a page heading before its column headings: the codes, two
// heading lines and three blank lines.
constexpr int kHeadingLinesBeforeColumns = 6;

void ListProgram::ParseOptions(ListRun& run) { ParseScreenOption(run); }
void ListProgram::RunReport(ListRun& run) { RunListReport(run); }
// The lists:: prefix picks the free function; without it the member would call itself.
std::string ListProgram::ChooseNextProgram(ListRun& run) { return lists::ChooseNextProgram(run); }
void ListProgram::PrintPageHeading(ListRun& run) { lists::PrintPageHeading(run); }
void ListProgram::EndOfReport(ListRun& run) { FinishCanonicalReport(run); }

int RunListProgram(frame::Frame& f, ListProgram& program) {
  ListRun run{f, program, {}};
  frame::ProgramHooks hooks;
  hooks.main_routine = [&run](frame::Frame&) {
    try {
      ListProgramMain(run);
      run.main_completed = true;
    } catch (const reports::PrinterGaveUp&) {
      // The operator gave up on the printer: the error exit, without a report.
    }
  };
  hooks.end_step = [&run](frame::Frame&) {
    // The flag is set after the main flow returns, so it is still false after a printer give-up or
    // another exception, and both reach the staged exit.
    if (!run.main_completed) ExitAfterError(run);
  };
  return frame::RunProgram(f, hooks);
}

void ListProgramMain(ListRun& run) {
  frame::Frame& f = run.f;
  f.chain.NextProgram = f.chain.HomeProgram;
  f.chain.ScreenTitle = run.program.Title();
  frame::ScreenHeader(f);
  f.chain.StartMode = "2";
  run.program.ParseOptions(run);
  run.program.RunReport(run);
  SwitchToChosenProgram(run, run.program.ChooseNextProgram(run));
}

void ParseScreenOption(ListRun& run) {
  const bool screen = !run.f.chain.ReportAnswers.empty() && run.f.chain.ReportAnswers[0] == 'S';
  run.state.screen = screen;
  run.state.printer = !screen;
}

void RunListReport(ListRun& run) {
  frame::Frame& f = run.f;
  reports::PrintFrameState& s = run.state;
  run.program.OpenFiles(run);
  reports::OpenReportOutput(f, s);
  // The formats must be set before the heading, which prints their texts and derives the line
  // counter from the column headings.
  run.program.SetUpFormats(run);
  run.program.PrintPageHeading(run);
  reports::ShowPrintingPrompt(f, s);

  PrintListRecords(run);
  run.program.EndOfReport(run);
  run.program.CloseFiles(run);
}

void PrintListRecords(ListRun& run) {
  frame::Frame& f = run.f;
  reports::PrintFrameState& s = run.state;
  s.done = false;
  f.data.op = platform::kOpGetGreaterOrEqual;
  int status = DoListFileOp(run);
  // A record is polled and tested only after a successful read. An operator stop sets the done
  // flag here, so the loop ends without printing the record just read.
  bool selected = status == 0 && SelectListRecord(run);
  while (status == 0 && !s.done) {
    if (s.poll_status == reports::kPollNothing && selected) run.program.PrintEntry(run);
    f.data.op = platform::kOpNext;
    status = DoListFileOp(run);
    selected = status == 0 && SelectListRecord(run);
  }
}

// The keys come first, so the operator can stop a long stretch of records that the selection test
// rejects.
bool SelectListRecord(ListRun& run) { return !OperatorStopped(run) && run.program.SelectRecord(run); }

bool OperatorStopped(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  s.poll_status = reports::kPollNothing;
  reports::PollOperatorKeys(run.f, s);
  if (s.poll_status != reports::kPollStop) return false;
  s.terminated = true;
  s.done = true;
  return true;
}

int DoListFileOp(ListRun& run) {
  // Set again for each operation, as is the output name below, so nothing depends on what the
  // program's access routine leaves in the shared area.
  run.f.data.key_number = 0;
  const int status = run.program.ListFileOp(run);
  run.f.data.file_name = run.state.output_name;
  return status;
}

void PrintHeadingTop(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  if (s.page_number > 0) WritePiece(run, s.form_feed_copy);
  WriteLine(run, s.PageTopCodes);
  ++s.page_number;
  if (run.heading_picture_text != s.heading_line1 || run.heading_picture.parts.empty()) {
    run.heading_picture = ParsePrintPicture(s.heading_line1);
    run.heading_picture_text = s.heading_line1;
  }
  WriteLine(run, FormatPicture(run.heading_picture, {s.date_text, s.time_text, s.page_number}));
  WriteLine(run, s.heading_line2);
}

void PrintPageHeading(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  PrintHeadingTop(run);
  for (int i = 0; i < 3; ++i) WriteLine(run, " ");
  for (const std::string& heading : s.column_headings) WriteLine(run, heading);
  // The number of the next line: 10 under the canonical three column
  // headings, 9 under DEPLIST's two.
  s.line_counter = kHeadingLinesBeforeColumns + static_cast<int>(s.column_headings.size()) + 1;
}

void NewPageWhenFull(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  // With a page length of 60 and 2 entry lines, a counter of 58 gives 60 and the entry stays; 59
  // gives 61 and starts a new page. The heading resets the counter, so the addition below then
  // counts from the new page.
  if (s.entry_lines + s.line_counter > s.page_length) {
    PrintTerminatedNote(run);
    run.program.PrintPageHeading(run);
  }
  s.line_counter += s.entry_lines;
}

void PrintTerminatedNote(ListRun& run) {
  if (run.state.terminated) WritePiece(run, run.state.terminated_note);
}

void FinishCanonicalReport(ListRun& run) {
  PrintTerminatedNote(run);
  WritePiece(run, run.state.report_end_copy);
  WriteLine(run, run.state.form_feed_copy);
}

// The list file goes first, through DoListFileOp, so the file-name text already holds the output
// name when the output is closed.
void CloseListFiles(ListRun& run, const frame::DataFile& list_file) {
  if (list_file.words.control2 > 0) {
    run.f.data.op = platform::kOpClose;
    DoListFileOp(run);
  }
  reports::CloseReportOutput(run.f, run.state);
}

// Columns must be 1 or more. {1, "NO"} and {6, "NAME"} give "NO", three blanks and "NAME". The
// texts may come in any order, and a later one overwrites an earlier one where they overlap.
std::string TextsAtColumns(std::initializer_list<std::pair<int, std::string_view>> texts) {
  std::string line;
  for (const auto& [column, text] : texts) {
    const std::size_t at = static_cast<std::size_t>(column - 1);
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
  }
  return line;
}

// Columns outside the range keep their content. For columns 5 to 8, "AB" is stored with two blanks
// after it and "ABCDEF" as "ABCD". The text must not point into the line itself, since growing the
// line can move its buffer.
void PutAtColumns(std::string& line, int from, int to, std::string_view text) {
  if (to < from) return;
  const std::size_t at = static_cast<std::size_t>(from - 1), width = static_cast<std::size_t>(to - from + 1);
  if (line.size() < at + width) line.resize(at + width, ' ');
  const std::size_t n = std::min(text.size(), width);
  char* field = line.data() + at;
  if (n > 0) std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', width - n);
}

std::size_t LengthWithoutTrailingBlanks(std::string_view text) {
  // Eight bytes at a time: the padding of a field is most of it.
  constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
  std::size_t n = text.size();
  // For "AB" and 14 blanks, the last eight bytes go in one step, the next word differs and ends
  // the loop, and the byte loop takes 8 down to 2. Copying into a word avoids an unaligned read,
  // and byte order does not matter because all eight bytes are equal.
  for (std::uint64_t word; n >= 8; n -= 8) {
    std::memcpy(&word, text.data() + n - 8, 8);
    if (word != kBlanks) break;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

void AppendAtColumns(std::string& line, int from, int to, std::string_view text) {
  if (to < from) return;
  const std::size_t n =
      LengthWithoutTrailingBlanks(text.substr(0, std::min(text.size(), static_cast<std::size_t>(to - from + 1))));
  // A blank field adds nothing, not even the gap; the next field with text fills the blanks up to
  // its own column.
  if (n == 0) return;
  const std::size_t at = static_cast<std::size_t>(from - 1);
  // Anything already at or after column `from` is cut off, so fields must be appended in rising
  // column order.
  if (line.size() > at) line.resize(at);
  line.append(at - line.size(), ' ');
  line.append(text.data(), n);
}

// Both ends count: 3 to 7 gives five dashes. `to` may be no lower than `from` - 1, which gives an
// empty string.
std::string DashesUnder(int from, int to) { return std::string(static_cast<std::size_t>(to - from + 1), '-'); }

}  // namespace lists
