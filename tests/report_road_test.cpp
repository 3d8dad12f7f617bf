// The report road as an operator walks it, through the real programs: the
// menu starts RPTOPTS for a list, RPTOPTS hands the answers to the list
// program, the list prints to the station's report file and RPTVIEW shows
// it, or prints through the station's network capture to a print queue.
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/capture/cups_scheduler_testing.h"
#include "tests/demo_menu_testing.h"

namespace tests {
namespace {

namespace fs = std::filesystem;
using suite_testing::RunResult;

class ReportRoad : public DemoMenuRun {
 protected:
  void Config(const std::string& extra) { Configure("period_date = 12-15-26\nmodules = PB\n" + extra); }
  std::string StationFile(const std::string& name) { return dir_ / ("data/STATIONS/WS1/" + name); }
};

// Menu: E, E is EMPLIST. RPTOPTS: S (screen), F9. RPTVIEW: two notices,
// the first page, Esc; RPTOPTS again, Esc; the menu, Esc.
TEST_F(ReportRoad, ScreenReportIsShownByTheViewerAndForgotten) {
  Config("");
  const RunResult r =
      RunMenu("EE<Enter>S<F9><Await>x<Await>y<Await><Dump><Esc><Await><Dump><Esc><Await><Dump><Esc>");
  ASSERT_EQ(r.exit_status, 0);
  const std::string dump = Dump();
  const std::size_t page = dump.find("EMPLOYEE LIST                       Page    1");
  ASSERT_NE(page, std::string::npos) << dump;
  EXPECT_NE(dump.find("012   LUCIA MENDES", page), std::string::npos);
  const std::size_t options = dump.find("Output device: S", page);
  ASSERT_NE(options, std::string::npos);  // back in RPTOPTS for the next report
  EXPECT_NE(dump.find("Job Costing Master Files", options), std::string::npos);  // then the menu
  EXPECT_FALSE(fs::exists(StationFile("REPORT.DEM")));  // the viewer forgot it
  EXPECT_FALSE(fs::exists(dir_ / "LPT1.TXT"));
}

TEST_F(ReportRoad, NetworkPrinterJobReachesTheQueueAndTheCaptureEnds) {
  std::string why;
  if (!platform::capture::testing::TestScheduler::Available(&why)) GTEST_SKIP() << why;
  platform::capture::testing::TestScheduler cups(dir_ / "cups");
  cups.AddQueue("frontdesk");
  Config("network_flag = 1\nnetwork_printer_0 = FRONTDESK\nnetwork_queue_0 = frontdesk\n");
  // Device 0, two copies, the rest as they stand, F9; the list prints and
  // goes home. The capture stays for the station until the next report's
  // RPTOPTS ends it: EMPLIST again, Esc there, Esc on the menu.
  const RunResult r = RunMenu("EE<Enter>0<Enter>2<F9><Await>EE<Enter><Await><Esc><Await><Esc>",
                              {{"CUPS_SERVER", cups.server()}});
  ASSERT_EQ(r.exit_status, 0) << Dump();
  const auto jobs = cups.WaitForJobs(1, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].queue, "frontdesk");
  EXPECT_EQ(jobs[0].copies, 2);
  EXPECT_NE(jobs[0].data.find("EMPLOYEE LIST"), std::string::npos);
  EXPECT_NE(jobs[0].data.find("012   LUCIA MENDES"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "LPT1.TXT"));  // nothing went to the local printer
  EXPECT_FALSE(fs::exists(StationFile("CAPTURE.LPT")));
}

}  // namespace
}  // namespace tests
