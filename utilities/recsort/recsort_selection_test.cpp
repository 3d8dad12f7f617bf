/*
 * Checks the selection rules through tables of selection texts and expected results. Most cases
 * run the parser and the record test together on one fixed record, so a wrong offset in either
 * shows as a wrong verdict. The article field, the refusals and the number reader are checked
 * apart, since a verdict on a record does not show them.
 */
#include "utilities/recsort/recsort_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utilities/recsort/recsort_request.h"

namespace utilities::recsort {
namespace {

// Must stay equal to kRangeEndMark (254) in recsort_selection.cpp, which is private to that file.
const std::string kEnd(1, '\xFE');  // the end mark of a RANGE@ rule

// One row of the table: selected is the expected verdict, and what is printed when the verdict
// differs.
struct SelectionCase {
  const char* what;
  std::string selection;
  std::string record;
  bool selected;
};

// A record of 10 bytes: positions 1-10.
const std::string kRecord = "AB3xMN\xC8Q  ";

TEST(RecordSelection, RulesAsATable) {
  // The offsets count from the keyword, so the blanks in these texts matter. In "ONLY 003  3"
  // characters 6 to 8 are 003 and character 11 is the 3 compared; with one blank fewer the rule
  // would find no character.
  const SelectionCase cases[] = {
      {"no rule: every record", "", kRecord, true},
      {"text without a keyword", "only 003  3", kRecord, true},
      {"ONLY: byte 3 is 3", "ONLY 003  3", kRecord, true},
      {"ONLY: byte 3 is not 4", "ONLY 003  4", kRecord, false},
      {"ONLY: blanks in the number are ignored", "ONLY 0 3  3", kRecord, true},
      {"ONLY only at the start", "X ONLY 003  4", kRecord, true},
      {"ONLY past the record's end fails", "ONLY 011  A", kRecord, false},
      {"<=@: byte 2 B not above C", "<=@002 C", kRecord, true},
      {"<=@: byte 2 B not above B", "<=@002 B", kRecord, true},
      {"<=@: byte 2 B above A", "<=@002 A", kRecord, false},
      {"<=@: bytes compare unsigned (200 above 127)", "<=@007 \x7F", kRecord, false},
      {"<=@ anywhere in the text", "xx<=@002 A", kRecord, false},
      {"<=@ past the record's end passes", "<=@050 A", kRecord, true},
      {"RANGE@: bytes 5-6 MN within MA..MZ", "RANGE@005 MAMZ" + kEnd, kRecord, true},
      {"RANGE@: bounds are inclusive", "RANGE@005 MNMN" + kEnd, kRecord, true},
      {"RANGE@: MN above MA..MM", "RANGE@005 MAMM" + kEnd, kRecord, false},
      {"RANGE@: odd range text, rule off", "RANGE@005 MAM" + kEnd, "AB3xZZ", true},
      {"RANGE@ without its end mark is off", "RANGE@005 MAMM", kRecord, true},
      {"RANGE@ past the record's end fails", "RANGE@050 AAZZ" + kEnd, kRecord, false},
      {"RANGE@ empty range passes", "RANGE@005 " + kEnd, kRecord, true},
      {"every rule that is on must pass", "ONLY 003  3 <=@002 C RANGE@005 MAMZ" + kEnd, kRecord, true},
      {"one failing rule drops the record", "ONLY 003  3 <=@002 A RANGE@005 MAMZ" + kEnd, kRecord, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RecordSelected(ParseSelectionSpec(c.selection), c.record), c.selected) << c.what;
  }
}

// A field of 0 stands for no rule, so "THE-A 0" has to come out as 1 to remain a rule.
TEST(RecordSelection, TheArticleFieldIsTheNumberAfterItsKeyword) {
  const struct {
    std::string selection;
    long field;
  } cases[] = {
      {"", 0},             // no rule
      {"THE-A", 1},        // no number: field 1
      {"THE-A2", 2},
      {"THE-A 3", 3},
      {"THE-A 0", 1},
      {"ONLY 003  3 THE-A2", 2},  // read after the keyword, wherever it stands
      {"RANGE@005 MAMZ" + kEnd + "THE-A 12", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSelectionSpec(c.selection).article_field, c.field) << c.selection;
}

TEST(RecordSelection, PositionsBelowOneAreRefused) {
  // The first four fail on their position: blanks read as 0, and -01 as -1. The last two fail on
  // the end mark, which stands 9 characters after the keyword in one and before it in the other.
  for (const std::string& selection : std::vector<std::string>{"ONLY      X", "ONLY -01  X", "<=@000 A", "RANGE@000 AZ" + kEnd,
                                 "RANGE@005" + kEnd, kEnd + "RANGE@005 AZ"}) {
    EXPECT_THROW(ParseSelectionSpec(selection), SortRefused) << selection;
  }
  // A rule that is off is not looked at.
  EXPECT_NO_THROW(ParseSelectionSpec("RANGE@000 AZZ" + kEnd));
}

// The fractions .5 are exact in binary, so 2.5 and 3.5 are true halves and go to the even 2 and 4.
// The last text exceeds the limit and is capped.
TEST(RecordSelection, LeadingNumber) {
  const struct {
    const char* text;
    long value;
  } cases[] = {{"", 0}, {"abc", 0}, {"12", 12}, {" 1 2x", 12}, {"-7", -7}, {"+5", 5},
               {"2.5", 2}, {"3.5", 4}, {"2.51", 3}, {"12345678901234", 1000000000}};
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace utilities::recsort
