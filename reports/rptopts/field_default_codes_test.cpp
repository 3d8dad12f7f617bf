#include "reports/rptopts/field_default_codes.h"

#include <gtest/gtest.h>

#include "forms/editor_testing.h"
#include "platform/editing/field_checks.h"

namespace reports {
namespace {
namespace pe = platform::editing;

forms::FieldDefinition Field(int type, int length, const std::string& def) {
  forms::FieldDefinition f;
  f.Type = type;
  f.Length = length;
  f.Default = def;
  return f;
}

// Field tables 1..n from (type, length, default) rows.
struct Tables {
  explicit Tables(std::vector<forms::FieldDefinition> rows) {
    fields.push_back({});
    for (auto& r : rows) fields.push_back(r);
    codes.assign(fields.size(), FieldCodes{});
  }
  int count() const { return static_cast<int>(fields.size()) - 1; }
  forms::FieldTable fields;
  FieldCodeTable codes;
};

TEST(FieldLinks, CodesAreCutAndTheFirstStandingDecides) {
  struct Case {
    const char* def;
    const char* left;
    int link;
    bool clear;
  };
  const Case cases[] = {
      {"@+2&", "", 2, true},
      {"AB@-", "AB", 1, false},       // no digits: +1
      {"@-0", "", 1, false},
      {"X@+1@-2", "X", 1, false},     // +1 stands first
      {"X@-2@+1", "X", -2, false},
      {"X@+1&@-2", "X", 1, true},     // the flag from either code
      {"X@-2@+1&", "X", -2, true},
      {"plain", "plain", 0, false},
  };
  for (const Case& c : cases) {
    Tables t({Field(1, 10, c.def)});
    ParseFieldLinks(t.fields, t.codes, 1);
    EXPECT_EQ(t.fields[1].Default, c.left) << c.def;
    EXPECT_EQ(t.codes[1].FieldLink, c.link) << c.def;
    EXPECT_EQ(t.codes[1].FieldLinkClear, c.clear) << c.def;
  }
}

TEST(SkipLists, ValuesCountAndTheDefaultLeft) {
  struct Case {
    const char* def;
    const char* values;
    int count;
    const char* left;
  };
  const Case cases[] = {
      {"ABC//X  Y  ^^3", "X  Y  ", 3, "ABC"},
      {"//^^", "   ", 1, ""},           // one blank value, n = 1
      {"//X  ^^-2.6", "X  ", 3, ""},     // sign ignored, rounded
      {"^^3//X", "", 0, "^^3//X"},       // "^^" in front: no list
      {"//X", "", 0, "//X"},
  };
  for (const Case& c : cases) {
    Tables t({Field(1, 3, c.def)});
    ParseSkipLists(t.fields, t.codes, 1);
    EXPECT_EQ(t.codes[1].SkipValues, c.values) << c.def;
    EXPECT_EQ(t.codes[1].SkipCount, c.count) << c.def;
    EXPECT_EQ(t.fields[1].Default, c.left) << c.def;
  }
}

TEST(DateDefaults, MonthShiftsCarryTheYearAcrossItsEnds) {
  struct Case {
    DateParts today;
    const char* month_code;
    int year_place;  // 1 or 2 behind the month
    const char* month;
    const char* year;
  };
  const Case cases[] = {
      {{"12", "15", "90"}, "??+1", 2, "01", "91"},
      {{"03", "07", "05"}, "?\?-13", 2, "02", "04"},
      {{"12", "01", "99"}, "??+1", 1, "01", "00"},   // the two-digit year wraps
      {{"01", "01", "00"}, "?\?-", 2, "12", "99"},
      {{"06", "01", "90"}, "??+2", 2, "08", "90"},   // same year: the year's own code
  };
  for (const Case& c : cases) {
    std::vector<forms::FieldDefinition> rows = {Field(pe::kTypeMonth, 2, c.month_code), Field(1, 2, "")};
    if (c.year_place == 1) rows[1] = Field(pe::kTypeYear, 2, "??");
    else rows.push_back(Field(pe::kTypeYear, 2, "??"));
    Tables t(rows);
    std::string period = "06-30-97";
    ApplyDateDefaults(t.fields, t.count(), c.today, "x", period);
    EXPECT_EQ(t.fields[1].Default, c.month) << c.month_code;
    EXPECT_EQ(t.fields[static_cast<std::size_t>(1 + c.year_place)].Default, c.year) << c.month_code;
  }
}

TEST(DateDefaults, LastDayOfTheMonthInFront) {
  struct Case {
    const char* month;
    const char* year;  // "" = no year field behind
    const char* day;
  };
  const Case cases[] = {
      {"02", "04", "29"}, {"02", "00", "29"}, {"02", "01", "28"}, {"04", "01", "30"},
      {"13", "01", "???"}, {"AB", "01", "???"},
      {"02", "  ", "28"},  // a blank year: the current one (91)
      {"02", "", "28"},
      {"02", "??", "28"},
  };
  for (const Case& c : cases) {
    std::vector<forms::FieldDefinition> rows = {Field(pe::kTypeMonth, 2, c.month), Field(pe::kTypeDay, 2, "???")};
    if (*c.year) rows.push_back(Field(pe::kTypeYear, 2, c.year));
    Tables t(rows);
    std::string period = "06-30-97";
    ApplyDateDefaults(t.fields, t.count(), {"03", "07", "91"}, "x", period);
    EXPECT_EQ(t.fields[2].Default, c.day) << c.month << "/" << c.year;
  }
}

TEST(DateDefaults, PeriodDateAndToday) {
  Tables t({Field(pe::kTypeMonth, 2, "**"), Field(pe::kTypeDay, 2, "**"), Field(pe::kTypeYear, 2, "**"),
            Field(pe::kTypeDay, 2, "??"), Field(1, 4, "??")});
  std::string period = "06/30/97";
  ApplyDateDefaults(t.fields, t.count(), {"03", "07", "91"}, "03-07-1991", period);
  EXPECT_EQ(t.fields[1].Default + t.fields[2].Default + t.fields[3].Default, "063097");
  EXPECT_EQ(t.fields[4].Default, "07");
  EXPECT_EQ(t.fields[5].Default, "??");  // not a date part: the code stays
  EXPECT_EQ(PeriodParts("0630XX97").day, "30");

  std::string empty;
  Tables u({Field(pe::kTypeYear, 2, "**")});
  ApplyDateDefaults(u.fields, 1, {"03", "07", "91"}, "03-07-1991", empty);
  EXPECT_EQ(empty, "03-07-1991");
  EXPECT_EQ(u.fields[1].Default, "91");
}

// The effects as the options' after-field routine runs them.
class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_ = forms::testing::HeadlessConsole("");
    forms::testing::SetUpFrame(f_, *console_);
  }
  // A fresh context over these fields, their values blank.
  forms::EditorContext& Ctx(std::vector<forms::FieldDefinition> rows) {
    forms::EditorContext& c = ctx_.emplace(f_, routines_, "");
    c.definition.fields = {forms::FieldDefinition{}};
    for (auto& r : rows) c.definition.fields.push_back(r);
    c.FieldCount = static_cast<int>(rows.size());
    codes_.assign(rows.size() + 1, FieldCodes{});
    return c;
  }
  frame::Frame f_;
  std::unique_ptr<platform::Console> console_;
  forms::ProgramRoutines routines_;
  std::optional<forms::EditorContext> ctx_;
  FieldCodeTable codes_;
};

TEST_F(EffectTest, LinkCopiesOrBlanksUnlessTheValueIsTheDefault) {
  auto& c = Ctx({Field(1, 4, ""), Field(1, 2, "AB"), Field(1, 6, "")});
  codes_[1].FieldLink = 2;
  c.SetFieldValue(1, "WXYZ");
  ApplyFieldLink(c, codes_, 1);
  EXPECT_EQ(c.FieldValue(3), "WXYZ  ");
  codes_[2].FieldLink = -1;
  c.SetFieldValue(2, "AB");  // the default as it stands: nothing
  ApplyFieldLink(c, codes_, 2);
  EXPECT_EQ(c.FieldValue(1), "WXYZ");
  codes_[1].FieldLinkClear = true;  // an empty default never equals the value
  ApplyFieldLink(c, codes_, 1);
  EXPECT_EQ(c.FieldValue(3), "      ");
  codes_[3].FieldLink = 5;  // beyond the last field: nothing
  c.SetFieldValue(3, "Q");
  ApplyFieldLink(c, codes_, 3);
}

TEST_F(EffectTest, SkipPassesOverTheFieldsBehind) {
  auto& c = Ctx({Field(1, 3, ""), Field(1, 1, ""), Field(1, 1, ""), Field(1, 1, ""), Field(1, 1, "")});
  codes_[1].SkipValues = "X  Y  ";
  codes_[1].SkipCount = 3;
  c.CurrentField = 1;
  c.SetFieldValue(1, "Z");
  ApplySkipList(c, codes_, 1);
  EXPECT_EQ(c.CurrentField, 1);
  c.SetFieldValue(1, "Y");
  ApplySkipList(c, codes_, 1);
  EXPECT_EQ(c.CurrentField, 4);  // the editor's next step is field 5
  codes_[1].SkipCount = 9;
  c.CurrentField = 1;
  ApplySkipList(c, codes_, 1);
  EXPECT_EQ(c.CurrentField, 5);  // no further than the last field
}

TEST_F(EffectTest, JustifyDigitsOnly) {
  struct Case {
    int zero, right;
    const char* typed;
    const char* value;
  };
  const Case cases[] = {{0, 1, "42", "   42"}, {1, 1, "42", "00042"}, {1, 1, "4A", "4A   "}, {1, 1, "0", "0    "}};
  for (const Case& k : cases) {
    forms::FieldDefinition f = Field(1, 5, "");
    f.ZeroFill = k.zero;
    f.RightJustify = k.right;
    auto& c = Ctx({f});
    c.SetFieldValue(1, k.typed);
    JustifyFieldValue(c, 1);
    EXPECT_EQ(c.FieldValue(1), k.value) << k.typed;
  }
}

}  // namespace
}  // namespace reports
