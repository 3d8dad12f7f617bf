#include "maintenance/jobedit/jobedit_invoice_formats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace maintenance::jobedit {
namespace {

TEST(InvoiceFormats, KindsItemsAndLetters) {
  EXPECT_EQ(FormatKindForField(34), 1);
  EXPECT_EQ(FormatKindForField(36), 2);
  EXPECT_EQ(FormatKindForField(35), 3);
  EXPECT_EQ(FormatKindForField(33), 0);
  EXPECT_EQ(FormatKindTitle(2), "Outside purchases");
  EXPECT_EQ(FormatKindTitle(3), "Miscellaneous expenses");
  EXPECT_EQ(FormatKindTitle(7), "Time");

  const std::vector<std::string> time = FormatItems(1);
  ASSERT_EQ(time.size(), 13u);
  EXPECT_EQ(time.front(), "Format A");
  EXPECT_EQ(time[11], "Format L");
  EXPECT_EQ(time.back(), "Format Z");
  const std::vector<std::string> purch = FormatItems(2);
  ASSERT_EQ(purch.size(), 6u);
  EXPECT_EQ(purch[4], "Format E");
  EXPECT_EQ(purch.back(), "Format Z");

  // "Z" in the time field opens on the 13th item; the 12th puts "L".
  EXPECT_EQ(ChooserStartItem(1, FormatItemOfLetter("Z")), 13);
  EXPECT_EQ(FormatItemLetter(1, 12), "L");
  EXPECT_EQ(FormatItemLetter(1, 13), "Z");
  // A letter past the list, a blank or a digit starts on item 1.
  EXPECT_EQ(ChooserStartItem(2, FormatItemOfLetter("K")), 1);
  EXPECT_EQ(FormatItemOfLetter(" "), 0);
  EXPECT_EQ(ChooserStartItem(2, FormatItemOfLetter("1")), 1);
  EXPECT_EQ(ChooserStartItem(3, FormatItemOfLetter("C")), 3);

  EXPECT_EQ(FormatExampleTitle(1, 1), "Time format A");
  EXPECT_EQ(FormatExampleTitle(3, 6), "Miscellaneous expenses format Z");
}

TEST(InvoiceFormats, HintMarksTheFieldAboutToBeEdited) {
  FormatHint h = FormatHintFor(36);
  EXPECT_EQ(h.text, "* <F1>=Invoice formats");
  EXPECT_EQ(h.marks[0] + h.marks[1] + h.marks[2], "  *");
  h = FormatHintFor(30);
  EXPECT_EQ(h.text, std::string(25, ' '));
  EXPECT_EQ(h.marks[0] + h.marks[1] + h.marks[2], "   ");
}

TEST(FormatHelp, ReadsTheWantedSectionOnly) {
  const std::vector<std::string> file = {
      "free text before", "$$1A", "time A line 1", "$$", "$$2A", "purch A", "$$",
      "$$3A", "misc A",  "abcd\xFE" "rest of the line", "$$",
  };
  EXPECT_EQ(FormatExampleLines(file, 1, "A"), (std::vector<std::string>{"time A line 1"}));
  EXPECT_EQ(FormatExampleLines(file, 2, "A"), (std::vector<std::string>{"purch A"}));
  const std::vector<std::string> misc = FormatExampleLines(file, 3, "A");
  ASSERT_EQ(misc.size(), 2u);
  // Four characters, 55 blanks, then the rest cut to 65 characters.
  EXPECT_EQ(misc[1], "abcd" + std::string(55, ' ') + "rest o");
  EXPECT_TRUE(FormatExampleLines(file, 1, "B").empty());  // no section: an empty window

  // "$$$" ends the file even inside a section; a marker must be the whole line.
  EXPECT_EQ(FormatExampleLines({"$$1A ", "$$1A", "x", "$$$", "y"}, 1, "A"),
            (std::vector<std::string>{"x"}));
  // Long lines are cut, long sections show their first 17 lines.
  std::vector<std::string> longer = {"$$1Z"};
  for (int i = 0; i < 30; ++i) longer.push_back(std::string(80, static_cast<char>('a' + i % 26)));
  const std::vector<std::string> shown = FormatExampleLines(longer, 1, "Z");
  ASSERT_EQ(shown.size(), 17u);
  EXPECT_EQ(shown[0].size(), 65u);
}

TEST(FormatHelp, FromAFileWithoutTheFinalMark) {
  const suite_testing::TempDir dir;
  const std::string path = dir / "GETINVFM.HLP";
  suite_testing::WriteFile(path, "$$2B\r\nline one\r\nline two\r\n");
  const auto lines = ReadFormatHelp(path, 2, "B");
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (std::vector<std::string>{"line one", "line two"}));
  std::filesystem::remove(path);
  EXPECT_FALSE(ReadFormatHelp(path, 2, "B").has_value());
  EXPECT_EQ(FormatHelpMissingText(), "Format help not available (GETINVFM.HLP).");
}

// The shipped help file has an example for every format of every kind.
TEST(FormatHelp, ShippedFileCoversEveryFormat) {
  const std::string name = suite_testing::SuiteDir() + "/GETINVFM.HLP";
  for (int kind = 1; kind <= 3; ++kind)
    for (int item = 1; item <= FormatCount(kind); ++item) {
      const std::string letter = FormatItemLetter(kind, item);
      const auto lines = ReadFormatHelp(name, kind, letter);
      ASSERT_TRUE(lines.has_value()) << name;
      EXPECT_FALSE(lines->empty()) << FormatExampleTitle(kind, item);
    }
}

}  // namespace
}  // namespace maintenance::jobedit
