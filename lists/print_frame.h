// The print frame: the skeleton every list program is built on. A list
// program is started by RPTOPTS with the operator's answers in
// ReportAnswers; the frame marks the run as a report run, takes the output
// choice (the screen: the station's report file, then RPTVIEW; or the
// printer "LPT1:"), makes one select-and-print pass over the program's list
// file in key order with page headings and a line counter while the
// operator may suspend (F10) or stop (Esc) the printing, ends the report
// with the printer codes, chooses the next program and switches to it.
// Printer faults are retried with the operator; every other error gets the
// fatal-error report and the staged exit (home menu, then XQMMENU, then the
// end of the program).
//
// A list program supplies its pieces as a ListProgram; its main() is
//
//   EmployeeList program;
//   frame::Frame f;
//   return lists::RunListProgram(f, program);
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "frame/data_access.h"
#include "frame/frame.h"
#include "lists/print_picture.h"
#include "reports/print_frame_state.h"

namespace lists {

struct ListRun;

// The pieces of one list program, in the order the frame calls them.
class ListProgram {
 public:
  virtual ~ListProgram() = default;
  // The report's title, the run's ScreenTitle.
  virtual std::string Title() const = 0;
  // The option parse; the canonical one is ParseScreenOption.
  virtual void ParseOptions(ListRun& run);
  // The report run; the canonical one is RunListReport, which calls the
  // pieces below. A list with a pass of its own puts it here.
  virtual void RunReport(ListRun& run);
  // Opens the list file (and the program's other files), LoadPrinterCodes,
  // poll status 0.
  virtual void OpenFiles(ListRun& run) = 0;
  // Page length, entry lines, PageTopCodes, heading lines, column headings,
  // pictures, date and time texts.
  virtual void SetUpFormats(ListRun& run) = 0;
  // Starts a page; the canonical one is PrintPageHeading.
  virtual void PrintPageHeading(ListRun& run);
  // Performs f.data.op on the list file through its access routine.
  virtual int ListFileOp(ListRun& run) = 0;
  // The selection test of a record read (canonical: every record).
  virtual bool SelectRecord(ListRun& run) { return true; }
  // Prints the record read.
  virtual void PrintEntry(ListRun& run) = 0;
  // The end of the report; the canonical one is FinishCanonicalReport.
  virtual void EndOfReport(ListRun& run);
  // Closes the program's files and the output (CloseListFiles).
  virtual void CloseFiles(ListRun& run) = 0;
  // The next program after the run (and the resets and marks on the way);
  // the canonical one is lists::ChooseNextProgram.
  virtual std::string ChooseNextProgram(ListRun& run);
};

// One run of a list program: its frame, its pieces and the report's state.
struct ListRun {
  frame::Frame& f;
  ListProgram& program;
  reports::PrintFrameState state;
  bool main_completed = false;  // the main flow ran to its end (no error exit)
  // Heading line 1 read as a picture once, not once a page (the text it was
  // read from beside it).
  PrintPicture heading_picture{};
  std::string heading_picture_text{};
};

// Runs the list program: start-up, ListProgramMain under the frame's error
// trap, and ExitAfterError after an error. Returns the exit status when the
// program ends without switching.
int RunListProgram(frame::Frame& f, ListProgram& program);

// The main flow: NextProgram := HomeProgram, the title and the screen
// header, StartMode "2", the option parse, the report run, the program's
// choice of the next program and the switch.
void ListProgramMain(ListRun& run);

// ReportAnswers position 1 "S": the screen; anything else: the printer.
void ParseScreenOption(ListRun& run);

// The select-and-print pass: open routine, OpenReportOutput, format setup,
// first page heading, printing prompt; get greater or equal and then next
// until a non-zero status or the done flag; the end of the report and the
// close routine.
void RunListReport(ListRun& run);

// The pass itself: get greater or equal and then next through DoListFileOp
// until a non-zero status or the done flag, each record read selected
// (SelectListRecord) and printed while the operator lets it.
void PrintListRecords(ListRun& run);

// Per record read: the operator keys, then the selection test. False when
// the record is not to be printed (an operator stop sets the terminated and
// done flags).
bool SelectListRecord(ListRun& run);

// The operator keys of one record read: true when the operator stopped the
// printing (the terminated and done flags are then set).
bool OperatorStopped(ListRun& run);

// The current DataManagerOp on the list file with key number 0; then the
// file-name text is set back to the output name (for the error report).
int DoListFileOp(ListRun& run);

// The top of every page heading: the form-feed codes from the second page
// on (the line left open), PageTopCodes and a line end, the page number
// counted, heading line 1 with the date, time and page number, and line 2.
void PrintHeadingTop(ListRun& run);

// The canonical page heading: the form-feed codes from the second page on
// (the line left open), PageTopCodes and a line end, the heading lines with
// date, time and page number, three lines of one blank, the column
// headings; the line counter then holds the number of the next line (10
// under three column-heading lines).
void PrintPageHeading(ListRun& run);

// The paging rule before an entry: when entry lines + line counter pass the
// page length, the terminated note and a new page heading; then the line
// counter grows by the entry lines.
void NewPageWhenFull(ListRun& run);

// The terminated note, without a line end, when the operator stopped.
void PrintTerminatedNote(ListRun& run);

// The terminated note, the report-end codes without a line end, then the
// form-feed codes and a line end.
void FinishCanonicalReport(ListRun& run);

// Closes the list file (op 1, when it is open) and then the output.
void CloseListFiles(ListRun& run, const frame::DataFile& list_file);

// The report's output, as the pieces write it.
inline void WritePiece(ListRun& run, std::string_view piece) { run.state.output.Write(piece); }
inline void WriteLine(ListRun& run, std::string_view line) { run.state.output.WriteLine(line); }

// A line of `texts` at their 1-based columns (blanks between, none after):
// column headings and dash lines.
std::string TextsAtColumns(std::initializer_list<std::pair<int, std::string_view>> texts);

// Puts `text` into columns `from` to `to` (1-based, both included) of the
// line, left-justified and cut or padded with blanks; a shorter line grows.
void PutAtColumns(std::string& line, int from, int to, std::string_view text);

// The length of the text without its trailing blanks.
std::size_t LengthWithoutTrailingBlanks(std::string_view text);

// Appends `text` in columns `from` to `to` of a line built from left to
// right: blanks up to column `from`, the text cut to the width, its
// trailing blanks left off. The line has no trailing blanks, however its
// fields were padded.
void AppendAtColumns(std::string& line, int from, int to, std::string_view text);

// The dashes under columns `from` to `to`.
std::string DashesUnder(int from, int to);

}  // namespace lists
