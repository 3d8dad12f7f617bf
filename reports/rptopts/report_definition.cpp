/*
 * Reads report and sort-only definition files into checked structures. The public readers load the
 * whole file with ReadDefinitionFile, parse the text and turn a DefinitionFault into a
 * ProgramError through Raise. Parsing runs in file order on one Reading, whose position the
 * section functions share, so their order must match the file's layout. Each step returns false on
 * failure, which stops the chain and leaves the fault in the Reading.
 */
#include "reports/rptopts/report_definition.h"

#include <filesystem>
#include <system_error>

#include "forms/definition_reader.h"
#include "frame/free_file_number.h"
#include "platform/files/dos_path.h"
#include "platform/files/text_file.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"

namespace reports {
namespace {

const std::string kLineEnd = "\r\n";

// Reading fails at the reader's current line.
struct Reading {
  explicit Reading(std::string_view text) : reader(text) {}
  forms::DefinitionReader reader;
  std::optional<DefinitionFault> fault;

  // The first fault is kept and later ones are ignored. The result is always false, so a caller
  // can report and stop in one return statement. The line is raised to at least 1 for a failure
  // before anything was read.
  bool Fail(const std::string& message, int number = kErrorBadDefinition) {
    if (!fault) fault = DefinitionFault{number, std::max(reader.line_number(), 1), message};
    return false;
  }
  bool Line(std::string& out, const std::string& what) {
    auto line = reader.ReadLine();
    if (!line) return Fail("the file ends before " + what);
    out = std::move(*line);
    return true;
  }
  bool Item(std::string& out, const std::string& what) {
    auto item = reader.ReadItem();
    if (!item) return Fail("the file ends before " + what);
    out = std::move(*item);
    return true;
  }
  bool Number(int& out, int low, int high, const std::string& what) {
    // The end is tested separately so that a file cut short gets a different message from an item
    // that is not a number. On any failure out keeps its old value.
    if (reader.AtEnd()) return Fail("the file ends before " + what);
    auto n = reader.ReadInteger();
    if (!n) return Fail(what + " is not a number");
    if (*n < low || *n > high)
      return Fail(what + " " + std::to_string(*n) + " is not " + std::to_string(low) + " to " + std::to_string(high));
    out = *n;
    return true;
  }
};

bool ReadTemplate(Reading& r, ReportDefinition& d) {
  // One empty screen exists from the start, so back() is valid even when the first line ends the
  // template.
  d.screens.assign(1, {});
  for (;;) {
    std::string line;
    if (!r.Line(line, "the \"$$END\" line of the template")) return false;
    if (line == kEndOfTemplate) break;
    if (line == kEndOfScreen) {
      if (static_cast<int>(d.screens.size()) >= kMaxScreens) return r.Fail("a definition has at most two screens");
      d.screens.emplace_back();
      continue;
    }
    if (static_cast<int>(line.size()) > kMaxTemplateLineLength) return r.Fail("a template line is longer than 80 characters");
    // The 1 added stands for the end line. A screen holding 27 lines gives 28 and refuses another,
    // so at most 27 text lines are stored.
    if (static_cast<int>(d.screens.back().size()) + 1 >= kMaxScreenLines)
      return r.Fail("screen " + std::to_string(d.screens.size() - 1) + " has more than 28 lines");
    d.screens.back().push_back(std::move(line));
  }
  // Screens are numbered from 0: one screen gives 0, two give 1. ReadFields passes this on to the
  // field-row reader, so the template must be read first.
  d.LastPage = static_cast<int>(d.screens.size()) - 1;
  return true;
}

bool ReadFields(Reading& r, ReportDefinition& d) {
  if (!r.Number(d.FieldCount, 0, kMaxReportFields, "the field count")) return false;
  // One extra slot keeps the fields at 1 to FieldCount; slot 0 stays at its defaults.
  d.fields.assign(static_cast<std::size_t>(d.FieldCount) + 1, forms::FieldDefinition{});
  for (int i = 1; i <= d.FieldCount; ++i) {
    std::string error;
    forms::FieldDefinition& field = d.fields[static_cast<std::size_t>(i)];
    if (!forms::ReadFieldRow(r.reader, i, d.LastPage, field, error)) {
      // The field-row reader names the line in its message already.
      const std::size_t colon = error.find(": ");
      // The text up to the first colon and blank is cut off, because Raise adds the line number
      // itself.
      return r.Fail(colon == std::string::npos ? error : error.substr(colon + 2));
    }
    forms::PrepareField(field, forms::DefinitionOptions{});
  }
  return true;
}

// Items 1 to 6 of the sort section.
bool ReadSortSection(Reading& r, SortSection& s) {
  int count = 0;
  // The operands are evaluated from left to right, so they follow the order of the items in the
  // file, and the first failure skips the rest.
  if (!r.Item(s.selection_text, "the sort selection") || !r.Item(s.data_file, "the sort data file") ||
      !r.Number(s.record_length, 1, 32767, "the sort record length") ||
      !r.Number(s.run_status, -32768, 32767, "the sort run status") ||
      !r.Number(count, 0, kMaxSortKeys, "the sort key count"))
    return false;
  for (int i = 1; i <= count; ++i) {
    SortKey k;
    const std::string name = "sort key " + std::to_string(i);
    if (!r.Number(k.start, 1, s.record_length, name + " start")) return false;
    // The key must end within the record: with record length 80 and start 70, the length may be 1
    // to 11. Start was checked first, so the upper limit is at least 1.
    if (!r.Number(k.length, 1, s.record_length - k.start + 1, name + " length")) return false;
    s.keys.push_back(k);
  }
  return true;
}

bool ReadHelpTexts(Reading& r, ReportDefinition& d) {
  d.help_texts.assign(static_cast<std::size_t>(d.FieldCount) + 1, std::string());
  for (int i = 1; i <= d.FieldCount; ++i) {
    const std::string what = "the end of the help text of field " + std::to_string(i);
    int lines = 0;
    for (;;) {
      std::string line;
      if (!r.Line(line, what)) return false;
      // Any line beginning with these two characters ends the text, whatever follows them. If it
      // comes first, the field's help text stays empty.
      if (line.compare(0, 2, "$$") == 0) break;
      if (++lines > kMaxHelpLines) return r.Fail("the help text of field " + std::to_string(i) + " has more than 100 lines");
      d.help_texts[static_cast<std::size_t>(i)] += line + kLineEnd;
    }
  }
  return true;
}

[[noreturn]] void Raise(frame::Frame& f, const std::string& name, const DefinitionFault& fault) {
  // The name is stored before the throw, so it is in the data area when the exception is handled.
  f.data.file_name = name + " line " + std::to_string(fault.line);
  throw platform::ProgramError(fault.number, f.data.file_name + ": " + fault.message);
}

// The whole file through a free file number, which is given back after.
std::string ReadDefinitionFile(frame::Frame& f, const std::string& name) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(platform::HostPath(name), ec);
  // A size that cannot be read is passed over here, so a missing file is reported by the read
  // below. This check comes before a file number is taken, so raising here leaves none to give
  // back.
  if (!ec && size > kMaxDefinitionBytes) Raise(f, name, DefinitionFault{kErrorBadDefinition, 1, "the file is too large"});
  int number = frame::FreeFileNumber(f, 1);
  // If the read throws, the guard gives the number back and puts the file's name into the data
  // area. After a successful read it is dismissed, and ReleaseOpenFile gives the number back
  // instead.
  platform::ScopeGuard release([&] {
    frame::ReleaseFileNumber(f, number);
    f.data.file_name = name;
  });
  std::string text = platform::ReadWholeFile(name);
  release.Dismiss();
  frame::ReleaseOpenFile(f, number);
  return text;
}

}  // namespace

std::optional<DefinitionFault> ParseReportDefinition(std::string_view text, ReportDefinition& out) {
  Reading r(text);
  // Parsing fills a local definition that is moved to out at the very end, so a fault leaves out
  // unchanged.
  ReportDefinition d;
  std::string separator, dropped;
  bool ok = r.Line(d.title, "the title") && ReadTemplate(r, d) && ReadFields(r, d) &&
            r.Line(separator, "the line behind the fields");
  if (ok && separator == kSortMark) {
    d.sort.emplace();
    // The additional item is read here and not in ReadSortSection, because a sort-only definition
    // ends without it.
    ok = ReadSortSection(r, *d.sort) && r.Item(dropped, "the last item of the sort section");
  }
  ok = ok && ReadHelpTexts(r, d);
  if (!ok) return r.fault;
  out = std::move(d);
  return std::nullopt;
}

std::optional<DefinitionFault> ParseSortOnlyDefinition(std::string_view text, SortSection& out) {
  Reading r(text);
  std::string first;
  // The fault recorded by Line is replaced, so an empty file carries the same error number as a
  // wrong first line.
  if (!r.Line(first, "the \"$$SORT\" line")) return DefinitionFault{kErrorNotSortOnly, 1, "the file is empty"};
  if (first != kSortMark) return DefinitionFault{kErrorNotSortOnly, 1, "the first line is not \"$$SORT\""};
  SortSection s;
  // Faults behind the mark keep their own number and line, unlike the two above.
  if (!ReadSortSection(r, s)) return r.fault;
  out = std::move(s);
  return std::nullopt;
}

ReportDefinition ReadReportDefinition(frame::Frame& f, const std::string& name) {
  const std::string text = ReadDefinitionFile(f, name);
  ReportDefinition d;
  // The text is held in a local for the whole parse, because the parser takes only a view of it.
  if (auto fault = ParseReportDefinition(text, d)) Raise(f, name, *fault);
  return d;
}

SortSection ReadSortOnlyDefinition(frame::Frame& f, const std::string& name) {
  const std::string text = ReadDefinitionFile(f, name);
  SortSection s;
  if (auto fault = ParseSortOnlyDefinition(text, s)) Raise(f, name, *fault);
  return s;
}

}  // namespace reports
