#include "reports/rptview/report_window.h"

#include <algorithm>
#include <array>

#include "platform/program_error.h"

namespace reports {

namespace {

const std::string kNoLine;

std::string CutToShown(std::string text) {
  if (text.size() > kMaxShownLine) text.resize(kMaxShownLine);
  return text;
}

void ShowReadingNotice(ReportWindow& w) {
  if (w.reading_notice) w.reading_notice();
}

// Reads lines onto the window's end until it holds `count` or the file
// ends, keeping nextPos after each line read. True when the end of the file
// was met.
bool ReadLinesUpTo(ReportWindow& w, int count) {
  while (w.lineCount() < count) {
    std::optional<std::string> line = ReadCleanLine(w);
    if (!line) return true;
    w.lines.push_back(CutToShown(std::move(*line)));
    w.nextPos = w.file->Position();
  }
  return false;
}

// Reads lines into the window until it holds 161 or the file ends.
bool FillWindow(ReportWindow& w) { return ReadLinesUpTo(w, kWindowLines); }

}  // namespace

const std::string& ReportWindow::Line(int i) const {
  if (i < 1 || i > lineCount()) return kNoLine;
  return lines[static_cast<std::size_t>(i - 1)];
}

int StripChars(std::string& text, std::string_view set) {
  if (!text.empty() && !set.empty()) {
    std::array<bool, 256> in_set{};
    for (const char c : set) in_set[static_cast<unsigned char>(c)] = true;
    std::erase_if(text, [&in_set](char c) { return in_set[static_cast<unsigned char>(c)]; });
  }
  return static_cast<int>(text.size());
}

void CutPrinterCode(std::string& text, std::string_view code) {
  const std::size_t m = code.size();
  if (m == 0 || text.find(code) == std::string::npos) return;
  // One pass that keeps what stays on a stack with the code's match state
  // after each kept character (the prefix function of the code): when the
  // kept text ends in the code, the code goes and the match goes on from the
  // state before it. Cutting the occurrence that ends first is cutting the
  // leftmost one, since every occurrence has the same length.
  std::vector<std::size_t> prefix(m, 0);
  for (std::size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && code[i] != code[k]) k = prefix[k - 1];
    if (code[i] == code[k]) ++k;
    prefix[i] = k;
  }
  std::string kept;
  std::vector<std::size_t> state;
  kept.reserve(text.size());
  state.reserve(text.size());
  for (const char c : text) {
    std::size_t k = state.empty() ? 0 : state.back();
    while (k > 0 && c != code[k]) k = prefix[k - 1];
    if (c == code[k]) ++k;
    kept.push_back(c);
    state.push_back(k);
    if (k == m) {
      kept.resize(kept.size() - m);
      state.resize(state.size() - m);
    }
  }
  text = std::move(kept);
}

std::string CleanReportLine(std::string text, const PrinterCodes& codes) {
  StripChars(text, kStripSet);
  // Matched after the strip: a code holding a StripSet character is no
  // longer found.
  for (const std::string* code : {&codes.FormFeedCodes, &codes.PageStartCodes, &codes.ReportEndCodes})
    CutPrinterCode(text, *code);
  return text;
}

bool OpenReportFile(ReportWindow& w, std::string_view name) {
  PrinterCodes codes = std::move(w.codes);
  std::function<void()> notice = std::move(w.reading_notice);
  w = ReportWindow{};
  w.codes = std::move(codes);
  w.reading_notice = std::move(notice);
  w.file = ReportLineFile::Open(name);
  return w.file != nullptr;
}

std::optional<std::string> ReadCleanLine(ReportWindow& w) {
  std::string raw;
  if (!w.file || !w.file->ReadLine(raw)) return std::nullopt;
  return CleanReportLine(std::move(raw), w.codes);
}

void ReadReportWindow(ReportWindow& w) {
  w.top = 1;
  if (w.wholeFile) {
    // The window already holds the whole file.
    w.lastWindowKnown = true;
    w.lastWindowPos = 0;
    w.totalLines = w.lineCount();
    return;
  }
  ShowReadingNotice(w);
  w.file->Seek(0, 1);
  w.lines.clear();
  w.nextPos = 0;
  FillWindow(w);
  w.atFileEnd = false;
  // At its end after the 161st line, a file of exactly 161 lines is whole.
  if (w.file->AtEnd()) {
    w.wholeFile = true;
    w.atFileEnd = true;
    // Read once: the end needs no pass of its own.
    w.lastWindowKnown = true;
    w.lastWindowPos = 0;
    w.totalLines = w.lineCount();
  }
  w.nextPos = w.file->Position();
  w.atFileStart = true;
  w.firstLineNo = 1;
}

bool ReadNextLines(ReportWindow& w) {
  const int T = w.top;
  w.file->Seek(w.nextPos, w.firstLineNo + w.lineCount());
  ShowReadingNotice(w);
  const int before = w.lineCount();
  const bool end_met = ReadLinesUpTo(w, before + kReadAheadLines);
  if (end_met || w.file->AtEnd()) w.atFileEnd = true;
  const int n = w.lineCount() - before;
  if (n == 0) {
    w.atFileEnd = true;
    w.top = T;
    return false;
  }
  w.atFileStart = false;
  // The first n lines drop out; a full window stays full.
  const int drop = std::max(0, w.lineCount() - std::max(before, kWindowLines));
  w.lines.erase(w.lines.begin(), w.lines.begin() + drop);
  w.firstLineNo += drop;
  w.top = T - drop;
  return true;
}

void ReadPreviousLines(ReportWindow& w) {
  const int T = w.top;
  const std::int64_t F = w.firstLineNo;
  // F - 81.5 rounded to the nearest integer, halves to even.
  const std::int64_t R = F % 2 == 0 ? F - 82 : F - 81;
  w.firstLineNo = std::max<std::int64_t>(R + 1, 1);
  ShowReadingNotice(w);
  // The R lines before the new window are passed over from the nearest mark.
  const LineMark mark = w.file->marks().AtOrBefore(w.firstLineNo);
  w.file->Seek(mark);
  for (std::int64_t line = mark.line; line <= R; ++line) {
    if (!w.file->SkipLine())
      throw platform::ProgramError(kErrorInputPastEnd, "report file ended before line " + std::to_string(R));
  }
  w.lines.clear();
  const bool end_met = FillWindow(w);
  w.atFileEnd = end_met || w.file->AtEnd();
  std::int64_t top = T + F - w.firstLineNo;
  if (R < 1) {
    top = T - 1 + F;
    w.atFileStart = true;
  }
  w.top = static_cast<int>(std::max<std::int64_t>(top, 1));
}

void ReadLastWindow(ReportWindow& w, int pageRows) {
  if (!w.lastWindowKnown) CountReportLines(w);
  if (w.lastWindowPos == 0) {
    // At most 161 lines: all of them are in the window already.
    w.top = w.lineCount() - pageRows + 1;
    w.firstLineNo = 1;
  } else {
    ShowReadingNotice(w);
    w.file->Seek(w.lastWindowPos, w.totalLines - kWindowLines + 1);
    w.lines.clear();
    FillWindow(w);
    w.atFileEnd = true;
    w.top = w.lineCount() - pageRows + 1;
    w.atFileStart = false;
    w.firstLineNo = w.totalLines - w.lineCount() + 1;
  }
  if (w.top < 1) w.top = 1;
}

void CountReportLines(ReportWindow& w) {
  ShowReadingNotice(w);
  std::vector<std::int64_t> last;
  w.totalLines = w.file->CountLines(kWindowLines, last);
  w.lastWindowPos = last.empty() ? 0 : last.front();
  w.lastWindowKnown = true;
}

}  // namespace reports
