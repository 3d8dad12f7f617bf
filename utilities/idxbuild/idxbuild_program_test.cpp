// IDXBUILD run as the real program, headless, on a data directory of the
// suite's files: its screens, the methods, the purge, the control-file
// faults and the files it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "frame/suite_config.h"
#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/pair_replacement.h"
#include "platform/index/index_check.h"
#include "platform/locks/lock_service.h"
#include "platform/text/text.h"
#include "testing/base/files.h"
#include "testing/screen_text.h"
#include "utilities/idxbuild/idxbuild_testing.h"

namespace utilities::idxbuild {
namespace {

namespace fs = std::filesystem;
using suite_testing::ReadFile;
using suite_testing::RunOutcome;
using suite_testing::TextAt;
using suite_testing::WriteFile;
using testing::JobRecord;
using testing::ReindexRun;

// Length in bytes of a JOB record; the tests multiply it by a record count to get the exact size
// of JOB.DAT.
constexpr int kJobLength = 292;

// Record i has the key C, 1000 + i and 001, so the first is C1001001. The second value runs from
// E00 to E09 and repeats every ten records, which gives duplicates once there are more than ten.
std::vector<std::string> Jobs(int count) {
  std::vector<std::string> records;
  for (int i = 1; i <= count; ++i) records.push_back(JobRecord("C" + std::to_string(1000 + i) + "001", "E0" + std::to_string(i % 10)));
  return records;
}

// A rebuild puts a new index file in place of the old one, so a changed inode number shows that a
// file was rebuilt and an equal one that it was left alone.
ino_t Inode(const std::string& path) {
  // The structure starts zeroed, so a path that cannot be read gives 0 rather than a stray value.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

// An index cut short: what a user does with `truncate`.
void Damage(const std::string& index) { fs::resize_file(index, 300); }

bool AnyScreenHas(const RunOutcome& out, const std::string& text) { return out.Shown(text); }

// A dumped row without its trailing blanks.
std::string Trimmed(const std::string& row) { return platform::text::TrimRight(row); }

// The grid slot whose selector (black on white) stands on the screen.
int SelectorSlot(const platform::DumpedScreen& screen, int slots) {
  // The grid has four slots to a row, starting at screen row 5. Slot 10 gives row 5 + 9 / 4 = 7
  // and, with 9 % 4 = 1, column 26.
  for (int n = 1; n <= slots; ++n) {
    const int row = 5 + (n - 1) / 4;
    const int column = (n - 1) % 4 == 0 ? 9 : (n - 1) % 4 == 1 ? 26 : (n - 1) % 4 == 2 ? 43 : 60;
    // The dump holds two attribute characters for each screen column, so column 26 is read at
    // offset 50.
    if (screen.attributes[row - 1].substr(static_cast<std::size_t>(column - 1) * 2, 2) == "70") return n;
  }
  // Slots are numbered from 1, which leaves 0 free to say that no selector was found.
  return 0;
}

// ----- the method question ---------------------------------------------------

TEST(IdxbuildScreens, MethodQuestionOffersFourWaysOnlyForTheSuitesControlFile) {
  // Two control files are needed because the name of the control file decides whether the fourth
  // method is offered.
  ReindexRun run({"JOB", "JTCTL"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});
  run.WriteControlFile("JTREIDX.CTL", {"JTCTL"});

  RunOutcome four = run.Run(run.Chain("XQREIDX.CTL"), "<Dump><Esc>");
  EXPECT_EQ(four.exit_status, 0);
  EXPECT_EQ(Trimmed(four.Row(0, 5)), "You have the option to recreate the file indexes 4 different ways.");
  EXPECT_EQ(Trimmed(four.Row(0, 19)), "4.  Choose the Zanto module to index.");
  EXPECT_EQ(Trimmed(four.Row(0, 22)), "    Which method should be used to recreate your file indexes? (1, 2, 3 or 4) 1");
  EXPECT_TRUE(four.Shown("Loading next program."));

  // With three methods the question moves up from row 22 to row 20, and the answer stays 1 after
  // the refused key.
  RunOutcome three = run.Run(run.Chain("JTREIDX.CTL"), "4<Dump><Esc>");
  EXPECT_EQ(Trimmed(three.Row(0, 5)), "You have the option to recreate the file indexes 3 different ways.");
  EXPECT_EQ(Trimmed(three.Row(0, 19)), "");
  EXPECT_EQ(Trimmed(three.Row(0, 20)), "    Which method should be used to recreate your file indexes? (1, 2 or 3) 1");
  EXPECT_EQ(three.Beeps(), 1);  // "4" is not offered
}

TEST(IdxbuildScreens, AnswerKeysReplaceTheShownAnswerUntilEnter) {
  ReindexRun run({"JOB"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});
  // Taken before the run, to prove at the end that leaving the grid with Esc changed nothing.
  const ino_t before = Inode(run.Data("JOB.IDX"));
  // 2, then 3, then Enter: method 3, the grid; Esc there rebuilds nothing.
  RunOutcome out = run.Run(run.Chain(), "23<Dump><Enter><Dump><Esc>");
  const std::string question = "    Which method should be used to recreate your file indexes? (1, 2, 3 or 4) ";
  // The answer stands in the column right after the question, hence the length plus one; the 3 has
  // replaced the 2 instead of joining it.
  EXPECT_EQ(TextAt(out.Row(0, 22), static_cast<int>(question.size()) + 1, 1), "3");
  EXPECT_EQ(TextAt(out.Row(1, 25), 1, 12), "<F9> = Start");
  EXPECT_EQ(Trimmed(TextAt(out.Row(1, 23), 21, 60)), "(Use - to select for purge AND reindex)");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(Inode(run.Data("JOB.IDX")), before);
}

// ----- the methods -------------------------------------------------------------

TEST(IdxbuildRun, AutoRebuildsEveryListedFileWithoutAsking) {
  ReindexRun run({"JOB", "CLIENT"});
  // The names come in lower case, with blanks around them and with an empty line, so the run also
  // covers how control lines are tidied.
  run.WriteControlFile("XQREIDX.CTL", {"job", "  CLIENT  ", ""});
  run.Insert("JOB", Jobs(40));
  Damage(run.Data("JOB.IDX"));
  // The two indexes are broken in different ways: JOB's is cut short, CLIENT's keeps a plausible
  // length but holds junk.
  WriteFile(run.Data("CLIENT.IDX"), std::string(1024, 'x'));
  // Makes sure the damage really stops the DataManager; otherwise the successful open after the
  // run would prove nothing.
  ASSERT_NE(run.OpenStatus("JOB"), 0);

  // No keys are supplied, so a run that asked for a method would have nothing to answer it with.
  RunOutcome out = run.Run(run.Chain("XQREIDX.CTL", "AUTO"), "");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_FALSE(AnyScreenHas(out, "Which method"));
  EXPECT_EQ(run.OpenStatus("JOB"), 0);
  EXPECT_EQ(run.OpenStatus("CLIENT"), 0);
  EXPECT_EQ(run.Records("JOB").size(), 40u);
  EXPECT_EQ(run.CompareWithRebuild("JOB"), "");
  EXPECT_EQ(run.CompareWithRebuild("CLIENT"), "");
  // The start mode has to reach the next program unchanged, as an automatic chain relies on it to
  // go on without questions.
  EXPECT_EQ(ReadFile(run.relay_log()), "suitemenu StartMode=AUTO\n");  // then NextProgram
  // The ChainArea's work values: CLIENT (key width 4) was sorted last.
  EXPECT_EQ(out.chain.ProgramName, "IDXBUILD");
  EXPECT_EQ(out.chain.ScreenTitle, "Recreate File Indexes");
  EXPECT_EQ(out.chain.RunStatus, 0);
  EXPECT_EQ(out.chain.SortOutputFile, "IDXSORTD.DEM");
  EXPECT_EQ(out.chain.SortKeyLengths[0], 4 + 5);
  // These values depend on which file comes last in the control file; a new line after CLIENT
  // would change both sums.
  EXPECT_EQ(out.chain.SortRecordLength, 4 + 7);
  // No work file is left: the station's directory holds only its run lock.
  EXPECT_EQ(run.Files("STATIONS/WS1"), (std::vector<std::string>{"IDXBUILD.LCK"}));

  // On a network every file made, renamed or deleted is handed to the
  // network file service too.
  frame::ChainArea networked = run.Chain("XQREIDX.CTL", "AUTO");
  frame::suite_config::SetByteAt(networked.SuiteConfig, frame::suite_config::kNetworkFlag, 1);
  // The index is damaged afresh because the first run repaired it; the networked run then has
  // something to mend.
  Damage(run.Data("JOB.IDX"));
  EXPECT_EQ(run.Run(networked, "").chain.RunStatus, 0);
  EXPECT_EQ(run.CompareWithRebuild("JOB"), "");
}

// Method 2 opens the files and rebuilds those that are refused. JOB is damaged and must come back
// with its 25 records, while CLIENT is sound and must keep its index file.
TEST(IdxbuildRun, DamagedOnlyRebuildsTheIndexesTheDataManagerRefuses) {
  ReindexRun run({"JOB", "CLIENT"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB", "CLIENT"});
  run.Insert("JOB", Jobs(25));
  Damage(run.Data("JOB.IDX"));
  const ino_t client = Inode(run.Data("CLIENT.IDX"));

  RunOutcome out = run.Run(run.Chain(), "2<Enter>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(run.OpenStatus("JOB"), 0);
  EXPECT_EQ(run.Records("JOB").size(), 25u);
  EXPECT_EQ(Inode(run.Data("CLIENT.IDX")), client);  // opened cleanly: passed over
}

// ----- the grid and the purge ----------------------------------------------------

TEST(IdxbuildScreens, GridMovesWrapAroundAndMarksShowTheirKind) {
  // Ten files that fill ten slots make an uneven grid, with a last row of two, so the moves meet
  // its edges. Slot n belongs to files[n - 1], on which the marks checked at the end rely.
  const std::vector<std::string> files = {"ARCLFIN", "BILLCAT", "CLIENT",   "EMPLOYEE", "JOBTEXT",
                                          "JTCTL",   "JTICK",   "JTMASTER", "PBCONTRL", "PBMASTER"};
  ReindexRun run(files);
  run.WriteControlFile("XQREIDX.CTL", files);
  std::vector<ino_t> before;
  for (const std::string& f : files) before.push_back(Inode(run.Data(f + ".IDX")));
  // Right to 2, Up to 10, Down to 1, Left to 10; "-" marks 10 for purge and
  // moves on to 1; Enter marks 1 and moves to 2.
  RunOutcome out = run.Run(run.Chain(), "3<Enter><Dump><Right><Dump><Up><Dump><Down><Dump><Left><Dump>-<Dump><Enter><Dump><F9>");
  ASSERT_EQ(out.exit_status, 0);
  // The screens are indexed without a check below, so too few dumps must end the test here.
  ASSERT_GE(out.screens.size(), 7u);
  // One selector position per dump. Up from 2 wraps to 10 at the foot of its column, but Down from
  // 10 goes on to 1, not back to 2.
  const int expected[] = {1, 2, 10, 1, 10, 1, 2};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(SelectorSlot(out.screens[i], 10), expected[i]) << i;
  EXPECT_EQ(TextAt(out.Row(0, 5), 9, 7), "ARCLFIN");
  // A mark stands three columns left of its slot's name: slot 10 has its name at column 26 and its
  // mark at 23, slot 1 at 9 and 6.
  EXPECT_EQ(TextAt(out.Row(6, 7), 23, 2), "-\u00bb");  // slot 10: purge and reindex
  EXPECT_EQ(TextAt(out.Row(6, 5), 6, 2), "-\u25ba");   // slot 1: reindex
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Index 0 is slot 1 and index 9 is slot 10, the two that were marked; the other eight indexes
    // must keep their inode.
    const bool marked = i == 0 || i == 9;
    EXPECT_EQ(Inode(run.Data(files[i] + ".IDX")) != before[i], marked) << files[i];
  }
}

TEST(IdxbuildRun, MarkingAnyKeySlotOfAFileRebuildsTheFile) {
  ReindexRun run({"JOB"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});  // two keys, two slots
  const ino_t before = Inode(run.Data("JOB.IDX"));
  // Right moves to JOB's second key slot, and the mark is set there while the first slot stays
  // unmarked.
  RunOutcome out = run.Run(run.Chain(), "3<Enter><Dump><Right><Enter><F9>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_EQ(TextAt(out.Row(0, 5), 9, 7), "JOB.DAT");
  EXPECT_NE(Inode(run.Data("JOB.IDX")), before);
}

TEST(IdxbuildRun, PurgeDropsTheEmptyRecordsAndKeepsEveryLiveOne) {
  ReindexRun run({"JOB"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});
  const std::vector<std::string> jobs = Jobs(30);
  run.Insert("JOB", jobs);
  // The choice covers a single record, two neighbours and the last record, so gaps of different
  // kinds have to be closed.
  run.Delete("JOB", {jobs[2], jobs[10], jobs[11], jobs[29]});
  // Deleting empties a record in place and leaves the file at 30 * 292 = 8760 bytes; without this
  // check the smaller size after the purge would mean little.
  ASSERT_EQ(fs::file_size(run.Data("JOB.DAT")), 30u * kJobLength);
  // Read through the DataManager before the run, so the comparison afterwards covers content and
  // order, not just the count.
  const std::vector<std::string> live = run.Records("JOB");

  RunOutcome out = run.Run(run.Chain(), "3<Enter>-<F9>");
  EXPECT_EQ(out.exit_status, 0);
  // Four of the thirty records were empty, which leaves 26 * 292 = 7592 bytes.
  EXPECT_EQ(fs::file_size(run.Data("JOB.DAT")), 26u * kJobLength);
  EXPECT_EQ(run.Records("JOB"), live);
  EXPECT_EQ(run.CompareWithRebuild("JOB"), "");
  const std::string data = ReadFile(run.Data("JOB.DAT"));
  // Steps through the raw file a record at a time, since an empty record left behind would not
  // show up in a read by key.
  for (std::size_t at = 0; at < data.size(); at += kJobLength)
    EXPECT_NE(data.substr(at, kJobLength), std::string(kJobLength, '\0')) << at;
  const std::string index = ReadFile(run.Data("JOB.IDX"));
  EXPECT_EQ(index.substr(13, 2), std::string(2, '\0'));  // no free-record block
  EXPECT_FALSE(fs::exists(run.Data("JOB.RPL")));
  EXPECT_EQ(run.Files("STATIONS/WS1"), (std::vector<std::string>{"IDXBUILD.LCK"}));
}

// A data file whose length is no whole number of records: the partial last
// record is completed when it holds anything, cut when it holds nothing.
TEST(IdxbuildRun, PartialLastRecordIsMadeWholeNeverLost) {
  const struct {
    std::string tail;
    std::size_t records;
    const char* note;
  } cases[] = {
      {"C9999001E07" + std::string(89, ' '), 6, "ended in a partial record: it is completed with zero bytes and kept."},
      {std::string(100, '\0'), 5, "ended in a partial record that held nothing: it is removed."},
  };
  for (const auto& c : cases) {
    ReindexRun run({"JOB"});
    run.WriteControlFile("XQREIDX.CTL", {"JOB"});
    run.Insert("JOB", Jobs(5));
    // The bytes are added to the file directly, past the DataManager, and so have no entry in the
    // index.
    WriteFile(run.Data("JOB.DAT"), ReadFile(run.Data("JOB.DAT")) + c.tail);
    // The DataManager must refuse the pair at first, which shows that it is the rebuild that makes
    // it usable.
    ASSERT_NE(run.OpenStatus("JOB"), 0);
    RunOutcome out = run.Run(run.Chain("XQREIDX.CTL", "AUTO"), "<Dump>");
    EXPECT_EQ(fs::file_size(run.Data("JOB.DAT")), c.records * kJobLength) << c.note;
    EXPECT_EQ(run.OpenStatus("JOB"), 0);
    EXPECT_EQ(run.Records("JOB").size(), c.records);
    EXPECT_TRUE(AnyScreenHas(out, std::string("JOB.DAT ") + c.note)) << c.note;
  }
}

// ----- method 4 ------------------------------------------------------------------

TEST(IdxbuildRun, ModuleChooserNamesTheModulesControlFileThenAsksAgain) {
  // PBTAX is present because PB is switched on as well and comes first in the chooser; that makes
  // JT the second line, reached with one Down.
  ReindexRun run({"JOB", "JTCTL", "PBTAX"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});
  run.WriteControlFile("PBREIDX.CTL", {"PBTAX"});
  run.WriteControlFile("JTREIDX.CTL", {"JTCTL"});
  frame::ChainArea chain = run.Chain();
  chain.ModuleFlags[0] = 1;  // PB
  // The two modules are switched on in different places: PB by a flag in the chain, JT by a
  // character in the suite configuration.
  frame::suite_config::SetCharsAt(chain.SuiteConfig, frame::suite_config::kJobTicketModule, "1");
  const ino_t jtctl = Inode(run.Data("JTCTL.IDX"));
  // Method 4, the second module (JT), its grid: JTCTL marked; then the
  // question again, for the suite's control file: Esc ends.
  RunOutcome out = run.Run(chain, "4<Enter><Dump><Down><Enter><Dump><Enter><F9><Await><Dump><Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_NE(out.Row(0, 7).find("PB  Production Billing"), std::string::npos);
  EXPECT_NE(out.Row(0, 8).find("JT  Job Trafficking"), std::string::npos);
  EXPECT_EQ(TextAt(out.Row(1, 5), 9, 9), "JTCTL.DAT");
  // The third dump is taken after the rebuild, so it proves that the question came back with four
  // ways, as for the suite's own control file.
  EXPECT_EQ(Trimmed(out.Row(2, 5)), "You have the option to recreate the file indexes 4 different ways.");
  EXPECT_NE(Inode(run.Data("JTCTL.IDX")), jtctl);
  // The chooser changes the control file name for the module's rebuild; the name has to be
  // restored before the chain is handed on.
  EXPECT_EQ(out.chain.SortDataFile, "XQREIDX.CTL");
}

// With no module switched on there is nothing to choose, so method 4 rebuilds the listed files at
// once and the run ends without another key.
TEST(IdxbuildRun, ModuleChooserWithoutModulesRebuildsTheSuitesFiles) {
  ReindexRun run({"JOB"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});
  const ino_t before = Inode(run.Data("JOB.IDX"));
  RunOutcome out = run.Run(run.Chain(), "4<Enter>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_NE(Inode(run.Data("JOB.IDX")), before);
}

// ----- control files ----------------------------------------------------------------

TEST(IdxbuildRun, ControlFileFaultsAreReportedAndNothingIsRebuilt) {
  // The two length limits differ: ABCDEFGHIJ has 10 characters and breaks the limit of 9 for a
  // line, while JOBCLIENT with 9 passes that one and fails the limit of 8 for a name.
  const struct {
    std::vector<std::string> lines;
    int error;
    std::string reason;
  } cases[] = {
      {{"JOB", "ABCDEFGHIJ"}, 124, "The control file names ABCDEFGHIJ: longer than 9 characters."},
      {{"JOBCLIENT"}, 124, "The control file names JOBCLIENT: a data file name has at most 8 characters."},
      {{"NOSUCH"}, 125, "NOSUCH is not in the index dictionary XQIDX."},
      {{"../JOB"}, 125, "The control file names ../JOB, which is no data file name."},
  };
  for (const auto& c : cases) {
    ReindexRun run({"JOB"});
    run.WriteControlFile("BAD.CTL", c.lines);
    // The first case lists a valid JOB before the bad name, so an unchanged inode shows that the
    // whole control file is read before any rebuild starts.
    const ino_t before = Inode(run.Data("JOB.IDX"));
    RunOutcome out = run.Run(run.Chain("BAD.CTL"), "<Enter><Await><Dump>x");
    EXPECT_EQ(out.chain.RunStatus, 1) << c.reason;  // and then NextProgram
    // The next program is started even after a fault, with the start mode it would have had
    // anyway.
    EXPECT_EQ(ReadFile(run.relay_log()), "suitemenu StartMode=1\n");
    const auto& shown = out.screens.at(0);
    // Rows of a dumped screen are counted from 0 here, so text[9] is screen row 10, unlike
    // out.Row, which counts from 1.
    EXPECT_NE(shown.text[9].find("Error number:     " + std::to_string(c.error)), std::string::npos) << shown.text[9];
    // The first character of the row is skipped and 26 are compared, which is why the expected
    // text breaks off after the B of BAD.CTL.
    EXPECT_EQ(shown.text[21].substr(1, 26), "Bad reindex control file B");
    EXPECT_EQ(Trimmed(shown.text[22].substr(1)), c.reason);
    EXPECT_EQ(Inode(run.Data("JOB.IDX")), before);
  }
}

TEST(IdxbuildRun, NameNotInTheDictionaryStandsQuotedInTheReport) {
  ReindexRun run({"JOB"});
  run.WriteControlFile("XQREIDX.CTL", {"NOSUCH"});
  RunOutcome out = run.Run(run.Chain(), "<Enter><Await><Dump>x");
  EXPECT_NE(out.screens.at(0).text[12].find("'NOSUCH'"), std::string::npos) << out.screens.at(0).text[12];
}

TEST(IdxbuildRun, MoreLinesThanSlotsShowTheControlFileErrorScreen) {
  // 61 single-key files; and 60 followed by an empty line.
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>(61, "CLIENT"), [] {
          // CLIENT has one key, so sixty lines fill the sixty slots exactly and the empty line is
          // what goes beyond them.
          std::vector<std::string> v(60, "CLIENT");
          v.push_back("");
          return v;
        }()}) {
    ReindexRun run({"CLIENT"});
    run.WriteControlFile("XQREIDX.CTL", lines);
    const ino_t before = Inode(run.Data("CLIENT.IDX"));
    RunOutcome out = run.Run(run.Chain(), "<Enter><Await><Dump>x<Esc>");
    // Too many lines get a screen of their own and a normal exit, unlike a bad name, which ends in
    // the error report.
    EXPECT_EQ(out.exit_status, 0);
    EXPECT_EQ(TextAt(out.Row(0, 25), 1, 59), "Reindex control file error ...press <Esc>... call Halvorine");
    EXPECT_EQ(out.Beeps(), 1);
    EXPECT_EQ(Inode(run.Data("CLIENT.IDX")), before);
  }
}

TEST(IdxbuildRun, StarFilesAndTheTerminalControlFileAreInTheCurrentDirectory) {
  ReindexRun run({"JOB"});
  run.Insert("JOB", Jobs(3));
  // JOB now exists in both directories under the same name, so a rebuild that mixed them up would
  // show in one of the two checks below.
  fs::copy_file(run.Data("JOB.DAT"), run.work_dir() + "/JOB.DAT");
  // A few bytes of text are no index, so the check after the run can pass only if this file was
  // replaced.
  WriteFile(run.work_dir() + "/JOB.IDX", "not an index");
  run.WriteControlFile(run.work_dir() + "/ZANTOTRM.CTL", {"*JOB"});
  const std::string data_index = ReadFile(run.Data("JOB.IDX"));
  RunOutcome out = run.Run(run.Chain("ZANTOTRM.CTL", "AUTO"), "");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_TRUE(platform::index::CheckIndexFile(run.work_dir() + "/JOB.IDX").ok);
  // The index in the data directory is compared byte by byte, as the star must keep the rebuild
  // away from it.
  EXPECT_EQ(ReadFile(run.Data("JOB.IDX")), data_index);
}

TEST(IdxbuildRun, EscTypedDuringTheRunStopsAfterTheFile) {
  ReindexRun run({"JOB", "CLIENT"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB", "CLIENT"});
  const ino_t job = Inode(run.Data("JOB.IDX")), client = Inode(run.Data("CLIENT.IDX"));
  // The Esc is waiting in the keyboard input from the start. It does not break into JOB's rebuild
  // but is obeyed before CLIENT's begins.
  RunOutcome out = run.Run(run.Chain("XQREIDX.CTL", "AUTO"), "<Esc>");
  EXPECT_EQ(out.exit_status, 0);
  EXPECT_NE(Inode(run.Data("JOB.IDX")), job);
  EXPECT_EQ(Inode(run.Data("CLIENT.IDX")), client);
}

// ----- other stations ------------------------------------------------------------------

// Another workstation's hold of JOB (op 19).
platform::DataManagerCall HoldJob(platform::DataManager& holder) {
  platform::DataManagerCall hold;
  // std::string(1, 3) is a single character of value 3, put in front of the name.
  hold.file_name = std::string(1, 3) + "JOB";
  hold.op = platform::kOpLockName;
  holder.Call(hold);
  return hold;
}

TEST(IdxbuildRun, AFileHeldElsewhereIsWaitedForThenRebuilt) {
  ReindexRun run({"JOB"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});
  run.Insert("JOB", Jobs(10));
  platform::DataManager holder(platform::DataManager::Options{.data_dir = run.data_dir(), .sync = false});
  platform::DataManagerCall hold = HoldJob(holder);
  ASSERT_EQ(hold.status, 0);
  // The release runs in a thread of its own because run.Run blocks until the program has ended,
  // and the program is waiting for this very hold.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    hold.op = platform::kOpUnlockName;
    holder.Call(hold);
  });
  const auto start = std::chrono::steady_clock::now();
  RunOutcome out = run.Run(run.Chain("XQREIDX.CTL", "AUTO"), "");
  // Joined before the checks, as the thread uses holder and hold by reference and both are locals
  // of this test.
  release.join();
  EXPECT_EQ(out.exit_status, 0);
  // The hold lasts 700 ms, but the clock starts after the thread does, so 600 leaves room for that
  // delay.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
  EXPECT_EQ(run.Records("JOB").size(), 10u);
}

TEST(IdxbuildRun, AFileHeldBeyondTheWaitIsRefusedClearly) {
  ReindexRun run({"JOB"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});
  // This hold is not released during the run, so the program has to give up by itself.
  platform::DataManager holder(platform::DataManager::Options{.data_dir = run.data_dir(), .sync = false});
  platform::DataManagerCall hold = HoldJob(holder);
  ASSERT_EQ(hold.status, 0);
  const ino_t before = Inode(run.Data("JOB.IDX"));
  RunOutcome out = run.Run(run.Chain("XQREIDX.CTL", "AUTO"), "<Await><Dump>x");
  EXPECT_EQ(out.chain.RunStatus, 1);
  EXPECT_NE(out.screens.at(0).text[22].find("JOB.DAT is in use by another workstation"), std::string::npos)
      << out.screens.at(0).text[22];
  // The refusal must come before the index is touched.
  EXPECT_EQ(Inode(run.Data("JOB.IDX")), before);
}

TEST(IdxbuildRun, OneRebuildAtATimeUnderAStationsName) {
  ReindexRun run({"JOB"});
  run.WriteControlFile("XQREIDX.CTL", {"JOB"});
  // The program has not run yet, so the station's directory has to be made here for the lock to
  // have a place.
  fs::create_directories(run.Data("STATIONS/WS1"));
  // The lock is held from this process until the end of the test, so it is still in force during
  // both runs.
  platform::HeldLocks other;
  ASSERT_EQ(other.Lock(run.Data("STATIONS/WS1"), "IDXBUILD", 0), 0);
  RunOutcome same = run.Run(run.Chain("XQREIDX.CTL", "AUTO"), "<Await><Dump>x");
  EXPECT_EQ(same.chain.RunStatus, 1);
  EXPECT_NE(same.screens.at(0).text[22].find("Another rebuild of indexes runs under this workstation's name (WS1)"),
            std::string::npos);
  // The lock lies in the directory of WS1, so WS2 can rebuild the same data files while it is
  // held.
  EXPECT_EQ(run.Run(run.Chain("XQREIDX.CTL", "AUTO"), "", "WS2").chain.RunStatus, 0);  // another station
}

}  // namespace
}  // namespace utilities::idxbuild
