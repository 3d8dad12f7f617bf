// One smoke test of the real terminal backend, through tmux: the menu starts
// in an 80 x 25 pane, its header shows, Esc ends it, and the terminal is
// back as it was (echo and canonical input on, the alternate screen off).
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <thread>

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
  explicit Tmux(const TempDir& dir) : socket_(dir / "tmux.sock") {}
  ~Tmux() { std::system((Base() + " kill-server >/dev/null 2>&1").c_str()); }
  std::string Base() const { return "tmux -S '" + socket_ + "'"; }
  int Run(const std::string& args) const { return std::system((Base() + " " + args).c_str()); }
  std::string Get(const std::string& args) const { return Output(Base() + " " + args); }

 private:
  std::string socket_;
};

TEST(TerminalSmoke, MenuShowsItsHeaderAndRestoresTheTerminal) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  fs::create_directory(dir / "data");
  WriteFile(dir / "suite.cfg", "data_directory = data\ncompany_code = TMX\nprogram_directory = " + BinDir() + "\n");
  Tmux tmux(dir);
  ASSERT_EQ(tmux.Run("-f /dev/null new-session -d -s smoke -x 80 -y 25 'sh'"), 0);
  const std::string command = "SUITE_CONSOLE=terminal '" + BinDir() + "/suitemenu' '" + (dir / "suite.cfg") +
                              "'; stty -a > '" + (dir / "stty.txt") + "'; echo ended > '" + (dir / "ended") + "'";
  ASSERT_EQ(tmux.Run("send-keys -t smoke -l \"" + command + "\""), 0);
  ASSERT_EQ(tmux.Run("send-keys -t smoke Enter"), 0);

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

}  // namespace
}  // namespace tests
