/*
 * Pins the dump format with literal strings, then sends dumps through ScreensInDump and
 * LastScreenInDump to see the same screens come back. Because the headings are spelled out here,
 * changing one fails Format even while writer and reader still agree. Format and the cut-short
 * test share the screen from SampleImage.
 */
#include "platform/console/screen_dump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace platform {
namespace {

ScreenImage SampleImage() {
  ScreenImage image;
  image.fill(Cell{});
  image[0] = Cell{0xC9, 0x1F};                               // top left corner, white on blue
  image[1] = Cell{'A', 0x8E};                                // blinking yellow
  image[kScreenCols - 1] = Cell{0x00, 0x70};                 // NUL at the end of line 1
  image[kScreenRows * kScreenCols - 1] = Cell{0xFF, 0x07};   // bottom right
  return image;
}

// getline drops the final "\n", so text with or without one splits into the same lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ScreenDump, Format) {
  const std::string dump = ScreenDump(SampleImage());
  ASSERT_EQ(dump.back(), '\n');
  const auto lines = Lines(dump);
  // One heading and 25 text lines, then one heading and 25 attribute lines: 1 + 25 + 1 + 25 = 52.
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[0], "--- screen ---");
  // The corner takes three bytes in UTF-8, so this line is 80 characters but 82 bytes long.
  EXPECT_EQ(lines[1], "\u2554A" + std::string(78, ' '));  // trailing blanks kept, NUL blank
  EXPECT_EQ(lines[2], std::string(80, ' '));
  EXPECT_EQ(lines[25], std::string(79, ' ') + "\u00A0");
  EXPECT_EQ(lines[26], "--- attributes ---");
  std::string first_attrs = "1f8e";
  // Columns 2 to 78 keep the default attribute: 2 + 77 + 1 = 80 cells, 160 digits.
  for (int i = 2; i < 79; ++i) first_attrs += "07";
  first_attrs += "70";
  EXPECT_EQ(lines[27], first_attrs);
  for (int row = 27; row < 52; ++row) EXPECT_EQ(lines[row].size(), 160u);
}

TEST(ScreenDump, ScreenTextIsTheDumpsText) {
  const ScreenImage image = SampleImage();
  const std::string text = ScreenText(image);
  EXPECT_NE(text.back(), '\n');
  const auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines, LastScreenInDump(ScreenDump(image)));
}

TEST(ScreenDump, ReadsBackEveryDumpAndTheLast) {
  ScreenImage first;
  first.fill(Cell{'1', 0x07});
  ScreenImage second;
  second.fill(Cell{'2', 0x4F});
  const std::string file = ScreenDump(first) + ScreenDump(second);

  const auto screens = ScreensInDump(file);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].text[24], std::string(80, '1'));
  EXPECT_EQ(screens[1].attributes[0].substr(0, 4), "4f4f");
  EXPECT_EQ(LastScreenInDump(file)[0], std::string(80, '2'));
}

TEST(ScreenDump, EmptyOrCutShortHoldsNoScreen) {
  EXPECT_TRUE(LastScreenInDump("").empty());
  const std::string dump = ScreenDump(SampleImage());
  // Half the dump ends among the attribute lines: all the text is there, yet it must not count as
  // a screen.
  EXPECT_TRUE(ScreensInDump(dump.substr(0, dump.size() / 2)).empty());
  // A whole dump followed by a cut one: the whole one is the last.
  EXPECT_EQ(ScreensInDump(dump + dump.substr(0, 100)).size(), 1u);
}

}  // namespace
}  // namespace platform
