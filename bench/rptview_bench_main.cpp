// rptview_bench: RPTVIEW's report window reader on a long report, as the
// viewer's keys drive it: the first page, the last page (End) and random
// page moves, beside `wc -l` reading the same file in the same run, and the
// peak memory of the whole viewing at two report lengths.
//
//   rptview_bench [--lines N] [--moves N] [--dir PARENT] [--keep]
//
// The report is written the way the print frame lays one out (60-line pages
// with printer codes at the top of each and at the end), N lines in all
// (1,000,000 by default), in a temporary directory under PARENT (default:
// the directory of this executable, on the disk of the build tree).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_timer.h"
#include "bench/peak_memory.h"
#include "bench/program_run.h"
#include "reports/rptview/report_window.h"
#include "reports/rptview/rptview_paging.h"
#include "reports/rptview/rptview_screen.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int kPageLength = 60;
constexpr int kRepetitions = 5;
constexpr int kChildTimeoutSeconds = 300;
constexpr long kSmallReportLines = 1000;
const reports::PrinterCodes kCodes{"\x0c", "\x1b&l1O\x1b(s16.6H", "\x1b&l0O\x1b(s10H"};

struct Settings {
  long lines = 1000000;
  int moves = 1000;
  std::string parent_dir;
  bool keep = false;
};

std::string Digits(long n, int width) {
  std::string d = std::to_string(n);
  return std::string(d.size() < static_cast<std::size_t>(width) ? width - d.size() : 0, '0') + d;
}

// A report of exactly `lines` lines: page-top codes, a heading of 8 lines
// and 51 entries of about 130 characters on each 60-line page, the
// report-end and form-feed codes on the last line. Returns its bytes.
long WriteReport(const std::string& path, long lines) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk;
  long page = 0, bytes = 0;
  for (long n = 1; n <= lines; ++n) {
    const long at = (n - 1) % kPageLength;
    std::string line;
    if (n == lines) {
      line = kCodes.ReportEndCodes + kCodes.FormFeedCodes;
    } else if (at == 0) {
      line = (n == 1 ? "" : kCodes.FormFeedCodes) + kCodes.PageStartCodes;
      ++page;
    } else if (at == 1) {
      line = "05MAR91  10:20                 Print Employee List                   Page " + Digits(page, 4);
    } else if (at < 9) {
      line = at == 2 ? "XQ                    DEMO ADVERTISING AGENCY" : " ";
    } else {
      line = Digits(n, 7) + "  EMPLOYEE NAME " + Digits(n % 9973, 4) +
             "                DEPT 042     1,234.56     2,345.67     3,456.78   " + "X" + Digits(n, 9) +
             "  wide part of the line beyond column 80";
    }
    chunk += line;
    chunk += "\r\n";
    if (chunk.size() > (1 << 20)) {
      out << chunk;
      bytes += static_cast<long>(chunk.size());
      chunk.clear();
    }
  }
  out << chunk;
  bytes += static_cast<long>(chunk.size());
  return bytes;
}

// `wc -l` on the file: the seconds it took (start to end of the process)
// and the count it printed.
bool TimeWordCount(const std::string& path, double& seconds, long& count) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = "wc", option = "-l", file = path;
  char* argv[] = {program.data(), option.data(), file.data(), nullptr};
  pid_t pid = 0;
  std::string text;
  seconds = SecondsOf([&] {
    if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0) return;
    close(out[1]);
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
  });
  posix_spawn_file_actions_destroy(&actions);
  close(out[0]);
  if (pid == 0 || text.empty()) return false;
  count = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

struct Viewer {
  reports::ReportWindow window;
  reports::ViewerState view;
  std::vector<std::string> rows;  // the 23 report rows as they would be drawn
};

// What the screen would show: the rows' text, as DrawViewerPage makes it.
void DrawRows(Viewer& v) {
  v.rows.clear();
  for (int row = v.view.firstRow; row <= reports::kReportLastRow; ++row)
    v.rows.push_back(reports::ReportRowText(v.view, v.window.Line(v.window.top + row - v.view.firstRow)));
  reports::UpdatePageFlags(v.view, v.window);
}

bool OpenFirstPage(Viewer& v, const std::string& path) {
  v = Viewer{};
  v.window.codes = kCodes;
  if (!reports::OpenReportFile(v.window, path)) return false;
  reports::ReadReportWindow(v.window);
  DrawRows(v);
  return true;
}

void Press(Viewer& v, reports::ViewerKey key) {
  reports::MovePage(v.view, v.window, key);
  DrawRows(v);
}

// Random page moves: PgDn and PgUp mostly, Home and End now and then.
std::vector<reports::ViewerKey> RandomMoves(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<reports::ViewerKey> keys;
  for (int i = 0; i < count; ++i) {
    const unsigned r = random() % 20;
    keys.push_back(r < 9 ? reports::ViewerKey::kPgDn
                   : r < 18 ? reports::ViewerKey::kPgUp
                   : r == 18 ? reports::ViewerKey::kHome
                             : reports::ViewerKey::kEnd);
  }
  return keys;
}

std::string Seconds(double s) {
  char text[32];
  if (s < 1e-3) {
    std::snprintf(text, sizeof text, "%.1f us", s * 1e6);
  } else if (s < 1) {
    std::snprintf(text, sizeof text, "%.2f ms", s * 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.2f s", s);
  }
  return text;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// The child of the memory measurement: the whole viewing of the report,
// then its own peak.
int RunChild(const std::string& path, int moves) {
  Viewer v;
  if (!OpenFirstPage(v, path)) return 1;
  Press(v, reports::ViewerKey::kEnd);
  for (const reports::ViewerKey key : RandomMoves(moves, 11)) Press(v, key);
  ReportOwnPeak();
  return 0;
}

bool ParseArguments(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--lines" && has_value) {
      s.lines = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "--moves" && has_value) {
      s.moves = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
    } else if (a == "--dir" && has_value) {
      s.parent_dir = argv[++i];
    } else if (a == "--keep") {
      s.keep = true;
    } else {
      return false;
    }
  }
  return s.lines >= 2 && s.moves >= 0;
}

int Run(const Settings& settings, const std::string& self_dir) {
  std::vector<std::string> problems;
  const fs::path parent = settings.parent_dir.empty() ? fs::path(self_dir) : fs::path(settings.parent_dir);
  std::string pattern = (parent / "rptview_bench.XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::cerr << "cannot make a directory under " << parent << "\n";
    return 1;
  }
  const fs::path dir = pattern;
  const std::string big = (dir / "REPORT.BIG").string(), small = (dir / "REPORT.SML").string();
  const long bytes = WriteReport(big, settings.lines);
  WriteReport(small, kSmallReportLines);
  std::cout << "report: " << settings.lines << " lines, " << bytes / (1024 * 1024) << " MiB, in " << dir << "\n\n";

  // wc -l before and after the viewer's runs, so both read the file as the
  // page cache holds it.
  std::vector<double> wc_times, first_times, end_times;
  long wc_count = -1;
  Viewer v;
  for (int r = 0; r < kRepetitions; ++r) {
    double s = 0;
    if (!TimeWordCount(big, s, wc_count)) problems.push_back("wc -l could not be run");
    wc_times.push_back(s);
    first_times.push_back(SecondsOf([&] {
      if (!OpenFirstPage(v, big)) problems.push_back("the report did not open");
    }));
    end_times.push_back(SecondsOf([&] { Press(v, reports::ViewerKey::kEnd); }));
  }
  if (wc_count != settings.lines) problems.push_back("wc -l counted " + std::to_string(wc_count) + " lines");
  if (v.window.totalLines != settings.lines) problems.push_back("the reader counted " + std::to_string(v.window.totalLines));
  if (!v.view.atLastPage || v.window.firstLineNo + v.window.lineCount() - 1 != settings.lines)
    problems.push_back("End did not show the last page");
  if (v.rows.empty() || v.rows.back() != std::string(80, ' '))
    problems.push_back("the last line (printer codes only) is not shown empty");

  // Random page moves from the first page of a freshly opened report; the
  // first End among them pays for the pass that finds the end.
  OpenFirstPage(v, big);
  std::vector<double> move_times;
  for (const reports::ViewerKey key : RandomMoves(settings.moves, 7))
    move_times.push_back(SecondsOf([&] { Press(v, key); }));
  double moves_total = 0;
  for (const double t : move_times) moves_total += t;

  const ChildResult idle = RunSelfForPeakMemory({"--child-idle"}, kChildTimeoutSeconds);
  const ChildResult small_peak =
      RunSelfForPeakMemory({"--child-view", small, std::to_string(settings.moves)}, kChildTimeoutSeconds);
  const ChildResult big_peak =
      RunSelfForPeakMemory({"--child-view", big, std::to_string(settings.moves)}, kChildTimeoutSeconds);
  for (const ChildResult* c : {&idle, &small_peak, &big_peak})
    if (!c->ok) problems.push_back("memory child: " + c->problem);

  const double wc = Median(wc_times), end = Median(end_times);
  std::cout << "time (median of " << kRepetitions << ")\n";
  std::cout << "  wc -l on the report          " << Seconds(wc) << "\n";
  std::cout << "  first page (open and read)   " << Seconds(Median(first_times)) << "\n";
  std::cout << "  last page (End, first time)  " << Seconds(end) << "   End / wc -l = " << end / wc
            << "   (target: at most 1)\n";
  std::cout << "\n" << settings.moves << " random page moves (PgDn, PgUp 45% each, Home, End 5% each)\n";
  std::cout << "  total " << Seconds(moves_total) << ", median " << Seconds(Percentile(move_times, 0.5)) << ", 99th "
            << Seconds(Percentile(move_times, 0.99)) << ", slowest " << Seconds(Percentile(move_times, 1.0))
            << "\n";
  auto memory_row = [](const std::string& work, long kib) {
    std::cout << "  " << std::left << std::setw(29) << work << kib << " KiB\n";
  };
  std::cout << "\npeak memory (VmHWM of a fresh process)\n";
  memory_row("doing nothing", idle.peak_kib);
  memory_row("viewing " + std::to_string(kSmallReportLines) + " lines", small_peak.peak_kib);
  memory_row("viewing " + std::to_string(settings.lines) + " lines", big_peak.peak_kib);
  if (!problems.empty()) {
    std::cout << "\nproblems:\n";
    for (const std::string& p : problems) std::cout << "  " << p << "\n";
  }
  if (!settings.keep) fs::remove_all(dir);
  return problems.empty() ? 0 : 1;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child-view") == 0)
    return bench::RunChild(argv[2], static_cast<int>(std::strtol(argv[3], nullptr, 10)));
  if (argc == 2 && std::strcmp(argv[1], "--child-idle") == 0) {
    bench::ReportOwnPeak();
    return 0;
  }
  bench::Settings settings;
  if (!bench::ParseArguments(argc, argv, settings)) {
    std::cerr << "usage: rptview_bench [--lines N] [--moves N] [--dir PARENT] [--keep]\n";
    return 2;
  }
  return bench::Run(settings, bench::OwnDirectory());
}
