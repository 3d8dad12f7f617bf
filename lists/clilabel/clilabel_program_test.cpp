// CLILABEL run as a program: headless, started with the ChainArea RPTOPTS
// hands over, on a small data directory; the labels reach "LPT1:".
#include <algorithm>

#include <gtest/gtest.h>

#include "frame/records/client_record.h"
#include "platform/text/text.h"
#include "reports/print_run_testing.h"
#include "testing/data_files.h"

namespace lists::clilabel {
namespace {

using frame::records::ClientRecord;
using platform::text::TrimRight;
using reports::testing::Golden;
using reports::testing::ListRunKit;
using reports::testing::ReportLines;
using reports::testing::ReportText;
using suite_testing::Record;
using suite_testing::RunOutcome;

// Must equal the X line the program prints; that constant is local to its own source file, so the
// test keeps a copy.
const std::string kTestLine(32, 'X');

// Answers: the code bounds and the six size flags, then the output options.
std::string Answers(const std::string& from, const std::string& thru, const std::string& sizes) {
  using platform::text::PadOrCut;
  // Padding puts each answer at its fixed position: codes at 1 and 5, size flags at 9 to 14,
  // output options from 15. An empty argument thus becomes blanks, which the program takes as an
  // open bound or as no size.
  return PadOrCut(from, 4) + PadOrCut(thru, 4) + PadOrCut(sizes, 6) + reports::testing::Answers('L', "LASER");
}

// The size flags with size n alone selected.
std::string Size(int n) { return std::string(static_cast<std::size_t>(n - 1), ' ') + "X"; }

// Of the four clients three get a label, since 2500 has no address line. The line counts in the
// tests below rest on that number and change if a client is added here.
class ClilabelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    suite_testing::MakeDataFiles(kit_.data(), {"CLIENT", "EMPLOYEE", "XQDEPT"});
    // A whole address; only a city line; no address (no label); no attention.
    suite_testing::InsertRecords(
        kit_.data(), "CLIENT",
        {Record(ClientRecord::kLength, {{1, "1000"}, {5, "FIRST CLIENT CO"}, {37, "1 MAIN STREET"},
                                        {69, "SUITE 5"}, {101, "SPRINGFIELD       IL62701"}, {131, "JOHN ACKER"}}),
         Record(ClientRecord::kLength,
                {{1, "2000"}, {5, "CITY ONLY INC"}, {101, "BOISE             ID83702"}, {131, "OWEN LONE"}}),
         Record(ClientRecord::kLength, {{1, "2500"}, {5, "NO ADDRESS LTD"}, {131, "NORA VOID"}}),
         Record(ClientRecord::kLength, {{1, "3000"}, {5, "NO ATTENTION CORP"}, {37, "3 PARK ROAD"},
                                        {101, "DULUTH            MN55802"}})});
  }
  // The keys are the operator's whole input, starting at the alignment screen, or at the stop
  // message when the size flags are wrong.
  RunOutcome Run(const std::string& answers, const std::string& keys) {
    return kit_.Run("clilabel", kit_.Chain("CLILABEL", answers), keys);
  }
  // The first lines of the labels printed: the client names and test lines.
  std::vector<std::string> Printed() { return ReportLines(kit_.Printed()); }
  ListRunKit kit_;
};

// The parameter is the label size, 1 to 6.
class ClilabelHeight : public ClilabelRun, public ::testing::WithParamInterface<int> {};

// A test label, then the labels of the clients with an address, each of the
// size's height.
TEST_P(ClilabelHeight, EveryLabelAndTestLabelHasTheSizesHeight) {
  const int size = GetParam();
  // The single x prints one test label before F9 starts the run.
  const RunOutcome out = Run(Answers("", "", Size(size)), "x<F9>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(ReportText(kit_.Printed()),
            Golden("lists/clilabel/client_labels_size" + std::to_string(size) + ".golden"));
  // One test label and three client labels make four of equal height: 36 lines for size 1 and 96
  // for size 6.
  EXPECT_EQ(ReportLines(kit_.Printed()).size(), static_cast<std::size_t>(4 * (3 * size + 6)));
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
  // A finished run clears the answers, unlike one stopped while printing.
  EXPECT_EQ(out.chain.ReportAnswers, "");
  EXPECT_EQ(out.chain.ScreenTitle, "Print Client Mailing Labels");
}

// The end of the range is exclusive, so this runs sizes 1 to 6.
INSTANTIATE_TEST_SUITE_P(Sizes, ClilabelHeight, ::testing::Range(1, 7));

TEST_F(ClilabelRun, TheAlignmentScreenAndThreeTestLabelsBeforeTheRun) {
  // The screen is captured before the first key. Small and capital X are mixed because the program
  // accepts both.
  const RunOutcome out = Run(Answers("", "", Size(1)), "<Dump>xXx<F9>");
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_EQ(TrimRight(out.Row(0, 6)), "Turn off the printer.  Load the label forms into the printer.");
  EXPECT_EQ(TrimRight(out.Row(0, 17)), "When you have the label forms correctly aligned, press <F9> to begin printing.");
  EXPECT_EQ(TrimRight(out.Row(0, 25)), "Press <F9> to begin printing or <Esc> for the menu.");
  const std::vector<std::string> lines = Printed();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kTestLine), 3);
  // Three test labels and three client labels of nine lines each make 54 lines, so the first
  // client starts at index 3 * 9 = 27.
  ASSERT_EQ(lines.size(), 6u * 9);
  EXPECT_EQ(lines[27].substr(0, 15), "FIRST CLIENT CO");
}

// A set of size flags the program must refuse, with the message it must show for it.
struct SizeError {
  const char* sizes;
  const char* message;
};

class ClilabelSizeError : public ClilabelRun, public ::testing::WithParamInterface<SizeError> {};

TEST_P(ClilabelSizeError, NothingIsPrintedAndTheOptionsAreReset) {
  // The wrong flags stop the run before the alignment screen, so Enter is needed only to leave the
  // message.
  const RunOutcome out = Run(Answers("", "", GetParam().sizes), "<Dump><Enter>");
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_EQ(TrimRight(out.Row(0, 12)), GetParam().message);
  EXPECT_EQ(TrimRight(out.Row(0, 25)), "Press <ESC> for the menu.");
  // The option check comes before the output is opened, so not even a test label can reach the
  // printer.
  EXPECT_TRUE(kit_.Printed().empty());
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
  EXPECT_EQ(out.chain.ReportAnswers, "");
}

// "X  X  " marks sizes 1 and 4. The empty string is padded to six blanks and marks none.
INSTANTIATE_TEST_SUITE_P(Sizes, ClilabelSizeError,
                         ::testing::Values(SizeError{"X  X  ", "You have selected more than one label size."},
                                           SizeError{"", "You have not selected a label size."}),
                         [](const ::testing::TestParamInfo<SizeError>& info) {
                           // The names follow the order of the values above, so a case added or
                           // moved there needs a change here too.
                           return std::string(info.index == 0 ? "TwoSizes" : "NoSize");
                         });

TEST_F(ClilabelRun, AFromCodeAloneLabelsToTheEndOfTheFile) {
  Run(Answers("2000", "", Size(1)), "<F9>");
  const std::vector<std::string> lines = Printed();
  // Client 2500 lies in the range but has no address, so only 2000 and 3000 are printed, nine
  // lines each.
  ASSERT_EQ(lines.size(), 2u * 9);
  EXPECT_EQ(lines[0].substr(0, 13), "CITY ONLY INC");
  EXPECT_EQ(lines[9].substr(0, 17), "NO ATTENTION CORP");
}

// Reading starts at 3000, which is already above 1000, so the first client read ends the run and
// no label is printed. The message then waits for the Enter at the end of the keys.
TEST_F(ClilabelRun, AThruCodeBelowTheFromCodeGivesTheNoLabelsMessage) {
  const RunOutcome out = Run(Answers("3000", "1000", Size(2)), "<F9><Await><Dump><Enter>");
  ASSERT_GE(out.screens.size(), 1u);
  EXPECT_EQ(TrimRight(out.Row(0, 12)), "There were no Client records to print.");
  EXPECT_TRUE(kit_.Printed().empty());
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
}

TEST_F(ClilabelRun, EscAtTheAlignmentPrintsNothing) {
  const RunOutcome out = Run(Answers("", "", Size(3)), "x<Esc>");
  const std::vector<std::string> lines = Printed();
  // Size 3 has a height of 15 lines, and the one test label was filled up to it before Esc.
  ASSERT_EQ(lines.size(), 15u);  // the test label only
  EXPECT_EQ(lines[0], kTestLine);
  // Esc at the alignment leads to the menu with the answers cleared; it does not count as
  // terminating the printing.
  EXPECT_EQ(kit_.Relayed(), "suitemenu StartMode=2\n");
  EXPECT_EQ(out.chain.ReportAnswers, "");
}

TEST_F(ClilabelRun, EscWhilePrintingEndsWithTheTerminatedNote) {
  const std::string answers = Answers("", "", Size(1));
  // The keys are read once per client: none at the first, Esc at the second.
  const RunOutcome out = Run(answers, "<F9><Wait 1><Esc>");
  const std::string printed = kit_.Printed();
  EXPECT_EQ(printed.substr(0, 15), "FIRST CLIENT CO");
  // The note is 48 characters long and must be the very end of the output, with no line end after
  // it.
  EXPECT_EQ(printed.substr(printed.size() - 48), "*****  PRINTING TERMINATED BY THE OPERATOR *****");
  EXPECT_EQ(printed.find("CITY ONLY INC"), std::string::npos);
  EXPECT_EQ(kit_.Relayed(), "rptopts StartMode=2\n");
  // The answers come back unchanged because a terminated run returns to the options program.
  EXPECT_EQ(out.chain.ReportAnswers, answers);
}

}  // namespace
}  // namespace lists::clilabel
