// RPTVIEW's screen: the report rows (plain and split), the permanent
// heading, row 24 with the page marker, the key prompt on row 25, the
// notices while the report is opened and read, the introduction's text and
// the two free-memory figures of F10.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "reports/rptview/report_window.h"
#include "reports/rptview/rptview_paging.h"

namespace reports {

inline constexpr int kMarkerRow = 24;
inline constexpr int kMarkerColumn = 67;
inline constexpr int kPromptRow = 25;

// The end tone (the key cannot move further) and the save tone, in Hz and
// in clock ticks of 18.2 a second.
inline constexpr int kEndToneHz = 600;
inline constexpr double kEndToneTicks = 0.5;
inline constexpr int kSaveToneHz = 1000;
inline constexpr double kSaveToneTicks = 0.6;
void SoundTone(frame::Frame& f, int hz, double ticks);
void EndTone(frame::Frame& f);

// The introduction: the two text blocks, each line as it is shown.
const std::vector<std::string>& FirstHelpBlock();
const std::vector<std::string>& SecondHelpBlock();

// The 80 characters a report row shows of `line`: from the shown column,
// or in the split view 25 characters from it, " ║ " and columns 81 to 132.
std::string ReportRowText(const ViewerState& v, const std::string& line);
// A heading line: from the shown column, never split.
std::string HeadingRowText(const ViewerState& v, const std::string& line);

// Report row `row` (firstRow..23) of the page in the field colour.
void DrawReportRow(frame::Frame& f, const ViewerState& v, const ReportWindow& w, int row);
// Heading row `row` (1..16) in the normal colour, from heading line text.
void DrawHeadingRow(frame::Frame& f, const ViewerState& v, int row, const std::string& text);
// DrawViewerPage: the heading, the report rows, then the page flags.
void DrawViewerPage(frame::Frame& f, ViewerState& v, const ReportWindow& w);

// Row 24: the rule and the page marker.
std::string PageMarker(const ViewerState& v);
void DrawMarkerRow(frame::Frame& f, const ViewerState& v);
// Row 25: the keys and the caller's name.
std::string KeyPromptRow(const ViewerState& v);
void DrawPromptRow(frame::Frame& f, const ViewerState& v);

// Row 25 cleared in the normal colour with `text` from column 1.
void ShowRowNotice(frame::Frame& f, const std::string& text);
// "Reading..." and a blinking block on row 25.
void ShowReadingNotice(frame::Frame& f);

// F10: " DS  ###,###  RAM ###,### " on row 24 from column 3: the free room
// of the window's line storage in bytes and the host's available memory in
// MiB, each right-aligned, at most six digits.
std::string FreeMemoryText(long storage_free, long memory_free);
void ShowFreeMemory(frame::Frame& f, const ReportWindow& w);

}  // namespace reports
