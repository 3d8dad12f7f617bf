#include "lists/report_headings.h"

#include <gtest/gtest.h>

#include "lists/print_picture.h"

namespace lists {
namespace {

TEST(ReportHeadingLines, TheTitleIsCentredOnlyWhenItFits) {
  struct Case {
    std::string title;
    int margin, width;
    int column;  // 0: no title
  } cases[] = {
      {"EMPLOYEE LIST", 1, 77, 33},
      {std::string(45, 'T'), 1, 77, 17},  // column 17 = margin + 16; 45 + 17 <= 77 - 10
      {std::string(46, 'T'), 1, 77, 0},   // column 16 is before margin + 16
      {"CLIENT LIST", 1, 131, 61},
  };
  // The first case centres 13 characters in 77: (77 - 13) / 2 + 1 = 33, and 13 + 33 is within 67.
  for (const Case& c : cases) {
    std::string company;
    const ReportHeadingLines h = BuildReportHeadingLines(c.title, c.margin, "XQMMENU", company, c.width);
    ASSERT_EQ(static_cast<int>(h.line1.size()), c.width) << c.title;
    const std::string line = FormatPicture(h.line1, {"07MAR91 ", "10:20", 3});
    // The date item has eight characters but its field seven, so the final blank is cut; two
    // blanks and the time complete the 14.
    EXPECT_EQ(line.substr(0, 14), "07MAR91  10:20");
    EXPECT_EQ(line.substr(static_cast<std::size_t>(c.width - 9)), "Page    3");
    const std::size_t at = line.find(c.title);
    if (c.column == 0) {
      EXPECT_EQ(at, std::string::npos) << c.title;
    } else {
      EXPECT_EQ(static_cast<int>(at) + 1, c.column) << c.title;
    }
  }
}

TEST(ReportHeadingLines, TheCompanyNameIsTrimmedAndItsZerosAreBlanks) {
  struct Case {
    std::string company;
    std::string trimmed;
    int column;  // 0: not on line 2
  } cases[] = {
      {"  DEMO AGENCY       ", "DEMO AGENCY", 34},
      {std::string("\0\0ACME\0", 7), "ACME", 37},
      {std::string(30, '\0'), "", 0},
      {std::string(30, ' '), "", 0},
      {std::string(70, 'C'), std::string(70, 'C'), 0},  // column 4 is not beyond margin + 3
  };
  for (Case& c : cases) {
    // A copy, since the builder trims the caller's variable and that change is checked too.
    std::string company = c.company;
    const ReportHeadingLines h = BuildReportHeadingLines("EMPLOYEE LIST", 1, "XQMMENU", company, 77);
    EXPECT_EQ(company, c.trimmed);
    ASSERT_EQ(h.line2.size(), 77u);
    EXPECT_EQ(h.line2.substr(0, 2), "XQ");
    if (c.column == 0) {
      EXPECT_EQ(h.line2, "XQ" + std::string(75, ' '));
    } else {
      // ACME, four long after the trim, starts at (77 - 4) / 2 + 1 = 37; centring the untrimmed
      // name would shift it.
      EXPECT_EQ(h.line2.substr(static_cast<std::size_t>(c.column - 1), c.trimmed.size()), c.trimmed);
    }
  }
}

TEST(ReportDateText, DayMonthLettersYearAndABlank) {
  frame::Frame f;
  f.today_day = "05";
  f.today_year = "91";
  const std::pair<const char*, const char*> months[] = {{"01", "05JAN91 "}, {"03", "05MAR91 "}, {"12", "05DEC91 "}};
  for (const auto& [month, text] : months) {
    f.today_month = month;
    EXPECT_EQ(ReportDateText(f), text);
  }
}

}  // namespace
}  // namespace lists
