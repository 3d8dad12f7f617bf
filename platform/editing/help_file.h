// The help file of a form program and the help and field-hint windows
// that read it.
//
// Format (one for all programs): a text file named after the program with
// ".HLP", lines ended by LF or CR LF, in sections. A line "[GENERAL]" starts
// the program's general help; "[FIELD n]" (n = 1 to 200) starts the help of
// field n. Every other line is help text of the section above it; lines
// before the first section and sections of other names are ignored. The
// first line of a field's section doubles as the one-line hint shown while
// the field is edited.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "platform/editing/key_input.h"
#include "platform/editing/field_definition.h"

namespace platform::editing {

inline constexpr int kMaxHelpField = 200;

struct HelpFile {
  std::vector<std::string> general;
  std::map<int, std::vector<std::string>> fields;
};

HelpFile ParseHelpFile(std::string_view text);
// Reads a host file; nothing when it cannot be read.
std::optional<HelpFile> LoadHelpFile(const std::string& host_path);

struct HelpColours {
  std::uint8_t window = 0x1f;  // frame and text
  std::uint8_t hint = 0x07;    // the field hint line
};

// A framed window with the general help (general true) or the help of
// `field`, followed by the field's rules (length, required, range, values,
// default). Waits for a key. `help_file` may be null (no file). Returns the
// pending error word: 0, since reading a loaded file cannot fail.
int HelpService(KeyInput& input, const HelpFile* help_file, int field, bool general, const FieldDefinition& field_rules,
                int edit_length, const std::string& default_text, const HelpColours& colours);

// The hint line of a field (row 25) while it is edited; blank without one.
void FieldHelpLineService(Console& console, const HelpFile* help_file, int field, const HelpColours& colours);

// State of the help file at the start of an edit pass. The file is read
// whole when it is opened, so there is nothing to reset: kept for the
// callers' order of calls.
inline void FieldEditStartService(int first_time, const std::string& program_name, bool help_file_open) {}

}  // namespace platform::editing
