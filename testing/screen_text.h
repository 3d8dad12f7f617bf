// Reading screen dumps back: the last screen of a dump file, and the
// characters at given columns of a dumped line.
#pragma once

#include <string>

namespace suite_testing {

// The text of the last screen in a dump file's contents, its 25 lines
// joined by "\n"; "" when the file holds no screen.
std::string LastScreenText(const std::string& dump_file_contents);

// The characters at 1-based columns col..col+width-1 of a dumped (UTF-8)
// line.
std::string TextAt(const std::string& utf8_line, int col, int width);

}  // namespace suite_testing
