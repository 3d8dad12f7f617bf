/*
 * Turns a program's help text into sections and shows them. The parser builds a HelpFile of
 * general lines and of lines by field number; loading only reads the host file and hands its bytes
 * to the parser. The help window copies the lines it wants, adds a summary of the field's rules
 * and waits for a key, while the hint line shows just the first line of a field's section. Both
 * displays accept a null help file.
 */
#include "platform/editing/help_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/console/keys.h"
#include "platform/runtime/screen_services.h"
#include "platform/text/text.h"

namespace platform::editing {
namespace {

using text::Trim;
using text::UpperAscii;

std::vector<std::string> RulesLines(const FieldDefinition& field_rules, int edit_length, const std::string& default_text) {
  std::vector<std::string> out;
  std::string line = "Length " + std::to_string(field_rules.Length);
  if (field_rules.Required) line += "   Required";
  if (field_rules.Type == kTypeNumber) line += "   Number";
  if (field_rules.Type >= kTypeMonth && field_rules.Type <= kTypeYear) line += "   Date part";
  out.push_back(line);
  // A High of one byte 255 stands for no limit and must not be printed as text. Low 5 with that
  // High gives "Range 5 to (no limit)"; a blank Low with it gives no range line.
  const bool has_high = !field_rules.High.empty() && field_rules.High != kTopValue;
  if (!Trim(field_rules.Low).empty() || has_high)
    out.push_back("Range " + Trim(field_rules.Low) + " to " + (has_high ? Trim(field_rules.High) : "(no limit)"));
  if (!field_rules.ValidValues.empty()) {
    std::string values = "Values:";
    size_t start = 0;
    while (start < field_rules.ValidValues.size()) {
      size_t end = field_rules.ValidValues.find('\0', start);
      if (end == std::string::npos) end = field_rules.ValidValues.size();
      values += " " + Trim(field_rules.ValidValues.substr(start, end - start));
      start = end + 1;
    }
    out.push_back(values);
  }
  if (!Trim(default_text).empty()) out.push_back("Default " + Trim(default_text));
  return out;
}

}  // namespace

HelpFile ParseHelpFile(std::string_view text) {
  HelpFile file;
  std::vector<std::string>* section = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = end + 1;
    const std::string head = UpperAscii(Trim(line));
    if (head.size() >= 2 && head.front() == '[' && head.back() == ']') {
      // A bracketed line ends the section above it whether its name is known or not, so the text
      // under [OTHER] or [FIELD 201] is dropped instead of joining the wrong section.
      section = nullptr;
      if (head == "[GENERAL]") {
        section = &file.general;
      } else if (head.rfind("[FIELD ", 0) == 0) {
        // The heading's start takes 7 characters and the closing bracket one: "[FIELD 12]" has 10,
        // so 2 are taken from position 7.
        const std::string number = Trim(head.substr(7, head.size() - 8));
        // The limit of three digits keeps the value within what atoi can return; [FIELD 007] still
        // means field 7.
        if (!number.empty() && number.size() <= 3 &&
            std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          const int n = std::atoi(number.c_str());
          // A map keeps its elements in place when others are added, so the pointer stays good. A
          // repeated field number goes on adding to the same lines.
          if (n >= 1 && n <= kMaxHelpField) section = &file.fields[n];
        }
      }
      continue;
    }
    if (section) section->push_back(line);
  }
  return file;
}

std::optional<HelpFile> LoadHelpFile(const std::string& host_path) {
  // Binary mode leaves CR LF as it stands; the parser drops the CR.
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  return ParseHelpFile(all.str());
}

int HelpService(KeyInput& input, const HelpFile* help_file, int field, bool general, const FieldDefinition& field_rules,
                int edit_length, const std::string& default_text, const HelpColours& colours) {
  Console& console = input.console;
  std::vector<std::string> lines;
  if (help_file) {
    if (general) {
      lines = help_file->general;
    } else if (auto it = help_file->fields.find(field); it != help_file->fields.end()) {
      lines = it->second;
    }
  }
  if (lines.empty()) lines.push_back(general ? "No help is available for this program."
                                              : "No help is available for this field.");
  if (!general) {
    lines.push_back("");
    for (auto& r : RulesLines(field_rules, edit_length, default_text)) lines.push_back(r);
  }
  // The window holds at most 18 text lines (rows 4 to 21); the rest is cut.
  const int shown = std::min(static_cast<int>(lines.size()), 18);
  // With 18 lines the text fills rows 4 to 21, row 22 stays blank, and the bottom edge with its
  // prompt is row 23 (3 + 21 - 1).
  const int top = 3, left = 3, width = 76, height = shown + 3;
  WindowService(console, {.colour = WindowColour::Attribute(colours.window),
                          .top = top, .left = left, .width = width, .height = height});
  console.Write(top, left + 2, general ? " Help " : " Field help ", colours.window);
  for (int i = 0; i < shown; ++i)
    console.Write(top + 1 + i, left + 2, lines[static_cast<size_t>(i)].substr(0, width - 4), colours.window);
  console.Write(top + height - 1, left + 2, " Press any key to continue ", colours.window);
  input.Wait();
  return 0;
}

void FieldHelpLineService(Console& console, const HelpFile* help_file, int field, const HelpColours& colours) {
  std::string hint;
  if (help_file)
    if (auto it = help_file->fields.find(field); it != help_file->fields.end() && !it->second.empty())
      hint = it->second.front();
  // The whole row is blanked first, or a short hint would leave the end of a longer one behind it.
  console.Fill(25, 1, 1, kScreenCols, ' ', colours.hint);
  console.Write(25, 1, hint.substr(0, kScreenCols), colours.hint);
}

}  // namespace platform::editing
