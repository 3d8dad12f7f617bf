// The real terminal backend, through tmux: the menu starts in an 80 x 25
// pane, its header shows, Esc ends it, and the terminal is back as it was
// (echo and canonical input on, the alternate screen off); a pane too small
// for the screen says so; a program switch leaves the screen up; the menu's
// chain file goes with the menu, also when a signal ends it.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using suite_testing::BinDir;
using suite_testing::ReadFile;
using suite_testing::TempDir;
using suite_testing::WriteFile;

std::string Output(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

bool Eventually(const std::function<bool()>& test, int timeout_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (test()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return test();
}

class Tmux {
 public:
  explicit Tmux(const TempDir& dir) : socket_(dir / "tmux.sock"), script_(dir / "run.sh") {}
  ~Tmux() { std::system((Base() + " kill-server >/dev/null 2>&1").c_str()); }
  std::string Base() const { return "tmux -S '" + socket_ + "'"; }
  int Run(const std::string& args) const { return std::system((Base() + " " + args).c_str()); }
  std::string Get(const std::string& args) const { return Output(Base() + " " + args); }

  // An 80 x 25 session "smoke" with a shell that runs the shell commands.
  void Start(const std::string& commands) const {
    WriteFile(script_, commands + "\n");
    ASSERT_EQ(Run("-f /dev/null new-session -d -s smoke -x 80 -y 25 'sh'"), 0);
    ASSERT_EQ(Run("send-keys -t smoke -l \". '" + script_ + "'\""), 0);
    ASSERT_EQ(Run("send-keys -t smoke Enter"), 0);
  }
  std::string Screen() const { return Get("capture-pane -p -t smoke"); }
  bool Shows(const std::string& text) const { return Screen().find(text) != std::string::npos; }
  bool EventuallyShows(const std::string& text) const {
    return Eventually([&] { return Shows(text); });
  }
  void Keys(const std::string& keys) const { ASSERT_EQ(Run("send-keys -t smoke " + keys), 0); }
  void Resize(int cols, int rows) const {
    ASSERT_EQ(Run("resize-window -t smoke -x " + std::to_string(cols) + " -y " + std::to_string(rows)), 0);
  }

 private:
  std::string socket_;
  std::string script_;
};

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// A program directory of its own: the menu and `programs` from the build,
// linked, and `scripts` written as executables.
std::string ProgramDir(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& links,
                       const std::vector<std::pair<std::string, std::string>>& scripts = {}) {
  const std::string bin = dir / "bin";
  fs::create_directory(bin);
  fs::create_symlink(BinDir() + "/suitemenu", bin + "/suitemenu");
  for (const auto& [name, target] : links) fs::create_symlink(BinDir() + "/" + target, bin + "/" + name);
  for (const auto& [name, text] : scripts) {
    WriteFile(bin + "/" + name, text);
    ::chmod((bin + "/" + name).c_str(), 0755);
  }
  return bin;
}

const char* const kMenuTitle = "Job Costing Master Files";

TEST(TerminalSmoke, MenuShowsItsHeaderAndRestoresTheTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  fs::create_directory(dir / "data");
  WriteFile(dir / "suite.cfg", "data_directory = data\ncompany_code = TMX\nprogram_directory = " + BinDir() + "\n");
  Tmux tmux(dir);
  tmux.Start("SUITE_CONSOLE=terminal '" + BinDir() + "/suitemenu' '" + (dir / "suite.cfg") + "'; stty -a > '" +
             (dir / "stty.txt") + "'; echo ended > '" + (dir / "ended") + "'");

  EXPECT_TRUE(Eventually([&] { return tmux.Get("capture-pane -p -t smoke").find("Job Costing Master Files") != std::string::npos; }))
      << tmux.Get("capture-pane -p -t smoke");
  const std::string screen = tmux.Get("capture-pane -p -t smoke");
  EXPECT_NE(screen.find("TMX"), std::string::npos) << screen;
  EXPECT_NE(screen.find("JOBEDIT"), std::string::npos) << screen;
  EXPECT_EQ(tmux.Get("display-message -p -t smoke '#{alternate_on}'"), "1\n");

  ASSERT_EQ(tmux.Run("send-keys -t smoke Escape"), 0);
  ASSERT_TRUE(Eventually([&] { return fs::exists(dir / "ended"); })) << tmux.Get("capture-pane -p -t smoke");
  const std::string stty = ReadFile(dir / "stty.txt");
  EXPECT_EQ(stty.find("-echo "), std::string::npos) << stty;
  EXPECT_EQ(stty.find("-icanon"), std::string::npos) << stty;
  EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
  EXPECT_EQ(tmux.Get("display-message -p -t smoke '#{alternate_on}'"), "0\n");
}

TEST(TerminalSmoke, TooSmallTerminalSaysSoAndWaitsUntilItIsLargeEnough) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  WriteFile(dir / "suite.cfg", "company_code = TMX\nprogram_directory = " + BinDir() + "\n");
  Tmux tmux(dir);
  tmux.Start("SUITE_CONSOLE=terminal '" + BinDir() + "/suitemenu' '" + (dir / "suite.cfg") + "'; echo ended > '" +
             (dir / "ended") + "'");
  ASSERT_TRUE(tmux.EventuallyShows(kMenuTitle)) << tmux.Screen();

  // Too narrow, too short, both: the menu's rows would be lost; the pane
  // says what it needs instead, and keys typed meanwhile are not taken (Esc
  // would end the menu).
  for (const auto& [cols, rows] : {std::pair{79, 25}, std::pair{80, 24}, std::pair{60, 20}}) {
    tmux.Resize(cols, rows);
    EXPECT_TRUE(tmux.EventuallyShows("80 x 25")) << cols << " x " << rows << "\n" << tmux.Screen();
    EXPECT_FALSE(tmux.Shows(kMenuTitle)) << tmux.Screen();
    tmux.Keys("Escape");
  }
  // Large enough again, and larger: the whole screen is drawn again, the
  // menu still running.
  for (const auto& [cols, rows] : {std::pair{80, 25}, std::pair{100, 30}}) {
    tmux.Resize(cols, rows);
    EXPECT_TRUE(tmux.EventuallyShows("Up/Down or first letter")) << cols << " x " << rows << "\n" << tmux.Screen();
    EXPECT_TRUE(tmux.Shows(kMenuTitle)) << tmux.Screen();
    EXPECT_FALSE(tmux.Shows("80 x 25")) << tmux.Screen();
  }
  EXPECT_FALSE(fs::exists(dir / "ended"));
  tmux.Keys("Escape");
  EXPECT_TRUE(Eventually([&] { return fs::exists(dir / "ended"); })) << tmux.Screen();
}

TEST(TerminalSmoke, SwitchLeavesTheScreenUpUntilTheNextProgramDraws) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  ASSERT_EQ(std::system(("'" + BinDir() + "/democompany' '" + (dir / "data") + "' >/dev/null").c_str()), 0);
  // JOBEDIT goes back to SLOWNEXT, a program that takes its time to start
  // (and then becomes the menu again).
  const std::string bin = ProgramDir(dir, {{"jobedit", "jobedit"}},
                                     {{"slownext", "#!/bin/sh\nsleep 2\nexec \"$SUITE_PROGRAMS/suitemenu\"\n"}});
  WriteFile(dir / "suite.cfg", "data_directory = data\nsuite_directory = " + suite_testing::SuiteDir() +
                                   "\nprogram_directory = bin\nhome_program = SLOWNEXT\ncompany_code = DEM\n");
  Tmux tmux(dir);
  tmux.Start("SUITE_CONSOLE=terminal '" + bin + "/suitemenu' '" + (dir / "suite.cfg") + "'; echo ended > '" +
             (dir / "ended") + "'");
  ASSERT_TRUE(tmux.EventuallyShows(kMenuTitle)) << tmux.Screen();
  tmux.Keys("Enter");  // JOBEDIT
  ASSERT_TRUE(tmux.EventuallyShows("Job Record")) << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.EventuallyShows("Loading next program.")) << tmux.Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // SLOWNEXT still starting
  EXPECT_TRUE(tmux.Shows("Loading next program.")) << tmux.Screen();
  EXPECT_EQ(tmux.Get("display-message -p -t smoke '#{alternate_on}'"), "1\n");
  // The next program takes the terminal over from there.
  ASSERT_TRUE(tmux.EventuallyShows(kMenuTitle)) << tmux.Screen();
  EXPECT_FALSE(tmux.Shows("Loading next program.")) << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(Eventually([&] { return fs::exists(dir / "ended"); })) << tmux.Screen();
  EXPECT_EQ(tmux.Get("display-message -p -t smoke '#{alternate_on}'"), "0\n");
}

TEST(TerminalSmoke, SignalThatEndsTheMenuRemovesItsChainFile) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  // The menu started from a shell makes the chain file; RPTOPTS (the relay
  // here) starts the menu again, and the signal comes to the process the
  // shell started while that second menu runs.
  for (const int sig : {SIGTERM, SIGHUP}) {
    TempDir dir;
    fs::create_directory(dir / "tmp");
    const std::string bin = ProgramDir(dir, {{"rptopts", "chainrelay"}});
    WriteFile(dir / "suite.cfg", "company_code = TMX\nprogram_directory = bin\n");
    Tmux tmux(dir);
    tmux.Start("sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" + (dir / "pid") + "' env -u SUITE_CHAIN TMPDIR='" +
               (dir / "tmp") + "' CHAINRELAY_NEXT=XQMMENU CHAINRELAY_LOG='" + (dir / "relay.log") +
               "' SUITE_CONSOLE=terminal '" + bin + "/suitemenu' '" + (dir / "suite.cfg") + "'\necho $? > '" +
               (dir / "status") + "'");
    ASSERT_TRUE(tmux.EventuallyShows(kMenuTitle)) << tmux.Screen();
    tmux.Keys("C Enter");  // CLILIST, through RPTOPTS
    ASSERT_TRUE(Eventually([&] { return !ReadFile(dir / "relay.log").empty(); })) << tmux.Screen();
    ASSERT_TRUE(tmux.EventuallyShows(kMenuTitle)) << tmux.Screen();
    ASSERT_FALSE(fs::is_empty(dir / "tmp"));
    const pid_t pid = std::stoi(ReadFile(dir / "pid"));
    ASSERT_EQ(::kill(pid, sig), 0);
    ASSERT_TRUE(Eventually([&] { return !ReadFile(dir / "status").empty(); })) << sig << "\n" << tmux.Screen();
    EXPECT_EQ(ReadFile(dir / "status"), std::to_string(128 + sig) + "\n") << sig;
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << sig << ": " << fs::directory_iterator(dir / "tmp")->path();
    EXPECT_EQ(tmux.Get("display-message -p -t smoke '#{alternate_on}'"), "0\n") << sig;
  }
}

}  // namespace
}  // namespace tests
