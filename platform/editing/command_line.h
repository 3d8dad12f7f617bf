// The command line of the form programs: a text with command words in braces,
// drawn on one row with the highlighted command marked; the highlight moves
// with Tab, Space, Backspace and the arrow keys.
//
// Our choices: the line stands on row 24 (row 25 carries the Enter help); the
// braces are not shown; command words are drawn in the word colour and the
// highlighted one in the highlight colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace platform::editing {

inline constexpr int kCommandRow = 24;

struct CommandLine {
  int row = kCommandRow;
  std::string shown;               // the text without braces
  std::vector<int> word_columns;   // 1-based column of each command word
  std::vector<int> word_lengths;
  std::string letters;             // first letter of each command word, upper case
  int highlighted = 1;             // 1-based
  std::uint8_t line_attr = 0x07, word_attr = 0x0f, highlight_attr = 0x70;
};

// Lays the line out from `text`, draws it and returns CommandLetters. A
// highlighted value outside 1..count becomes 1.
std::string CommandLineService(Console& console, const std::string& text, CommandLine& line);

// Draws the line again with the current highlight.
void DrawCommandLine(Console& console, const CommandLine& line);

// Moves the highlight on Tab, Space, Right (forward) and Backspace, Left,
// Shift-Tab (back), wrapping at both ends; a key that moved it is consumed
// (the key becomes empty). Every other key is left as it stands.
void CommandKeyService(Console& console, std::string& key, CommandLine& line);

}  // namespace platform::editing
