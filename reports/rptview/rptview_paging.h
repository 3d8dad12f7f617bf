// What RPTVIEW's keys do to the page: the viewer's state (page rows, shown
// column, split view, permanent heading, first- and last-page flags) and
// one routine per key of the display, with no screen in them, so that the
// viewer's loop draws what they decide and a benchmark can page without a
// terminal.
#pragma once

#include <array>
#include <string>

#include "reports/rptview/report_window.h"

namespace reports {

inline constexpr int kReportLastRow = 23;  // the report rows end on row 23
inline constexpr int kMaxHeadingLines = 16;
inline constexpr int kFirstColumn = 1;
inline constexpr int kLastColumn = 121;
inline constexpr int kTabColumns = 8;

struct ViewerState {
  int column = kFirstColumn;  // first report column shown
  bool splitView = false;
  int headingCount = 0;
  std::array<std::string, kMaxHeadingLines> headingLines;
  int firstRow = 1;  // screen row of the first report line
  int pageRows = kReportLastRow;
  bool atFirstPage = false;
  bool atLastPage = false;
  std::string savedProgramName;  // the list program that made the report
  std::string reportName;
  int status = 0;  // 1: leave without showing the report
};

// The keys of the display, with the keypad digits and Backspace mapped.
enum class ViewerKey {
  kNone,  // not a key of the display: ignored
  kPgDn, kPgUp, kDown, kUp, kHome, kEnd,
  kRight, kLeft, kTab, kShiftTab,
  kF1, kF2, kEnter, kF5, kF10, kEsc,
};

ViewerKey ViewerKeyOf(const std::string& key);

// What the loop does after a key.
struct KeyOutcome {
  bool tone = false;    // the end tone: the key cannot move further
  bool redraw = true;   // draw the page again (false: go on reading keys)
  // One-line scroll done without a redraw: +1 the rows moved up (draw the
  // new bottom row), -1 moved down (draw the new first row).
  int scrolled = 0;
};

// atFirstPage and atLastPage for the page as it now stands.
void UpdatePageFlags(ViewerState& v, const ReportWindow& w);

KeyOutcome PageDown(ViewerState& v, ReportWindow& w);
KeyOutcome PageUp(ViewerState& v, ReportWindow& w);
KeyOutcome LineDown(ViewerState& v, ReportWindow& w);
KeyOutcome LineUp(ViewerState& v, ReportWindow& w);
KeyOutcome FirstPage(ViewerState& v, ReportWindow& w);
KeyOutcome LastPage(ViewerState& v, ReportWindow& w);
// Right, Left, Tab, Shift-Tab: `step` columns (negative = left).
KeyOutcome MoveColumns(ViewerState& v, int step);
// F1 (split off), F2 (split on), Enter (split as it is): column 1.
KeyOutcome FromColumnOne(ViewerState& v, bool split);

// The page's key for a display key that moves the page or the columns
// (every key but F5, F10 and Esc, which the viewer handles itself).
KeyOutcome MovePage(ViewerState& v, ReportWindow& w, ViewerKey key);

// The permanent heading: the first `count` rows of the page become heading
// lines (copies) and leave the report rows; 0 removes the heading.
void SetHeadingLines(ViewerState& v, ReportWindow& w, int count);
void RemoveHeading(ViewerState& v);

}  // namespace reports
