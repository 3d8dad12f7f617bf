/*
 * Checks the field rules with tables of typed values and expected results, and with small field
 * tables built by hand. Element 0 of those field tables is a placeholder, so real fields start at
 * 1 as the services expect. Rewritten text is compared only when the entry is accepted. Field
 * stepping is tried first around a month-day pair that changes places, then among fields that are
 * not edited.
 */
#include "platform/editing/field_checks.h"

#include <gtest/gtest.h>

namespace platform::editing {
namespace {

FieldDefinition Field(int type, int length, int page = 0) {
  FieldDefinition f;
  f.Type = type;
  f.Length = length;
  f.Page = page;
  f.Row = 5;
  return f;
}

TEST(ValidList, WholeEntriesOnly) {
  const std::string list = ValidListService("ABB C", 2);  // "AB", "B ", "C"
  // The length 9 is given because the text holds 0 bytes; without it the string would end at the
  // first one.
  EXPECT_EQ(list, std::string("AB\0B \0C \0", 9));
  // "BB" occurs in the raw text but across two pieces, so it is no member. An empty value becomes
  // two blanks, which no entry equals.
  struct Case {
    const char* typed;
    bool member;
  } cases[] = {{"AB", true}, {"B", true}, {"B ", true}, {"C", true}, {"A", false}, {"BB", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidListMember(list, c.typed, 2), c.member) << c.typed;
  // A single-character value is never found inside a longer entry.
  EXPECT_FALSE(IsValidListMember(ValidListService("AB", 2), "B", 2));
  EXPECT_TRUE(ValidListService("", 3).empty());
}

TEST(DateCheck, PartsAgainstTheirDate) {
  // The day is field 2, with month and year one place to either side, so both are found when a day
  // is checked.
  FieldTable fields{FieldDefinition{}, Field(kTypeMonth, 2), Field(kTypeDay, 2), Field(kTypeYear, 2)};
  // 29 February is refused for year 91, as 91 % 4 is 3, and accepted for 92. With month and year
  // blank, day 31 passes.
  struct Case {
    int field;
    const char* month;
    const char* year;
    const char* typed;
    int result;
    const char* normalised;
  } cases[] = {
      {1, "  ", "  ", "12", 0, "12"}, {1, "  ", "  ", "13", 1, ""},  {1, "  ", "  ", "0", 1, ""},
      {1, "  ", "  ", "3", 0, "03"},  {2, "04", "91", "31", 1, ""},  {2, "04", "91", "30", 0, "30"},
      {2, "02", "91", "29", 1, ""},   {2, "02", "92", "29", 0, "29"}, {2, "  ", "  ", "31", 0, "31"},
      {2, "01", "91", "32", 1, ""},   {3, "  ", "  ", "7", 0, "07"},  {3, "  ", "  ", "AB", 1, ""},
      {1, "  ", "  ", "  ", 0, "  "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> values{"", c.month, "  ", c.year};
    std::string text = c.typed;
    int length = static_cast<int>(text.size());
    EXPECT_EQ(DateCheckService(c.field, fields[c.field].Type, fields, values, text, length), c.result)
        << c.field << " " << c.typed;
    if (c.result == 0) {
      EXPECT_EQ(text, c.normalised) << c.typed;
    }
  }
}

// "1.555" to two places: the third digit, 5, rounds 1.55 up to 1.56. ".12345" looks only at the 3
// and stays 0.12. "123456" is refused because six characters exceed width 5.
TEST(ValueCheck, NumbersAndTexts) {
  struct Case {
    int type;
    const char* typed;
    int decimals;
    bool right;
    int length;
    bool zero;
    int result;
    const char* out;
  } cases[] = {
      {2, "12", 0, false, 5, false, 0, "12"},     {2, "12", 0, true, 5, false, 0, "   12"},
      {2, "12", 0, false, 5, true, 0, "00012"},   {2, "-3", 0, false, 4, true, 0, "-003"},
      {2, "1.5", 2, true, 6, false, 0, "  1.50"}, {2, "1.555", 2, false, 6, false, 0, "1.56"},
      {2, "9.995", 2, false, 6, false, 0, "10.00"}, {2, "0.4", 0, false, 3, false, 0, "0"},
      {2, ".12345", 2, false, 6, false, 0, "0.12"},
      {2, "12A", 0, false, 5, false, 1, ""},      {2, "123456", 0, false, 5, false, 1, ""},
      {2, "-", 0, false, 5, false, 1, ""},        {2, "007", 0, false, 5, false, 0, "7"},
      {2, "-0", 0, false, 3, false, 0, "0"},      {1, "42", 0, true, 4, false, 0, "  42"},
      {1, "7", 0, false, 3, true, 0, "007"},      {1, "free text", 0, false, 12, false, 0, "free text"},
      // A text with anything but digits in it is neither justified nor filled.
      {1, "AB", 0, true, 4, true, 0, "AB"},       {1, "4A", 0, true, 5, true, 0, "4A"},
      {1, "-7", 0, false, 3, true, 0, "-7"},      {1, "0", 0, true, 4, true, 0, "0000"},
  };
  for (const auto& c : cases) {
    std::string text = c.typed;
    int length = static_cast<int>(text.size());
    EXPECT_EQ(ValueCheckService(c.type, text, c.decimals, length, c.right, c.length, c.zero), c.result) << c.typed;
    if (c.result == 0) {
      EXPECT_EQ(text, c.out) << c.typed;
      // The returned length must follow the text, also when padding or rounding changed its size.
      EXPECT_EQ(length, static_cast<int>(text.size()));
    }
  }
}

TEST(DateOrder, DayFirstExchangesColumnsAndVisitOrder) {
  FieldTable fields{FieldDefinition{}, Field(kTypeText, 4), Field(kTypeMonth, 2), Field(kTypeDay, 2), Field(kTypeYear, 2)};
  fields[2].Column = 10;
  fields[3].Column = 13;
  int p1 = 1, p2 = 2;
  // The columns trade places while the field numbers stay: field 2 is still the month, now at
  // column 13.
  DateOrderService(p1, p2, fields);
  EXPECT_EQ(fields[2].Column, 13);
  EXPECT_EQ(fields[3].Column, 10);
  EXPECT_EQ(FieldVisitOrder(true, fields, 4), (std::vector<int>{1, 3, 2, 4}));
  EXPECT_EQ(FieldVisitOrder(false, fields, 4), (std::vector<int>{1, 2, 3, 4}));
  // In the order 1, 3, 2, 4 the step from 1 goes to the day, from the day to the month, and from
  // the last field to 5, one past the end.
  EXPECT_EQ(NextFieldService(kExitNext, true, 4, 1, fields, 0, false), 3);
  EXPECT_EQ(NextFieldService(kExitNext, true, 4, 3, fields, 0, false), 2);
  EXPECT_EQ(NextFieldService(kExitNext, true, 4, 4, fields, 0, false), 5);
  EXPECT_EQ(NextFieldService(kExitPrevious, true, 4, 2, fields, 0, false), 3);
}

TEST(NextField, BackwardMovesSkipFieldsThatAreNotEdited) {
  // Field 2 is display-only and field 5 a stamp, so neither can be the target of a backward move;
  // fields 4 and 5 are on page 1.
  FieldTable fields{FieldDefinition{},          Field(kTypeText, 4, 0), Field(kTypeDisplayOnly, 4, 0),
                    Field(kTypeText, 4, 0), Field(kTypeText, 4, 1), Field(kTypeMonthStamp, 2, 1)};
  EXPECT_EQ(NextFieldService(kExitPrevious, false, 5, 3, fields, 0, false), 1);
  EXPECT_EQ(NextFieldService(kExitPrevious, false, 5, 1, fields, 0, false), 1);  // stays on a field
  EXPECT_EQ(NextFieldService(kExitFirst, false, 5, 4, fields, 1, false), 1);
  EXPECT_EQ(NextFieldService(kExitPageUp, false, 5, 4, fields, 1, false), 1);
  EXPECT_EQ(NextFieldService(kExitPageUp, false, 5, 1, fields, 0, false), 1);
  // Forward moves do not skip: the display-only field 2 is returned.
  EXPECT_EQ(NextFieldService(kExitNext, false, 5, 1, fields, 0, false), 2);
  EXPECT_EQ(NextFieldService(kExitSkipToEnd, false, 5, 5, fields, 1, false), 6);
  // A type outside 1 to 11 is edited like a text, so a backward move stops on it.
  FieldTable other{FieldDefinition{}, Field(kTypeText, 4, 0), Field(12, 4, 0), Field(kTypeText, 4, 0)};
  EXPECT_EQ(NextFieldService(kExitPrevious, false, 3, 3, other, 0, false), 2);
}

}  // namespace
}  // namespace platform::editing
