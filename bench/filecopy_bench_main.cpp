// filecopy_bench: FILECOPY against cp on one big file in the same run.
//
// A temporary data directory (under --dir, by default the directory of this
// executable) gets a file BIG.DAT of --size MiB (512) and FILECOPY's copy
// list. Each repetition times the real FILECOPY program (headless, copying
// BIG.DAT to BIG.BAK) and `cp BIG.DAT CP.BAK`, in alternating order, each
// after the file system has been synced, once to
// a destination that does not exist and once over one that does; with
// --chunked also FILECOPY with the PCCOPY marker (its chunked copy). The
// medians go into a table; every copy is compared with the source at the
// end. The directory is removed unless --keep is given.
//
// Exit status: 0 when every copy was right, 1 when one was not, 2 for bad
// arguments.
#include <fcntl.h>
#include <sys/statfs.h>
#include <linux/magic.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_timer.h"
#include "bench/program_run.h"
#include "frame/chain_area.h"
#include "frame/suite_config.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string parent;
  long size_mib = 512;
  int repetitions = 5;
  bool chunked = false;
  bool keep = false;
};

bool Parse(int argc, char** argv, Options& o) {
  o.parent = bench::OwnDirectory();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--dir") o.parent = value();
    else if (a == "--size") o.size_mib = std::atol(value().c_str());
    else if (a == "--repetitions") o.repetitions = std::atoi(value().c_str());
    else if (a == "--chunked") o.chunked = true;
    else if (a == "--keep") o.keep = true;
    else return false;
  }
  return o.size_mib > 0 && o.repetitions > 0 && !o.parent.empty();
}

bool InMemory(const std::string& dir) {
  struct statfs info {};
  return statfs(dir.c_str(), &info) == 0 && (info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC);
}

// The source: pseudo-random bytes, synced so that no earlier write is still
// on its way to the disk when the timing starts.
bool WriteSource(const std::string& path, long mib) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::mt19937_64 rng(512);
  std::vector<std::uint64_t> block((1 << 20) / sizeof(std::uint64_t));
  bool ok = true;
  for (long m = 0; m < mib && ok; ++m) {
    for (auto& w : block) w = rng();
    ok = ::write(fd, block.data(), 1 << 20) == (1 << 20);
  }
  ok = ok && ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Everything written or freed on the file system so far goes to the disk,
// outside the timing, so that no run's write-back falls into the next one.
void SyncFileSystem(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

bool SameBytes(const std::string& a, const std::string& b) {
  const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC), fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
  bool same = fa >= 0 && fb >= 0;
  std::vector<char> x(1 << 20), y(1 << 20);
  while (same) {
    const ssize_t n = ::read(fa, x.data(), x.size()), m = ::read(fb, y.data(), y.size());
    if (n != m || n < 0) same = false;
    else if (n == 0) break;
    else same = std::memcmp(x.data(), y.data(), static_cast<std::size_t>(n)) == 0;
  }
  if (fa >= 0) ::close(fa);
  if (fb >= 0) ::close(fb);
  return same;
}

struct Bench {
  std::string dir, data, chain, filecopy;

  bool FileCopy(bool chunked) {
    frame::ChainArea c;
    c.StartMode = "1";
    c.SuiteConfig = std::string(frame::suite_config::kLastPosition, ' ');
    frame::suite_config::SetByteAt(c.SuiteConfig, frame::suite_config::kNetworkFlag, 0);
    frame::suite_config::SetCharsAt(c.SuiteConfig, frame::suite_config::kCompanyCode, "BEN");
    c.DataPath = data + "/";
    std::FILE* out = std::fopen(chain.c_str(), "wb");
    if (!out) return false;
    const std::string bytes = c.Serialize();
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    const std::string cwd = chunked ? dir + "/chunked" : dir;
    const std::map<std::string, std::string> env = {
        {"SUITE_CONSOLE", "headless"}, {"SUITE_KEYS", dir + "/keys"}, {"SUITE_CHAIN", chain}};
    return bench::RunProgram({filecopy}, env, cwd).ok;
  }
  bool Cp() { return bench::RunProgram({"cp", data + "/BIG.DAT", data + "/CP.BAK"}, {}, dir).ok; }
};

struct Row {
  const char* what;
  std::vector<double> filecopy, cp;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::cerr << "usage: filecopy_bench [--dir PARENT] [--size MIB] [--repetitions N] [--chunked] [--keep]\n";
    return 2;
  }
  Bench b;
  b.filecopy = bench::OwnDirectory() + "/../bin/filecopy";
  if (const char* programs = std::getenv("SUITE_PROGRAMS")) b.filecopy = std::string(programs) + "/filecopy";
  std::string pattern = o.parent + "/filecopy-bench.XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::cerr << "filecopy_bench: cannot make a directory under " << o.parent << "\n";
    return 2;
  }
  b.dir = pattern;
  b.data = b.dir + "/data";
  b.chain = b.dir + "/CHAIN";
  fs::create_directories(b.data);
  fs::create_directories(b.dir + "/chunked");
  std::FILE* marker = std::fopen((b.dir + "/chunked/PCCOPY").c_str(), "w");
  if (marker) std::fclose(marker);
  std::FILE* keys = std::fopen((b.dir + "/keys").c_str(), "w");
  if (keys) std::fclose(keys);
  std::FILE* list = std::fopen((b.data + "/QRXCOPY.BEN").c_str(), "w");
  if (list) {
    std::fputs("\"BIG.DAT\",\"BIG.BAK\",1\r\n", list);
    std::fclose(list);
  }
  std::cout << "FILECOPY against cp, " << o.size_mib << " MiB, " << o.repetitions << " repetitions, in "
            << b.dir << "\n";
  if (InMemory(b.dir)) std::cout << "WARNING: that directory is in memory (tmpfs): these are not disk figures\n";
  if (!WriteSource(b.data + "/BIG.DAT", o.size_mib)) {
    std::cerr << "filecopy_bench: cannot write the source\n";
    return 1;
  }

  bool ok = true;
  Row fresh{"new destination", {}, {}}, over{"over an existing one", {}, {}}, chunks{"FILECOPY chunked (PCCOPY)", {}, {}};
  const std::string big_bak = b.data + "/BIG.BAK", cp_bak = b.data + "/CP.BAK";
  auto timed = [&](std::vector<double>& into, const std::function<bool()>& step) {
    SyncFileSystem(b.data);
    bool done = false;
    into.push_back(bench::SecondsOf([&] { done = step(); }));
    ok = ok && done;
  };
  for (int r = 0; r < o.repetitions; ++r) {
    const bool filecopy_first = r % 2 == 0;
    for (Row* row : {&fresh, &over}) {
      if (row == &fresh) {
        fs::remove(big_bak);
        fs::remove(cp_bak);
      }
      auto run_filecopy = [&] { timed(row->filecopy, [&] { return b.FileCopy(false); }); };
      auto run_cp = [&] { timed(row->cp, [&] { return b.Cp(); }); };
      if (filecopy_first) {
        run_filecopy();
        run_cp();
      } else {
        run_cp();
        run_filecopy();
      }
    }
    if (o.chunked) timed(chunks.filecopy, [&] { return b.FileCopy(true); });
  }
  ok = ok && SameBytes(b.data + "/BIG.DAT", big_bak) && SameBytes(b.data + "/BIG.DAT", cp_bak);

  std::printf("\n%-28s %12s %12s %10s %8s\n", "copy", "FILECOPY", "cp", "ratio", "target");
  for (const Row* row : {&fresh, &over, &chunks}) {
    if (row->filecopy.empty()) continue;
    const double f = bench::Median(row->filecopy);
    if (row->cp.empty()) {
      std::printf("%-28s %10.3f s %12s %10s %8s\n", row->what, f, "-", "-", "-");
      continue;
    }
    const double c = bench::Median(row->cp);
    std::printf("%-28s %10.3f s %10.3f s %10.2f %8s\n", row->what, f, c, f / c, "<= 1.00");
  }
  std::printf("\n(median seconds of the whole program run; FILECOPY includes its start and its screens)\n");
  if (!ok) std::cout << "problems: a copy failed or differs from its source\n";
  if (!o.keep) fs::remove_all(b.dir);
  return ok ? 0 : 1;
}
