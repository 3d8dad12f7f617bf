/*
 * Writes a screen image as text and reads such text back. A dump is a heading, the rows as UTF-8,
 * a second heading and the rows of attributes in hex. ScreenDump writes that layout and
 * ScreensInDump finds its parts by counting lines, so the two must change together.
 */
#include "platform/console/screen_dump.h"

#include <cstdio>
#include <sstream>

namespace platform {
namespace {

std::string RowText(const ScreenImage& image, int row) {
  std::string bytes;
  for (int col = 0; col < kScreenCols; ++col) bytes += static_cast<char>(image[row * kScreenCols + col].ch);
  // A cell holding 0x0A comes out as its glyph and not as a line break, so a row stays one line.
  return Cp437ToUtf8(bytes);
}

std::string RowAttributes(const ScreenImage& image, int row) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int col = 0; col < kScreenCols; ++col) {
    std::uint8_t a = image[row * kScreenCols + col].attr;
    // High half first: attribute 0x1F becomes "1f".
    out += kHex[a >> 4];
    out += kHex[a & 15];
  }
  return out;
}

}  // namespace

std::string ScreenText(const ScreenImage& image) {
  std::string out;
  for (int row = 0; row < kScreenRows; ++row) {
    if (row > 0) out += '\n';
    out += RowText(image, row);
  }
  return out;
}

std::string ScreenDump(const ScreenImage& image) {
  std::string out = std::string(kDumpScreenHeading) + "\n";
  for (int row = 0; row < kScreenRows; ++row) out += RowText(image, row) + "\n";
  out += std::string(kDumpAttributesHeading) + "\n";
  for (int row = 0; row < kScreenRows; ++row) out += RowAttributes(image, row) + "\n";
  return out;
}

std::vector<DumpedScreen> ScreensInDump(const std::string& contents) {
  std::vector<std::string> lines;
  std::istringstream in(contents);
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  std::vector<DumpedScreen> screens;
  const std::size_t kDumpLines = 2 + 2 * kScreenRows;
  // The bound keeps both heading lookups in range and drops a dump cut short at the end.
  for (std::size_t i = 0; i + kDumpLines <= lines.size(); ++i) {
    if (lines[i] != kDumpScreenHeading || lines[i + 1 + kScreenRows] != kDumpAttributesHeading) continue;
    DumpedScreen screen;
    screen.text.assign(lines.begin() + i + 1, lines.begin() + i + 1 + kScreenRows);
    screen.attributes.assign(lines.begin() + i + 2 + kScreenRows, lines.begin() + i + kDumpLines);
    screens.push_back(std::move(screen));
    // With the loop's increment this lands just after the dump, so heading text inside a screen
    // already taken starts no second one.
    i += kDumpLines - 1;
  }
  return screens;
}

std::vector<std::string> LastScreenInDump(const std::string& contents) {
  auto screens = ScreensInDump(contents);
  if (screens.empty()) return {};
  return screens.back().text;
}

}  // namespace platform
