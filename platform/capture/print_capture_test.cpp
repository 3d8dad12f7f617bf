#include "platform/capture/print_capture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/capture/cups_scheduler_testing.h"
#include "platform/printer.h"
#include "platform/program_error.h"

namespace platform::capture {
namespace {
namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  ~EnvGuard() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A flags block as the report options build it.
std::string Block(int printer, int copies, int form, const std::string& banner) {
  std::string b(kCaptureFlagsLength, '\0');
  b[kPrintFlagsAt] = static_cast<char>(banner.empty() ? 104 : 232);
  b[kTabSizeAt] = 8;
  b[kPrinterAt] = static_cast<char>(printer);
  b[kCopiesAt] = static_cast<char>(copies);
  b[kFormAt] = static_cast<char>(form);
  b.replace(kBannerNameAt, banner.size(), banner);
  b[kFlushFlagAt] = 1;
  return b;
}

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "capture_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    station_ = (dir_ / "STATION").string();
    fs::create_directories(station_);
    for (int n = 0; n < kNetworkPrinterCount; ++n) env_.Set(kQueueEnvPrefix + std::to_string(n), std::nullopt);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Queue(int n, const std::string& name) { env_.Set(kQueueEnvPrefix + std::to_string(n), name); }

  fs::path dir_;
  std::string station_;
  EnvGuard env_;
};

TEST_F(CaptureTest, WithoutAPrintSystemTheCallsDoNothing) {
  StartCapture(station_);
  SetCaptureFlags(station_, Block(1, 2, 3, ""));
  EXPECT_FALSE(ReadCapture(station_));
  EXPECT_FALSE(fs::exists(fs::path(station_) / kCaptureFileName));
  Queue(2, "-x");  // not a queue name: still no print system
  StartCapture(station_);
  EXPECT_FALSE(ReadCapture(station_));
}

TEST_F(CaptureTest, StartFlagsAndEnd) {
  Queue(1, "studio");
  SetCaptureFlags(station_, Block(1, 2, 3, ""));  // no capture on yet: nothing
  EXPECT_FALSE(ReadCapture(station_));

  StartCapture(station_);
  auto s = ReadCapture(station_);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->printer, 0);
  EXPECT_EQ(s->copies, 1);
  EXPECT_FALSE(s->banner);

  SetCaptureFlags(station_, Block(1, 3, 5, "ZANTO-ABC"));
  SetCaptureFlags(station_, "short");  // not a block: ignored
  s = ReadCapture(station_);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->printer, 1);
  EXPECT_EQ(s->copies, 3);
  EXPECT_EQ(s->form, 5);
  EXPECT_TRUE(s->banner);
  EXPECT_EQ(s->banner_name, "ZANTO-ABC");

  EndCapture(station_);
  EXPECT_FALSE(ReadCapture(station_));
  EndCapture(station_);  // ending twice is no fault
}

TEST_F(CaptureTest, PrintJobCommand) {
  CaptureState s;
  s.copies = 0;
  s.form = 7;
  EXPECT_EQ(PrintJobCommand(s, "front"),
            (std::vector<std::string>{"lp", "-s", "-d", "front", "-n", "1", "-o", "raw", "-o", "form=7", "-o",
                                      "job-sheets=none,none"}));
  s.copies = 3;
  s.banner = true;
  s.banner_name = "ZANTO-   ";  // blanks stay one word
  const auto words = PrintJobCommand(s, "front");
  EXPECT_EQ(std::vector<std::string>(words.end() - 4, words.end()),
            (std::vector<std::string>{"-o", "job-sheets=standard,none", "-t", "ZANTO-   "}));
  EXPECT_EQ(words[5], "3");
}

// The printer device under a capture, with a stand-in for the print client
// that keeps its arguments and input.
TEST_F(CaptureTest, Lpt1FollowsTheCapture) {
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  const fs::path lp = bin / "lp";
  std::ofstream(lp) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > " << (dir_ / "args").string()
                    << "\ncat > " << (dir_ / "job").string() << "\n";
  ::chmod(lp.c_str(), 0755);
  env_.Set("PATH", bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  env_.Set(kLpt1Env, "file:" + (dir_ / "LPT1.TXT").string());
  Queue(0, "front");

  Printer p;
  p.OpenLpt1(station_);  // no capture: the local sink
  p.Write("local\r\n");
  p.Close();
  EXPECT_EQ(Read(dir_ / "LPT1.TXT"), "local\r\n");

  StartCapture(station_);
  SetCaptureFlags(station_, Block(0, 2, 0, ""));
  p.OpenLpt1(station_);
  p.Write("queued\r\n\x0c");
  p.Close();
  EXPECT_EQ(Read(dir_ / "job"), "queued\r\n\x0c");
  EXPECT_EQ(Read(dir_ / "args"), "-s|-d|front|-n|2|-o|raw|-o|form=0|-o|job-sheets=none,none|");
  EXPECT_EQ(Read(dir_ / "LPT1.TXT"), "local\r\n");

  // A capture on a network printer that has no queue is a device fault.
  SetCaptureFlags(station_, Block(3, 1, 0, ""));
  try {
    p.OpenLpt1(station_);
    FAIL() << "opened";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number(), kPrinterDeviceFault);
  }
  EndCapture(station_);
  p.OpenLpt1(station_);
  p.Write("again\r\n");
  p.Close();
  EXPECT_EQ(Read(dir_ / "LPT1.TXT"), "local\r\nagain\r\n");
}

// The whole path against a real scheduler: what a program prints on LPT1
// while the capture is on arrives in the queue with the capture's copies,
// form and banner.
TEST_F(CaptureTest, JobsArriveInARealPrintQueue) {
  std::string why;
  if (!testing::TestScheduler::Available(&why)) GTEST_SKIP() << why;
  testing::TestScheduler cups((dir_ / "cups").string());
  cups.AddQueue("front");
  cups.AddQueue("studio");
  env_.Set("CUPS_SERVER", cups.server());
  Queue(0, "front");
  Queue(1, "studio");

  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  bytes += "\r\nEMPLOYEE LIST\r\n\x0c";

  StartCapture(station_);
  SetCaptureFlags(station_, Block(1, 3, 5, "ZANTO-ABC"));
  Printer p;
  p.OpenLpt1(station_);
  p.Write(bytes);
  p.Close();
  SetCaptureFlags(station_, Block(0, 2, 0, ""));
  p.OpenLpt1(station_);
  p.Write(bytes);
  p.Close();

  const auto jobs = cups.WaitForJobs(2, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), 2u);
  // With a banner the scheduler puts the banner page in front and makes
  // the copies itself; without one the device is asked for them.
  const auto copies_of = [&](const testing::TestScheduler::Job& j) {
    int n = 0;
    for (std::size_t at = j.data.find(bytes); at != std::string::npos; at = j.data.find(bytes, at + 1)) ++n;
    return n * j.copies;
  };
  EXPECT_EQ(jobs[0].queue, "studio");
  EXPECT_EQ(jobs[0].title, "ZANTO-ABC");
  EXPECT_EQ(copies_of(jobs[0]), 3);
  EXPECT_EQ(jobs[0].data.rfind("#PDF-BANNER", 0), 0u) << jobs[0].data.substr(0, 40);
  EXPECT_NE(jobs[0].options.find("form=5"), std::string::npos) << jobs[0].options;

  EXPECT_EQ(jobs[1].queue, "front");
  EXPECT_EQ(jobs[1].data, bytes);
  EXPECT_EQ(jobs[1].copies, 2);
  EXPECT_NE(jobs[1].options.find("form=0"), std::string::npos);
  EndCapture(station_);
}

}  // namespace
}  // namespace platform::capture
