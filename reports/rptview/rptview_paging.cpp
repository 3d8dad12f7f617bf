/*
 * Translates key strings into display keys and works out where the page goes. w.top is the page's
 * first line counted from 1 within the loaded window, not the file, so a move past the window's
 * edge may have to load other lines. MovePage picks the routine, which changes the state and
 * returns what the caller should do. Several routines test atFirstPage or atLastPage, so
 * UpdatePageFlags must have run since the last change; one-line scrolls call it themselves, other
 * moves leave it to the caller.
 */
#include "reports/rptview/rptview_paging.h"

#include <algorithm>

#include "platform/console/keys.h"

namespace reports {

namespace keys = platform::keys;

namespace {

KeyOutcome EndTone() { return {.tone = true, .redraw = true}; }
KeyOutcome EndToneNoRedraw() { return {.tone = true, .redraw = false}; }

}  // namespace

ViewerKey ViewerKeyOf(const std::string& key) {
  if (key.size() == 1) {
    switch (key[0]) {
      case '1': return ViewerKey::kEnd;
      case '2': return ViewerKey::kDown;
      case '3': return ViewerKey::kPgDn;
      case '4': return ViewerKey::kLeft;
      case '6': return ViewerKey::kRight;
      case '7': return ViewerKey::kHome;
      case '8': return ViewerKey::kUp;
      case '9': return ViewerKey::kPgUp;
      case '\b': return ViewerKey::kLeft;
      case '\t': return ViewerKey::kTab;
      case '\r': return ViewerKey::kEnter;
      case '\x1b': return ViewerKey::kEsc;
      default: return ViewerKey::kNone;
    }
  }
  if (key.size() != 2 || key[0] != '\0') return ViewerKey::kNone;
  if (key == keys::kPgDn) return ViewerKey::kPgDn;
  if (key == keys::kPgUp) return ViewerKey::kPgUp;
  if (key == keys::kDown) return ViewerKey::kDown;
  if (key == keys::kUp) return ViewerKey::kUp;
  if (key == keys::kHome) return ViewerKey::kHome;
  if (key == keys::kEnd) return ViewerKey::kEnd;
  if (key == keys::kRight) return ViewerKey::kRight;
  if (key == keys::kLeft) return ViewerKey::kLeft;
  if (key == keys::kShiftTab) return ViewerKey::kShiftTab;
  if (key == keys::F(1)) return ViewerKey::kF1;
  if (key == keys::F(2)) return ViewerKey::kF2;
  if (key == keys::F(5)) return ViewerKey::kF5;
  if (key == keys::F(10)) return ViewerKey::kF10;
  return ViewerKey::kNone;
}

void UpdatePageFlags(ViewerState& v, const ReportWindow& w) {
  v.atFirstPage = w.atFileStart && w.top == 1;
  v.atLastPage = w.atFileEnd && w.top + v.pageRows - 1 >= w.lineCount();
}

KeyOutcome PageDown(ViewerState& v, ReportWindow& w) {
  if (v.atLastPage) return EndTone();
  w.top += v.pageRows;
  if (w.top + v.pageRows - 1 > w.lineCount()) {
    if (w.full()) {
      // No line left: the page stays where the move put it.
      if (!ReadNextLines(w)) return EndTone();
    } else {
      // A window that is not full is taken to have nothing after it, so the page is pulled back to
      // end on the last line: 30 lines and 23 rows give top 8, and fewer lines than rows give 1.
      w.top = std::max(w.lineCount() - v.pageRows + 1, 1);
    }
  }
  return {};
}

KeyOutcome PageUp(ViewerState& v, ReportWindow& w) {
  if (v.atFirstPage) return EndTone();
  w.top -= v.pageRows;
  if (w.top < 1) {
    if (w.atFileStart) {
      w.top = 1;
    } else {
      ReadPreviousLines(w);
    }
  }
  return {};
}

KeyOutcome LineDown(ViewerState& v, ReportWindow& w) {
  if (v.atLastPage) return EndTone();
  w.top += 1;
  if (v.pageRows + w.top > w.lineCount()) {
    if (w.full() && !ReadNextLines(w)) return EndTone();
    return {};
  }
  UpdatePageFlags(v, w);
  return {.redraw = false, .scrolled = 1};
}

KeyOutcome LineUp(ViewerState& v, ReportWindow& w) {
  if (v.atFirstPage) return EndTone();
  w.top -= 1;
  // atFirstPage was false, so top below 1 means the window begins after the file's start; PageUp's
  // test of atFileStart is not needed.
  if (w.top < 1) {
    ReadPreviousLines(w);
    return {};
  }
  UpdatePageFlags(v, w);
  return {.redraw = false, .scrolled = -1};
}

KeyOutcome FirstPage(ViewerState&, ReportWindow& w) {
  ReadReportWindow(w);
  return {};
}

KeyOutcome LastPage(ViewerState& v, ReportWindow& w) {
  if (v.atLastPage) return EndTone();
  ReadLastWindow(w, v.pageRows);
  return {};
}

KeyOutcome MoveColumns(ViewerState& v, int step) {
  // A step is refused when the column is already at the limit; one that overshoots is clamped, so
  // Tab from 118 stops at 121 and Shift-Tab from 5 stops at 1.
  if (v.splitView || (step < 0 && v.column == kFirstColumn) || (step > 0 && v.column == kLastColumn))
    return EndToneNoRedraw();
  v.column = std::clamp(v.column + step, kFirstColumn, kLastColumn);
  return {};
}

KeyOutcome FromColumnOne(ViewerState& v, bool split) {
  v.column = kFirstColumn;
  v.splitView = split;
  return {};
}

KeyOutcome MovePage(ViewerState& v, ReportWindow& w, ViewerKey key) {
  switch (key) {
    case ViewerKey::kPgDn: return PageDown(v, w);
    case ViewerKey::kPgUp: return PageUp(v, w);
    case ViewerKey::kDown: return LineDown(v, w);
    case ViewerKey::kUp: return LineUp(v, w);
    case ViewerKey::kHome: return FirstPage(v, w);
    case ViewerKey::kEnd: return LastPage(v, w);
    case ViewerKey::kRight: return MoveColumns(v, 1);
    case ViewerKey::kLeft: return MoveColumns(v, -1);
    case ViewerKey::kTab: return MoveColumns(v, kTabColumns);
    case ViewerKey::kShiftTab: return MoveColumns(v, -kTabColumns);
    case ViewerKey::kF1: return FromColumnOne(v, false);
    case ViewerKey::kF2: return FromColumnOne(v, true);
    case ViewerKey::kEnter: return FromColumnOne(v, v.splitView);
    default: return {.redraw = false};
  }
}

void SetHeadingLines(ViewerState& v, ReportWindow& w, int count) {
  count = std::clamp(count, 0, kMaxHeadingLines);
  // Copied before top moves, since the lines are fetched relative to it. Three lines then give
  // firstRow 4 and 20 page rows; the cap of 16 leaves 7.
  for (int i = 0; i < count; ++i) v.headingLines[static_cast<std::size_t>(i)] = w.Line(w.top + i);
  v.headingCount = count;
  w.top += count;
  v.firstRow = count + 1;
  v.pageRows = kReportLastRow - count;
}

// headingLines keeps its old text, and headingCount 0 marks it as unused. The page's top stays
// where it is.
void RemoveHeading(ViewerState& v) {
  v.headingCount = 0;
  v.firstRow = 1;
  v.pageRows = kReportLastRow;
}

}  // namespace reports
