/*
 * Checks the reading of amounts and the status, delete and completion-month verdicts against
 * records built in memory. Pb makes a blank record and fills chosen positions, and Retainer builds
 * type 4 records on top of it. The close and delete rules run as a table: each Case sends the same
 * records through both JudgeStatusField and JudgeDelete, with kPeriod as the current period.
 * Separate tests cover a program without billing, the run-through stop and the open purchase order
 * warning.
 */
#include "maintenance/jobedit/jobedit_billing_checks.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "frame/records/field.h"
#include "maintenance/jobedit/jobedit_amounts.h"

namespace maintenance::jobedit {
namespace {

// Retainer dates in the tests are chosen around this month: 202605 is past, 202606 matches and
// 202607 is future.
const BillingPeriod kPeriod{"06", "2026"};

// A PBMASTER record of job 0012-0040: type, sub-code, status letter, and
// further fields as (position, text).
std::string Pb(char type, char sub_code, char letter,
               std::initializer_list<std::pair<int, std::string>> fields = {}) {
  // The blank fill matters: an amount that a test does not set reads as 0.
  std::string r(185, ' ');
  frame::records::SetField(r, {1, 8}, "00120040");
  // These indexes count from 0 while field positions count from 1, so r[11] is position 12, r[17]
  // is position 18 and r[28] is position 29.
  r[11] = type;
  r[17] = sub_code;
  r[28] = letter;
  // Replacing as many characters as the text has keeps the length at 185, provided the text ends
  // inside the record. "12.50" at 46 fills positions 46 to 50.
  for (const auto& [pos, text] : fields) r.replace(pos - 1, text.size(), text);
  return r;
}
// Periods are given year first and split for the record: "202601" puts "2026" at 96 and "01" at
// 100, and the to-period goes to 102 and 106 in the same way.
std::string Retainer(char flag, const std::string& from_yyyymm, const std::string& to_yyyymm) {
  return Pb('4', ' ', ' ',
            {{96, from_yyyymm.substr(0, 4)}, {100, from_yyyymm.substr(4)},
             {102, to_yyyymm.substr(0, 4)}, {106, to_yyyymm.substr(4)}, {108, std::string(1, flag)}});
}

// Exact comparison of doubles works here because halves are exact in binary: 12 + 5/10 and 12 +
// 50/100 are both 12.5.
TEST(AmountValue, ReadsNumericText) {
  EXPECT_EQ(AmountValue("  12.50"), 12.5);
  EXPECT_EQ(AmountValue("12.5     "), 12.5);
  EXPECT_EQ(AmountValue("-3"), -3);
  EXPECT_EQ(AmountValue(""), 0);
  EXPECT_EQ(AmountValue("         "), 0);
  EXPECT_EQ(AmountValue("12.5X"), 12.5);
  EXPECT_EQ(AmountValue("X12"), 0);
  EXPECT_FALSE(AmountsDiffer("12.5", "12.50"));
  EXPECT_FALSE(AmountsDiffer("", "0.00"));  // blank reads as 0
  EXPECT_TRUE(AmountsDiffer("12.50", "12.51"));
}

// The closing and deleting checks, one table of PBMASTER fixtures.
struct Case {
  // Becomes the last part of the test name, so it has to be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  std::vector<std::string> records;
  const char* status;  // as the status field is left
  const char* before;  // status when the change began ("" = a new job)
  int hook_result;
  // Compared as a whole, so the order counts, and an empty list asserts that nothing is said.
  std::vector<std::string> messages;
  // Judged from the records alone: a row with status "F" can still have its delete refused.
  bool delete_refused;
};

class CloseAndDelete : public ::testing::TestWithParam<Case> {};

TEST_P(CloseAndDelete, SaysWhatTheScreenMust) {
  const Case& c = GetParam();
  StatusFieldState s;
  s.status = c.status;
  s.status_before_change = c.before;
  // Billing is on for each row and run_through stays false, so a 2 in the table can come from the
  // retainer check alone.
  s.pb_installed = true;
  const StatusVerdict v = JudgeStatusField(s, c.records, kPeriod);
  EXPECT_EQ(v.hook_result, c.hook_result);
  std::vector<std::string> texts;
  for (const RowMessage& m : v.messages) texts.push_back(m.text);
  EXPECT_EQ(texts, c.messages);
  EXPECT_EQ(JudgeDelete(true, c.records, kPeriod).refused, c.delete_refused);
}

// The same amount written two ways; as text they differ, so equality has to come from the numeric
// reading.
const std::string kFixed12 = "12.5    ";   // 8 wide
const std::string kFixed12b = "12.50   ";
const char* kClose = kCannotCloseMessage;
const char* kRetain = kFutureRetainerMessage;

// The retainer rows show how the two checks combine. Flag "Y" up to 202607 is future but no
// charge: result 2, and deletion is allowed. Flag "N" from 202606 to 202701 is future and also
// matches the period, so both messages come, 1 replaces 2 and deletion is refused. For type 3,
// 100.0004 against 100.00 is 0.0004 over, below the limit of about 0.0005, while 100.01 counts.
INSTANTIATE_TEST_SUITE_P(
    Table, CloseAndDelete,
    ::testing::Values(
        Case{"NoRecords", {}, "C", "B", 0, {}, false},
        Case{"Type1Billable", {Pb('1', ' ', 'B')}, "C", "B", 1, {kClose}, true},
        Case{"Type2Held",
             {Pb('2', ' ', 'H')}, "C", "B", 1, {kClose}, true},
        Case{"Type3LetterA", {Pb('3', ' ', 'A')}, "C", "B", 1, {kClose}, true},
        Case{"Type1LetterN", {Pb('1', ' ', 'N')}, "C", "B", 1, {kClose}, true},
        Case{"Type1Done", {Pb('1', ' ', 'D')}, "C", "B", 0, {}, false},
        Case{"Type1OtherLetter", {Pb('1', ' ', 'X')}, "C", "B", 0, {}, false},
        Case{"QuoteDoneEqualAmountsWrittenDifferently",
             {Pb('1', 'Q', 'D', {{46, kFixed12}, {109, kFixed12b}})}, "C", "B", 0, {}, false},
        Case{"QuoteDoneAmountsDiffer",
             {Pb('1', 'Q', 'D', {{46, "12.50"}, {109, "12.51"}})}, "C", "B", 1, {kClose}, true},
        Case{"QuoteLowerCaseDoneDoesNotCount",
             {Pb('1', 'Q', 'd', {{46, "12.50"}, {109, "99.00"}})}, "C", "B", 0, {}, false},
        Case{"NotAQuoteDoneAmountsDiffer",
             {Pb('1', 'X', 'D', {{46, "12.50"}, {109, "99.00"}})}, "C", "B", 0, {}, false},
        Case{"Type2QuoteAmountsDiffer",
             {Pb('2', 'Q', 'D', {{56, "1.00"}, {106, "2.00"}})}, "C", "B", 1, {kClose}, true},
        Case{"Type2QuoteAmountsEqual",
             {Pb('2', 'Q', 'D', {{56, "2"}, {106, "2.00"}})}, "C", "B", 0, {}, false},
        Case{"Type3QuoteOverByFourTenThousandths",
             {Pb('3', 'Q', 'D', {{56, "100.00"}, {65, "0.50"}, {106, "100.0004"}, {136, "0.50"}})},
             "C", "B", 0, {}, false},
        Case{"Type3QuoteOverByACent",
             {Pb('3', 'Q', 'D', {{56, "100.00"}, {65, "0.50"}, {106, "100.01"}, {136, "0.50"}})},
             "C", "B", 1, {kClose}, true},
        Case{"Type3QuoteUnder",
             {Pb('3', 'Q', 'D', {{56, "100.00"}, {65, "0.50"}, {106, "90.00"}, {136, "0.50"}})},
             "C", "B", 0, {}, false},
        Case{"OpenPurchaseOrderCounts", {Pb('3', ' ', 'O')}, "C", "B", 1, {kClose}, true},
        Case{"RetainerThisPeriodUnbilled", {Retainer('N', "202601", "202606")}, "C", "B", 1,
             {kClose}, true},
        Case{"RetainerThisPeriodAsEarlierPeriod", {Retainer('N', "202606", "202605")}, "C", "B",
             1, {kClose}, true},
        Case{"RetainerThisPeriodBilled", {Retainer('Y', "202601", "202606")}, "C", "B", 0, {},
             false},
        Case{"RetainerEarlierPeriod", {Retainer('N', "202601", "202605")}, "C", "B", 0, {}, false},
        Case{"RetainerLaterPeriodBlocksClosing", {Retainer('Y', "202601", "202607")}, "C", "B", 2,
             {kRetain}, false},
        Case{"LaterUnbilledRetainerGivesBothMessages", {Retainer('N', "202606", "202701")}, "C",
             "B", 1, {kRetain, kClose}, true},
        Case{"Type5AmountsDiffer", {Pb('5', ' ', ' ', {{87, "10.00"}, {97, "9.00"}})}, "C", "B", 1,
             {kClose}, true},
        Case{"Type5AmountsEqual", {Pb('5', ' ', 'N', {{87, "10.00"}, {97, "10"}})}, "C", "B", 0,
             {}, false},
        Case{"Types6And7NeverCount", {Pb('6', ' ', 'B'), Pb('7', ' ', 'B')}, "C", "B", 0, {},
             false},
        Case{"ChargeAfterNonCountingRecords",
             {Pb('6', ' ', 'B'), Pb('1', ' ', 'D'), Pb('2', ' ', 'C')}, "C", "B", 1, {kClose},
             true},
        // A job that was closed when the change began is not checked again:
        // it can be saved with a future retainer or charges on file.
        Case{"AlreadyClosedJobIsNotChecked",
             {Pb('1', ' ', 'B'), Retainer('N', "202606", "202701")}, "C", "C", 0, {}, true},
        Case{"NewJobAddedClosedIsChecked", {Pb('1', ' ', 'B')}, "C", "", 1, {kClose}, true},
        Case{"OtherStatusIsNotChecked", {Pb('1', ' ', 'B')}, "F", "B", 0, {}, true}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(CloseAndDeleteWithoutBilling, NothingIsReadOrRefused) {
  // In order: status, status before the change, pb_installed, run_through, status_stop_done. With
  // billing installed, these records would refuse both closing and deleting.
  StatusFieldState s{"C", "B", false, false, false};
  const std::vector<std::string> records = {Pb('1', ' ', 'B'), Retainer('N', "202606", "202701")};
  const StatusVerdict v = JudgeStatusField(s, records, kPeriod);
  EXPECT_EQ(v.hook_result, 0);
  EXPECT_FALSE(v.read_for_charges);
  EXPECT_FALSE(v.read_for_retainer);
  EXPECT_FALSE(JudgeDelete(false, records, kPeriod).refused);
}

// No records are passed in these calls, so a result of 2 must come from the run-through stop.
TEST(RunThroughStop, StopsOnceOnAnUnchangedStatus) {
  StatusFieldState s{"B", "B", true, true, false};
  StatusVerdict v = JudgeStatusField(s, {}, kPeriod);
  EXPECT_EQ(v.hook_result, 2);
  EXPECT_TRUE(v.status_stop_done);
  EXPECT_TRUE(v.messages.empty());
  s.status_stop_done = v.status_stop_done;  // the second F9 completes
  v = JudgeStatusField(s, {}, kPeriod);
  EXPECT_EQ(v.hook_result, 0);
  s = {"H", "B", true, true, false};  // a changed status does not stop
  EXPECT_EQ(JudgeStatusField(s, {}, kPeriod).hook_result, 0);
  s = {"B", "B", true, false, false};  // nor outside the run-through
  EXPECT_EQ(JudgeStatusField(s, {}, kPeriod).hook_result, 0);
}

TEST(OpenPurchaseOrders, OnlyWarn) {
  const std::vector<std::string> with_po = {Pb('1', ' ', 'D'), Pb('3', ' ', 'O')};
  // The month is blank, so status "F" alone sets off the scan; the later call with "B" and "07"
  // tries the other trigger.
  OpenPoVerdict v = JudgeCompletionMonth(true, "F", "  ", "0012", "0040", with_po);
  EXPECT_TRUE(v.scanned);
  // Ends the test on failure, since the message is filled in just when warn is set.
  ASSERT_TRUE(v.warn);
  EXPECT_EQ(v.message.text, "Warning.  Open POs exist for job 0012-0040. Press <Enter>.");
  EXPECT_TRUE(v.message.tone);
  EXPECT_TRUE(JudgeCompletionMonth(true, "B", "07", "0012", "0040", with_po).warn);
  // Neither final nor a completion month: no scan.
  EXPECT_FALSE(JudgeCompletionMonth(true, "B", "  ", "0012", "0040", with_po).scanned);
  // Both triggers are present, so pb_installed alone prevents the scan.
  EXPECT_FALSE(JudgeCompletionMonth(false, "F", "07", "0012", "0040", with_po).scanned);
  // A purchase order that is not open, or an "O" on another type, is no warning.
  EXPECT_FALSE(JudgeCompletionMonth(true, "F", "07", "0012", "0040",
                                    {Pb('3', ' ', 'B'), Pb('2', ' ', 'O')})
                   .warn);
}

}  // namespace
}  // namespace maintenance::jobedit
