// The report window reader under RPTVIEW: a ReportWindow of at most 161
// consecutive lines of the report file, each cleaned as it is read (control
// characters and the printer-code strings taken out) and cut to 200
// characters. The window moves forward 80 lines at a time, back, to the
// start and to the end; the viewer's page top (`top`, a window index from 1)
// moves with it so that the same file lines stay on the screen.
//
// Moving back and finding the end use the file's line marks (a bounded table
// of line starts, see report_window_file.h): a move back reads from the mark
// before the window it wants, and the last window is found by one pass over
// the file, done once per run, that keeps the positions of the last 161
// lines. Memory holds the window and the marks, whatever the report's length.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/rptview/report_window_file.h"

namespace reports {

inline constexpr int kWindowLines = 161;      // lines a full window holds
inline constexpr int kReadAheadLines = 80;    // lines a forward move reads
inline constexpr std::size_t kMaxShownLine = 200;  // characters kept of a cleaned line

// Program error of a discarded read that finds the file shorter than before.
inline constexpr int kErrorInputPastEnd = 62;

// The characters every line loses: 0, 7, 9 to 13 and 28 to 31 (tab, line
// feed, form feed and carriage return among them; backspace and escape stay).
inline const std::string kStripSet{"\x00\x07\x09\x0a\x0b\x0c\x0d\x1c\x1d\x1e\x1f", 11};

// The three printer-code strings of the ChainArea that the print frame puts
// into a report file.
struct PrinterCodes {
  std::string FormFeedCodes;
  std::string PageStartCodes;
  std::string ReportEndCodes;
};

struct ReportWindow {
  std::vector<std::string> lines;  // window lines 1..lineCount at [0..lineCount)
  std::int64_t firstLineNo = 1;    // file line number of window line 1
  std::int64_t nextPos = 0;        // byte offset just after the window's last line
  // Where the file's last (up to) 161 lines begin, once CountReportLines has
  // run; offset 0 there means the whole file fits in one window.
  bool lastWindowKnown = false;
  std::int64_t lastWindowPos = 0;
  std::int64_t totalLines = 0;  // lines in the file, known with lastWindowPos
  bool wholeFile = false;       // the first read reached the end of the file
  bool atFileStart = false;     // window line 1 is file line 1
  bool atFileEnd = false;       // the window's last line is the file's last line
  int top = 1;                  // the viewer's page top, a window index

  PrinterCodes codes;
  // Shown before every read of more than one line ("Reading...").
  std::function<void()> reading_notice;
  std::unique_ptr<ReportLineFile> file;

  int lineCount() const { return static_cast<int>(lines.size()); }
  // Window line i (from 1); empty outside 1..lineCount.
  const std::string& Line(int i) const;
  bool full() const { return lineCount() == kWindowLines; }
};

// Removes from `text` every character that occurs in `set`, keeping the
// order of the others; returns the new length.
int StripChars(std::string& text, std::string_view set);

// Cuts `code` out of `text` as long as the text holds it, the leftmost
// occurrence first (a cut can join two halves into a new occurrence, which
// goes too). An empty code leaves the text as it is.
void CutPrinterCode(std::string& text, std::string_view code);

// A line as the viewer shows it: the StripSet characters removed, then the
// form-feed, page-start and report-end codes cut out, in that order.
std::string CleanReportLine(std::string text, const PrinterCodes& codes);

// Opens the report file `name` as the window's file; false when it cannot
// be opened (the viewer then shows nothing). The window starts empty.
bool OpenReportFile(ReportWindow& w, std::string_view name);

// The next line of the file, cleaned (not cut), or nothing at the end.
std::optional<std::string> ReadCleanLine(ReportWindow& w);

// The first window (also the Home key): top 1.
void ReadReportWindow(ReportWindow& w);

// The viewer has moved top past the end of a full window: the next 80 lines
// come in and the first ones drop out, top moving with them. False when no
// line was left to read (the window is then unchanged, atFileEnd is set and
// the caller sounds the end tone).
bool ReadNextLines(ReportWindow& w);

// The viewer has moved top before window line 1 of a window that does not
// start at the file's start: the window is filled again from about 81 lines
// before its old first line.
void ReadPreviousLines(ReportWindow& w);

// The End key: the window holds the file's last lines and top is on the
// last page of `pageRows` rows.
void ReadLastWindow(ReportWindow& w, int pageRows);

// One pass over the whole file for lastWindowPos and totalLines; the
// window's lines are not changed.
void CountReportLines(ReportWindow& w);

}  // namespace reports
