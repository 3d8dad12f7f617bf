// The window reader takes the report file as it finds it: any bytes, with
// any printer-code strings, paged with any keys, must give a window that is
// exactly the file's lines from firstLineNo on, cleaned as a plain reading
// of the rules would clean them, with the window's flags telling the truth.
//
// Input: three bytes give the lengths (0 to 7) of the form-feed, page-start
// and report-end codes, which follow; one byte gives the number of keys
// (0 to 63), which follow, one byte each; the rest is the report file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_error.h"
#include "reports/rptview/report_window.h"
#include "reports/rptview/rptview_paging.h"

namespace {

using reports::PrinterCodes;

std::string_view Take(std::string_view& in, std::size_t n) {
  n = std::min(n, in.size());
  const std::string_view out = in.substr(0, n);
  in.remove_prefix(n);
  return out;
}

// The rules read plainly: the characters 0, 7, 9 to 13 and 28 to 31 out,
// each code cut while it is found, 200 characters kept.
bool Stripped(unsigned char c) { return c == 0 || c == 7 || (c >= 9 && c <= 13) || (c >= 28 && c <= 31); }

std::string PlainClean(std::string line, const PrinterCodes& codes) {
  if (line.size() > reports::ReportLineFile::kMaxLineBytes) line.resize(reports::ReportLineFile::kMaxLineBytes);
  std::string kept;
  for (const char c : line)
    if (!Stripped(static_cast<unsigned char>(c))) kept.push_back(c);
  for (const std::string* code : {&codes.FormFeedCodes, &codes.PageStartCodes, &codes.ReportEndCodes}) {
    if (code->empty()) continue;
    for (std::size_t at = kept.find(*code); at != std::string::npos; at = kept.find(*code)) kept.erase(at, code->size());
  }
  if (kept.size() > 200) kept.resize(200);
  return kept;
}

std::vector<std::string> PlainLines(std::string_view file, const PrinterCodes& codes) {
  std::vector<std::string> lines;
  while (!file.empty()) {
    const std::size_t lf = file.find('\n');
    lines.push_back(PlainClean(std::string(file.substr(0, lf)), codes));
    file.remove_prefix(lf == std::string_view::npos ? file.size() : lf + 1);
  }
  return lines;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckWindow(const reports::ReportWindow& w, const std::vector<std::string>& lines) {
  const auto total = static_cast<std::int64_t>(lines.size());
  Check(w.lineCount() <= 161);
  Check(w.firstLineNo >= 1);
  Check(w.firstLineNo - 1 + w.lineCount() <= total);
  for (int i = 1; i <= w.lineCount(); ++i) Check(w.Line(i) == lines[static_cast<std::size_t>(w.firstLineNo - 2 + i)]);
  Check(w.atFileStart == (w.firstLineNo == 1));
  Check(w.atFileEnd == (w.firstLineNo - 1 + w.lineCount() == total));
  if (w.lastWindowKnown) Check(w.totalLines == total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string_view lengths = Take(in, 3);
  PrinterCodes codes;
  std::string* fields[] = {&codes.FormFeedCodes, &codes.PageStartCodes, &codes.ReportEndCodes};
  for (std::size_t i = 0; i < lengths.size(); ++i)
    *fields[i] = std::string(Take(in, static_cast<unsigned char>(lengths[i]) % 8));
  const std::string_view count = Take(in, 1);
  const std::string_view keys = Take(in, count.empty() ? 0 : static_cast<unsigned char>(count[0]) % 64);
  const std::string_view file = in;

  std::FILE* stream = std::tmpfile();
  if (!stream) return 0;
  if (!file.empty() && std::fwrite(file.data(), 1, file.size(), stream) != file.size()) {
    std::fclose(stream);
    return 0;
  }
  const std::vector<std::string> lines = PlainLines(file, codes);

  reports::ReportWindow w;
  w.codes = codes;
  w.file = std::make_unique<reports::ReportLineFile>(stream);
  reports::ViewerState v;
  reports::ReadReportWindow(w);
  reports::UpdatePageFlags(v, w);
  CheckWindow(w, lines);
  constexpr reports::ViewerKey kMoves[] = {reports::ViewerKey::kPgDn, reports::ViewerKey::kPgUp,
                                           reports::ViewerKey::kDown, reports::ViewerKey::kUp,
                                           reports::ViewerKey::kHome, reports::ViewerKey::kEnd};
  for (const char k : keys) {
    const auto byte = static_cast<unsigned char>(k);
    if (byte >= 0xF0) {
      // A heading of up to 15 lines, or none.
      if (v.headingCount > 0) {
        reports::RemoveHeading(v);
      } else {
        reports::SetHeadingLines(v, w, byte & 0x0F);
      }
    } else {
      reports::MovePage(v, w, kMoves[byte % std::size(kMoves)]);
    }
    reports::UpdatePageFlags(v, w);
    CheckWindow(w, lines);
    Check(w.top >= 1);
  }
  return 0;
}
