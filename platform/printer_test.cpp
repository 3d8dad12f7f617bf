/*
 * Drives Printer with real files and small shell scripts in a temporary directory, then checks the
 * bytes that arrived or the error number raised. The scripts play commands that copy, fail, stall
 * or die. Paths go into settings that are split at blanks and tabs, so the temporary directory's
 * path must contain neither.
 */
#include "platform/printer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/program_error.h"
#include "platform/program_error_testing.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using testing::ErrorOf;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies its standard input to the file named by its first argument.
    Script("catto", "cat > \"$1\"\n");
  }

  // An executable shell script in the test directory; the printer itself
  // runs it without a shell, as it runs any configured command.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = Path(name);
    suite_testing::WriteFile(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const { return suite_testing::ReadFile(Path(name)); }

  suite_testing::TempDir temp_;
  // Declared after temp_, because members are initialised in declaration order and this one reads
  // temp_.
  const std::filesystem::path dir_ = temp_.path();
  // Long enough for a loaded machine; the time-out cases set short ones.
  Printer::Timeouts quick_{milliseconds(3000), milliseconds(5000)};
};

// All 256 byte values, NUL included, then CR, LF and form feed: 259 bytes that would expose any
// text conversion or cut at a NUL.
std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes + "\r\n\x0C";
}

TEST(SplitCommandWords, SplitsAtBlanksAndTabs) {
  EXPECT_EQ(SplitCommandWords("lp -d  QUEUE"), (std::vector<std::string>{"lp", "-d", "QUEUE"}));
  EXPECT_EQ(SplitCommandWords("\t lp\t-s "), (std::vector<std::string>{"lp", "-s"}));
  // Quotes and shell characters have no meaning to the splitter, so 'q r' becomes two words.
  EXPECT_EQ(SplitCommandWords("a;b $(x) 'q r'"), (std::vector<std::string>{"a;b", "$(x)", "'q", "r'"}));
  EXPECT_TRUE(SplitCommandWords("   ").empty());
}

TEST_F(PrinterTest, FileSinkAppendsBytesUnchanged) {
  Printer p;
  p.Open("file:" + Path("LPT1.OUT"));
  p.Write(AllBytes());
  p.Close();
  p.Open("file:" + Path("LPT1.OUT"));
  p.Write("MORE");
  p.Close();
  EXPECT_EQ(Read("LPT1.OUT"), AllBytes() + "MORE");
}

TEST_F(PrinterTest, CommandSinkGetsBytesOnItsInput) {
  Printer p(quick_);
  p.Open("command:" + Path("catto") + "  " + Path("job.out"));
  p.Write(AllBytes());
  // The write must continue over several partial writes while the script drains the pipe.
  p.Write(std::string(200000, 'L'));  // more than a pipe holds
  p.Close();
  EXPECT_EQ(Read("job.out"), AllBytes() + std::string(200000, 'L'));
}

TEST_F(PrinterTest, CommandRunsWithoutAShell) {
  Printer p(quick_);
  p.Open("command:" + Path("catto") + " " + Path("job.out") + ";touch " + Path("pwned") + " $(touch " +
         Path("pwned2") + ")");
  p.Write("x");
  p.Close();
  // The first argument is "job.out;touch" as one word, so that is the file the script creates.
  EXPECT_EQ(Read("job.out;touch"), "x");  // the words reach the command as they stand
  EXPECT_FALSE(std::filesystem::exists(Path("pwned")));
  EXPECT_FALSE(std::filesystem::exists(Path("pwned2")));
}

// Each case runs Open, Write and Close as one unit, since the step that throws differs. A bad
// setting fails in Open, a full pipe in Write, and an exit status after all input was read in
// Close. The 1000000-byte cases exceed what the pipe holds, so Write has to notice the command's
// behaviour.
TEST_F(PrinterTest, FailureNumbers) {
  Script("fails", "cat > /dev/null\nexit 3\n");
  Script("quits", "exit 1\n");
  // The exec replaces the shell, so the kill after the time-out hits the sleep itself and leaves
  // no process behind.
  Script("stalls", "exec sleep 10\n");
  Script("lingers", "cat > /dev/null\nexec sleep 10\n");
  Script("dies", "cat > /dev/null\nkill -9 $$\n");
  // With no reader left the write gets EPIPE, and waiting for the exit status then runs into the
  // 300 ms close time-out, giving 24 and not 25.
  Script("deaf", "exec 0<&-\nexec sleep 10\n");  // stops reading, never ends
  struct Case {
    std::string setting;
    std::size_t bytes;
    int error;
    Printer::Timeouts timeouts = {milliseconds(3000), milliseconds(5000)};
  } const cases[] = {
      {"", 1, kPrinterDeviceFault},
      {"LPT1:", 1, kPrinterDeviceFault},
      {"file:", 1, kPrinterDeviceFault},
      {"command:", 1, kPrinterDeviceFault},
      {"file:" + Path("nodir/out"), 1, kPrinterDeviceFault},
      {"file:" + dir_.string(), 1, kPrinterDeviceFault},
      {"command:" + Path("missing"), 1, kPrinterDeviceFault},
      {"command:" + Path("fails"), 1, kPrinterOutOfPaper},
      {"command:" + Path("quits"), 1000000, kPrinterOutOfPaper},
      {"command:" + Path("stalls"), 1000000, kPrinterTimeOut, {milliseconds(200), milliseconds(5000)}},
      {"command:" + Path("lingers"), 1, kPrinterTimeOut, {milliseconds(3000), milliseconds(300)}},
      {"command:" + Path("dies"), 1, kPrinterDeviceFault},
      {"command:" + Path("deaf"), 1000000, kPrinterTimeOut, {milliseconds(200), milliseconds(300)}},
  };
  for (const Case& c : cases) {
    Printer p(c.timeouts);
    EXPECT_EQ(ErrorOf([&] {
                p.Open(c.setting);
                p.Write(std::string(c.bytes, 'x'));
                p.Close();
              }),
              c.error)
        << c.setting;
    EXPECT_FALSE(p.IsOpen());
  }
}

TEST_F(PrinterTest, RetryAfterAFaultWritesTheBytesAgain) {
  // Fails on its first run, copies its input on every later run.
  Script("flaky", "if [ ! -e \"$1.once\" ]; then touch \"$1.once\"; exit 2; fi\ncat >> \"$1\"\n");
  Printer p(quick_);
  p.Open("command:" + Path("flaky") + " " + Path("job.out"));
  // The first run exits with 2 without reading. The six bytes may fit in the pipe or meet EPIPE,
  // so either Write or Close may throw, with the same number.
  EXPECT_EQ(ErrorOf([&] {
              p.Write("PAGE 1");
              p.Close();
            }),
            kPrinterOutOfPaper);
  p.Write("PAGE 1");  // the operator's retry: the printer opens again
  p.Close();
  EXPECT_EQ(Read("job.out"), "PAGE 1");
}

TEST_F(PrinterTest, WriteBeforeOpenIsADeviceFault) {
  Printer p;
  EXPECT_EQ(ErrorOf([&] { p.Write("x"); }), kPrinterDeviceFault);
}

TEST_F(PrinterTest, DestructorEndsTheCommand) {
  {
    Printer p(quick_);
    p.Open("command:" + Path("catto") + " " + Path("job.out"));
    p.Write("left open");
  }
  // The destructor waits for the script to end, so the file is complete by now.
  EXPECT_EQ(Read("job.out"), "left open");
}

}  // namespace
}  // namespace platform
