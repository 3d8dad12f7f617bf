/*
 * Turns dumped screens into plain strings a test can compare or search, counting columns by UTF-8
 * character rather than by byte.
 */
#include "testing/screen_text.h"

#include <vector>

#include "platform/console/screen_dump.h"

namespace suite_testing {

std::string LastScreenText(const std::string& dump_file_contents) {
  const std::vector<std::string> lines = platform::LastScreenInDump(dump_file_contents);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\n";
    out += lines[i];
  }
  return out;
}

std::string TextAt(const std::string& utf8_line, int col, int width) {
  std::string out;
  int column = 1;
  for (std::size_t i = 0; i < utf8_line.size();) {
    std::size_t n = 1;
    const auto lead = static_cast<unsigned char>(utf8_line[i]);
    // The lead byte tells the character's length. For "é5", 0xC3 gives 2 bytes in column 1, so
    // column 2 with width 1 yields "5".
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    if (column >= col && column < col + width) out += utf8_line.substr(i, n);
    i += n;
    ++column;
  }
  return out;
}

}  // namespace suite_testing
