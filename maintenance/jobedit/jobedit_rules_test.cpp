// The job program's pure rules: next job number, client defaults, tax slots
// and questions, and the rules for leaving a field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/records/client_record.h"
#include "frame/records/job_record.h"
#include "frame/records/tax_record.h"
#include "maintenance/jobedit/jobedit_client_rules.h"
#include "maintenance/jobedit/jobedit_field_rules.h"
#include "maintenance/jobedit/jobedit_tax_table.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace maintenance::jobedit {
namespace {

using frame::records::ClientRecord;
using frame::records::JobRecord;

// Both numbers are zero-filled text of four digits, so text order is number order. A job at or
// above the client's next number moves that to one past the job: 0042 against 0040 gives 0043,
// while 0038 changes nothing. 9999 wraps to 0001, skipping 0000.
TEST(NextJobNumber, AdvancesOnlyFromTheClientsNumberOn) {
  struct Row {
    const char* job;
    const char* client_next;
    const char* expected;  // nullptr: the client is left alone
  };
  const Row rows[] = {
      {"0042", "0040", "0043"},
      {"0040", "0040", "0041"},
      {"0038", "0040", nullptr},
      {"9999", "0040", "0001"},
      {"0001", "    ", "0002"},  // digits sort above blanks
      {"0009", "0010", nullptr},
      {"0099", "0099", "0100"},
  };
  for (const Row& r : rows) {
    // The trace names the failing row, since the rows share the same expectations.
    SCOPED_TRACE(std::string(r.job) + " after " + r.client_next);
    const auto next = AdvancedNextJobNumber(r.job, r.client_next);
    if (r.expected == nullptr) {
      EXPECT_FALSE(next.has_value());
    } else {
      // ASSERT leaves the test here, so an empty optional is not dereferenced below.
      ASSERT_TRUE(next.has_value());
      EXPECT_EQ(*next, r.expected);
    }
  }
}

// A blank job and a blank client for one test. The buffers come before the records because members
// are constructed in declaration order and each record is built on its buffer.
struct JobAndClient {
  std::string job_buffer = std::string(JobRecord::kLength, ' ');
  std::string client_buffer = std::string(ClientRecord::kLength, ' ');
  JobRecord job{job_buffer};
  ClientRecord client{client_buffer};
};

// The copy itself fills in the job number, here 0040, so a later pass over the client code finds
// it no longer blank and does not overwrite what was edited since.
TEST(ClientDefaults, CopiedOnlyForABlankJobNumber) {
  EXPECT_TRUE(WantsClientDefaults(true, "    "));
  EXPECT_FALSE(WantsClientDefaults(true, "0041"));  // back to the client code later
  EXPECT_FALSE(WantsClientDefaults(false, "    "));

  JobAndClient r;
  r.client.set_client_code("0012");
  r.client.set_account_executive("007");
  r.client.set_time_billing_method("F");
  r.client.set_flat_hourly_rate("95.00");
  r.client.set_purchase_markup_percent("17.65");
  r.client.set_time_detail_level("C");
  r.client.set_next_job_number("0040");
  r.client.set_purchase_detail_level("B");
  r.client.set_expense_detail_level("D");
  r.client.set_markup_method("B");
  r.client.set_invoice_format_name("ACME");
  r.client.set_tax_flags("YN");
  r.job.set_title_line1("Spring catalogue");
  CopyClientDefaults(r.client, r.job);
  EXPECT_EQ(r.job.account_executive(), "007");
  EXPECT_EQ(r.job.time_charge_code(), "F");
  // The getters return the full field width, so the five characters of 95.00 come back with one
  // blank behind them.
  EXPECT_EQ(r.job.fixed_hourly_rate(), "95.00 ");
  EXPECT_EQ(r.job.fixed_markup_percent(), "17.65 ");
  EXPECT_EQ(r.job.job_number(), "0040");
  EXPECT_EQ(r.job.invoice_format_name(), "ACME    ");
  EXPECT_EQ(r.job.time_detail_level(), "C");
  EXPECT_EQ(r.job.purchase_detail_level(), "B");
  EXPECT_EQ(r.job.expense_detail_level(), "D");
  EXPECT_EQ(r.job.markup_method(), "B");
  // Nothing else is copied.
  EXPECT_EQ(r.job.title_line1().substr(0, 16), "Spring catalogue");
  // The client holds flags YN and code 0012, so the blanks in the job show that these two were
  // passed over, not that there was nothing to copy.
  EXPECT_EQ(r.job.tax_flags(), std::string(18, ' '));
  EXPECT_EQ(r.job.client_code(), "    ");
}

// The record object writes into r, so returning the string returns the finished record. An empty
// name leaves the name field blank, which makes a record without a slot.
std::string Tax(char code, const std::string& name) {
  std::string r(frame::records::TaxRecord::kLength, ' ');
  frame::records::TaxRecord t(r);
  t.set_tax_code(std::string(1, code));
  t.set_tax_name(name);
  return r;
}

TEST(TaxTable, NamedRecordsTakeTheSlotsInFileOrder) {
  // The nameless second record uses up no slot, so City tax with code C moves to the second slot,
  // whose letter is B. The slot letter therefore need not equal the record's own code.
  const TaxTable t = BuildTaxTable({Tax('A', "State sales tax"), Tax('B', ""), Tax('C', "City tax")});
  EXPECT_TRUE(t.loaded);
  EXPECT_EQ(t.names[0].substr(0, 15), "State sales tax");
  EXPECT_EQ(t.names[1].substr(0, 8), "City tax");  // slot B: the third record
  EXPECT_FALSE(t.named(3));
  EXPECT_EQ(TaxSlotLetter(2), 'B');
  EXPECT_EQ(TaxSlotLetter(18), 'R');

  std::vector<std::string> many;
  // All twenty records carry code A and still get slots of their own: position in the file
  // decides, not the code. Only 18 slots exist, so the list runs past the end on purpose.
  for (int i = 0; i < 20; ++i) many.push_back(Tax('A', "Tax " + std::to_string(i + 1)));
  const TaxTable full = BuildTaxTable(many);
  EXPECT_TRUE(full.named(18));
  EXPECT_EQ(full.names[17].substr(0, 6), "Tax 18");  // the 19th and 20th are ignored

  EXPECT_FALSE(BuildTaxTable({}).named(1));
}

TEST(TaxTable, FlagsPackAndBlankWhereNotEnterable) {
  // Four characters are enough as input; the missing 14 read as blanks, and packing gives the full
  // 18 back.
  TaxAnswers a = TaxFlagsToAnswers("YN Y");
  EXPECT_EQ(a[0], "Y");
  EXPECT_EQ(a[3], "Y");
  EXPECT_EQ(a[17], " ");
  EXPECT_EQ(PackTaxFlags(a), "YN Y" + std::string(14, ' '));
  const TaxTable t = BuildTaxTable({Tax('A', "One"), Tax('B', "Two"), Tax('C', "Three")});
  std::array<bool, kTaxSlots> enterable{};
  enterable[0] = true;
  enterable[3] = true;  // enterable but without a name
  // A flag survives only where the slot is both enterable and named. Slot 1 is both, slots 2 and 3
  // are named only, slot 4 is enterable only, and the rest are neither, so one Y and 17 blanks
  // remain.
  EXPECT_EQ(BlankDisabledTaxFlags("YNYY" + std::string(14, 'Y'), t, enterable),
            "Y" + std::string(17, ' '));
}

TEST(ClientTaxRules, ClientFlagsDecideWhatMayBeAnswered) {
  std::array<bool, kTaxSlots> named{};
  named[0] = named[1] = named[2] = true;
  TaxAnswers answers = TaxFlagsToAnswers(std::string(18, ' '));
  answers[2] = "N";  // answered already: kept
  const std::string client = "YNY" "Y" + std::string(14, ' ');
  // The call returns the states and also fills in the answers. Blank answers to named questions
  // take the client's flag, Y for the first and N for the second; the third keeps its N although
  // the client says Y.
  const TaxQuestionStates s = ApplyClientTaxRules(client, named, answers);
  EXPECT_EQ(s[0], (TaxQuestionState{true, true}));
  EXPECT_EQ(s[1], (TaxQuestionState{false, false}));
  EXPECT_EQ(s[2], (TaxQuestionState{true, true}));
  EXPECT_EQ(s[3], (TaxQuestionState{false, false}));  // no tax name: whatever the client says
  EXPECT_EQ(answers[0], "Y");
  EXPECT_EQ(answers[1], "N");
  EXPECT_EQ(answers[2], "N");
  EXPECT_EQ(answers[3], " ");  // unnamed slot keeps its answer
}

TEST(FieldRules, TitleFromDescriptionAndAmountFields) {
  JobAndClient r;
  r.job.set_ar_description("Brochure reprint");
  DefaultTitleFromDescription(r.job);
  EXPECT_EQ(r.job.title_line1().substr(0, 17), "Brochure reprint ");
  r.job.set_ar_description("Other");
  // The title is filled only while it is blank, so the second description does not replace the
  // first one.
  DefaultTitleFromDescription(r.job);
  EXPECT_EQ(r.job.title_line1().substr(0, 16), "Brochure reprint");

  // The charge code governs the amount field: F demands an amount, while B closes the field and
  // asks for its value to be blanked.
  const AmountFieldRule fixed = AmountFieldFor("F");
  EXPECT_TRUE(fixed.enterable && fixed.required && !fixed.blank_value);
  const AmountFieldRule billing = AmountFieldFor("B");
  EXPECT_TRUE(!billing.enterable && !billing.required && billing.blank_value);
}

TEST(FieldRules, KeepUntilFollowsTheRetainer) {
  JobAndClient r;
  r.job.set_retainer("Y");
  // In both cases of this test a true in the result goes with the value B and a false with F, in
  // the order cancelled, non-billing.
  EXPECT_EQ(DefaultKeepUntil(r.job), (std::array<bool, 2>{true, true}));
  EXPECT_EQ(r.job.keep_cancelled_until(), "B");
  EXPECT_EQ(r.job.keep_non_billing_until(), "B");

  JobAndClient n;
  n.job.set_retainer("N");
  n.job.set_keep_non_billing_until("B");  // not blank: left alone
  EXPECT_EQ(DefaultKeepUntil(n.job), (std::array<bool, 2>{false, true}));
  EXPECT_EQ(n.job.keep_cancelled_until(), "F");
  EXPECT_EQ(n.job.keep_non_billing_until(), "B");
}

TEST(FieldRules, CustomFormatNamesStayInsideTheFormatFolder) {
  EXPECT_EQ(CustomFormatFileFor("        ").check, FormatNameCheck::kBlank);
  const CustomFormatFile f = CustomFormatFileFor("  ACME  ");
  EXPECT_EQ(f.check, FormatNameCheck::kLookFor);
  EXPECT_EQ(f.dos_name, "IFF\\ACME.IFF");
  EXPECT_EQ(CustomFormatFileFor("A_B-9").dos_name, "IFF\\A_B-9.IFF");
  // Path separators, dots, a drive colon, an inner blank, a wildcard and a byte outside ASCII are
  // refused, and so is a name of nine characters. Blanks around a name are only trimmed, as with
  // ACME above.
  for (const char* bad : {"..\\X", "../X", "A.B", "A B", "C:X", "A/B", "ABCDEFGHI", "*", "\xE9"})
    EXPECT_EQ(CustomFormatFileFor(bad).check, FormatNameCheck::kInvalid) << bad;

  const suite_testing::TempDir dir;
  std::filesystem::create_directories(dir / "IFF");
  suite_testing::WriteFile(dir / "IFF/ACME.IFF", "x\r\n");
  // Only ACME.IFF exists. OTHER is well formed but has no file, a blank name needs none, and two
  // dots fail on their form.
  EXPECT_TRUE(CustomFormatAccepted(" ACME   ", dir.path()));
  EXPECT_FALSE(CustomFormatAccepted("OTHER", dir.path()));
  EXPECT_TRUE(CustomFormatAccepted("        ", dir.path()));
  EXPECT_FALSE(CustomFormatAccepted("..", dir.path()));
}

TEST(FieldRules, CompletionDate) {
  // Closed: blank parts take today, and the date is required.
  CompletionDateRule c = JudgeCompletionDate("C", "B", "06", "15", "26", "  ", "03", "  ");
  EXPECT_TRUE(c.required);
  // Today is 06 15 26 and only the day 03 was entered, so month and year come from today and the
  // entered day stays.
  EXPECT_EQ(c.month + c.day + c.year, "060326");
  EXPECT_FALSE(c.final_hint);
  // Billable: optional, left as it was.
  c = JudgeCompletionDate("B", "C", "06", "15", "26", "  ", "  ", "  ");
  EXPECT_FALSE(c.required);
  EXPECT_EQ(c.month + c.day + c.year, "      ");
  // Made final without a completion month: the hint.
  EXPECT_TRUE(JudgeCompletionDate("F", "B", "06", "15", "26", "  ", "  ", "  ").final_hint);
  // The hint needs a change to F and a blank completion month. An empty earlier status counts as a
  // change; F before F does not, and neither does F with month 05 present.
  EXPECT_TRUE(JudgeCompletionDate("F", "", "06", "15", "26", "  ", "  ", "  ").final_hint);
  EXPECT_FALSE(JudgeCompletionDate("F", "F", "06", "15", "26", "  ", "  ", "  ").final_hint);
  EXPECT_FALSE(JudgeCompletionDate("F", "B", "06", "15", "26", "05", "  ", "  ").final_hint);
}

TEST(FieldRules, PrintWhenOnlyWithText) {
  std::array<std::string, 15> lines;
  lines.fill(std::string(75, ' '));
  TextPrintWhenRule r = TextPrintWhenFor(lines);
  EXPECT_TRUE(!r.enterable && !r.required && r.blank_value);
  // Text in the last of the 15 lines is enough, so the rule has to look at all of them.
  lines[14] = "Thank you";
  r = TextPrintWhenFor(lines);
  EXPECT_TRUE(r.enterable && r.required && !r.blank_value);
}

}  // namespace
}  // namespace maintenance::jobedit
