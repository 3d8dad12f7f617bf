// Report definition files: for one list program, the selection screen the
// report options show before its report runs (title, one or two screens of
// template lines, the report's own fields with their default codes, a help
// text per field) and an optional sort section for the record sort. The
// file is the list program's name followed by ".DFN", in the current
// directory; programs outside the suite write them, so every count and size
// is checked and a bad file is a program error that names the file and the
// line, never trusted.
//
// The file, read in order (lines end with CR LF; items as
// forms::DefinitionReader reads them):
//   the title line
//   template lines of screen 0 from row 3; "$$EOS" ends screen 0 and starts
//   screen 1; "$$END" ends the template (at most 2 screens, at most 28 lines
//   a screen with its end line, 80 characters a line)
//   the field count N (0 to 95: the five option fields follow the report's)
//   N field rows (forms::ReadFieldRow)
//   a separator line: "$$SORT" starts the sort section, any other is ignored
//   the sort section: selection text, data file, record length, run status,
//   key count k (0 to 15), k pairs of start and length (each key inside the
//   record), one more item that is dropped
//   per field 1 to N its help lines (at most 100), each text ended by a line
//   whose first two characters are "$$"
// A sort-only definition is "$$SORT" and the sort section without its last
// item; nothing else is read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/screen_definition.h"
#include "frame/frame.h"

namespace reports {

inline constexpr int kMaxScreens = 2;
inline constexpr int kMaxScreenLines = 28;  // the end line included
inline constexpr int kMaxTemplateLineLength = 80;
inline constexpr int kOptionFieldCount = 5;
inline constexpr int kMaxTableFields = 100;  // the field tables hold fields 0 to 100
inline constexpr int kMaxReportFields = kMaxTableFields - kOptionFieldCount;
inline constexpr int kMaxHelpLines = 100;
inline constexpr int kMaxSortKeys = 15;
inline constexpr std::size_t kMaxDefinitionBytes = 1 << 20;
inline constexpr const char* kSortMark = "$$SORT";
inline constexpr const char* kEndOfScreen = "$$EOS";
inline constexpr const char* kEndOfTemplate = "$$END";

// Program errors of the definition reader.
inline constexpr int kErrorNotSortOnly = 243;  // a sort-only definition without "$$SORT" first
inline constexpr int kErrorBadDefinition = 244;

struct SortKey {
  int start = 0;  // 1-based position in the record
  int length = 0;
};

struct SortSection {
  std::string selection_text;
  std::string data_file;
  int record_length = 0;
  int run_status = 0;
  std::vector<SortKey> keys;
};

struct ReportDefinition {
  std::string title;
  // The template lines of each screen in front of its end line.
  std::vector<std::vector<std::string>> screens;
  int LastPage = 0;
  int FieldCount = 0;                    // N
  forms::FieldTable fields;              // 1..N, prepared (PrepareField)
  std::vector<std::string> help_texts;   // 1..N, every line followed by CR LF
  std::optional<SortSection> sort;
};

struct DefinitionFault {
  int number = kErrorBadDefinition;
  int line = 0;  // 1-based line of the file where the reading failed
  std::string message;
};

// The readers of the text; a fault when the text is not a definition.
std::optional<DefinitionFault> ParseReportDefinition(std::string_view text, ReportDefinition& out);
std::optional<DefinitionFault> ParseSortOnlyDefinition(std::string_view text, SortSection& out);

// The file `name` (DOS name, in the current directory) read as a full or a
// sort-only definition, through a free file number. A fault is raised as
// ProgramError with the file name and line in the data-access file name,
// where the fatal-error report shows it; a missing file is the file
// layer's error.
ReportDefinition ReadReportDefinition(frame::Frame& f, const std::string& name);
SortSection ReadSortOnlyDefinition(frame::Frame& f, const std::string& name);

}  // namespace reports
