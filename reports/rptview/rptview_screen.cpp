/*
 * Builds the text of the viewer's screen rows and writes it to the frame's console. Report lines
 * come from the ReportWindow, are cut and padded to the screen width according to the ViewerState,
 * and go out a whole row at a time, so old text never shows through. DrawViewerPage must run
 * before DrawMarkerRow, because the page marker is chosen from the flags refreshed at the end of
 * the page draw. Notices share row 25 with the key prompt, and the memory figures share row 24
 * with the marker, so whichever is drawn last is what shows.
 */
#include "reports/rptview/rptview_screen.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "frame/console_helpers.h"

namespace reports {

namespace {

constexpr double kTicksPerSecond = 18.2;
constexpr int kRowWidth = platform::kScreenCols;
constexpr char kRule = '\xc4';         // ─
constexpr char kSplitBar = '\xba';     // ║
constexpr char kBlock = '\xdb';        // █
constexpr int kSplitLeftWidth = 25;
constexpr std::size_t kSplitRightFrom = 80;  // columns 81..132 of the line
constexpr std::size_t kSplitRightWidth = 52;
constexpr int kKeyFieldWidth = 65;
constexpr int kNameFieldWidth = 9;
constexpr int kFreeMemoryColumn = 3;
// The window's line storage: a full window and a forward read.
constexpr long kLineStorageBytes = (kWindowLines + kReadAheadLines) * static_cast<long>(kMaxShownLine);

// The bounds test is needed because substr throws when the start lies beyond the end; a line
// shorter than the shown column gives an empty piece instead.
std::string Sub(const std::string& s, std::size_t from, std::size_t n) {
  return from >= s.size() ? std::string() : s.substr(from, n);
}

// Also cuts: resize drops whatever lies beyond `width`, so the result has exactly that length.
std::string Padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

std::uint8_t Normal(const frame::Frame& f) { return frame::NormalPair(f).attr(); }
std::uint8_t Field(const frame::Frame& f) { return frame::FieldPair(f).attr(); }

// Gives exactly 7 characters: 1234 becomes "1,234" with two blanks in front, and 999999 fills the
// width as "999,999".
std::string Figure(long n) {
  // Keeps the padding count below from going negative: seven digits and a comma make 8 characters,
  // and the unsigned 7 - 8 would wrap to a huge length.
  n = std::clamp(n, 0L, 999999L);
  std::string digits = std::to_string(n);
  if (digits.size() > 3) digits.insert(digits.size() - 3, ",");
  return std::string(7 - digits.size(), ' ') + digits;
}

long HostMemoryFreeMiB() {
  // sysconf returns -1 for a value it cannot give; the figure is then 0, the same as for no free
  // memory.
  const long pages = ::sysconf(_SC_AVPHYS_PAGES), page_size = ::sysconf(_SC_PAGESIZE);
  if (pages < 0 || page_size < 0) return 0;
  // Widened before multiplying, since the byte count can exceed a 32-bit long. For example, 262144
  // pages of 4096 bytes give 1024 MiB.
  return static_cast<long>(static_cast<long long>(pages) * page_size / (1024 * 1024));
}

}  // namespace

void SoundTone(frame::Frame& f, int hz, double ticks) {
  // Ticks become whole milliseconds: 0.5 ticks give 27 and 0.6 give 33.
  f.console->Tone(hz, static_cast<int>(std::lround(ticks * 1000.0 / kTicksPerSecond)));
}

void EndTone(frame::Frame& f) { SoundTone(f, kEndToneHz, kEndToneTicks); }

const std::vector<std::string>& FirstHelpBlock() {
  static const std::vector<std::string> block = {
      "",
      "",
      "This program will display the report just selected on the screen.  Use it to",
      "view any of the pages of the report, one after another.  You may go forward or",
      "backward.  For reports wider than the screen, you may shift the report left",
      "and right enabling you to see the entire report.  When you're done, the report",
      "is forgotten and cannot be displayed again without reselecting it.",
  };
  return block;
}

// A hex escape swallows every hex digit after it, so the '>' behind each arrow matters: a letter
// from a to f there would change the character.
const std::vector<std::string>& SecondHelpBlock() {
  // The arrows are the characters 25 (down), 24 (up), 27 (left) and 26 (right).
  static const std::vector<std::string> block = {
      "",
      "While the report is being displayed, you control what is displayed by using",
      "various function keys marked F1, F2, etc., and the keys on the numeric keypad.",
      "Here's what the keys do:",
      "",
      "<Home>      displays the first page of the report.",
      "<End>       displays the last page of the report.",
      "<PgDn>      displays the page following the one currently on the screen.",
      "<PgUp>      displays the page prior to the one currently on the screen.",
      "<F1>        displays the left-half of report pages too wide for the screen.",
      "<F2>        displays the right-half of report pages too wide for the screen.",
      "<F5>        allows you to define part of the report as a permanent heading",
      "            at the top of the screen.",
      "<Tab>       displays 8 more columns to the right.",
      "<Shift-Tab> displays 8 more columns to the left.",
      "<\x19><\x18>      displays the next line <\x19> or previous line <\x18> of the report.",
      "<\x1b><\x1a>      moves 1 column left <\x1b> or 1 column right <\x1a>.",
      "<Enter>     display from column 1.",
      "<Esc>       ends the display of the report and returns to the menu.",
  };
  return block;
}

// The shown column counts from 1 and must stay at least 1, as it is turned into an unsigned
// offset.
std::string HeadingRowText(const ViewerState& v, const std::string& line) {
  return Padded(Sub(line, static_cast<std::size_t>(v.column - 1), kRowWidth), kRowWidth);
}

std::string ReportRowText(const ViewerState& v, const std::string& line) {
  if (!v.splitView) return HeadingRowText(v, line);
  // Only this left part follows the shown column; the right part is fixed. The widths 25 + 3 + 52
  // fill the 80 columns exactly.
  std::string row = Padded(Sub(line, static_cast<std::size_t>(v.column - 1), kSplitLeftWidth), kSplitLeftWidth);
  row += ' ';
  row += kSplitBar;
  row += ' ';
  row += Sub(line, kSplitRightFrom, kSplitRightWidth);
  return Padded(std::move(row), kRowWidth);
}

void DrawReportRow(frame::Frame& f, const ViewerState& v, const ReportWindow& w, int row) {
  f.console->Write(row, 1, ReportRowText(v, w.Line(w.top + row - v.firstRow)), Field(f));
}

void DrawHeadingRow(frame::Frame& f, const ViewerState& v, int row, const std::string& text) {
  f.console->Write(row, 1, HeadingRowText(v, text), Normal(f));
}

void DrawViewerPage(frame::Frame& f, ViewerState& v, const ReportWindow& w) {
  for (int i = 0; i < v.headingCount; ++i) DrawHeadingRow(f, v, i + 1, v.headingLines[static_cast<std::size_t>(i)]);
  for (int row = v.firstRow; row <= kReportLastRow; ++row) DrawReportRow(f, v, w, row);
  UpdatePageFlags(v, w);
}

std::string PageMarker(const ViewerState& v) {
  // Tested first, since a report of one page sets both flags and would otherwise be marked as the
  // first page.
  if (v.atFirstPage && v.atLastPage) return "[Only page]";
  if (v.atFirstPage) return "[First page]";
  if (v.atLastPage) return "[Last page]";
  return std::string(12, kRule);
}

void DrawMarkerRow(frame::Frame& f, const ViewerState& v) {
  std::string row(kRowWidth, kRule);
  const std::string marker = PageMarker(v);
  // Replaces as many characters as the marker has, so the row stays 80 wide whether the marker
  // takes 11 or 12.
  row.replace(kMarkerColumn - 1, marker.size(), marker);
  f.console->Write(kMarkerRow, 1, row, Normal(f));
}

std::string KeyPromptRow(const ViewerState& v) {
  std::string keys = "Press:  <PgDn><PgUp><F1><F2><F5><Home><End>";
  keys += "<\x19><\x18><\x1b><\x1a>";
  keys += "<Tab><Esc>";
  // The key list is exactly 65 characters long already; a key added to it would push the end out
  // and be cut off here. With 4 blanks, two rules and the 9-character name the row comes to 80.
  std::string row = Padded(std::move(keys), kKeyFieldWidth);
  row += "    ";
  row += kRule;
  row += Padded(v.savedProgramName, kNameFieldWidth);
  row += kRule;
  return row;
}

void DrawPromptRow(frame::Frame& f, const ViewerState& v) {
  f.console->Write(kPromptRow, 1, KeyPromptRow(v), Normal(f));
}

void ShowRowNotice(frame::Frame& f, const std::string& text) {
  f.console->Write(kPromptRow, 1, Padded(text, kRowWidth), Normal(f));
}

void ShowReadingNotice(frame::Frame& f) {
  // Nothing here turns the cursor on again, so it is still off on return.
  f.console->ShowCursor(false);
  const std::string text = "Reading...";
  ShowRowNotice(f, text);
  f.console->Write(kPromptRow, static_cast<int>(text.size()) + 1, std::string(1, kBlock), platform::MakeAttr(16, 7));
  f.console->Present();
}

std::string FreeMemoryText(long storage_free, long memory_free) {
  return " DS  " + Figure(storage_free) + "  RAM " + Figure(memory_free) + " ";
}

// Counts the characters held in the lines, not their allocated memory. Should they exceed the
// nominal storage, the negative rest is shown as 0.
void ShowFreeMemory(frame::Frame& f, const ReportWindow& w) {
  long used = 0;
  for (const std::string& line : w.lines) used += static_cast<long>(line.size());
  f.console->Write(kMarkerRow, kFreeMemoryColumn, FreeMemoryText(kLineStorageBytes - used, HostMemoryFreeMiB()),
                   Normal(f));
}

}  // namespace reports
