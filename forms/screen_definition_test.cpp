/*
 * Feeds short literal texts to the definition reader and checks what comes out. The first test
 * drives DefinitionReader alone; the others call ParseScreenDefinition and expect either fields
 * already prepared or a refusal with a fitting message. Each test builds its own options and
 * output, so nothing carries over between them. The one-field texts run: title, "$$END", the
 * count, a row of ten integers, the Default line, then ",," for empty Low, High and ValidValues.
 */
#include "forms/screen_definition.h"

#include <gtest/gtest.h>

#include "forms/definition_reader.h"
#include "forms/editor_testing.h"

namespace forms {
namespace {

TEST(DefinitionReader, LinesAndItems) {
  // Quotes keep a comma inside an item, blanks around an item are dropped, and the line with a
  // lone comma yields two empty items. The second of these uses that line up, so the next ReadLine
  // must give "last" and not an empty remainder.
  DefinitionReader r("title, with comma\n 1, \"a,b\" ,x  \n,\nlast\n");
  EXPECT_EQ(r.ReadLine(), "title, with comma");
  EXPECT_EQ(r.ReadInteger(), 1);
  EXPECT_EQ(r.ReadItem(), "a,b");
  EXPECT_EQ(r.ReadItem(), "x");
  EXPECT_EQ(r.ReadItem(), "");
  EXPECT_EQ(r.ReadItem(), "");
  EXPECT_EQ(r.ReadLine(), "last");
  EXPECT_FALSE(r.ReadLine().has_value());
  DefinitionReader n("12x\n99999\n");
  // Letters after the digits spoil a number. 99999 is all digits, so its refusal in the next check
  // is a matter of range.
  EXPECT_FALSE(n.ReadInteger().has_value());
  EXPECT_FALSE(n.ReadInteger().has_value());
}

TEST(ScreenDefinition, TheTestProgramReads) {
  DefinitionOptions o;
  o.max_fields = 10;
  // Fixed date parts keep the expected defaults independent of the day the test runs.
  o.today_month = "03";
  o.today_day = "07";
  o.today_year = "91";
  ScreenDefinition d;
  std::string error;
  ASSERT_TRUE(ParseScreenDefinition(testing::kTestDefinition, o, d, error)) << error;
  EXPECT_EQ(d.title, "Test Records");
  EXPECT_EQ(d.LastPage, 1);
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(d.pages[0].size(), 3u);
  EXPECT_EQ(d.FieldCount, 8);
  EXPECT_EQ(d.fields[1].Default, "    ");               // empty -> Length blanks
  EXPECT_EQ(d.fields[1].High, std::string(1, '\xff'));  // empty -> the top value
  // The length 6 is spelled out because each one-character value is followed by a zero byte, and a
  // plain literal would end at the first of them.
  EXPECT_EQ(d.fields[3].ValidValues, std::string("A\0B\0C\0", 6));
  EXPECT_EQ(d.fields[4].High, "9999.99");
  EXPECT_EQ(d.fields[5].Default, "03");  // "??" on date parts is today
  EXPECT_EQ(d.fields[6].Default, "07");
  EXPECT_EQ(d.fields[7].Default, "91");
  EXPECT_EQ(d.fields[8].Page, 1);
}

TEST(ScreenDefinition, DayFirstAndTextDefaults) {
  DefinitionOptions o;
  o.day_first = true;
  o.today_month = "03";
  ScreenDefinition d;
  std::string error;
  ASSERT_TRUE(ParseScreenDefinition("T\n$$END\n3\n"
                                    "0,3,2,5,9,0,0,0,0,0\n??\n,,\n"
                                    "0,4,2,5,12,0,0,0,0,0\n\n,,\n"
                                    "0,1,2,6,9,0,0,0,0,0\n??\n,,\n",
                                    o, d, error))
      << error;
  EXPECT_EQ(d.LastPage, 0);
  EXPECT_EQ(d.fields[1].Column, 12);  // the day now stands first
  EXPECT_EQ(d.fields[2].Column, 9);
  EXPECT_EQ(d.fields[3].Default, "??");  // a text field keeps "??"
}

TEST(ScreenDefinition, FieldsThatTheEditorCanWorkWithAreTakenAsWritten) {
  // Types outside 1 to 11 (edited like text), a length of 0 without valid
  // values, decimals beyond the length either way, a field that runs past
  // column 80 or starts left of column 1: as a definition file may hold them.
  struct Case {
    const char* name;
    const char* row;
  } cases[] = {
      {"type 0", "0,0,4,3,9,0,0,0,0,0"},        {"type 12", "0,12,4,3,9,0,0,0,0,0"},
      {"type -7", "0,-7,4,3,9,0,0,0,0,0"},      {"length 0", "0,1,0,3,9,0,0,0,0,0"},
      {"decimals 9", "0,2,4,3,9,0,9,0,0,0"},    {"decimals -9", "0,2,4,3,9,0,-9,0,0,0"},
      {"past column 80", "0,1,10,3,75,0,0,0,0,0"}, {"column 0", "0,1,4,3,0,0,0,0,0,0"},
      // One page: every field is shown whatever its Page says.
      {"page 1 of one page", "1,1,4,3,9,0,0,0,0,0"},  {"page 7 of one page", "7,1,4,3,9,0,0,0,0,0"},
  };
  for (const auto& c : cases) {
    ScreenDefinition d;
    std::string error;
    ASSERT_TRUE(ParseScreenDefinition("T\n$$END\n1\n" + std::string(c.row) + "\n\n,,\n", {}, d, error))
        << c.name << ": " << error;
    ASSERT_EQ(d.FieldCount, 1) << c.name;
    // An empty Default is filled to the field's length whatever its type: length 10 gives ten
    // blanks, length 0 an empty string.
    EXPECT_EQ(static_cast<int>(d.fields[1].Default.size()), d.fields[1].Length) << c.name;
  }
}

TEST(ScreenDefinition, APageMayHoldMoreLinesThanTheScreenShows) {
  std::string text = "T\n";
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
  ScreenDefinition d;
  std::string error;
  ASSERT_TRUE(ParseScreenDefinition(text + "$$EOS\nsecond\n$$END\n0\n", {}, d, error)) << error;
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(d.pages[0].size(), 30u);
  EXPECT_EQ(d.pages[0].back(), "line 30");
}

// Each text has a single defect, so the message can be tied to it. The page cases contain "$$EOS"
// because Page is checked only when there are several pages; LastPage is then 1 and page 2 the
// first that does not exist.
TEST(ScreenDefinition, BadDefinitionsAreReported) {
  const std::string field = "0,1,4,3,9,0,0,0,0,0\n\n,,\n";
  struct Case {
    const char* name;
    std::string text;
    // A fragment to be found anywhere in the message, which leaves the rest of the wording free to
    // change.
    const char* message;
  } cases[] = {
      {"empty", "", "empty"},
      {"no end", "T\nline\n", "$$END"},
      {"count not a number", "T\n$$END\nx\n", "field count"},
      {"too many fields", "T\n$$END\n11\n", "not 0 to 10"},
      {"negative count", "T\n$$END\n-1\n", "not 0 to 10"},
      {"missing field", "T\n$$END\n2\n" + field, "field 2"},
      {"page beyond the last", "T\n$$EOS\n$$END\n1\n2,1,4,3,9,0,0,0,0,0\n\n,,\n", "page 2 does not exist"},
      {"negative page", "T\n$$EOS\n$$END\n1\n-1,1,4,3,9,0,0,0,0,0\n\n,,\n", "page -1 does not exist"},
      {"negative length", "T\n$$END\n1\n0,1,-1,3,9,0,0,0,0,0\n\n,,\n", "length -1"},
      {"valid values of length 0", "T\n$$END\n1\n0,1,0,3,9,0,0,0,0,0\n\n,,AB\n", "length 0"},
      {"row 26", "T\n$$END\n1\n0,1,4,26,9,0,0,0,0,0\n\n,,\n", "row 26"},
      {"texts missing", "T\n$$END\n1\n0,1,4,3,9,0,0,0,0,0\n", "missing"},
      {"long line", "T\n" + std::string(80, 'x') + "\n$$END\n0\n", "79"},
  };
  for (const auto& c : cases) {
    DefinitionOptions o;
    o.max_fields = 10;
    ScreenDefinition d;
    std::string error;
    EXPECT_FALSE(ParseScreenDefinition(c.text, o, d, error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace forms
