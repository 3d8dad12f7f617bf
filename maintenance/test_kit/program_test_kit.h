// Test support shared by the small maintenance programs' tests: the shared
// program harness (temporary directories, records through the DataManager, a
// headless run of a real executable), a data directory of the few files
// these programs use, and a check of a compiled-in screen definition.
#pragma once

#include <string>

#include "forms/screen_definition.h"
#include "testing/base/temp_dir.h"
#include "testing/data_files.h"
#include "testing/headless_run.h"
#include "testing/screen_text.h"
#include "testing/started_chain.h"

namespace maintenance::testing {

using suite_testing::InsertRecords;
using suite_testing::ReadRecords;
using suite_testing::Record;
using suite_testing::RunHeadless;
using suite_testing::RunOutcome;
using suite_testing::StartedChain;
using suite_testing::TempDir;
using suite_testing::TextAt;

// The files of the small programs, with their entries in the dictionary.
inline void MakeDataDirectory(const std::string& dir) {
  suite_testing::MakeDataFiles(dir, {"EMPLOYEE", "PBCONTRL", "XQDEPT", "XQOFFICE"});
}

// Reads a compiled-in definition and checks that every field that is shown
// sits on a run of exactly its length of "_" in the template (the stamp
// fields, on "__" between separators, too). Returns "" or what is wrong.
inline std::string CheckDefinitionLayout(const char* text, int field_count) {
  forms::ScreenDefinition d;
  std::string error;
  forms::DefinitionOptions options;
  options.max_fields = field_count;
  if (!forms::ParseScreenDefinition(text, options, d, error)) return "not read: " + error;
  if (d.FieldCount != field_count) return "field count " + std::to_string(d.FieldCount);
  if (d.pages.size() != 1 || d.pages[0].size() != 22) return "not one page of 22 rows";
  for (int i = 1; i <= field_count; ++i) {
    const auto& f = d.fields[static_cast<size_t>(i)];
    const std::string& line = d.pages[0].at(static_cast<size_t>(f.Row - 3));
    const size_t at = static_cast<size_t>(f.Column - 1);
    const size_t len = static_cast<size_t>(f.Length);
    const bool on_run = line.size() >= at + len && line.compare(at, len, std::string(len, '_')) == 0 &&
                        (at == 0 || line[at - 1] != '_') && (line.size() == at + len || line[at + len] != '_');
    if (!on_run) return "field " + std::to_string(i) + " is not on its underscores";
  }
  return "";
}

}  // namespace maintenance::testing
