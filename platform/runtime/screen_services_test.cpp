/*
 * Runs the screen services on a console with a headless backend and reads the result back cell by
 * cell. The tests first fill the screen with known characters or attributes where they must show
 * that a service leaves its surroundings alone. Static assertions hold the rule that a window's
 * colour and plain numbers cannot be exchanged.
 */
#include "platform/runtime/screen_services.h"

#include <gtest/gtest.h>
#include <type_traits>
#include <vector>

#include "platform/console/headless_backend.h"
#include "platform/program_error.h"

namespace platform {
namespace {

// Gives each test a console of its own, so nothing drawn by one test is seen by the next.
class ScreenServicesTest : public ::testing::Test {
 protected:
  ScreenServicesTest() : console_(std::make_unique<HeadlessBackend>("")) {}

  // The characters of a row as a string of CP437 bytes.
  std::string Row(int row) const { return console_.TextAt(row, 1, kScreenCols); }
  std::uint8_t AttrAt(int row, int col) const { return console_.At(row, col).attr; }

  Console console_;
};

TEST_F(ScreenServicesTest, HeaderShowsCompanyAndCentredTitle) {
  console_.Clear(0x07);
  HeaderService(console_, 14, 1, 3, "ABC", "Recreate File Indexes");
  const std::string line1 = Row(1);
  EXPECT_EQ(line1.substr(1, 3), "ABC");
  const std::size_t at = line1.find("Recreate File Indexes");
  ASSERT_NE(at, std::string::npos);
  // The string counts from 0, so index 29 is screen column 30.
  EXPECT_EQ(at, static_cast<std::size_t>((80 - 21) / 2));  // centred
  EXPECT_EQ(Row(2), std::string(80, '\xCD'));
  for (int col : {1, 40, 80}) {
    EXPECT_EQ(AttrAt(1, col), MakeAttr(14, 1));
    EXPECT_EQ(AttrAt(2, col), MakeAttr(14, 1));
  }
  EXPECT_EQ(AttrAt(3, 1), 0x07);  // nothing below the header
}

TEST_F(ScreenServicesTest, HeaderCutsALongTitleBeforeTheCompanyCode) {
  HeaderService(console_, 7, 0, 0, "XYZ", std::string(90, 'T'));
  EXPECT_EQ(Row(1).substr(1, 3), "XYZ");
  // The 90 letters are cut to 60, which start at column 11, index 10 here.
  EXPECT_EQ(Row(1).find('T'), 10u);
}

TEST_F(ScreenServicesTest, RowMessageBlanksTheRestOfTheRow) {
  // A full row of # shows which cells the service overwrites.
  console_.Fill(25, 1, 1, 80, '#', 0x07);
  RowMessageService(console_, 25, "Record not found.", 0x4E);
  // The 17 characters of the text and 62 blanks reach column 79; the # at column 80 survives.
  EXPECT_EQ(Row(25), "Record not found." + std::string(62, ' ') + "#");
  EXPECT_EQ(AttrAt(25, 1), 0x4E);
  EXPECT_EQ(AttrAt(25, 79), 0x4E);
  EXPECT_EQ(console_.CursorRow(), 25);
  EXPECT_EQ(console_.CursorCol(), 18);
}

TEST_F(ScreenServicesTest, WindowFrameCharacters) {
  console_.Clear(0x07);
  WindowService(console_, {.colour = WindowColour::Pair(15, 1), .top = 5, .left = 10, .width = 20, .height = 6});
  EXPECT_EQ(console_.TextAt(5, 10, 20), "\xDA" + std::string(18, '\xC4') + "\xBF");
  for (int row = 6; row <= 9; ++row) {
    EXPECT_EQ(console_.TextAt(row, 10, 20), "\xB3" + std::string(18, ' ') + "\xB3");
  }
  EXPECT_EQ(console_.TextAt(10, 10, 20), "\xC0" + std::string(18, '\xC4') + "\xD9");
  EXPECT_EQ(AttrAt(7, 15), MakeAttr(15, 1));
  // The frame covers rows 5 to 10 and columns 10 to 29, so the cells just left of it, below it and
  // right of it keep the old attribute.
  EXPECT_EQ(AttrAt(5, 9), 0x07);
  EXPECT_EQ(AttrAt(11, 10), 0x07);
  EXPECT_EQ(AttrAt(5, 30), 0x07);
}

// A colour is never a number: a call that gives a window's place and colour
// as plain numbers in any order does not compile.
static_assert(!std::is_convertible_v<int, WindowColour> && !std::is_convertible_v<std::uint8_t, WindowColour>);
static_assert(!std::is_convertible_v<WindowColour, int>);
// The colour is the first member, so a list that starts with a number cannot build the struct,
// even when a colour comes last.
static_assert(!std::is_constructible_v<FramedWindow, int, int, int, int, int>);
static_assert(!std::is_constructible_v<FramedWindow, int, int, int, int, WindowColour>);

TEST_F(ScreenServicesTest, WindowClipsAtTheScreenEdge) {
  WindowService(console_, {.colour = WindowColour::Attribute(0x07), .top = 24, .left = 75, .width = 10, .height = 5});
  // The frame would reach row 28 and column 84. Only its top and left sides are on the screen, so
  // neither the right corner nor the bottom line may show up at the edge.
  EXPECT_EQ(console_.TextAt(24, 75, 6), "\xDA" + std::string(5, '\xC4'));
  EXPECT_EQ(console_.TextAt(25, 75, 6), "\xB3" + std::string(5, ' '));
}

TEST_F(ScreenServicesTest, ScrollUpAndDownByOneLine) {
  // Row 1 is all A, row 2 all B, down to Y in row 25, so a letter tells which row it came from.
  for (int row = 1; row <= 25; ++row) console_.Fill(row, 1, 1, 80, static_cast<std::uint8_t>('A' + row - 1), 0x07);
  const int fill = 0x1E;
  // Rows 4 to 23 up one line, as the report viewer asks it.
  ScrollService(console_, 6 * 256 + 1, fill * 256, (4 - 1) * 256, (23 - 1) * 256 + 79);
  EXPECT_EQ(Row(3), std::string(80, 'C'));
  // Row 4 now holds what was in row 5; its own D has left the window and is lost.
  EXPECT_EQ(Row(4), std::string(80, 'E'));
  EXPECT_EQ(Row(22), std::string(80, 'W'));
  EXPECT_EQ(Row(23), std::string(80, ' '));
  EXPECT_EQ(AttrAt(23, 1), fill);
  EXPECT_EQ(Row(24), std::string(80, 'X'));
  // Scrolling down does not bring the D back: row 4 opens blank, E returns to row 5 and W to row
  // 23.
  ScrollService(console_, 7 * 256 + 1, fill * 256, (4 - 1) * 256, (23 - 1) * 256 + 79);
  EXPECT_EQ(Row(4), std::string(80, ' '));
  EXPECT_EQ(Row(5), std::string(80, 'E'));
  EXPECT_EQ(Row(23), std::string(80, 'W'));
}

TEST_F(ScreenServicesTest, ScrollKeepsColumnsOutsideTheWindow) {
  for (int row = 1; row <= 25; ++row) console_.Fill(row, 1, 1, 80, static_cast<std::uint8_t>('a' + row - 1), 0x07);
  ScrollWindow(console_, true, 2, 0x07, 1, 11, 5, 20);
  // Row 1 takes the c of row 3 in columns 11 to 20 only; the a on either side, at columns 10 and
  // 21, stays.
  EXPECT_EQ(console_.TextAt(1, 10, 12), "a" + std::string(10, 'c') + "a");
  EXPECT_EQ(console_.TextAt(4, 11, 10), std::string(10, ' '));
  ScrollService(console_, 6 * 256 + 0, 0x70 * 256, 0, 24 * 256 + 79);  // 0 lines: clear all
  EXPECT_EQ(Row(12), std::string(80, ' '));
  EXPECT_EQ(AttrAt(12, 1), 0x70);
  ScrollService(console_, 5 * 256 + 1, 0, 0, 24 * 256 + 79);  // other functions: nothing
  EXPECT_EQ(AttrAt(12, 1), 0x70);
}

TEST_F(ScreenServicesTest, SaveAndRestoreRoundTrip) {
  // Index 0 is left over and 12000 words follow, room for six screens at slots 1, 2001 and so on
  // to 10001.
  std::vector<std::uint16_t> work(12001, 0);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // Both bytes wrap at 256 but differ between neighbouring cells, so a copy shifted by one
      // cell would not compare equal.
      console_.Fill(row, col, 1, 1, static_cast<std::uint8_t>(row * 80 + col), static_cast<std::uint8_t>(row + col));
    }
  }
  const ScreenImage before = console_.Image();
  ScreenSaveService(console_, work, 4001, 2);
  // The words just before and just after the 2000 are still 0: a save writes nothing outside its
  // slot.
  EXPECT_EQ(work[4000], 0);
  EXPECT_EQ(work[4001], static_cast<std::uint16_t>(static_cast<std::uint8_t>(81) | (2 << 8)));  // row 1, col 1
  EXPECT_EQ(work[6001], 0);
  console_.Clear(0x07);
  ScreenRestoreService(console_, work, 4001, 2);
  EXPECT_EQ(console_.Image(), before);
  // The last slot fits exactly; one word further does not.
  ScreenSaveService(console_, work, 10001, 0);
  EXPECT_THROW(ScreenSaveService(console_, work, 10002, 0), ProgramError);
  // A negative slot must be refused on restore too, before any word is read.
  EXPECT_THROW(ScreenRestoreService(console_, work, -1, 0), ProgramError);
}

}  // namespace
}  // namespace platform
