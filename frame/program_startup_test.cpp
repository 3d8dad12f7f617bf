/*
 * Drives start-up, the error traps and the end step against a headless console that types a
 * scripted list of keys, so a whole program run is played in-process. A test first calls Keys for
 * the console and DataManager, then either sets f_.chain and calls ProgramStartup, or writes a
 * chain file and calls RunProgram with lambdas as hooks. What happened is read back from the
 * frame, from captured counters and from the screen dump. The scripts are exact: one key answers
 * the first report and one more answers each later failure of the end step.
 */
#include "frame/program_startup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "frame/console_helpers.h"
#include "frame/program_switch.h"
#include "frame/suite_config.h"
#include "platform/console/headless_backend.h"
#include "platform/datamanager/data_manager_testing.h"
#include "platform/console/keys.h"
#include "platform/console/screen_dump.h"
#include "platform/program_error.h"
#include "platform/runtime/error_report_testing.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace frame {
namespace {

namespace sc = suite_config;

// A frame over a headless console typing `keys`, and a chain file for
// RunProgram in a private directory.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SUITE_CHAIN", (dir_ + "/CHAIN").c_str(), 1); }
  void TearDown() override { unsetenv("SUITE_CHAIN"); }

  // Must run before f_ is used and may be called again for a fresh start: each call replaces
  // console and DataManager, so the raw pointers in the frame are set anew. With f_.console and
  // f_.dm filled, RunProgram and ProgramStartup do not create their own.
  void Keys(const std::string& script) {
    platform::HeadlessOptions options;
    options.dump_path = dir_ + "/screen.txt";
    // Throwing instead of exiting keeps the test process alive. ErrorTrap would swallow this
    // exception, but from the key wait of SecondErrorTrap it leaves RunProgram and fails the test.
    options.exit_process = [](int) { throw std::logic_error("key script spent"); };
    console_ = std::make_unique<platform::Console>(std::make_unique<platform::HeadlessBackend>(script, options));
    f_.console = console_.get();
    dm_ = std::make_unique<platform::DataManager>(platform::DataManager::Options{.data_dir = dir_});
    f_.dm = dm_.get();
  }

  void WriteChain(const ChainArea& c) { suite_testing::WriteFile(dir_ + "/CHAIN", c.Serialize()); }

  std::string Screen() { return suite_testing::ReadFile(dir_ + "/screen.txt"); }

  // A chain that start-up accepts; tests for refusal blank StartMode afterwards.
  static ChainArea StartedChain() {
    ChainArea c;
    c.StartMode = "AUTO";
    c.SuiteConfig = std::string(200, ' ');
    sc::SetByteAt(c.SuiteConfig, sc::kNetworkFlag, 1);
    sc::SetCharsAt(c.SuiteConfig, sc::kCompanyCode, "DEM");
    // Bytes 62 to 74 get the values 1 to 13, all different, so a colour read from the wrong
    // position shows up as a wrong number.
    for (int p = 62; p <= 74; ++p) sc::SetByteAt(c.SuiteConfig, p, p - 61);
    sc::SetByteAt(c.SuiteConfig, sc::kDateOrder, 0);
    return c;
  }

  // Declaration order matters: dir_ is built from temp_, and f_ comes last so that it is destroyed
  // before the console and DataManager it points to.
  suite_testing::TempDir temp_;
  const std::string dir_ = temp_.path();
  std::unique_ptr<platform::Console> console_;
  std::unique_ptr<platform::DataManager> dm_;
  Frame f_;
};

TEST_F(StartupTest, StartupFillsTheFrame) {
  Keys("");
  f_.chain = StartedChain();
  ProgramStartup(f_);
  EXPECT_TRUE(f_.started);
  EXPECT_FALSE(f_.console->CursorVisible());
  EXPECT_EQ(f_.NetworkFlag, 1);
  EXPECT_EQ(f_.CompanyCode, "DEM");
  EXPECT_EQ(f_.frame_colour.fg, 1);
  EXPECT_EQ(f_.frame_colour.bg, 2);
  EXPECT_EQ(f_.border_colour, 5);
  // List, normal and field pairs in that order, foreground first. The 5 is absent because that
  // byte is the border colour.
  EXPECT_EQ(f_.chain.WindowColours, (std::array<std::int16_t, 6>{3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(f_.prompt_colour.fg, 10);
  EXPECT_EQ(f_.message_colour.bg, 13);
  EXPECT_EQ(f_.date_order, 0);
  // The headless clock starts on 7 March 1991.
  EXPECT_EQ(f_.today_month, "03");
  EXPECT_EQ(f_.today_day, "07");
  EXPECT_EQ(f_.today_year, "91");
  // The explicit length 2 is needed because the text begins with a NUL, which would otherwise end
  // the literal at once. The second byte counts up from 0x3b for F1 to 0x44 for F10.
  EXPECT_EQ(f_.function_keys[0], std::string("\0\x3b", 2));
  EXPECT_EQ(f_.function_keys[9], std::string("\0\x44", 2));
  EXPECT_EQ(f_.WorkArray.size(), 12001u);
  EXPECT_EQ(f_.blank_line, std::string(79, ' '));
  EXPECT_EQ(f_.line_editor_flag, FALSE);
  EXPECT_EQ(f_.field_status_line,
            "<F9>=Completed   <F10>=Duplicate   <Esc>=Exit   <?>=Help   <PgUp>/<PgDn>");
}

TEST_F(StartupTest, OnlyTheEmptyStartModeIsRefused) {
  // A single blank passes because start-up tests for an empty text, not for a blank one.
  for (const std::string mode : {"AUTO", "1", "2", " "}) {
    Keys("");
    f_.chain = StartedChain();
    f_.chain.StartMode = mode;
    EXPECT_NO_THROW(ProgramStartup(f_)) << "[" << mode << "]";
  }
  Keys("");
  f_.chain = StartedChain();
  f_.chain.StartMode = "";
  try {
    ProgramStartup(f_);
    FAIL() << "empty StartMode accepted";
  } catch (const platform::ProgramError& e) {
    EXPECT_EQ(e.number(), kErrorNotStartedBySuite);
  }
  // The accepted modes above left started true, so this also shows that ProgramStartup clears it
  // before the StartMode check.
  EXPECT_FALSE(f_.started);
}

TEST_F(StartupTest, RefusedStartIsReportedAndNeverReachesTheEndStep) {
  Keys("x");
  ChainArea c = StartedChain();
  c.StartMode = "";
  // A next program is named so that a refused start has something it could wrongly switch to.
  c.NextProgram = "JOBEDIT";
  WriteChain(c);
  bool main_ran = false, end_ran = false;
  ProgramHooks hooks;
  hooks.main_routine = [&](Frame&) { main_ran = true; };
  hooks.end_step = [&](Frame&) { end_ran = true; };
  EXPECT_EQ(RunProgram(f_, hooks), kExitAfterError);
  EXPECT_FALSE(main_ran);
  EXPECT_FALSE(end_ran);  // no switch to whatever NextProgram says
  EXPECT_NE(Screen().find("245"), std::string::npos);
}

TEST_F(StartupTest, UnreadableChainIsRefusedLikeAMissingStart) {
  Keys("x");
  suite_testing::WriteFile(dir_ + "/CHAIN", "garbage");
  bool end_ran = false;
  ProgramHooks hooks;
  hooks.end_step = [&](Frame&) { end_ran = true; };
  EXPECT_EQ(RunProgram(f_, hooks), kExitAfterError);
  EXPECT_FALSE(end_ran);
  EXPECT_NE(Screen().find("245"), std::string::npos);
}

// The end step still runs after the report, and its success does not bring the exit status back to
// kExitNormal.
TEST_F(StartupTest, ErrorInMainIsReportedThenTheProgramEndsNormally) {
  Keys("x");
  WriteChain(StartedChain());
  std::vector<std::string> steps;
  ProgramHooks hooks;
  hooks.main_routine = [&](Frame&) {
    steps.push_back("main");
    throw platform::ProgramError(99);
  };
  // Sees 99 because ErrorTrap stores the number in the frame before it calls the pre-check.
  hooks.error_precheck = [&](Frame& f) { steps.push_back("precheck " + std::to_string(f.error_number)); };
  hooks.end_step = [&](Frame& f) { steps.push_back(f.second_trap ? "end (second trap)" : "end"); };
  EXPECT_EQ(RunProgram(f_, hooks), kExitAfterError);
  EXPECT_EQ(steps, (std::vector<std::string>{"main", "precheck 99", "end (second trap)"}));
  EXPECT_NE(Screen().find("99"), std::string::npos);
}

TEST_F(StartupTest, ReportShowsTheLastDataManagerCallAndSavesTheScreenUnderIt) {
  // The dump key is pressed while the report waits, so the first dumped screen is the report
  // itself; x then answers it.
  Keys("<Dump>x");
  WriteChain(StartedChain());
  ProgramHooks hooks;
  hooks.main_routine = [](Frame& f) {
    f.console->Write(12, 1, "UNDER THE REPORT", 0x07);
    // No DataManager call is made; the fields of the last call are filled by hand with distinct
    // values so that each can be told apart in the report.
    f.data.status = 4;
    f.data.status2 = 7;
    f.data.op = 5;
    f.data.file_name = "JOB";
    throw platform::ProgramError(99);
  };
  EXPECT_EQ(RunProgram(f_, hooks), kExitAfterError);
  const auto screens = platform::ScreensInDump(Screen());
  ASSERT_FALSE(screens.empty());
  std::string report;
  for (const std::string& line : screens[0].text) report += line + "\n";
  // The trap hands on the status, the second status word, the CompanyCode,
  // the op and the file name of the last call, and the slot at 10001.
  const std::pair<const char*, const char*> shown[] = {
      {"Error number:", "99"}, {"Status:", "4"}, {"Second status:", "7"},
      {"Operation:", "5"},     {"File:", "JOB"}, {"Company:", "DEM"},
  };
  for (const auto& [label, value] : shown) EXPECT_EQ(platform::testing::ReportedValue(report, label), value) << label << "\n" << report;
  // Row 12, column 1 of an 80-column screen lies 11 * 80 = 880 cells into the saved screen, at
  // index 10881. The mask keeps the low byte, the character, which is the U of UNDER.
  EXPECT_EQ(f_.WorkArray[10001 + 11 * 80] & 0xFF, 'U');
}

TEST_F(StartupTest, ErrorWhileEndingWaitsForAKeyThenRepeatsOrStops) {
  // The first error is reported (x); the end fails again: any key (y)
  // repeats it; it fails once more, and Esc stops at once.
  Keys("xy<Esc>");
  WriteChain(StartedChain());
  int ends = 0;
  ProgramHooks hooks;
  hooks.end_step = [&](Frame&) {
    ++ends;
    throw platform::ProgramError(53);
  };
  EXPECT_EQ(RunProgram(f_, hooks), kExitAfterError);
  EXPECT_EQ(ends, 3);
}

TEST_F(StartupTest, FailedSwitchSaysWhatFailedAndWhichKeysDoWhat) {
  // A switch to a program that is not there, and to one that is there but
  // cannot be run: reported (x), tried again at the end and failing again,
  // the key wait says so; y tries once more, Esc stops.
  const std::string bin = dir_ + "/bin";
  std::filesystem::create_directory(bin);
  // An empty file with execute permission is found but cannot be run, which gives error 75 rather
  // than 53.
  std::ofstream(bin + "/broken") << "";
  std::filesystem::permissions(bin + "/broken", std::filesystem::perms::owner_all);
  setenv("SUITE_PROGRAMS", bin.c_str(), 1);
  struct Case {
    const char* next;
    const char* says;
  } const cases[] = {
      {"NOSUCH", "Program error 53: there is no program NOSUCH"},
      {"BROKEN", "Program error 75: program BROKEN could not be started"},
  };
  for (const Case& c : cases) {
    // Clears the dump of the previous case, whose waits would otherwise be counted again. Removing
    // a file that does not exist is no error here.
    std::filesystem::remove(dir_ + "/screen.txt");
    Keys("x<Dump>y<Dump><Esc>");
    ChainArea chain = StartedChain();
    chain.NextProgram = c.next;
    WriteChain(chain);
    int ends = 0;
    ProgramHooks hooks;
    hooks.end_step = [&](Frame& f) {
      ++ends;
      SwitchToNextProgram(f);
    };
    EXPECT_EQ(RunProgram(f_, hooks), kExitAfterError) << c.next;
    EXPECT_EQ(ends, 3) << c.next;
    int waits = 0;
    for (const auto& screen : platform::ScreensInDump(Screen())) {
      if (screen.text[24].find("<Esc> to end the program, or any other key to try again") == std::string::npos) continue;
      ++waits;
      // rfind with position 0 matches only at the start of the line, so the message must open the
      // line but may go on after it.
      EXPECT_EQ(screen.text[23].rfind(c.says, 0), 0u) << screen.text[23];
    }
    EXPECT_GE(waits, 2) << c.next;  // the end and each hand-over dump the screen too
  }
  unsetenv("SUITE_PROGRAMS");
}

TEST_F(StartupTest, EscAtTheSecondTrapClosesEveryFile) {
  platform::index::XqidxDescription entry;
  entry.name = "JOBS";
  entry.record_length = 20;
  entry.description = "jobs";
  entry.keys = {platform::index::SegmentList{{1, 8}}};
  platform::datamanager::testing::CreateFile(dir_, entry);
  Keys("x<Esc>");
  WriteChain(StartedChain());
  int file_number = 0;
  ProgramHooks hooks;
  hooks.main_routine = [&](Frame& f) {
    platform::DataManagerCall call;
    call.file_name = "JOBS";
    call.op = platform::kOpOpen;
    f.dm->Call(call);
    // A failed ASSERT leaves only this lambda, not the test, and RunProgram carries on; the check
    // that file_number is above 0 catches that case later.
    ASSERT_EQ(call.status, platform::kStatusOk);
    file_number = call.file_number;
  };
  // Fails every time: x answers the report of the first failure, Esc the key wait of the second,
  // and that path resets the DataManager before the loop ends.
  hooks.end_step = [](Frame&) { throw platform::ProgramError(53); };
  EXPECT_EQ(RunProgram(f_, hooks), kExitAfterError);
  ASSERT_GT(file_number, 0);
  EXPECT_FALSE(f_.dm->IsOpen(file_number));  // and so no lock is left behind
}

TEST_F(StartupTest, RepeatedEndCanSucceed) {
  Keys("xy");
  WriteChain(StartedChain());
  int ends = 0;
  ProgramHooks hooks;
  hooks.end_step = [&](Frame&) {
    if (++ends < 3) throw platform::ProgramError(53);
  };
  // The third end step succeeds, yet the status stays kExitAfterError, since the first failure set
  // it and nothing sets it back.
  EXPECT_EQ(RunProgram(f_, hooks), kExitAfterError);
  EXPECT_EQ(ends, 3);
}

TEST_F(StartupTest, NonNumberedFaultsReachTheTrapToo) {
  Keys("x");
  WriteChain(StartedChain());
  ProgramHooks hooks;
  // Not a ProgramError, so ErrorNumberOf maps it to kErrorInternal.
  hooks.main_routine = [](Frame&) { throw std::runtime_error("boom"); };
  EXPECT_EQ(RunProgram(f_, hooks), kExitAfterError);
  EXPECT_NE(Screen().find(std::to_string(kErrorInternal)), std::string::npos);
}

TEST_F(StartupTest, WaitEnterOrEscBeepsForEveryOtherKey) {
  platform::HeadlessOptions options;
  options.sound_log_path = dir_ + "/sound.txt";
  options.exit_process = [](int) { throw std::logic_error("key script spent"); };
  // Built without Keys because the sound log has to be set in the options. The first three keys
  // are refused with a beep each, and Enter ends the wait silently, hence three lines in the log.
  console_ = std::make_unique<platform::Console>(std::make_unique<platform::HeadlessBackend>("a<F1><Up><Enter>", options));
  f_.console = console_.get();
  WaitEnterOrEsc(f_);
  EXPECT_EQ(f_.key, platform::keys::kEnter);
  EXPECT_EQ(suite_testing::ReadFile(dir_ + "/sound.txt"), "beep\nbeep\nbeep\n");
}

}  // namespace
}  // namespace frame
