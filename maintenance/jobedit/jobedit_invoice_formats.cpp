/*
 * Maps a detail-level field to its kind of charge, and the kind to its titles, list of formats and
 * example text. Items count from 1 and their letters follow the alphabet, except that the last one
 * is "Z"; a stored "Z" therefore converts to 26 and needs ChooserStartItem to become a list
 * position. Both example readers share SectionLines and differ only in where the next line comes
 * from.
 */
#include "maintenance/jobedit/jobedit_invoice_formats.h"

#include "platform/files/file_exists.h"
#include "platform/files/text_file.h"
#include "platform/program_error.h"

namespace maintenance::jobedit {

// Kinds do not follow the field order: field 35 is kind 3 and field 36 is kind 2.
int FormatKindForField(int field) {
  switch (field) {
    case kTimeDetailField:
      return 1;
    case kPurchaseDetailField:
      return 2;
    case kExpenseDetailField:
      return 3;
    default:
      return 0;
  }
}

int NormalKind(int kind) { return (kind >= 1 && kind <= 3) ? kind : 1; }

std::string FormatKindTitle(int kind) {
  switch (NormalKind(kind)) {
    case 2:
      return "Outside purchases";
    case 3:
      return "Miscellaneous expenses";
    default:
      return "Time";
  }
}

int FormatCount(int kind) { return NormalKind(kind) == 1 ? 13 : 6; }

// For kind 2, item 5 gives "E" and item 6 gives "Z"; for kind 1, item 12 gives "L" and item 13
// "Z". The item is not checked against the list.
std::string FormatItemLetter(int kind, int item) {
  if (item == FormatCount(kind)) return "Z";
  return std::string(1, static_cast<char>(64 + item));
}

std::vector<std::string> FormatItems(int kind) {
  std::vector<std::string> items;
  for (int i = 1; i <= FormatCount(kind); ++i) items.push_back("Format " + FormatItemLetter(kind, i));
  return items;
}

// A blank gives 0, "C" gives 3 and "a" gives 33; ChooserStartItem brings such values into the
// list. The unsigned cast keeps codes above 127 from comparing as negative.
int FormatItemOfLetter(std::string_view value) {
  if (value.empty() || static_cast<unsigned char>(value[0]) < 'A') return 0;
  return static_cast<unsigned char>(value[0]) - 64;
}

int ChooserStartItem(int kind, int item) {
  const int count = FormatCount(kind);
  // Tested before the range, since 26 is past the end of both lists and would otherwise start at
  // item 1.
  if (item == 26) return count;
  if (item <= 0 || item > count) return 1;
  return item;
}

int FormatFieldRow(int field) {
  switch (field) {
    case kTimeDetailField:
      return 18;
    case kExpenseDetailField:
      return 19;
    case kPurchaseDetailField:
      return 20;
    default:
      return 0;
  }
}

FormatHint FormatHintFor(int field) {
  FormatHint hint;
  const bool detail = FormatKindForField(field) != 0;
  hint.text = detail ? "* <F1>=Invoice formats" : std::string(25, ' ');
  // At most one mark is set; the others are blanks that erase a mark drawn for an earlier field.
  // Field 35 gives " ", "*", " ".
  for (int i = 0; i < 3; ++i) hint.marks[i] = (detail && field == kTimeDetailField + i) ? "*" : " ";
  return hint;
}

std::string FormatExampleTitle(int kind, int item) {
  return FormatKindTitle(kind) + " format " + FormatItemLetter(NormalKind(kind), item);
}

std::string FormatHelpMissingText() {
  return std::string("Format help not available (") + kFormatHelpFile + ").";
}

namespace {
// The mark is expanded before the cut: with it in front of 20 characters, the line grows to 75 and
// only the first 10 of them stay visible.
std::string ShownLine(std::string line) {
  const std::size_t mark = line.find('\xFE');
  if (mark != std::string::npos) line.replace(mark, 1, std::string(55, ' '));
  if (line.size() > kFormatExampleWidth) line.resize(kFormatExampleWidth);
  return line;
}

// Walks the lines of the file through `next` until the section ends.
template <typename NextLine>
std::vector<std::string> SectionLines(NextLine next, int kind, std::string_view letter) {
  // Kind 2 with letter "C" looks for a line that is exactly "$$2C".
  const std::string marker = "$$" + std::to_string(NormalKind(kind)) + std::string(letter);
  std::vector<std::string> shown;
  bool found = false;
  std::string line;
  while (next(line)) {
    // Tested before the search state, so it also ends a search that has found nothing; the result
    // is then empty.
    if (line == "$$$") break;
    if (!found) {
      found = line == marker;
      continue;
    }
    // Counts only inside the wanted section; the "$$" lines of earlier sections are skipped above.
    if (line == "$$") break;
    // Lines past the window are read but not shown.
    if (static_cast<int>(shown.size()) < kFormatExampleRows) shown.push_back(ShownLine(line));
  }
  return shown;
}
}  // namespace

std::vector<std::string> FormatExampleLines(const std::vector<std::string>& file_lines, int kind,
                                            std::string_view letter) {
  std::size_t i = 0;
  return SectionLines(
      [&](std::string& line) {
        if (i == file_lines.size()) return false;
        line = file_lines[i++];
        return true;
      },
      kind, letter);
}

// An empty list means the file was read but the section has no lines or is absent; no value means
// the file could not be read.
std::optional<std::vector<std::string>> ReadFormatHelp(std::string_view dos_name, int kind,
                                                       std::string_view letter) {
  // FileExists answers 0 when the file is there.
  if (platform::FileExists(dos_name) != 0) return std::nullopt;
  try {
    platform::TextReader reader(dos_name);
    std::vector<std::string> lines =
        SectionLines([&](std::string& line) { return reader.ReadLine(line); }, kind, letter);
    reader.Close();
    return lines;
  } catch (const platform::ProgramError&) {
    // Gone between the test and the open: the same as missing.
    return std::nullopt;
  }
}

}  // namespace maintenance::jobedit
