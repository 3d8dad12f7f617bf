// datamanager_bench: the DataManager against SQLite, side by side in one
// process, on the same JOB records in files on the same disk. Prints the time
// per operation of both, their ratio and its target, and the peak memory of
// the index rebuild at two file sizes.
//
//   datamanager_bench [--quick] [--dir PARENT] [--keep] [--sync full|off]
//                     [--sqlite-cache-mib N]
//
// --sync off runs both engines without syncing to the disk (DataManager
// sync = false, SQLite synchronous=OFF), to show the cost of the work itself.
// --sqlite-cache-mib gives SQLite a page cache of N MiB in place of its
// default, to compare with the DataManager's record cache.
#include <benchmark/benchmark.h>
#include <linux/magic.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "bench/bench_timer.h"
#include "bench/datamanager_job_store.h"
#include "bench/job_records.h"
#include "bench/peak_memory.h"
#include "bench/sqlite_job_store.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int kChildTimeoutSeconds = 120;

struct Settings {
  std::string parent_dir;  // the temporary directory goes here
  bool keep = false;
  SqliteSync sync = SqliteSync::kFull;
  int sqlite_cache_kib = 0;  // 0 = SQLite's default page cache
  std::vector<long> sizes = {1000, 10000, 65534};
  std::vector<long> rebuild_sizes = {10000, 65534};
  int lookups = 20000;      // random get-equal calls per repetition
  int repetitions = 5;      // of lookups and scans
  int write_ops = 200;      // deletes, inserts and updates per round
  int write_rounds = 3;
  int rebuild_repetitions = 3;
  int opens = 20;           // opens per repetition
};

struct Run {
  Settings settings;
  fs::path dir;
  std::vector<TimeRow> rows;
  std::vector<MemoryRow> memory;
  std::vector<std::string> problems;
};

// ---------------------------------------------------------------------------
// The work both engines do, planned once so that both do exactly the same.

struct WriteRound {
  std::vector<std::string> deletes;  // keys of present records
  std::vector<std::string> inserts;  // records with absent keys
  std::vector<std::string> updates;  // new contents of present records
};

std::vector<WriteRound> PlanWrites(const JobRecordSet& set, int rounds, int ops, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<std::string> present;
  for (const std::string& record : set.records) present.push_back(JobKey(record));
  std::vector<std::string> absent = set.spare_keys;
  std::vector<WriteRound> plan(rounds);
  for (WriteRound& round : plan) {
    std::shuffle(present.begin(), present.end(), rng);
    std::vector<std::string> deleted(present.end() - ops, present.end());
    present.resize(present.size() - ops);
    round.deletes = deleted;
    for (int i = 0; i < ops; ++i) {
      round.inserts.push_back(MakeJobRecord(absent[i], rng));
      present.push_back(absent[i]);
    }
    absent = deleted;
    std::uniform_int_distribution<std::size_t> pick(0, present.size() - 1);
    for (int i = 0; i < ops; ++i) round.updates.push_back(MakeJobRecord(present[pick(rng)], rng));
  }
  return plan;
}

std::vector<std::string> PlanLookups(const JobRecordSet& set, int count, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, set.records.size() - 1);
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back(JobKey(set.records[pick(rng)]));
  return keys;
}

// ---------------------------------------------------------------------------
// Timing both sides, repetitions interleaved so drift hits both alike.

struct Pair {
  double datamanager_ns = -1;
  double sqlite_ns = -1;
};

Pair CompareTimed(int repetitions, const std::function<long()>& datamanager,
                  const std::function<long()>& sqlite) {
  std::vector<double> dm, sq;
  for (int i = 0; i < repetitions; ++i) {
    if (datamanager) dm.push_back(MedianNanosPerOp(1, datamanager));
    sq.push_back(MedianNanosPerOp(1, sqlite));
  }
  return {datamanager ? Median(dm) : -1, Median(sq)};
}

void AddRow(Run& run, const std::string& operation, long records, long ops, Pair times, double target) {
  run.rows.push_back({operation, records, ops, times.datamanager_ns, times.sqlite_ns, target});
}

void Problem(Run& run, const std::string& text) {
  std::cerr << "datamanager_bench: " << text << "\n";
  run.problems.push_back(text);
}

// Counts the calls of `op` that did not succeed, so that a figure for work
// that failed is reported as such.
long Batch(Run& run, const std::string& what, const std::vector<std::string>& items,
           const std::function<bool(const std::string&)>& op) {
  long failed = 0;
  for (const std::string& item : items)
    if (!op(item)) ++failed;
  if (failed) Problem(run, what + ": " + std::to_string(failed) + " of " + std::to_string(items.size()) + " failed");
  return static_cast<long>(items.size());
}

// ---------------------------------------------------------------------------

void MeasureReads(Run& run, long size, const JobRecordSet& set, DataManagerJobStore* dm, SqliteJobStore& sq) {
  const Settings& s = run.settings;
  std::vector<std::string> keys = PlanLookups(set, s.lookups, 1000 + size);
  std::string record;
  auto lookups = [&](auto& store, const char* who) {
    return [&, who]() -> long {
      long found = 0;
      for (const std::string& key : keys) found += store.GetEqual(key, record);
      benchmark::DoNotOptimize(record);
      if (found != static_cast<long>(keys.size()))
        Problem(run, std::string(who) + " get equal missed " + std::to_string(keys.size() - found));
      return static_cast<long>(keys.size());
    };
  };
  std::function<long()> dm_lookups, dm_scan;
  if (dm) {
    dm_lookups = lookups(*dm, "DataManager");
    dm_scan = [&] { return dm->ScanByNext(); };
  }
  AddRow(run, "get equal, key 0, random", size, s.lookups,
         CompareTimed(s.repetitions, dm_lookups, lookups(sq, "SQLite")), 1.0);
  AddRow(run, "scan by next, key 0 (per record)", size, size,
         CompareTimed(s.repetitions, dm_scan, [&] { return sq.ScanByCursor(); }), 1.0);
  AddRow(run, "  SQLite: each next its own query", size, size,
         CompareTimed(s.repetitions, dm_scan, [&] { return sq.ScanByNextQuery(); }), 1.0);
}

void MeasureWrites(Run& run, long size, const JobRecordSet& set, DataManagerJobStore* dm, SqliteJobStore& sq) {
  const Settings& s = run.settings;
  std::vector<WriteRound> plan = PlanWrites(set, s.write_rounds, s.write_ops, 2000 + size);
  std::vector<double> dm_ns[3], sq_ns[3];
  auto time = [&](std::vector<double>& out, const std::function<long()>& batch) {
    out.push_back(MedianNanosPerOp(1, batch));
  };
  for (const WriteRound& round : plan) {
    if (dm) time(dm_ns[0], [&] { return Batch(run, "DataManager delete", round.deletes, [&](auto& k) { return dm->Delete(k); }); });
    time(sq_ns[0], [&] { return Batch(run, "SQLite delete", round.deletes, [&](auto& k) { return sq.Delete(k); }); });
    if (dm) time(dm_ns[1], [&] { return Batch(run, "DataManager insert", round.inserts, [&](auto& r) { return dm->Insert(r); }); });
    time(sq_ns[1], [&] { return Batch(run, "SQLite insert", round.inserts, [&](auto& r) { return sq.Insert(r); }); });
    if (dm) time(dm_ns[2], [&] { return Batch(run, "DataManager update", round.updates, [&](auto& r) { return dm->Update(r); }); });
    time(sq_ns[2], [&] { return Batch(run, "SQLite update", round.updates, [&](auto& r) { return sq.Update(r); }); });
  }
  const char* names[3] = {"delete by key (get equal + delete)", "insert", "update by key (get equal + update)"};
  for (int i = 0; i < 3; ++i)
    AddRow(run, names[i], size, s.write_ops, {dm ? Median(dm_ns[i]) : -1, Median(sq_ns[i])}, 1.5);
}

// Opening the file and reading one record, as a program's start does: the
// DataManager checks the whole index at open, SQLite reads its schema.
void MeasureOpen(Run& run, long size, const JobRecordSet& set, const fs::path& dir, const fs::path& db) {
  const Settings& s = run.settings;
  const std::string key = JobKey(set.records[set.records.size() / 2]);
  const bool sync = s.sync == SqliteSync::kFull;
  std::string record;
  auto opens = [&](auto open, const char* who) {
    return [&, open, who]() -> long {
      for (int i = 0; i < s.opens; ++i) {
        auto store = open();
        if (!store->GetEqual(key, record)) Problem(run, std::string(who) + " get equal after open missed");
      }
      return static_cast<long>(s.opens);
    };
  };
  auto dm = opens([&] { return std::make_unique<DataManagerJobStore>(dir.string(), sync); }, "DataManager");
  auto sq = opens([&] { return std::make_unique<SqliteJobStore>(db.string(), s.sync, s.sqlite_cache_kib); }, "SQLite");
  AddRow(run, "open, then one get equal", size, s.opens, CompareTimed(s.repetitions, dm, sq), 0);
}

// Both engines must hold the same records in the same key order.
void CheckSameContents(Run& run, long size, DataManagerJobStore& dm, SqliteJobStore& sq) {
  std::uint64_t dm_digest = 0, sq_digest = 0;
  long dm_count = dm.ScanByNext(&dm_digest);
  long sq_count = sq.ScanByCursor(&sq_digest);
  if (dm_count != sq_count || dm_digest != sq_digest)
    Problem(run, "after the writes at " + std::to_string(size) + " records the engines differ: DataManager " +
                     std::to_string(dm_count) + " records, SQLite " + std::to_string(sq_count) +
                     (dm_digest != sq_digest ? ", contents differ" : ""));
}

// The index writer's rebuild of JOB.IDX against SQLite dropping and creating
// its two indexes.
void MeasureRebuild(Run& run, long size, const fs::path& dir, const fs::path& db, bool with_dm) {
  const Settings& s = run.settings;
  std::function<long()> dm_rebuild;
  if (with_dm) dm_rebuild = [&] { RebuildJobIndex(dir.string()); return 1L; };
  SqliteJobStore sq(db.string(), s.sync, s.sqlite_cache_kib);
  AddRow(run, "rebuild index (both keys)", size, 1,
         CompareTimed(s.rebuild_repetitions, dm_rebuild, [&] { sq.RebuildIndexes(); return 1L; }), 1.0);

  MemoryRow row{"rebuild index (both keys)", size};
  auto peak = [&](std::vector<std::string> args, const char* who) -> long {
    ChildResult child = RunSelfForPeakMemory(args, kChildTimeoutSeconds);
    if (!child.ok) {
      Problem(run, std::string(who) + " rebuild child: " + child.problem);
      return -1;
    }
    return child.peak_kib;
  };
  if (with_dm) row.datamanager_kib = peak({"--child-rebuild-datamanager", dir.string()}, "DataManager");
  row.sqlite_kib = peak({"--child-rebuild-sqlite", db.string()}, "SQLite");
  run.memory.push_back(row);
}

void MeasureSize(Run& run, long size) {
  const Settings& s = run.settings;
  fs::path dir = run.dir / std::to_string(size);
  fs::create_directories(dir);
  fs::path db = dir / "job.sqlite";
  std::cerr << "datamanager_bench: " << size << " records ...\n";

  std::size_t spare = static_cast<std::size_t>(s.write_ops);
  JobRecordSet set = MakeJobRecords(static_cast<std::size_t>(size), spare, 42 + size);
  SqliteJobStore::Create(db.string(), set.records);

  // The index writer makes the files; the DataManager then works on them.
  bool files_made = false;
  std::unique_ptr<DataManagerJobStore> dm;
  try {
    CreateJobFiles(dir.string(), set.records);
    files_made = true;
    if (std::string bad = CheckJobIndex(dir.string(), true); !bad.empty())
      Problem(run, "the rebuilt JOB.IDX fails its check: " + bad);
  } catch (const std::exception& e) {
    Problem(run, std::string("index writer failed at ") + std::to_string(size) + " records: " + e.what());
  }
  if (files_made) {
    try {
      dm = std::make_unique<DataManagerJobStore>(dir.string(), s.sync == SqliteSync::kFull);
    } catch (const std::exception& e) {
      Problem(run, std::string("DataManager not measured at ") + std::to_string(size) + " records: " + e.what());
    }
  }
  {
    if (dm) MeasureOpen(run, size, set, dir, db);
    SqliteJobStore sq(db.string(), s.sync, s.sqlite_cache_kib);
    MeasureReads(run, size, set, dm.get(), sq);
    MeasureWrites(run, size, set, dm.get(), sq);
    if (dm) CheckSameContents(run, size, *dm, sq);
  }
  bool dm_measured = dm != nullptr;
  dm.reset();  // the rebuild replaces the index: the file is closed first, as IDXBUILD does
  if (dm_measured) {
    if (std::string bad = CheckJobIndex(dir.string(), false); !bad.empty())
      Problem(run, "JOB.IDX after the writes at " + std::to_string(size) + " records fails its check: " + bad);
  }
  if (std::find(s.rebuild_sizes.begin(), s.rebuild_sizes.end(), size) != s.rebuild_sizes.end())
    MeasureRebuild(run, size, dir, db, files_made);
}

// ---------------------------------------------------------------------------

int RunChild(const std::string& mode, const std::string& path) {
  try {
    if (mode == "--child-rebuild-datamanager") {
      RebuildJobIndex(path);
    } else if (mode == "--child-rebuild-sqlite") {
      SqliteJobStore store(path, SqliteSync::kFull);
      store.RebuildIndexes();
    } else {
      std::cerr << "datamanager_bench: unknown child mode " << mode << "\n";
      return 2;
    }
    ReportOwnPeak();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "datamanager_bench child: " << e.what() << "\n";
    return 1;
  }
}

bool ParseArguments(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--quick") {
      s.sizes = {1000, 10000};
      s.rebuild_sizes = {1000, 10000};
      s.lookups = 2000;
      s.repetitions = 3;
      s.write_ops = 20;
      s.write_rounds = 1;
      s.rebuild_repetitions = 1;
      s.opens = 5;
    } else if (arg == "--keep") {
      s.keep = true;
    } else if (arg == "--dir" && i + 1 < argc) {
      s.parent_dir = argv[++i];
    } else if (arg == "--sqlite-cache-mib" && i + 1 < argc) {
      int mib = std::atoi(argv[++i]);
      if (mib <= 0 || mib > 4096) return false;
      s.sqlite_cache_kib = mib * 1024;
    } else if (arg == "--sync" && i + 1 < argc) {
      std::string mode = argv[++i];
      if (mode != "full" && mode != "off") return false;
      s.sync = mode == "full" ? SqliteSync::kFull : SqliteSync::kOff;
    } else {
      return false;
    }
  }
  return true;
}

// By default beside the executable, so on the disk of the build tree (a
// temporary directory may be a memory file system, where a sync costs nothing).
fs::path MakeRunDirectory(const Settings& s) {
  fs::path parent = s.parent_dir.empty() ? fs::read_symlink("/proc/self/exe").parent_path() : fs::path(s.parent_dir);
  std::string pattern = (parent / "datamanager_bench.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory under " + parent.string());
  return pattern;
}

bool InMemoryFileSystem(const fs::path& dir) {
  struct statfs info {};
  if (statfs(dir.c_str(), &info) != 0) return false;
  return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}

void PrintReport(const Run& run, long idle_kib) {
  const Settings& s = run.settings;
  std::cout << "DataManager against SQLite " << sqlite3_libversion() << ", JOB records of " << kJobRecordLength
            << " bytes, files in " << run.dir.string() << "\n";
  if (InMemoryFileSystem(run.dir))
    std::cout << "WARNING: that directory is in memory (tmpfs): syncs cost nothing, write figures are not disk figures\n";
  std::cout
            << "DataManager: sync " << (s.sync == SqliteSync::kFull ? "on" : "off")
            << "; SQLite: rollback journal (journal_mode=DELETE), synchronous="
            << (s.sync == SqliteSync::kFull ? "FULL" : "OFF")
            << "; each operation its own transaction; record as a BLOB beside its two keys; page cache "
            << (s.sqlite_cache_kib ? std::to_string(s.sqlite_cache_kib / 1024) + " MiB" : std::string("default"))
            << "\n"
            << "times: median of " << s.repetitions << " repetitions (reads), of " << s.write_rounds
            << " rounds of " << s.write_ops << " operations (writes), of " << s.rebuild_repetitions
            << " rebuilds; time per operation, per record for scans, per rebuild\n\n";
  PrintTimeTable(std::cout, run.rows);
  std::cout << "\n";
  PrintMemoryTable(std::cout, run.memory, idle_kib);
  if (!run.problems.empty()) {
    std::cout << "\nproblems:\n";
    for (const std::string& p : run.problems) std::cout << "  " << p << "\n";
  }
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  if (argc == 3 && std::strncmp(argv[1], "--child-", 8) == 0) return RunChild(argv[1], argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--child-idle") == 0) {
    ReportOwnPeak();
    return 0;
  }

  Run run;
  if (!ParseArguments(argc, argv, run.settings)) {
    std::cerr << "usage: datamanager_bench [--quick] [--dir PARENT] [--keep] [--sync full|off] [--sqlite-cache-mib N]\n";
    return 2;
  }
  try {
    run.dir = MakeRunDirectory(run.settings);
    for (long size : run.settings.sizes) MeasureSize(run, size);
    ChildResult idle = RunSelfForPeakMemory({"--child-idle"}, kChildTimeoutSeconds);
    PrintReport(run, idle.ok ? idle.peak_kib : -1);
  } catch (const std::exception& e) {
    std::cerr << "datamanager_bench: " << e.what() << "\n";
    if (!run.dir.empty() && !run.settings.keep) fs::remove_all(run.dir);
    return 1;
  }
  if (!run.settings.keep) fs::remove_all(run.dir);
  return run.problems.empty() ? 0 : 1;
}
