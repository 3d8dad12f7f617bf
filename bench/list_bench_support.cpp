/*
 * Carries a list benchmark from its arguments to its exit status. Data is filled through
 * DataManager and read back either directly or through the frame's access routine; report runs and
 * routine scans each get a new headless console and frame from OnHeadlessFrame. RunListReportOnce
 * hands out the report name, and FreshListRunSeconds deletes the file of the name it is given
 * before it times a run. Refused arguments and a directory that cannot be made come back as false
 * or an empty string, while a failed open or insert in FillFile is thrown, for RunListBench to
 * turn into exit status 1.
 */
#include "bench/list_bench_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "bench/bench_timer.h"
#include "bench/program_run.h"
#include "frame/program_startup.h"
#include "frame/station_files.h"
#include "frame/suite_config.h"
#include "platform/console/headless_backend.h"
#include "platform/datamanager/data_manager.h"
#include "platform/files/dos_path.h"
#include "platform/station/station_id.h"
#include "suite/make_data_directory.h"

namespace bench {

bool ParseListBenchArguments(int argc, char** argv, ListBenchSettings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keep") {
      s.keep = true;
    } else if ((a == "--records" || a == "--repetitions" || a == "--dir") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--dir") {
        s.parent_dir = v;
      } else {
        const long n = std::strtol(v.c_str(), nullptr, 10);
        // Text without digits gives 0 and a number too large for a long gives LONG_MAX, so the
        // range test refuses both.
        if (n < 1 || n > 65534) return false;
        if (a == "--records") s.records = n;
        if (a == "--repetitions") s.repetitions = static_cast<int>(n);
      }
    } else {
      return false;
    }
  }
  return true;
}

std::string MakeListBenchDirectory(const std::string& bench_name, const ListBenchSettings& s) {
  const std::string parent = s.parent_dir.empty() ? OwnDirectory() : s.parent_dir;
  const std::string dir = (std::filesystem::path(parent) / (bench_name + "." + std::to_string(::getpid()))).string();
  ::setenv(platform::kStationEnv, "BENCH", 1);
  if (const std::string error = suite::MakeDataDirectory(dir); !error.empty()) {
    std::cerr << error << "\n";
    return "";
  }
  return dir;
}

long BareScan(const std::string& dir, const std::string& name) {
  platform::DataManager dm({.data_dir = dir});
  platform::DataManagerCall call;
  call.file_name = name;
  call.op = platform::kOpOpen;
  dm.Call(call);
  long read = 0;
  std::string record;
  for (call.op = platform::kOpFirst;; call.op = platform::kOpNext) {
    dm.Call(call);
    if (call.status != 0) break;
    record = dm.RecordBuffer(call.file_number);
    ++read;
  }
  call.op = platform::kOpClose;
  dm.Call(call);
  return read;
}

void FillFile(const std::string& dir, const std::string& name, int length, long count,
              const std::function<void(long n, std::string& record)>& fill) {
  platform::DataManager dm({.data_dir = dir, .sync = false});
  platform::DataManagerCall call;
  call.file_name = name;
  call.op = platform::kOpOpen;
  dm.Call(call);
  if (call.status != 0) throw std::runtime_error(name + " open status " + std::to_string(call.status));
  for (long n = 0; n < count; ++n) {
    std::string& buffer = dm.RecordBuffer(call.file_number);
    // Blanked for each record, so that a `fill` that sets only some fields does not inherit the
    // others from the record before.
    buffer.assign(static_cast<std::size_t>(length), ' ');
    fill(n, buffer);
    call.op = platform::kOpInsert;
    dm.Call(call);
    if (call.status != 0 || call.error_number != 0) {
      throw std::runtime_error(name + " insert " + std::to_string(n) + ": status " + std::to_string(call.status));
    }
  }
  call.op = platform::kOpClose;
  dm.Call(call);
}

frame::ChainArea ListChain(const std::string& dir, const std::string& program, const std::string& answers) {
  namespace sc = frame::suite_config;
  frame::ChainArea c;
  c.StartMode = "1";
  c.SuiteConfig = std::string(sc::kLastPosition, ' ');
  sc::SetByteAt(c.SuiteConfig, sc::kNetworkFlag, 0);
  sc::SetCharsAt(c.SuiteConfig, sc::kCompanyCode, "BEN");
  sc::SetCharsAt(c.SuiteConfig, sc::kCompanyName, "BENCHMARK AGENCY");
  c.DataPath = dir + "/";
  c.HomeProgram = "XQMMENU";
  c.ProgramName = program;
  c.ReportAnswers = answers;
  c.FormFeedCodes = "\x0c";
  // The literal is split because a hex escape takes every hex digit after it: \x1bE would be read
  // as the single value 0x1BE, not as an escape and an E.
  c.ReportEndCodes = "\x1b" "E";
  c.PageStartCodes = "\x1b" "E" "\x1b" "&l1O";
  return c;
}

namespace {

// `work` on a program's frame started from `chain` on the headless console,
// no key typed.
void OnHeadlessFrame(const frame::ChainArea& chain, const std::function<void(frame::Frame&)>& work) {
  platform::HeadlessOptions options;
  // A run that would end the process throws instead, so the exception can reach RunListBench and
  // be reported.
  options.exit_process = [](int) { throw std::runtime_error("the report run waited for a key"); };
  platform::Console console(std::make_unique<platform::HeadlessBackend>("", options));
  // Declared after the console it points to, so the frame is destroyed first, also when an
  // exception unwinds.
  frame::Frame f;
  f.console = &console;
  f.chain = chain;
  frame::ProgramStartup(f);
  work(f);
}

}  // namespace

void RunListReportOnce(const frame::ChainArea& chain, lists::ListProgram& program, std::string& report_name) {
  OnHeadlessFrame(chain, [&](frame::Frame& f) {
    lists::ListRun run{f, program, {}};
    // Only this frame's copy of the chain changes, after ProgramStartup has seen the caller's
    // mode; `chain` stays as it was for the next run.
    f.chain.StartMode = "2";
    program.ParseOptions(run);
    program.RunReport(run);
    report_name = frame::ReportFileName(f);
  });
}

long AccessRoutineScan(const frame::ChainArea& chain, const frame::FileRule& rule) {
  long read = 0;
  OnHeadlessFrame(chain, [&](frame::Frame& f) {
    frame::DataFile file;
    f.data.key_number = 0;
    f.data.op = platform::kOpOpen;
    if (frame::AccessFile(f, file, rule) != 0) throw std::runtime_error("the list file did not open");
    // With three records the first call and two nexts return 0 and are counted; the fourth call
    // returns nonzero and ends the loop at 3.
    for (f.data.op = platform::kOpFirst; frame::AccessFile(f, file, rule) == 0; f.data.op = platform::kOpNext) ++read;
    f.data.op = platform::kOpClose;
    frame::AccessFile(f, file, rule);
  });
  return read;
}

double MedianFreshListRunNanos(int repetitions, long records, const std::string& report_name,
                               const std::function<void()>& run) {
  std::vector<double> times;
  for (int r = 0; r < repetitions; ++r) times.push_back(FreshListRunSeconds(report_name, run));
  // A median of 0.131068 s over 65534 records comes out as 2000 ns a record; `records` must not be
  // 0.
  return Median(times) * 1e9 / static_cast<double>(records);
}

double FreshListRunSeconds(const std::string& report_name, const std::function<void()>& run) {
  // Deleted outside the timed call. An empty name skips the step, and a file that is already gone
  // is no error to remove.
  if (!report_name.empty()) std::filesystem::remove(platform::HostPath(report_name));
  return SecondsOf(run);
}

// A missed target is only printed: ratio 2.31 against 2.0 shows NOT met, yet the status is 0 if
// `problems` is empty. The file size has to be read before the directory is removed, as the report
// may lie in it.
int EndListBench(const std::string& program, double ratio, double target, const std::string& report_name,
                 const ListBenchSettings& s, const std::vector<std::string>& problems, const std::string& dir) {
  std::printf("ratio %s / scan  %.2f   target <= %.1f  %s\n", program.c_str(), ratio, target,
              ratio <= target ? "met" : "NOT met");
  std::printf("report file: %ju bytes, median of %d runs each\n",
              static_cast<std::uintmax_t>(std::filesystem::file_size(platform::HostPath(report_name))),
              s.repetitions);
  for (const std::string& p : problems) std::cout << "problem: " << p << "\n";
  if (!s.keep) std::filesystem::remove_all(dir);
  return problems.empty() ? 0 : 1;
}

int RunListBench(const char* name, int (*bench_main)(int, char**), int argc, char** argv) {
  try {
    return bench_main(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace bench
