/*
 * Checks the console at three levels. Drawing and headless tests work in this process, reading
 * cells back from the image or looking into a scripted backend. Tests where the code ends the
 * process or reads the environment fork a child through RunInChild, and terminal tests fork one on
 * a pseudo-terminal through RunOnPty; the parent then judges the exit status, the files left
 * behind and the raw bytes written. Both helpers flush before the fork, end the child with _exit
 * and kill it after a deadline, so the assertions stay in the parent and a stuck child fails its
 * test instead of stopping the run.
 */
#include "platform/console/console.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>

#include "platform/console/headless_backend.h"
#include "platform/console/keys.h"
#include "platform/console/screen_dump.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

using suite_testing::ReadFile;
using suite_testing::TempDir;
using suite_testing::WriteFile;

// After a timeout exited stays false and status stays -1, so tests look at timed_out first to tell
// a hang from a wrong ending.
struct ChildOutcome {
  bool exited = false;
  int status = -1;  // exit status, or the signal that ended it
  bool timed_out = false;
};

// Runs body in a child process (with its stderr in stderr_path, when given)
// and waits for it, killing it after the timeout so a test never hangs.
ChildOutcome RunInChild(const std::function<void()>& body, const fs::path& stderr_path = {},
                        milliseconds timeout = milliseconds(10000)) {
  // Output still buffered at the fork would be copied into the child and written a second time by
  // its own flush.
  std::cout.flush();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (!stderr_path.empty()) {
      int fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, STDERR_FILENO);
    }
    body();
    // _exit skips the stdio flush and the exit handlers, which keeps the child out of the test
    // program's own teardown; its buffered output therefore has to be flushed by hand.
    std::fflush(nullptr);
    _exit(0);
  }
  ChildOutcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int wstatus = 0;
  // WNOHANG gives 0 while the child still runs, which leaves room to check the deadline between
  // sleeps of 5 ms.
  while (waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Collects the killed child so that it does not stay behind as a zombie; this wait may block
      // because SIGKILL cannot be caught.
      waitpid(pid, &wstatus, 0);
      outcome.timed_out = true;
      return outcome;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  outcome.exited = WIFEXITED(wstatus);
  outcome.status = outcome.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
  return outcome;
}

// Builds a time from calendar values as people write them: tm counts years from 1900 and months
// from 0, so 1991 and 3 become 91 and 2.
std::chrono::system_clock::time_point LocalTime(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // Lets mktime work out whether daylight saving applies on that date, so the result does not
  // depend on a guess made here.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// A console over a headless backend the test can look into.
struct Headless {
  explicit Headless(std::string_view script = "", HeadlessOptions options = {}) {
    auto owned = std::make_unique<HeadlessBackend>(script, std::move(options));
    // The pointer is taken before ownership moves into the console. It stays valid as long as the
    // console lives, so a test must not use it after resetting console.
    backend = owned.get();
    console = std::make_unique<Console>(std::move(owned));
  }
  HeadlessBackend* backend;
  std::unique_ptr<Console> console;
};

// A whole row as 80 characters, so that a comparison also catches text in columns that should have
// stayed blank.
std::string Row(const Console& c, int row) { return c.TextAt(row, 1, kScreenCols); }

// ---------------------------------------------------------------------------
// Drawing

TEST(ConsoleDrawing, StartsBlankGreyOnBlack) {
  Headless h;
  EXPECT_EQ(h.console->At(1, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(h.console->At(25, 80), (Cell{' ', 0x07}));
}

// Each case draws on a fresh console and compares both ends of one row. From column 78, "ABCDE"
// keeps "ABC"; the same text is checked again on row 4, where a wrapped "DE" would turn up.
TEST(ConsoleDrawing, WriteIsClippedNeverWrapped) {
  struct Case {
    int row, col;
    std::string text;
    int check_row;
    std::string expected_row_start;  // of check_row, from column 1
    std::string expected_row_end;    // of check_row, up to column 80
  };
  const Case cases[] = {
      {1, 1, "HELLO", 1, "HELLO ", "  "},
      {3, 78, "ABCDE", 3, "  ", "ABC"},
      {3, 78, "ABCDE", 4, "  ", "  "},  // nothing spills onto the next row
      {5, 0, "XYZ", 5, "YZ ", "  "},
      {5, -10, "XYZ", 5, "  ", "  "},
      {25, 80, "QR", 25, "  ", " Q"},
      {6, INT_MAX, "XYZ", 6, "  ", "  "},
      {7, INT_MIN, "XYZ", 7, "  ", "  "},
  };
  for (const Case& c : cases) {
    Headless h;
    h.console->Write(c.row, c.col, c.text, 0x1E);
    const std::string row = Row(*h.console, c.check_row);
    EXPECT_EQ(row.substr(0, c.expected_row_start.size()), c.expected_row_start) << c.row << "," << c.col;
    EXPECT_EQ(row.substr(80 - c.expected_row_end.size()), c.expected_row_end) << c.row << "," << c.col;
  }
  Headless h;
  // A row off the screen must change no cell at all. Every row is compared, because a wrong cell
  // index could put the text somewhere else on the screen.
  for (int row : {0, 26, -1, INT_MAX}) h.console->Write(row, 1, "X", 0x07);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(*h.console, row), std::string(80, ' '));
}

TEST(ConsoleDrawing, WriteKeepsEveryByteAndTheAttribute) {
  Headless h;
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end.
  const std::string bytes("\x00\xFF\xC9<", 4);
  h.console->Write(2, 10, bytes, MakeAttr(14 + 16, 1));
  EXPECT_EQ(h.console->TextAt(2, 10, 4), bytes);
  // Foreground 30 gives colour 14 and the blink bit, background 1 gives 0x10: 0x0E + 0x10 + 0x80 =
  // 0x9E. Column 11 holds the second byte, and column 14 is the first cell past the text.
  EXPECT_EQ(h.console->At(2, 11), (Cell{0xFF, 0x9E}));
  EXPECT_EQ(h.console->At(2, 14), (Cell{' ', 0x07}));
}

TEST(ConsoleDrawing, FillIsClippedToTheScreen) {
  struct Case {
    int row, col, height, width;
    int cells;  // how many cells end up filled
  };
  // The counts follow from clipping: 5 x 5 at (24, 79) leaves 2 rows of 2 cells, and 2 x 2 at (0,
  // 0) leaves just (1, 1). The last case reaches from row 10 to 25 and from column 10 to 80, which
  // is 16 x 71 cells, with sizes that would overflow an int sum.
  const Case cases[] = {
      {2, 3, 4, 5, 20}, {24, 79, 5, 5, 4}, {0, 0, 2, 2, 1}, {1, 1, 25, 80, 2000}, {-5, -5, 100, 100, 2000},
      {3, 3, 0, 5, 0},  {3, 3, 5, -1, 0},  {26, 1, 3, 3, 0}, {1, 81, 3, 3, 0},     {10, 10, INT_MAX, INT_MAX, 16 * 71},
  };
  for (const Case& c : cases) {
    Headless h;
    h.console->Fill(c.row, c.col, c.height, c.width, 0xB0, 0x4F);
    // Counting over the whole screen finds cells filled outside the rectangle as well as cells
    // missing from it.
    int filled = 0;
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col) filled += h.console->At(r, col) == Cell{0xB0, 0x4F};
    EXPECT_EQ(filled, c.cells) << c.row << "," << c.col << " " << c.height << "x" << c.width;
  }
}

TEST(ConsoleDrawing, ReadingOffTheScreen) {
  Headless h;
  h.console->Write(1, 1, "ABCDEFGH", 0x07);
  h.console->Write(1, 75, "UVWXYZ", 0x07);
  EXPECT_EQ(h.console->TextAt(1, 3, 3), "CDE");
  EXPECT_EQ(h.console->TextAt(1, 78, 10), "XYZ");
  // Columns -1 to 2 are asked for and two of them exist, so the part off the screen shortens the
  // text instead of being padded or shifting the window.
  EXPECT_EQ(h.console->TextAt(1, -1, 4), "AB");
  EXPECT_EQ(h.console->TextAt(26, 1, 4), "");
  EXPECT_EQ(h.console->TextAt(1, 1, 0), "");
  EXPECT_EQ(h.console->At(0, 1), Cell{});
  EXPECT_EQ(h.console->At(1, 81), Cell{});
}

TEST(ConsoleDrawing, PrintMovesTheCursorAndStopsAtTheEdge) {
  Headless h;
  h.console->SetCursor(4, 10);
  h.console->Print("AB", 0x07);
  h.console->Print("CD", 0x70);
  EXPECT_EQ(h.console->TextAt(4, 10, 4), "ABCD");
  // Column 12 is where the second Print began, so this shows that the cursor had moved by two and
  // that each call keeps its own attribute.
  EXPECT_EQ(h.console->At(4, 12).attr, 0x70);
  EXPECT_EQ(h.console->CursorRow(), 4);
  EXPECT_EQ(h.console->CursorCol(), 14);

  // Text that runs over the edge is cut and the cursor rests on column 80: 78 + 5 = 83 is held at
  // 80, and the next row stays blank.
  h.console->SetCursor(4, 78);
  h.console->Print("12345", 0x07);
  EXPECT_EQ(h.console->TextAt(4, 78, 3), "123");
  EXPECT_EQ(h.console->CursorCol(), 80);
  EXPECT_EQ(h.console->TextAt(5, 1, 3), "   ");

  // A position off the screen is pulled to the nearest edge, each coordinate by itself, so (0, 99)
  // becomes (1, 80).
  h.console->SetCursor(0, 99);
  EXPECT_EQ(h.console->CursorRow(), 1);
  EXPECT_EQ(h.console->CursorCol(), 80);

  h.console->Clear(0x17);
  EXPECT_EQ(h.console->At(25, 80), (Cell{' ', 0x17}));
  EXPECT_EQ(h.console->CursorRow(), 1);
  EXPECT_EQ(h.console->CursorCol(), 1);
}

TEST(ConsoleDrawing, MakeAttr) {
  EXPECT_EQ(MakeAttr(7, 0), 0x07);
  EXPECT_EQ(MakeAttr(15, 1), 0x1F);
  // Foreground 30 splits into colour 14 (0x0E) and blink (0x80); background 4 adds 0x40, which
  // makes 0xCE.
  EXPECT_EQ(MakeAttr(14 + 16, 4), 0xCE);
  EXPECT_EQ(MakeAttr(0, 7), 0x70);
}

// ---------------------------------------------------------------------------
// Headless keys, screen, sound and clock

TEST(HeadlessConsole, KeysComeInScriptOrderAndTheScreenIsShownFirst) {
  // The script is four keys: a letter, a named key, <lt> for the "<" that would otherwise open a
  // token, and a byte given in hexadecimal.
  Headless h("a<F1><lt><x00>");
  h.console->Write(1, 1, "PROMPT", 0x07);
  h.console->SetCursor(1, 7);
  EXPECT_EQ(h.console->WaitKey(), "a");
  // Nothing here calls Present, so it is WaitKey that must have passed the drawn prompt and the
  // cursor on to the backend.
  EXPECT_EQ(ScreenText(h.backend->LastImage()).substr(0, 6), "PROMPT");
  EXPECT_EQ(h.backend->CursorCol(), 7);
  EXPECT_EQ(h.console->WaitKey(), keys::F(1));
  EXPECT_EQ(h.console->PollKey(), "<");
  EXPECT_EQ(h.console->WaitKey(), std::string(1, '\0'));
  // Polling a spent script just reports no key; it does not end the run.
  EXPECT_EQ(h.console->PollKey(), std::nullopt);
}

// Follows the dump file through a run with one <Dump> token and repeated shutdowns. The token is
// met while WaitKey looks for "y", after "SECOND" was presented, so the first dump shows that
// word.
TEST(HeadlessConsole, DumpsAtTheTokenAndOnceAtShutdown) {
  TempDir dir;
  HeadlessOptions options;
  options.dump_path = dir / "screen.txt";
  {
    Headless h("x<Dump>y", options);
    h.console->Write(1, 1, "FIRST", 0x07);
    EXPECT_EQ(h.console->WaitKey(), "x");
    h.console->Write(1, 1, "SECOND", 0x07);
    EXPECT_EQ(h.console->WaitKey(), "y");  // the dump comes on the way to "y"
    h.console->Write(1, 1, "THIRD", 0x07);
    h.console->Shutdown();
    h.console->Shutdown();
  }  // and the destructor does not dump again
  const auto screens = ScreensInDump(ReadFile(dir / "screen.txt"));
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].text[0].substr(0, 6), "SECOND");
  // "THIRD" has five letters and was written over "SECOND", whose last D remains. That also proves
  // that this dump shows the same screen at a later time.
  EXPECT_EQ(screens[1].text[0].substr(0, 6), "THIRDD");
}

TEST(HeadlessConsole, SoundLog) {
  TempDir dir;
  HeadlessOptions options;
  options.sound_log_path = dir / "sound.log";
  Headless h("", options);
  h.console->Beep();
  h.console->Tone(440, 250);
  h.console->Beep();
  // Read while the console is still alive, so each sound must have reached the file when it was
  // made and not at shutdown.
  EXPECT_EQ(ReadFile(dir / "sound.log"), "beep\ntone 440 250\nbeep\n");
}

// Time is scripted, so exact comparisons hold: 250 ms from Idle and 1500 ms from the <Wait> token
// add up to 1750, while reading the clock or polling "a" adds nothing.
TEST(HeadlessConsole, ClockMovesOnlyByIdlingAndWaits) {
  Headless h("a<Wait 1500>b");
  const auto start = LocalTime(1991, 3, 7, 10, 0, 0);
  EXPECT_EQ(h.console->Now(), start);
  EXPECT_EQ(h.console->Now(), start);
  h.console->Idle(250);
  EXPECT_EQ(h.console->Now(), start + milliseconds(250));
  EXPECT_EQ(h.console->PollKey(), "a");
  EXPECT_EQ(h.console->PollKey(), std::nullopt);  // the wait: time passes, no key
  EXPECT_EQ(h.console->Now(), start + milliseconds(1750));
  EXPECT_EQ(h.console->PollKey(), "b");
}

TEST(HeadlessConsole, WaitKeyLetsTheScriptedTimePass) {
  Headless h("<Wait 2000>k");
  EXPECT_EQ(h.console->WaitKey(), "k");
  // A range and not an exact time, because WaitKey idles between its polls and each idle step of
  // 30 ms moves the clock a little beyond the scripted 2000 ms.
  EXPECT_GE(h.console->Now(), LocalTime(1991, 3, 7, 10, 0, 2));
  EXPECT_LT(h.console->Now(), LocalTime(1991, 3, 7, 10, 0, 3));
}

// Shows that <Await> tells a program at work from one waiting for a key. To the backend the two
// differ by the Idle that WaitKey makes between polls; bare PollKey calls make none, so three of
// them in a row still get nothing.
TEST(HeadlessConsole, AwaitHoldsKeysBackFromPollsUntilTheProgramWaits) {
  Headless h("<Await>a<Await><Await>b");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.console->PollKey(), std::nullopt);  // a program at work
  EXPECT_EQ(h.console->WaitKey(), "a");
  EXPECT_EQ(h.console->PollKey(), std::nullopt);
  EXPECT_EQ(h.console->WaitKey(), "b");  // one wait passes any run of them
}

// The setting has to match the whole form, with two-digit fields, a blank in the middle and
// nothing after it. Dates must also exist: 2000 had a 29 February and 1991 did not. mktime alone
// would turn such a date into 1 March, so the parser has to refuse it.
TEST(HeadlessConsole, ClockSetting) {
  EXPECT_EQ(ParseClockSetting("2001-12-31 23:59:58"), LocalTime(2001, 12, 31, 23, 59, 58));
  EXPECT_EQ(ParseClockSetting("2000-02-29 00:00:00"), LocalTime(2000, 2, 29, 0, 0, 0));
  const char* bad[] = {"",
                       "1991-03-07",
                       "1991-3-7 10:00:00",
                       "1991-03-07T10:00:00",
                       "1991-02-29 10:00:00",
                       "1991-04-31 10:00:00",
                       "1991-13-01 10:00:00",
                       "1991-03-07 24:00:00",
                       "1991-03-07 10:60:00",
                       "1991-03-07 10:00:00 ",
                       "199a-03-07 10:00:00"};
  for (const char* text : bad) EXPECT_EQ(ParseClockSetting(text), std::nullopt) << text;
}

TEST(HeadlessConsole, SpentScriptEndsTheRunOnlyWhenAKeyIsAwaited) {
  TempDir dir;
  HeadlessOptions options;
  options.dump_path = dir / "screen.txt";
  std::vector<int> exits;
  // Stands in for the real exit, so the status is recorded and the test goes on in the same
  // process.
  options.exit_process = [&](int status) { exits.push_back(status); };
  HeadlessBackend backend("a", options);
  EXPECT_EQ(backend.PollKey(), "a");
  backend.Idle(1000);  // a pause after the last key is not a wait for a key
  EXPECT_TRUE(exits.empty());
  EXPECT_EQ(backend.PollKey(), std::nullopt);
  EXPECT_TRUE(exits.empty());
  // The poll before this one found the script empty, so idling now counts as waiting for a key
  // that cannot come. The earlier Idle(1000) followed a poll that did return a key, and so did not
  // end the run.
  backend.Idle(30);
  EXPECT_EQ(exits, std::vector<int>{kScriptExhaustedStatus});
  EXPECT_EQ(ScreensInDump(ReadFile(dir / "screen.txt")).size(), 1u);
}

// Runs the ending for real, which takes a child because the process exits inside the second
// WaitKey. "NEVER" is drawn after that call, so a blank start of row 1 shows that the program did
// not get that far.
TEST(HeadlessConsole, ExhaustedScriptExitsWithItsStatusAndDumps) {
  TempDir dir;
  const fs::path dump = dir / "screen.txt";
  auto outcome = RunInChild([&] {
    HeadlessOptions options;
    options.dump_path = dump.string();
    Console console(std::make_unique<HeadlessBackend>("<F10>", options));
    console.WaitKey();
    console.Write(12, 30, "WAITING FOR MORE", 0x70);
    console.WaitKey();
    console.Write(1, 1, "NEVER", 0x07);
  });
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, kScriptExhaustedStatus);
  const auto screens = ScreensInDump(ReadFile(dump));
  ASSERT_EQ(screens.size(), 1u);
  // Dump rows and columns count from 0, so row 12, column 30 is text[11] at offset 29. Attributes
  // take two hexadecimal digits per cell, which puts the same cell at offset 58.
  EXPECT_EQ(screens[0].text[11].substr(29, 16), "WAITING FOR MORE");
  EXPECT_EQ(screens[0].attributes[11].substr(58, 4), "7070");
  EXPECT_EQ(screens[0].text[0].substr(0, 5), "     ");
}

// ---------------------------------------------------------------------------
// Choosing and setting up a backend from the environment

struct EnvCase {
  const char* name;
  std::vector<std::pair<const char*, std::string>> env;  // "@" in a value: the temp directory
  std::string keys;                                       // SUITE_KEYS file contents, when set
  int status;
  std::string stderr_has;
};

// Starts a console from a given environment. Each run happens in a child, so the variables, the
// working directory and the redirected stdin do not reach the test process or the next case.
class ConsoleFromEnvironment : public testing::Test {
 protected:
  ChildOutcome Run(const EnvCase& c, const std::function<void(Console&)>& body) {
    // Written before the fork, so the file is there when the child reads its settings. A case with
    // no keys writes none.
    if (!c.keys.empty()) WriteFile(dir_ / "keys.txt", c.keys);
    return RunInChild(
        [&] {
          // Clears what the caller of the tests may have set, so that a case sees just the
          // settings it lists.
          for (const char* v : {"SUITE_CONSOLE", "SUITE_KEYS", "SUITE_SCREEN", "SUITE_SOUND_LOG", "SUITE_CLOCK"})
            unsetenv(v);
          for (const auto& [name, value] : c.env) {
            std::string v = value;
            if (auto at = v.find('@'); at != std::string::npos) v.replace(at, 1, dir_ / "");
            setenv(name, v.c_str(), 1);
          }
          // Status 99 is expected by no case, so a failed change of directory cannot pass for a
          // refused setting.
          if (chdir(dir_.path().c_str()) != 0) _exit(99);
          int devnull = open("/dev/null", O_RDWR);
          dup2(devnull, STDIN_FILENO);  // no terminal, whatever runs the tests
          auto console = Console::FromEnvironment();
          body(*console);
        },
        dir_ / "stderr.txt");
  }
  // The file is truncated at the start of each run, so this holds the messages of the latest run
  // alone.
  std::string Stderr() { return ReadFile(dir_ / "stderr.txt"); }
  TempDir dir_;
};

// Each case must end while the console is being made. A child that got as far as its body would
// leave with status 0, so status 2 shows the refusal, and the text on stderr must point to the
// setting or token at fault.
TEST_F(ConsoleFromEnvironment, RefusesToStartOnBadSettings) {
  const EnvCase cases[] = {
      {"unknown key", {{"SUITE_CONSOLE", "headless"}, {"SUITE_KEYS", "@keys.txt"}}, "ab<Bogus>", 2, "<Bogus>"},
      {"unclosed", {{"SUITE_CONSOLE", "headless"}, {"SUITE_KEYS", "@keys.txt"}}, "<Enter", 2, "unclosed"},
      {"no key file", {{"SUITE_CONSOLE", "headless"}, {"SUITE_KEYS", "@missing.txt"}}, "", 2, "SUITE_KEYS"},
      {"bad clock", {{"SUITE_CONSOLE", "headless"}, {"SUITE_CLOCK", "07.03.1991"}}, "", 2, "SUITE_CLOCK"},
      {"bad console", {{"SUITE_CONSOLE", "window"}}, "", 2, "SUITE_CONSOLE"},
      {"no terminal", {{"SUITE_CONSOLE", "terminal"}}, "", 2, "SUITE_CONSOLE=headless"},
      {"default is the terminal", {}, "", 2, "SUITE_CONSOLE=headless"},
  };
  for (const EnvCase& c : cases) {
    bool ran = false;
    auto outcome = Run(c, [&](Console&) { ran = true; });
    ASSERT_FALSE(outcome.timed_out) << c.name;
    EXPECT_TRUE(outcome.exited) << c.name;
    EXPECT_EQ(outcome.status, c.status) << c.name;
    EXPECT_THAT(Stderr(), testing::HasSubstr(c.stderr_has)) << c.name;
  }
}

TEST_F(ConsoleFromEnvironment, HeadlessRunUsesEverySetting) {
  // The dump and sound files are given as relative names on purpose, because the body changes
  // directory before they are all written. The line break between J and K belongs to the key file
  // and is not a key: the two waits read "JK".
  const EnvCase c{"full",
                  {{"SUITE_CONSOLE", "headless"},
                   {"SUITE_KEYS", "@keys.txt"},
                   {"SUITE_SCREEN", "screen.txt"},
                   {"SUITE_SOUND_LOG", "sound.log"},
                   {"SUITE_CLOCK", "1999-12-31 23:59:59"}},
                  "J\r\nK<Dump>",
                  kScriptExhaustedStatus,
                  ""};
  auto outcome = Run(c, [](Console& console) {
    std::string typed = console.WaitKey();
    typed += console.WaitKey();
    console.Write(1, 1, typed, 0x07);
    // One second after 23:59:59 on 31 December 1999 is the year 2000, which the next lines put on
    // the screen. K was just returned, so this pause does not end the run.
    console.Idle(1000);
    // The minute has turned: the clock started where it was told.
    std::time_t now = std::chrono::system_clock::to_time_t(console.Now());
    std::tm tm = *std::localtime(&now);
    console.Write(2, 1, std::to_string(tm.tm_year + 1900), 0x07);
    console.Beep();
    [[maybe_unused]] int moved = chdir("/");  // the dump and sound files stay where they were named
    console.WaitKey();  // the <Dump> is reached, then the script is spent
  });
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, kScriptExhaustedStatus);
  const auto screens = ScreensInDump(ReadFile(dir_ / "screen.txt"));
  ASSERT_EQ(screens.size(), 2u);  // <Dump>, then the dump as the run ends
  EXPECT_EQ(screens[1].text[0].substr(0, 3), "JK ");
  EXPECT_EQ(screens[1].text[1].substr(0, 5), "2000 ");
  EXPECT_EQ(ReadFile(dir_ / "sound.log"), "beep\n");
}

// ---------------------------------------------------------------------------
// The terminal backend, on a pseudo-terminal

struct PtyRun {
  // The raw bytes as a terminal would receive them, escape sequences included, along with what the
  // child prints to stdout and stderr.
  std::string output;
  ChildOutcome outcome;
};

// Runs body as a child on a new pseudo-terminal with TERM set, typing input
// once the child has taken over the terminal, collecting all it writes.
PtyRun RunOnPty(const char* term, const std::string& input, const std::function<void()>& body) {
  std::cout.flush();
  std::fflush(nullptr);
  int master = -1;
  // The same 25 x 80 as the console's screen, set as the terminal is created so that the child
  // finds it from the start.
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  // The child gets the new terminal as stdin, stdout, stderr and controlling terminal; the parent
  // holds the other end in master.
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("TERM", term, 1);
    // With no setting, FromEnvironment picks the terminal backend.
    unsetenv("SUITE_CONSOLE");
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  PtyRun run;
  // Reads must return at once when there is no output, or the loop could not check on the child
  // and the deadline.
  fcntl(master, F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(10000);
  // With nothing to type the step counts as done, and the body then need not draw "READY". A body
  // that reads keys has to draw it, or its input is not sent.
  bool typed = input.empty();
  int wstatus = 0;
  bool done = false;
  while (!done) {
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) run.output.append(buf, static_cast<std::size_t>(n));
    // Type once the screen has been drawn (the child is reading keys).
    if (!typed && run.output.find("READY") != std::string::npos) {
      [[maybe_unused]] ssize_t w = write(master, input.data(), input.size());
      typed = true;
    }
    // Looks at the child when no output is waiting, so the terminal's buffer is emptied first and
    // a child blocked on a full one can go on.
    if (n <= 0) {
      if (waitpid(pid, &wstatus, WNOHANG) == pid) {
        done = true;
      } else if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        run.outcome.timed_out = true;
        close(master);
        return run;
      } else {
        std::this_thread::sleep_for(milliseconds(5));
      }
    }
  }
  for (;;) {  // what is left after the exit
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    // The end shows up as 0 or as an error, depending on the platform; as master does not block,
    // either ends the loop.
    if (n <= 0) break;
    run.output.append(buf, static_cast<std::size_t>(n));
  }
  close(master);
  run.outcome.exited = WIFEXITED(wstatus);
  run.outcome.status = run.outcome.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
  return run;
}

// Two digits per byte, high half first, so that keys with zero or control bytes can be printed on
// a terminal and compared: a zero byte and ";" become "003b".
std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Sends eleven keys in one burst, so the decoder must find the borders itself: ESC O P is one key,
// 003b, while ESC x is 002d. The two UTF-8 bytes c3 a9 become the single CP437 byte 82. The lone
// ESC comes last, where no byte follows that could make it the start of a sequence.
TEST(TerminalConsole, DecodesTypedKeys) {
  for (const char* term : {"xterm-256color", "screen", "tmux-256color"}) {
    const std::string input = std::string("a\x1bOP\x1b[A\x1b[6~\x1bx\r\x7f\t\x1b[Z") + "\xc3\xa9" + "\x1b";
    PtyRun run = RunOnPty(term, input, [] {
      auto console = Console::FromEnvironment();
      console->Write(1, 1, "READY", 0x07);
      std::string keys;
      for (int i = 0; i < 11; ++i) keys += "[" + Hex(console->WaitKey()) + "]";
      // The result is printed after the shutdown, so it arrives as plain text and not as part of a
      // drawn screen.
      console->Shutdown();
      std::printf("KEYS%sEND\n", keys.c_str());
    });
    ASSERT_FALSE(run.outcome.timed_out) << term;
    EXPECT_TRUE(run.outcome.exited) << term;
    EXPECT_EQ(run.outcome.status, 0) << term;
    EXPECT_THAT(run.output, testing::HasSubstr("KEYS[61][003b][0048][0051][002d][0d][08][09][000f][82][1b]END")) << term;
  }
}

// Bytes C9, CD and BB are the double-line corner, bar and corner of CP437, and must arrive as
// U+2554, U+2550 and U+2557. The sequence ending in 1049h switches to the alternate screen and
// 1049l switches back.
TEST(TerminalConsole, ShowsCp437AsUnicodeAndPutsTheTerminalBack) {
  PtyRun run = RunOnPty("xterm-256color", "", [] {
    auto console = Console::FromEnvironment();
    console->Write(1, 1, "\xC9\xCD\xBB READY", MakeAttr(15, 1));
    console->Present();
    console->Shutdown();
  });
  ASSERT_FALSE(run.outcome.timed_out);
  EXPECT_EQ(run.outcome.status, 0);
  EXPECT_THAT(run.output, testing::HasSubstr("\u2554\u2550\u2557"));
  EXPECT_THAT(run.output, testing::HasSubstr("\x1b[?1049h"));                 // took over the screen
  EXPECT_LT(run.output.find("READY"), run.output.rfind("\x1b[?1049l"));  // and gave it back
}

TEST(TerminalConsole, ShowsWhatAProgramDrawsWhileItWorks) {
  // A program at work draws its progress and reads no key for a while; it
  // then stops without drawing again: what reached the terminal was drawn
  // while it worked.
  PtyRun run = RunOnPty("xterm-256color", "", [] {
    // Released so that no destructor presents the image, and _exit below runs no exit handlers;
    // what the parent sees was shown by the drawing calls.
    auto console = Console::FromEnvironment().release();
    for (int row = 1; row <= 20; ++row) {
      // Adding 100 gives every label three digits, so that no label is the beginning of another
      // one.
      console->Write(row, 1, "PROGRESS-" + std::to_string(100 + row), 0x07);
      std::this_thread::sleep_for(milliseconds(30));
    }
    _exit(0);
  });
  ASSERT_FALSE(run.outcome.timed_out);
  int shown = 0;
  for (int row = 1; row <= 20; ++row) shown += run.output.find("PROGRESS-" + std::to_string(100 + row)) != std::string::npos;
  // Draws come 30 ms apart and are shown once the oldest has waited 100 ms, so about every fifth
  // draw presents the rows so far. Half of the rows is a bound that leaves room for a slow
  // machine.
  EXPECT_GE(shown, 10) << run.output;
}

TEST(TerminalConsole, HandedOverScreenStaysAndIsTakenBackWhenTheSwitchFails) {
  // The key is typed once "READY" is seen, which is drawn after TakeBack, so reading it proves
  // that keyboard input works again.
  PtyRun run = RunOnPty("xterm-256color", "k", [] {
    auto console = Console::FromEnvironment();
    console->Write(10, 30, "LOADING", 0x07);
    console->HandOver();
    // The next program would find the terminal in its own modes.
    termios modes{};
    tcgetattr(STDIN_FILENO, &modes);
    std::printf("MODES echo=%d icanon=%d\n", (modes.c_lflag & ECHO) != 0, (modes.c_lflag & ICANON) != 0);
    // Sends the line out before TakeBack draws, which keeps the order of the output that the
    // parent compares.
    std::fflush(stdout);
    console->TakeBack();
    console->Write(1, 1, "READY", 0x07);
    const std::string key = console->WaitKey();
    console->Shutdown();
    std::printf("KEY[%s]\n", key.c_str());
  });
  ASSERT_FALSE(run.outcome.timed_out);
  EXPECT_EQ(run.outcome.status, 0);
  const auto loading = run.output.find("LOADING");
  const auto modes = run.output.find("MODES echo=1 icanon=1");
  ASSERT_NE(loading, std::string::npos) << run.output;
  ASSERT_NE(modes, std::string::npos) << run.output;
  // The loading message must be out before the modes are reported, which shows that HandOver
  // itself presented it.
  EXPECT_LT(loading, modes);
  // The screen was not given back between the two.
  EXPECT_EQ(run.output.substr(loading, modes - loading).find("\x1b[?1049l"), std::string::npos);
  EXPECT_THAT(run.output, testing::HasSubstr("KEY[k]"));
}

// Draws each of the 256 attributes on terminal types with different abilities; the check is that
// the run ends normally and still shows text.
TEST(TerminalConsole, DrawsOnTerminalsWithFewerColours) {
  for (const char* term : {"screen", "linux", "vt100", "xterm-mono"}) {
    PtyRun run = RunOnPty(term, "", [] {
      auto console = Console::FromEnvironment();
      // Sixteen attributes to a row, five columns apart: 0x1F lands on row 2, column 76. The last
      // row used is 16, so "READY" on row 20 overwrites none of them.
      for (int attr = 0; attr < 256; ++attr) console->Write(1 + attr / 16, 1 + (attr % 16) * 5, "\xB0\xDB", static_cast<std::uint8_t>(attr));
      console->Write(20, 1, "\xC9\xCD\xBB READY", 0x1F);
      console->Present();
      console->Shutdown();
    });
    ASSERT_FALSE(run.outcome.timed_out) << term;
    EXPECT_TRUE(run.outcome.exited) << term;
    EXPECT_EQ(run.outcome.status, 0) << term;
    EXPECT_THAT(run.output, testing::HasSubstr("READY")) << term;
  }
}

// The child must die of the signal itself, not exit with a code, so that whoever waits for it sees
// the true cause. "AFTER" must be missing, since no drawing may follow the signal.
TEST(TerminalConsole, FatalSignalRestoresTheTerminalAndEndsByTheSignal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGABRT}) {
    PtyRun run = RunOnPty("xterm-256color", "", [sig] {
      signal(sig, SIG_DFL);  // as in a program (a sanitizer may have set its own)
      auto console = Console::FromEnvironment();
      console->Write(1, 1, "READY", 0x07);
      console->Present();
      raise(sig);
      console->Write(2, 1, "AFTER", 0x07);
      console->Present();
    });
    ASSERT_FALSE(run.outcome.timed_out) << sig;
    EXPECT_FALSE(run.outcome.exited) << sig;
    EXPECT_EQ(run.outcome.status, sig);
    // The later searches start here, so that sequences sent while the screen was being set up do
    // not count as restoring it.
    const auto ready = run.output.find("READY");
    ASSERT_NE(ready, std::string::npos) << sig;
    EXPECT_NE(run.output.find("\x1b[?1049l", ready), std::string::npos) << sig;  // screen given back
    EXPECT_NE(run.output.find("\x1b[?25h", ready), std::string::npos) << sig;    // cursor shown
    EXPECT_EQ(run.output.find("AFTER"), std::string::npos) << sig;
  }
}

// The handler is set before the console exists, and the console must call it after restoring the
// terminal. Status 42 can come from that handler alone, and the 1049l after "READY" shows that the
// screen was given back.
TEST(TerminalConsole, FatalSignalIsHandedToTheHandlerThatWasThereBefore) {
  PtyRun run = RunOnPty("xterm-256color", "", [] {
    signal(SIGTERM, [](int) { _exit(42); });
    auto console = Console::FromEnvironment();
    console->Write(1, 1, "READY", 0x07);
    console->Present();
    raise(SIGTERM);
  });
  ASSERT_FALSE(run.outcome.timed_out);
  EXPECT_TRUE(run.outcome.exited);
  EXPECT_EQ(run.outcome.status, 42);
  EXPECT_NE(run.output.find("\x1b[?1049l", run.output.find("READY")), std::string::npos);
}

// Present only in leak-checking builds.
extern "C" void __lsan_disable() __attribute__((weak));

TEST(TerminalConsole, UnknownTerminalIsRefusedWithAMessage) {
  PtyRun run = RunOnPty("no-such-terminal-type", "", [] {
    // ncurses leaks its half-made screen when it refuses a terminal type;
    // the process ends at once, so that is not a fault of ours to report.
    if (__lsan_disable) __lsan_disable();
    auto console = Console::FromEnvironment();
    console->Write(1, 1, "NEVER", 0x07);
    console->Present();
  });
  ASSERT_FALSE(run.outcome.timed_out);
  EXPECT_TRUE(run.outcome.exited);
  // The same status as for a bad setting. The message is found in the terminal output because the
  // child's stderr is the pseudo-terminal too.
  EXPECT_EQ(run.outcome.status, 2);
  EXPECT_THAT(run.output, testing::HasSubstr("TERM=no-such-terminal-type"));
  EXPECT_THAT(run.output, testing::Not(testing::HasSubstr("NEVER")));
}

// The console is released, so its destructor does not run; std::exit still runs exit handlers, and
// the terminal has to be restored on that way out. The program's own status, 3, must come through
// unchanged.
TEST(TerminalConsole, ExitWithoutShutdownRestoresTheTerminal) {
  PtyRun run = RunOnPty("xterm-256color", "", [] {
    auto console = Console::FromEnvironment().release();  // never shut down
    console->Write(1, 1, "READY", 0x07);
    console->Present();
    std::exit(3);
  });
  ASSERT_FALSE(run.outcome.timed_out);
  EXPECT_EQ(run.outcome.status, 3);
  EXPECT_NE(run.output.find("\x1b[?1049l", run.output.find("READY")), std::string::npos);
}

}  // namespace
}  // namespace platform
