// The client list and labels as an operator runs them from the menu on the
// demo company: RPTOPTS with the list's report definition, the record sort
// for the name order, the list or the labels on the printer, then home.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "testing/base/files.h"
#include "tests/demo_menu_testing.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using suite_testing::ReadFile;
using suite_testing::RunResult;

// Printed output by default, on the local printer LASER.
class ClientListsRoad : public DemoMenuRun {
 protected:
  void SetUp() override {
    DemoMenuRun::SetUp();
    Configure("modules = PB AR\nlocal_printer = LASER\nreport_form_type = 1\nform_type_1 = 1 L\n");
  }

  // The printed lines, CR LF ends taken off.
  std::vector<std::string> Printed() {
    std::vector<std::string> lines;
    const std::string bytes = ReadFile(dir_ / "LPT1.TXT");
    for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(bytes.substr(at, end - at));
    }
    return lines;
  }
};

// The client names of a short list, in the order printed.
std::vector<std::string> ShortListNames(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    if (line.size() == 102 && line.compare(0, 30, std::string(30, ' ')) == 0 && line[30] != ' ' &&
        line[30] != '-' && line.compare(30, 16, "Client Code/Name") != 0) {
      names.push_back(line.substr(40, 22));
    }
  }
  return names;
}

// Menu: C is CLILIST. RPTOPTS: list kind A, order N, F9. The record sort
// orders the clients by name, the list prints them and goes home: Esc.
TEST_F(ClientListsRoad, ShortListInNameOrderThroughTheRecordSort) {
  const RunResult r = RunMenu("C<Enter><Await>A<Enter>N<Enter><F9><Await><Esc>");
  ASSERT_EQ(r.exit_status, 0) << ReadFile(dir_ / "screen.txt");
  const std::vector<std::string> names = ShortListNames(Printed());
  ASSERT_EQ(names.size(), 117u);
  EXPECT_EQ(names.front(), "ACME HARDWARE CO      ");
  EXPECT_EQ(names.back(), "A ZERO BALANCE CO     ");  // under Z: the article passed over
  const auto at = [&](const std::string& name) {
    return std::find_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(name, 0) == 0; });
  };
  EXPECT_EQ(at("THE TAX FREE SHOP") - 1, at("SUNRISE PHARMACY"));
  EXPECT_TRUE(std::is_sorted(at("BLUE RIVER BREWING"), at("CITY SAVINGS BANK")));
  // A printed run over every client resets the options: the sorted key file
  // and the sort's work files are gone.
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "data")) {
    EXPECT_EQ(entry.path().filename().string().rfind("SORT", 0), std::string::npos) << entry.path();
  }
}

// Menu: C, C is CLILABEL. RPTOPTS: the two codes left blank, X beside size
// 1, F9. The alignment: X prints a test label, F9 the labels; then home.
TEST_F(ClientListsRoad, LabelsOfEveryClientWithAnAddress) {
  const RunResult r = RunMenu("CC<Enter><Await><Enter><Enter>X<F9><Await>x<F9><Await><Esc>");
  ASSERT_EQ(r.exit_status, 0) << ReadFile(dir_ / "screen.txt");
  const std::vector<std::string> lines = Printed();
  // The test label and 116 labels (NOAD has no address) of 9 lines each.
  ASSERT_EQ(lines.size(), 117u * 9);
  EXPECT_EQ(lines[0], std::string(32, 'X'));
  EXPECT_EQ(lines[9].substr(0, 16), "ACME HARDWARE CO");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NO ADDRESS ON FILE LTD          "), 0);
}

}  // namespace
}  // namespace tests
