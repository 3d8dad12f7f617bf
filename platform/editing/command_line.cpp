/*
 * Turns a text with braced words into a row layout and draws it, then moves the highlight from key
 * presses. The layout call fills the word columns, lengths and letters side by side, one entry per
 * word, and the other two calls work from what it left in the line. So it must run first, and
 * again when the text changes.
 */
#include "platform/editing/command_line.h"

#include "platform/console/keys.h"
#include "platform/text/text.h"

namespace platform::editing {

std::string CommandLineService(Console& console, const std::string& text, CommandLine& line) {
  line.shown.clear();
  line.word_columns.clear();
  line.word_lengths.clear();
  line.letters.clear();
  int start = -1;
  for (char c : text) {
    if (c == '{') {
      start = static_cast<int>(line.shown.size());
    } else if (c == '}') {
      // A closing brace with no open one adds no word. "{Add} {Quit}" gives columns 1 and 5,
      // lengths 3 and 4 and letters AQ.
      if (start >= 0) {
        line.word_columns.push_back(start + 1);
        line.word_lengths.push_back(static_cast<int>(line.shown.size()) - start);
        const char first = start < static_cast<int>(line.shown.size()) ? line.shown[static_cast<size_t>(start)] : ' ';
        line.letters.push_back(platform::text::UpperAscii(first));
      }
      start = -1;
    } else {
      line.shown.push_back(c);
    }
  }
  if (line.highlighted < 1 || line.highlighted > static_cast<int>(line.letters.size())) line.highlighted = 1;
  DrawCommandLine(console, line);
  return line.letters;
}

void DrawCommandLine(Console& console, const CommandLine& line) {
  console.Fill(line.row, 1, 1, kScreenCols, ' ', line.line_attr);
  console.Write(line.row, 1, line.shown, line.line_attr);
  for (size_t i = 0; i < line.word_columns.size(); ++i) {
    const int col = line.word_columns[i];
    const std::string word = line.shown.substr(static_cast<size_t>(col - 1), static_cast<size_t>(line.word_lengths[i]));
    console.Write(line.row, col, word,
                  static_cast<int>(i) + 1 == line.highlighted ? line.highlight_attr : line.word_attr);
  }
}

void CommandKeyService(Console& console, std::string& key, CommandLine& line) {
  const int count = static_cast<int>(line.letters.size());
  if (count == 0) return;
  int step = 0;
  if (key == keys::kTab || key == " " || key == keys::kRight) step = 1;
  if (key == keys::kBackspace || key == keys::kLeft || key == keys::kShiftTab) step = -1;
  if (step == 0) return;
  // Adding count keeps the remainder from going negative: with three words, a step back from 1
  // gives (0 - 1 + 3) % 3 + 1 = 3.
  line.highlighted = (line.highlighted - 1 + step + count) % count + 1;
  DrawCommandLine(console, line);
  key.clear();
}

}  // namespace platform::editing
