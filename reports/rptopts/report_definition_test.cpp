/*
 * Checks the reading of report definition texts, first with whole definitions and then with one
 * broken text per fault. The tests hand a text to the parser and look at two results: the returned
 * fault, which is empty on success, and the structure the parser filled. The literals carry CR LF
 * in some tests and bare LF in others, and both are accepted. The last test reads definition files
 * from the suite directory, so it needs that directory.
 */
#include "reports/rptopts/report_definition.h"

#include <gtest/gtest.h>

#include "testing/base/files.h"

namespace reports {
namespace {

// Two report fields on a one-screen template, a sort section and the help.
const char* const kTwoFields =
    "Client List Options\r\n"
    "line one\r\n"
    "line two\r\n"
    "$$END\r\n"
    "2\r\n"
    "0,1,4,5,20,0,0,1,0,0\r\n"
    "@+1&\r\n"
    "\"\",\"\",\"ABCDE\"\r\n"
    "0,2,3,6,20,0,0,0,0,0\r\n"
    "\r\n"
    "\"1\",\"\",\"\"\r\n"
    "$$SORT\r\n"
    "\"RANGE@\",\"CLIENT\",420,1,2,1,4\r\n"
    "30,25,\"end\"\r\n"
    "First help line\r\n"
    "Second, with a comma\r\n"
    "$$\r\n"
    "$$ no help for field 2\r\n";

TEST(ReportDefinition, ReadsTitleScreensFieldsSortAndHelp) {
  ReportDefinition d;
  const auto fault = ParseReportDefinition(kTwoFields, d);
  ASSERT_FALSE(fault) << fault->message << " at line " << fault->line;
  EXPECT_EQ(d.title, "Client List Options");
  ASSERT_EQ(d.screens.size(), 1u);
  EXPECT_EQ(d.screens[0], (std::vector<std::string>{"line one", "line two"}));
  EXPECT_EQ(d.LastPage, 0);
  ASSERT_EQ(d.FieldCount, 2);
  const auto& f1 = d.fields[1];
  EXPECT_EQ(f1.Length, 4);
  EXPECT_EQ(f1.Row, 5);
  EXPECT_EQ(f1.Default, "@+1&");  // codes are cut later
  EXPECT_EQ(f1.High, "\xff");     // no upper limit
  // ABCDE is cut at the field's Length of 4 into "ABCD" and "E", the second padded to four, and a
  // zero byte ends each piece: 2 * 5 = 10 characters. The explicit 10 is needed because a plain
  // literal would stop at the first zero.
  EXPECT_EQ(f1.ValidValues, std::string("ABCD\0E   \0", 10));  // each value its field's width
  EXPECT_EQ(d.fields[2].Default, "   ");  // empty: Length blanks
  EXPECT_EQ(d.fields[2].Low, "1");
  ASSERT_TRUE(d.sort);
  EXPECT_EQ(d.sort->selection_text, "RANGE@");
  EXPECT_EQ(d.sort->data_file, "CLIENT");
  EXPECT_EQ(d.sort->record_length, 420);
  EXPECT_EQ(d.sort->run_status, 1);
  // The key list runs over a line end: the count 2 calls for two pairs, 1,4 on the first line and
  // 30,25 on the next.
  ASSERT_EQ(d.sort->keys.size(), 2u);
  EXPECT_EQ(d.sort->keys[0].start, 1);
  EXPECT_EQ(d.sort->keys[0].length, 4);
  EXPECT_EQ(d.sort->keys[1].start, 30);
  EXPECT_EQ(d.sort->keys[1].length, 25);
  EXPECT_EQ(d.help_texts[1], "First help line\r\nSecond, with a comma\r\n");
  EXPECT_EQ(d.help_texts[2], "");
}

TEST(ReportDefinition, TwoScreensAndNoSortSection) {
  ReportDefinition d;
  // The line behind the field count of 0 is not $$SORT, which reads as no sort section rather than
  // as a fault.
  ASSERT_FALSE(ParseReportDefinition("T\na\n$$EOS\nb\nc\n$$END\n0\nanything\n", d));
  ASSERT_EQ(d.screens.size(), 2u);
  EXPECT_EQ(d.screens[1], (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(d.LastPage, 1);
  EXPECT_FALSE(d.sort);
}

// With one screen every field is shown whatever its Page says.
TEST(ReportDefinition, OneScreenTakesAFieldOfAnyPage) {
  ReportDefinition d;
  const auto fault = ParseReportDefinition("T\na\n$$END\n1\n1,1,4,5,20,0,0,0,0,0\n\n,,\n\n$$\n", d);
  ASSERT_FALSE(fault) << fault->message;
  EXPECT_EQ(d.LastPage, 0);
  EXPECT_EQ(d.fields[1].Page, 1);
}

std::string Lines(int n, const std::string& text) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text + "\n";
  return s;
}

// Every fault names the line where the reading stopped; none crashes.
TEST(ReportDefinition, BadDefinitionsNameTheirLine) {
  struct Case {
    std::string text;
    int line;
    const char* what;
  };
  const std::string head = "T\n$$END\n";
  const std::string field = "0,1,4,5,20,0,0,0,0,0\n\n,,\n";
  const Case cases[] = {
      {"", 1, "ends before"},
      {"T\nno end\n", 2, "$$END"},
      {"T\n$$EOS\n$$EOS\n$$END\n0\n\n", 3, "two screens"},
      {"T\n" + Lines(28, "x") + "$$END\n0\n\n", 29, "28 lines"},
      {"T\n" + std::string(81, 'x') + "\n$$END\n", 2, "80 characters"},
      {head + "x\n", 3, "field count is not a number"},
      {head + "96\n", 3, "field count 96"},
      {head + "1\n0,1,4\n", 4, "missing"},
      {head + "1\n0,1,-1,5,20,0,0,0,0,0\n\n,,\n\n", 4, "length -1 is negative"},
      {"T\n$$EOS\n$$END\n1\n2,1,4,5,20,0,0,0,0,0\n\n,,\n\n", 5, "page 2"},
      {head + "1\n0,1,4,26,20,0,0,0,0,0\n\n,,\n\n", 4, "row 26 is not 0 to 25"},
      {head + "1\n" + field, 6, "line behind the fields"},
      {head + "0\n$$SORT\nsel,FILE,100,0,16\n", 5, "key count 16"},
      {head + "0\n$$SORT\nsel,FILE,100,0,1,90,20\n", 5, "sort key 1 length 20"},
      {head + "0\n$$SORT\nsel,FILE,100,0,1,0,1\n", 5, "sort key 1 start 0"},
      {head + "0\n$$SORT\nsel,FILE,0\n", 5, "record length 0"},
      {head + "0\n$$SORT\nsel,FILE,100,0,1,1,5\n", 5, "last item"},
      {head + "1\n" + field + "\nhelp\n", 8, "help text of field 1"},
      {head + "1\n" + field + "\n" + Lines(101, "h") + "$$\n", 108, "more than 100 lines"},
  };
  for (const Case& c : cases) {
    ReportDefinition d;
    const auto fault = ParseReportDefinition(c.text, d);
    // Has to end the test on failure, since the checks below dereference the fault.
    ASSERT_TRUE(fault) << c.text;
    EXPECT_EQ(fault->number, kErrorBadDefinition);
    EXPECT_EQ(fault->line, c.line) << c.text << ": " << fault->message;
    EXPECT_NE(fault->message.find(c.what), std::string::npos) << c.text << ": " << fault->message;
  }
}

TEST(ReportDefinition, SortOnly) {
  SortSection s;
  ASSERT_FALSE(ParseSortOnlyDefinition("$$SORT\n\"THE-A\",JOB,300,0,1,5,6\n", s));
  EXPECT_EQ(s.selection_text, "THE-A");
  ASSERT_EQ(s.keys.size(), 1u);
  EXPECT_EQ(s.keys[0].start, 5);
  // A text that opens with a title is refused under its own error number; a faulty $$SORT section,
  // here with 99 keys, gives the general one.
  const auto fault = ParseSortOnlyDefinition("Title\n$$END\n", s);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->number, kErrorNotSortOnly);
  EXPECT_EQ(ParseSortOnlyDefinition("$$SORT\nsel,JOB,300,0,99\n", s)->number, kErrorBadDefinition);
}

// The definitions the suite ships: no report fields, and a last screen long
// enough for the output options on its line 19.
TEST(ReportDefinition, SuiteDefinitions) {
  for (const char* name : {"EMPLIST.DFN", "DEPLIST.DFN"}) {
    ReportDefinition d;
    const auto fault = ParseReportDefinition(suite_testing::ReadFile(suite_testing::SuiteDir() + "/" + name), d);
    ASSERT_FALSE(fault) << name << ": " << fault->message;
    EXPECT_EQ(d.FieldCount, 0) << name;
    EXPECT_GE(d.screens.back().size(), 19u) << name;
    EXPECT_FALSE(d.sort) << name;
  }
}

}  // namespace
}  // namespace reports
