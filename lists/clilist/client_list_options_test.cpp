// The client list's answers: the range line, the bounds and the selection
// they make.
#include "lists/clilist/client_list_options.h"

#include <cctype>

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace lists::clilist {
namespace {

// Spelled out rather than taken from kNoUpperBound, so a change to that constant fails the range
// cases.
const std::string kHigh(1, '\xff');

// Answers of the list kind, order, legend and rates flags, the four bounds
// and the output letter.
std::string Answers(const std::string& flags, const std::string& code_from, const std::string& code_thru,
                    const std::string& name_from, const std::string& name_thru, char output = 'S') {
  using platform::text::PadOrCut;
  // Every piece is brought to its fixed width, so the codes start at position 5, the names at 13
  // and the output letter falls on 23. An unpadded "A" would shift all that follows it.
  return PadOrCut(flags, 4) + PadOrCut(code_from, 4) + PadOrCut(code_thru, 4) + PadOrCut(name_from, 5) +
         PadOrCut(name_thru, 5) + output;
}

struct RangeCase {
  const char* what;
  std::string code_from, code_thru, name_from, name_thru;
  // Blanks that pad a bound belong to this text and count in the centring: "Clients A    thru M
  // " is 22 characters.
  std::string range;  // the range line without its centring blanks
  std::string want_code_thru, want_name_from, want_name_thru;
};

class RangeLine : public ::testing::TestWithParam<RangeCase> {};

// The flags stay at "CCYY" throughout, since the bounds and the range line do not depend on them.
TEST_P(RangeLine, BoundsAndTheirLine) {
  const RangeCase& c = GetParam();
  const ClientListOptions o = ParseClientListOptions(Answers("CCYY", c.code_from, c.code_thru, c.name_from, c.name_thru));
  // Integer division drops the odd half, as the parser's does: 22 characters give 109 / 2 = 54
  // blanks, "All Clients" gives 120 / 2 = 60.
  const std::size_t indent = (131 - c.range.size()) / 2;
  EXPECT_EQ(o.range_line, std::string(indent, ' ') + c.range);
  // Only the case with all four bounds blank expects "All Clients", so the text itself tells what
  // the flag must be.
  EXPECT_EQ(o.no_range, c.range == "All Clients");
  EXPECT_EQ(o.code_thru, c.want_code_thru);
  EXPECT_EQ(o.name_from, c.want_name_from);
  EXPECT_EQ(o.name_thru, c.want_name_thru);
}

// The code pair and the name pair are completed separately. In the last case the code keeps its
// own thru "M" while the name thru is copied from "B", which gives "M   -B    "; the from side has
// no code and so no hyphen. A missing from side leaves two blanks before "thru".
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeLine,
    ::testing::Values(
        RangeCase{"none", "", "", "", "", "All Clients", kHigh, "     ", kHigh},
        RangeCase{"a code alone", "ACME", "", "", "", "Clients ACME thru ACME", "ACME", "     ", kHigh},
        RangeCase{"two codes", "A", "M", "", "", "Clients A    thru M   ", "M   ", "     ", kHigh},
        RangeCase{"a name alone, upper-cased", "", "", "ab", "", "Clients AB    thru AB   ", kHigh, "AB   ", "AB   "},
        RangeCase{"code and name", "ACME", "", "ab", "", "Clients ACME-AB    thru ACME-AB   ", "ACME", "AB   ",
                  "AB   "},
        RangeCase{"a thru code alone", "", "M", "", "", "Clients  thru M   ", "M   ", "     ", kHigh},
        RangeCase{"a thru name alone", "", "", "", "zz", "Clients  thru ZZ   ", kHigh, "     ", "ZZ   "},
        RangeCase{"thru code, name from", "", "M", "b", "", "Clients B     thru M   -B    ", "M   ", "B    ",
                  "B    "}),
    [](const ::testing::TestParamInfo<RangeCase>& info) {
      // GoogleTest takes only letters, digits and underscores in a case name, so "two codes"
      // becomes "two_codes". The cast keeps a negative char out of isalnum, where it would be
      // undefined.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(ClientListOptions, KindOrderLegendRatesAndOutput) {
  struct Case {
    const char* flags;
    char output;
    bool short_list, code_order, tax_legend, rates_detail, screen;
  };
  // The flags are kind, order, legend and rates in that order. Letters outside the known ones,
  // such as order "X" or output "0", must fall to the default side.
  const Case cases[] = {
      {"ACYY", 'S', true, true, false, true, true},     // a short list has no legend
      {"BNYN", 'L', false, false, false, false, false},  // another kind: the full block, no legend
      {"CCYN", '0', false, true, true, false, false},
      {"CXNY", 'S', false, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const ClientListOptions o = ParseClientListOptions(Answers(c.flags, "", "", "", "", c.output));
    EXPECT_EQ(o.short_list, c.short_list);
    EXPECT_EQ(o.code_order, c.code_order);
    EXPECT_EQ(o.tax_legend, c.tax_legend);
    EXPECT_EQ(o.rates_detail, c.rates_detail);
    EXPECT_EQ(o.screen, c.screen);
  }
  // Answers cut short read as blanks: every client, on the printer.
  const ClientListOptions o = ParseClientListOptions("A");
  EXPECT_TRUE(o.no_range);
  EXPECT_FALSE(o.screen);
}

TEST(ClientListOptions, SelectionByCodeAndTheFirstFiveCharactersOfTheName) {
  const ClientListOptions code = ParseClientListOptions(Answers("CC", "B", "C", "", ""));
  EXPECT_FALSE(ClientInRange(code, "ACME", "ANY"));
  EXPECT_TRUE(ClientInRange(code, "B   ", "ANY"));
  EXPECT_TRUE(ClientInRange(code, "BAKR", "ANY"));
  EXPECT_TRUE(ClientInRange(code, "C   ", "ANY"));
  // The thru bound is "C" padded with blanks, and "I" sorts above a blank, so a one-letter thru
  // code does not take in the longer codes that begin with it.
  EXPECT_FALSE(ClientInRange(code, "CITY", "ANY"));
  // A deleted record read by its number (all bytes 0) is below any bound.
  EXPECT_FALSE(ClientInRange(ParseClientListOptions(""), std::string(4, '\0'), std::string(32, '\0')));

  // With no thru name both bounds become "AB   ", so only names whose first five characters equal
  // that, in either case, are selected.
  const ClientListOptions name = ParseClientListOptions(Answers("CC", "", "", "ab", ""));
  EXPECT_TRUE(ClientInRange(name, "ACME", "AB   SUPPLY"));
  EXPECT_TRUE(ClientInRange(name, "ACME", "ab   supply"));
  EXPECT_FALSE(ClientInRange(name, "ACME", "ABC SUPPLY"));
  EXPECT_FALSE(ClientInRange(name, "ACME", "AB"));  // shorter: below the bound

  // Padding makes this thru bound five characters, so it is not kNoUpperBound; it still works as
  // an open end because its first byte sorts above any letter.
  const ClientListOptions open_ended = ParseClientListOptions(Answers("CC", "", "", "M", "\xff"));
  EXPECT_TRUE(ClientInRange(open_ended, "ZZZZ", "ZEBRA"));
  EXPECT_FALSE(ClientInRange(open_ended, "ZZZZ", "ALPHA"));
}

}  // namespace
}  // namespace lists::clilist
