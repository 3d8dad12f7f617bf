// The invoice formats a job chooses for each kind of charge, the chooser's
// list, the hint beside the detail-level fields, and the example texts read
// from GETINVFM.HLP.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace maintenance::jobedit {

// Kinds: 1 time (field 34), 2 outside purchases (field 36), 3 miscellaneous
// expenses (field 35).
inline constexpr int kTimeDetailField = 34;
inline constexpr int kExpenseDetailField = 35;
inline constexpr int kPurchaseDetailField = 36;

// The kind of a detail-level field, 0 for any other field.
int FormatKindForField(int field);
// A kind outside 1 to 3 counts as 1.
int NormalKind(int kind);
std::string FormatKindTitle(int kind);  // "Time", "Outside purchases", "Miscellaneous expenses"
int FormatCount(int kind);              // 13, 6, 6
// "Format A", "Format B", ..., "Format Z" last.
std::vector<std::string> FormatItems(int kind);
// The letter of item i (1-based): code 64 + i, "Z" for the last item.
std::string FormatItemLetter(int kind, int item);
// The item a field letter stands for before the chooser adjusts it: the
// letter's code minus 64 when it is not below "A" as text, otherwise 0.
int FormatItemOfLetter(std::string_view field_value);
// Where the chooser starts: "Z" (26) is the last item; 0 or an item past the
// list is item 1.
int ChooserStartItem(int kind, int item);

// The hint shown before a field of page 2 is edited.
struct FormatHint {
  static constexpr int kRow = 19;       // the row of field 35
  static constexpr int kColumn = 39;    // field 35's column + length + 8
  static constexpr int kMarkColumn = 29;
  std::string text;                     // "* <F1>=Invoice formats" or 25 blanks
  std::string marks[3];                 // rows 18, 19, 20 (fields 34, 35, 36)
};
FormatHint FormatHintFor(int field_about_to_be_edited);
int FormatFieldRow(int field);  // 18, 19, 20 for fields 34, 35, 36

// The example window's title: "Time format A".
std::string FormatExampleTitle(int kind, int item);

inline constexpr const char* kFormatHelpFile = "GETINVFM.HLP";
inline constexpr int kFormatExampleRows = 17;   // rows 8 to 24
inline constexpr int kFormatExampleWidth = 65;
// The text shown when the help file cannot be opened.
std::string FormatHelpMissingText();

// The lines of the section "$$" + kind digit + letter, as they are shown: a
// first character of code 254 becomes 55 blanks, each line is cut to 65
// characters, at most 17 lines. "$$" ends the section, "$$$" the file.
std::vector<std::string> FormatExampleLines(const std::vector<std::string>& file_lines, int kind,
                                            std::string_view letter);
// The same read from a help file; nothing when the file cannot be opened.
std::optional<std::vector<std::string>> ReadFormatHelp(std::string_view dos_name, int kind,
                                                       std::string_view letter);

}  // namespace maintenance::jobedit
