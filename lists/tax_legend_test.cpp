/*
 * Checks the legend's layout, its effect on the page length and the placing of the tax letters.
 * The tables are built in memory from tax records, so no tax file or printer is needed.
 */
#include "lists/tax_legend.h"

#include <gtest/gtest.h>

#include "frame/records/tax_record.h"

namespace lists {
namespace {

// Exists only because a ListRun needs a program; the legend is built without calling these stubs.
class NoList : public ListProgram {
 public:
  std::string Title() const override { return ""; }
  void OpenFiles(ListRun&) override {}
  void SetUpFormats(ListRun&) override {}
  int ListFileOp(ListRun&) override { return 9; }
  void PrintEntry(ListRun&) override {}
  void CloseFiles(ListRun&) override {}
};

std::string Tax(char code, const std::string& name) {
  std::string r(frame::records::TaxRecord::kLength, ' ');
  // The setters write through to r, so r itself is returned.
  const frame::records::TaxRecord t(r);
  t.set_tax_code(std::string(1, code));
  t.set_tax_name(name);
  return r;
}

// The text must not be longer than width: the unsigned subtraction would wrap round to a huge
// length.
std::string Padded(const std::string& text, int width) { return text + std::string(width - text.size(), ' '); }

// The legend follows the slots: record B has no name, so letter B names the
// tax of record C, as the job program shows it.
TEST(TaxLegend, EntriesFollowTheSlotsFourToALine) {
  const frame::TaxTable taxes = frame::BuildTaxTable(
      {Tax('A', "STATE SALES TAX"), Tax('B', ""), Tax('C', "CITY SALES TAX"), Tax('D', "TRANSIT"),
       Tax('E', "MEDIA TAX"), Tax('F', "SERVICE TAX")});
  frame::Frame f;
  NoList program;
  ListRun run{f, program, {}};
  run.state.page_length = 60;
  TaxLegend legend;
  BuildTaxLegend(run, taxes, legend);
  ASSERT_EQ(legend.lines.size(), 2u);
  // The fourth entry is padded to 35, because 3 * 32 + 35 = 131.
  EXPECT_EQ(legend.lines[0], Padded("A=STATE SALES TAX", 32) + Padded("B=CITY SALES TAX", 32) +
                                 Padded("C=TRANSIT", 32) + Padded("D=MEDIA TAX", 35));
  EXPECT_EQ(legend.lines[1], Padded("E=SERVICE TAX", 131));
  EXPECT_EQ(run.state.page_length, 60 - 2 - 2);

  TaxLegend none;
  BuildTaxLegend(run, frame::BuildTaxTable({Tax('A', "")}), none);
  EXPECT_FALSE(none.wanted());
  // Still 56: a legend without lines takes no room.
  EXPECT_EQ(run.state.page_length, 56);
}

TEST(TaxLetters, EachLetterKeepsItsPlace) {
  EXPECT_EQ(BuildTaxLetters("YNNY" + std::string(13, 'N') + "Y"), "A  D" + std::string(13, ' ') + "R");
  EXPECT_EQ(BuildTaxLetters("y Y"), "  C" + std::string(15, ' '));  // only "Y" counts
  // Flags missing from a short string count as blanks.
  EXPECT_EQ(BuildTaxLetters(""), std::string(18, ' '));
}

}  // namespace
}  // namespace lists
