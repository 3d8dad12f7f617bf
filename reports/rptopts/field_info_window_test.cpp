/*
 * Pins the lines that FieldHelpLines and FieldRuleLines produce from small hand-built tables.
 * Helps turns a list of help texts into a code table, which the first test walks through
 * references and limits. The second test refills one FieldDefinition and compares its rule lines.
 */
#include "reports/rptopts/field_info_window.h"

#include <gtest/gtest.h>

#include "platform/editing/field_checks.h"

namespace reports {
namespace {

// Slot 0 is filler, so the first text belongs to field 1, as the 1-based field numbers expect.
FieldCodeTable Helps(std::vector<std::string> texts) {
  FieldCodeTable codes(1);
  for (auto& t : texts) {
    FieldCodes c;
    c.FieldHelpText = t;
    codes.push_back(c);
  }
  return codes;
}

TEST(FieldHelpLines, ReferencesAreFollowedAndBounded) {
  const auto codes = Helps({"@+1\r\n", "two\r\nlines\r\ntail", "@-1\r\n", "@+9\r\n", "@+1\r\n", "@-1\r\n"});
  EXPECT_EQ(FieldHelpLines(codes, 2, 6), (std::vector<std::string>{"two", "lines"}));  // no text after the last CR LF
  EXPECT_EQ(FieldHelpLines(codes, 1, 6), (std::vector<std::string>{"two", "lines"}));
  EXPECT_EQ(FieldHelpLines(codes, 3, 6), (std::vector<std::string>{"two", "lines"}));
  EXPECT_EQ(FieldHelpLines(codes, 4, 6), (std::vector<std::string>{"@+9"}));  // outside: the field's own text
  // Field 5 leads to 6, and 6 leads back to 5.
  EXPECT_EQ(FieldHelpLines(codes, 5, 6), (std::vector<std::string>{"@+1"}));  // a circle: its own text
  std::string many;
  for (int i = 0; i < 150; ++i) many += "h\r\n";
  EXPECT_EQ(FieldHelpLines(Helps({many}), 1, 1).size(), 100u);
}

TEST(FieldRuleLines, KindsAndLimits) {
  platform::editing::FieldDefinition f;
  f.Type = 1;
  f.Length = 1;
  f.Required = 1;
  f.ValidValues = platform::editing::ValidListService("YN", 1);
  f.Default = "N";
  f.High = platform::editing::kTopValue;
  // The explicit length 45 keeps the NUL between Y and N, where a plain literal would end. A High
  // of kTopValue adds no High entry.
  EXPECT_EQ(FieldRuleLines(f), (std::vector<std::string>{std::string("Required, 1 character(s).  Valid values= Y\0N.", 45),
                                                        "Default=N"}));
  f = {};
  f.Type = 2;
  f.Length = 3;
  f.Default = "   ";
  f.Low = "1";
  f.High = "255";
  // The default of three blanks adds no Default entry.
  EXPECT_EQ(FieldRuleLines(f), (std::vector<std::string>{"Not required, 3 digits, 0 decimals.", "Low=1  High=255"}));
  f.Type = 3;
  EXPECT_EQ(FieldRuleLines(f)[0], "Not required,  Month part of a date (MM/DD/YY).");
}

}  // namespace
}  // namespace reports
