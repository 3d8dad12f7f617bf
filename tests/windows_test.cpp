// The windows the form programs open over their screens (general help,
// field help, the look-up list, the pop-up, JOBEDIT's invoice-format
// chooser and its example), seen as the operator sees them: the real
// programs run headless, their screens dumped while a window is open.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/records/client_record.h"
#include "frame/records/department_record.h"
#include "frame/records/employee_record.h"
#include "testing/data_files.h"
#include "testing/base/files.h"
#include "testing/headless_run.h"
#include "testing/screen_text.h"
#include "testing/started_chain.h"
#include "testing/base/temp_dir.h"

namespace tests {
namespace {

using frame::records::ClientRecord;
using frame::records::DepartmentRecord;
using frame::records::EmployeeRecord;
using platform::DumpedScreen;
using suite_testing::RunOutcome;
using suite_testing::TempDir;
using suite_testing::TextAt;

// The windows' colour: the list colour pair, white on blue, at SuiteConfig
// positions 64 and 65; the normal pair 67/68 and the field pair 69/70.
constexpr const char* kWindowAttr = "1f";

frame::ChainArea Chain(const std::string& data) {
  frame::ChainArea c = suite_testing::StartedChain(data);
  const auto put = [&c](int position, int value) { c.SuiteConfig[static_cast<size_t>(position - 1)] = static_cast<char>(value); };
  put(64, 15), put(65, 1);
  put(67, 7), put(68, 0);
  put(69, 0), put(70, 7);
  return c;
}

std::string AttrAt(const DumpedScreen& s, int row, int col) {
  return s.attributes.at(static_cast<size_t>(row - 1)).substr(static_cast<size_t>(2 * (col - 1)), 2);
}

std::string At(const DumpedScreen& s, int row, int col, int width = 1) {
  return TextAt(s.text.at(static_cast<size_t>(row - 1)), col, width);
}

// The screen characters `text` takes (UTF-8: one for each lead byte).
int Columns(const std::string& text) {
  int n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Whether the screen shows `text` from (row, col); if not, what stands there.
::testing::AssertionResult Shows(const DumpedScreen& s, int row, int col, const std::string& text) {
  const std::string there = At(s, row, col, Columns(text));
  if (there == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << ", column " << col << " shows \"" << there
                                       << "\", not \"" << text << "\"";
}

// "" when a single-line frame of that outer size stands with its top-left
// corner at (top, left) in the window colour; else what differs.
std::string FrameProblem(const DumpedScreen& s, int top, int left, int width, int height) {
  const int bottom = top + height - 1, right = left + width - 1;
  struct Corner {
    int row, col;
    const char* ch;
  } corners[] = {{top, left, "┌"}, {top, right, "┐"}, {bottom, left, "└"}, {bottom, right, "┘"}};
  for (const Corner& c : corners) {
    if (At(s, c.row, c.col) != c.ch)
      return "no " + std::string(c.ch) + " at " + std::to_string(c.row) + "," + std::to_string(c.col);
    if (AttrAt(s, c.row, c.col) != kWindowAttr)
      return "corner " + std::string(c.ch) + " in attribute " + AttrAt(s, c.row, c.col);
  }
  for (int row = top + 1; row < bottom; ++row)
    if (At(s, row, left) != "│" || At(s, row, right) != "│") return "no sides on row " + std::to_string(row);
  return "";
}

std::string Employee(const std::string& code, const std::string& name) {
  std::string r(EmployeeRecord::kLength, ' ');
  EmployeeRecord e(r);
  e.set_employee_code(code);
  e.set_employee_name(name);
  return r;
}

// DEPEDIT over a data directory with employees 001 to `employees`, run in
// a directory of its own whose DEPEDIT.HLP holds two lines of general help
// and one line for the department code.
class DepeditWindows : public ::testing::Test {
 protected:
  void Prepare(int employees) {
    suite_testing::MakeDataFiles(data_.path(), {"EMPLOYEE", "PBCONTRL", "XQDEPT", "XQOFFICE"});
    std::vector<std::string> records;
    for (int i = 1; i <= employees; ++i) {
      const std::string code = std::string(i < 10 ? "00" : "0") + std::to_string(i);
      records.push_back(Employee(code, "EMPLOYEE " + code));
    }
    suite_testing::InsertRecords(data_.path(), "EMPLOYEE", records);
    suite_testing::WriteFile(cwd_ / "DEPEDIT.HLP",
                             "[GENERAL]\nThe departments of the agency.\nOne record each.\n"
                             "[FIELD 1]\nThe department's code.\n");
  }
  RunOutcome Run(const std::string& keys) {
    suite_testing::HeadlessOptions options;
    options.cwd = cwd_.path();
    return suite_testing::RunHeadless("depedit", work_.path(), Chain(data_.path()), keys, options);
  }
  std::vector<std::string> Departments() { return suite_testing::ReadRecords(data_.path(), "XQDEPT"); }

  TempDir data_, work_, cwd_;
};

TEST_F(DepeditWindows, GeneralHelpAndFieldHelp) {
  Prepare(1);
  const RunOutcome out = Run("?<Dump><Esc><F1>?<Dump><Esc><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 2u);
  // General help: two lines of text, the window from row 3, column 3, 76
  // wide, the help's lines from row 4, column 5.
  const DumpedScreen& general = out.screens[0];
  EXPECT_EQ(FrameProblem(general, 3, 3, 76, 5), "");
  EXPECT_TRUE(Shows(general, 3, 5, " Help "));
  EXPECT_TRUE(Shows(general, 4, 5, "The departments of the agency."));
  EXPECT_TRUE(Shows(general, 5, 5, "One record each."));
  EXPECT_TRUE(Shows(general, 7, 5, " Press any key to continue "));
  EXPECT_EQ(AttrAt(general, 4, 5), kWindowAttr);
  // Field help of the department code: its line, a blank line and the
  // field's rules (3 characters, required).
  const DumpedScreen& field = out.screens[1];
  EXPECT_EQ(FrameProblem(field, 3, 3, 76, 6), "");
  EXPECT_TRUE(Shows(field, 3, 5, " Field help "));
  EXPECT_TRUE(Shows(field, 4, 5, "The department's code."));
  EXPECT_TRUE(Shows(field, 6, 5, "Length 3   Required"));
}

TEST_F(DepeditWindows, PopUpPutsTodaysDateIntoTheField) {
  Prepare(1);
  // F2, the pop-up key (SuiteConfig 175), in the department name.
  const RunOutcome out = Run("<F1>D1<Enter><F2><Dump><Enter>1<Enter><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 1u);
  const DumpedScreen& s = out.screens[0];
  EXPECT_EQ(FrameProblem(s, 8, 25, 32, 5), "");
  EXPECT_TRUE(Shows(s, 9, 27, "Date 03/07/91   Time 10:20"));  // the headless clock
  EXPECT_TRUE(Shows(s, 10, 27, "<Enter> puts the date in"));
  EXPECT_TRUE(Shows(s, 11, 27, "<Esc> goes back"));
  ASSERT_EQ(Departments().size(), 1u);
  std::string d = Departments()[0];
  EXPECT_EQ(DepartmentRecord(d).department_name(), "03/07/91" + std::string(17, ' '));
}

TEST_F(DepeditWindows, LookUpListsTheEmployeesPageByPage) {
  Prepare(20);
  // F3, the look-up key (SuiteConfig 174), in the default employee: 15
  // employees a page; PgDn shows 16 to 20, End goes to the last, Enter
  // takes its code.
  const RunOutcome out = Run("<F1>D1<Enter>SALES<Enter><F3><Dump><PgDn><Dump><End><Enter><Esc><Esc>");
  ASSERT_EQ(out.exit_status, 0);
  ASSERT_GE(out.screens.size(), 2u);
  const DumpedScreen& first = out.screens[0];
  EXPECT_EQ(FrameProblem(first, 4, 11, 60, 17), "");
  EXPECT_TRUE(Shows(first, 5, 13, "──► 001  EMPLOYEE 001"));
  EXPECT_TRUE(Shows(first, 19, 17, "015  EMPLOYEE 015"));
  EXPECT_TRUE(Shows(first, 20, 12, " Use <↑> <↓> <PgUp>"));
  const DumpedScreen& second = out.screens[1];
  EXPECT_TRUE(Shows(second, 5, 13, "──► 016  EMPLOYEE 016"));
  EXPECT_TRUE(Shows(second, 9, 17, "020  EMPLOYEE 020"));
  EXPECT_TRUE(Shows(second, 10, 17, std::string(17, ' ')));  // no 21st
  ASSERT_EQ(Departments().size(), 1u);
  std::string d = Departments()[0];
  EXPECT_EQ(DepartmentRecord(d).default_employee(), "020");
}

// JOBEDIT over clients ACME, BAKR and CITY (CITY without a time detail
// level, so that a run through its fields stops there).
class JobeditWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    suite_testing::MakeDataFiles(data_.path(), {"CLIENT", "EMPLOYEE", "JEMASTER", "JOB", "JOBTEXT", "JTCTL",
                                                "JTICK", "JTMASTER", "PBCONTRL", "PBMASTER", "PBTAX", "XQJOB"});
    suite_testing::InsertRecords(data_.path(), "CLIENT",
                                 {Client("ACME", "Acme Advertising", "A"), Client("BAKR", "Baker Foods", "A"),
                                  Client("CITY", "City Bank", " ")});
    suite_testing::InsertRecords(data_.path(), "EMPLOYEE", {Employee("007", "J. CARTER")});
  }
  static std::string Client(const std::string& code, const std::string& name, const std::string& time_detail) {
    std::string r(ClientRecord::kLength, ' ');
    ClientRecord c(r);
    c.set_client_code(code);
    c.set_client_name(name);
    c.set_account_executive("007");
    c.set_time_billing_method("B");
    c.set_time_detail_level(time_detail);
    c.set_purchase_detail_level("B");
    c.set_expense_detail_level("C");
    c.set_markup_method("B");
    c.set_next_job_number("0001");
    return r;
  }
  RunOutcome Run(const std::string& keys) {
    frame::ChainArea c = Chain(data_.path());
    c.SuiteConfig[164] = '0';  // no job estimates (position 165)
    suite_testing::HeadlessOptions options;
    options.clock = "2026-06-15 10:30:00";
    return suite_testing::RunHeadless("jobedit", work_.path(), c, keys, options);
  }

  TempDir data_, work_;
};

TEST_F(JobeditWindows, LookUpOfTheClientTakesAFirstLetter) {
  const RunOutcome out = Run("<F1><F3><Dump>C<Dump><Enter><Dump><Esc><Esc><Esc>");
  ASSERT_GE(out.screens.size(), 3u);
  const DumpedScreen& list = out.screens[0];
  EXPECT_EQ(FrameProblem(list, 4, 11, 60, 5), "");
  EXPECT_TRUE(Shows(list, 5, 13, "──► ACME Acme Advertising"));
  EXPECT_TRUE(Shows(list, 7, 17, "CITY City Bank"));
  EXPECT_TRUE(Shows(out.screens[1], 7, 13, "──► CITY City Bank"));
  bool city_taken = false;
  for (const std::string& line : out.screens[2].text) city_taken = city_taken || line.find("City Bank") != std::string::npos;
  EXPECT_TRUE(city_taken);
}

// The scroll marks beside the first and last list rows stay while the
// pointer moves onto and off those rows.
TEST_F(JobeditWindows, ChoosersKeepTheirScrollMarks) {
  // The client look-up of 17 clients: 15 rows (5 to 19, marks in column
  // 12); PgDn, then Home after End on the first page.
  std::vector<std::string> more;
  for (int i = 1; i <= 14; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "M%03d", i);
    more.push_back(Client(code, "More", "A"));
  }
  suite_testing::InsertRecords(data_.path(), "CLIENT", more);
  const RunOutcome look_up = Run("<F1><F3><PgDn><Dump><PgUp><End><Home><Dump><Esc><Esc><Esc>");
  ASSERT_GE(look_up.screens.size(), 2u);
  EXPECT_TRUE(Shows(look_up.screens[0], 5, 12, "↑──► M013"));
  EXPECT_TRUE(Shows(look_up.screens[1], 5, 12, " ──► ACME"));
  EXPECT_TRUE(Shows(look_up.screens[1], 19, 12, "↓    M012"));
  // The time formats from format C (rows 6 to 18, marks in column 3): one
  // Up takes the pointer from the first row to the last item.
  const RunOutcome formats = Run("<F1>CITY<Enter><Enter><Enter>Catalogue<Enter><F9>C<F1><Dump><Up><Dump><Esc><Esc>");
  ASSERT_GE(formats.screens.size(), 2u);
  EXPECT_TRUE(Shows(formats.screens[0], 6, 3, "↑──►"));
  EXPECT_TRUE(Shows(formats.screens[1], 6, 3, "↑    "));
}

TEST_F(JobeditWindows, InvoiceFormatChooserAndItsExample) {
  // F9 runs through a new CITY job to its blank time detail level; F1 there
  // opens the chooser of the time formats, F1 in it the example.
  const RunOutcome out = Run("<F1>CITY<Enter><Enter><Enter>Catalogue<Enter><F9><F1><Dump><F1><Dump><Esc><Esc>"
                             "<Esc><Esc><Esc>");
  ASSERT_GE(out.screens.size(), 2u);
  EXPECT_EQ(FrameProblem(out.screens[0], 4, 2, 40, 17), "");
  EXPECT_EQ(FrameProblem(out.screens[1], 7, 8, 70, 17), "");
  EXPECT_NE(out.screens[1].text.at(24).find("Press <Esc> when finished viewing..."), std::string::npos);
}

}  // namespace
}  // namespace tests
