// datamanager_bench: the DataManager against LMDB, SQLite in WAL mode and
// SQLite with its rollback journal, side by side in one run, on the same JOB
// records in files on the same disk. Prints the time per operation of each,
// the DataManager's ratio to its anchor and the target; reads while another
// process writes every millisecond; the syncs each engine makes a write; and
// the peak memory of the index rebuild at two file sizes.
//
//   datamanager_bench [--quick] [--dir PARENT] [--share DIR] [--keep]
//                     [--sync full|off] [--sqlite-cache-mib N]
//
// --sync off runs every engine without syncing to the disk (DataManager
// sync = false, LMDB MDB_NOSYNC, SQLite synchronous=OFF), to show the cost of
// the work itself. --share DIR measures reads and writes once more in a
// directory on a network share. --sqlite-cache-mib gives SQLite a page cache of N MiB in
// place of its default, to compare with the DataManager's record cache.
#include <benchmark/benchmark.h>
#include <linux/magic.h>
#include <poll.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_child.h"
#include "bench/bench_table.h"
#include "bench/bench_timer.h"
#include "bench/datamanager_job_store.h"
#include "bench/job_records.h"
#include "bench/job_store.h"
#include "bench/peak_memory.h"
#include "bench/sqlite_job_store.h"
#include "bench/sync_count.h"
#if SUITE_BENCH_LMDB
#include "bench/lmdb_job_store.h"
#endif

namespace bench {
namespace {

namespace fs = std::filesystem;

// Seconds a child gets to answer or to end; the traced child gets four times as many, 480.
constexpr int kChildTimeoutSeconds = 120;

struct Settings {
  std::string parent_dir;  // the temporary directory goes here
  bool keep = false;
  bool sync = true;
  int sqlite_cache_kib = 0;  // 0 = SQLite's default page cache
  std::vector<long> sizes = {1000, 10000, 65534};
  std::vector<long> rebuild_sizes = {10000, 65534};
  // Where reads while another process writes, and the syncs a write, are
  // measured; and where reads must be as fast as LMDB's.
  std::vector<long> contention_sizes = {10000, 65534};
  int lookups = 20000;      // random get-equal calls per repetition
  int repetitions = 5;      // of lookups and scans
  int write_ops = 200;      // deletes, inserts and updates per round
  int write_rounds = 3;
  int rebuild_repetitions = 3;
  int opens = 20;           // opens per repetition
  double contention_seconds = 1.5;  // of reads, with and without the writer
  int writer_period_us = 1000;      // the other process writes this often
  int sync_count_writes = 1000;     // updates counted under strace
  // A directory on a network share (several hosts' data directory): reads
  // and writes are measured there as well, by the engines that are safe on
  // one.
  std::string share_dir;
};

struct Run {
  Settings settings;
  fs::path dir;
  std::vector<TimeRow> rows;
  std::vector<SyncRow> syncs;
  std::vector<std::string> notes;
  std::vector<MemoryRow> memory;
  std::vector<std::string> problems;
  // What the rows measured now are prefixed with ("on the share: ").
  std::string row_prefix;
};

// Tells of the problem at once on standard error and keeps it for the report. The run goes on, but
// main then ends with status 1.
void Problem(Run& run, const std::string& text) {
  std::cerr << "datamanager_bench: " << text << "\n";
  run.problems.push_back(text);
}

// ---------------------------------------------------------------------------
// The engines and where each keeps the records of one size.

bool EngineBuilt(Engine engine) {
#if SUITE_BENCH_LMDB
  (void)engine;
  return true;
#else
  // LMDB is the one engine that can be left out. Its figures then stay -1 and print as n/a.
  return engine != Engine::kLmdb;
#endif
}

// The DataManager's files lie in the directory itself and the others get a path of their own
// inside it. SQLite has one database for each journal mode, so that both can be open side by side.
fs::path StorePath(Engine engine, const fs::path& dir) {
  switch (engine) {
    case Engine::kDataManager: return dir;
    case Engine::kLmdb: return dir / "lmdb";
    case Engine::kSqliteWal: return dir / "job-wal.sqlite";
    case Engine::kSqliteRollback: return dir / "job.sqlite";
  }
  return dir;
}

const char* LmdbVersion() {
#if SUITE_BENCH_LMDB
  return MDB_VERSION_STRING;
#else
  return "(not built in: liblmdb-dev missing)";
#endif
}

// The way back from EngineName, for the name a parent passes to its child. An unknown name returns
// false and leaves `engine` as it was.
bool ParseEngine(const std::string& name, Engine& engine) {
  for (int e = 0; e < kEngineCount; ++e) {
    if (name == EngineName(static_cast<Engine>(e))) {
      engine = static_cast<Engine>(e);
      return true;
    }
  }
  return false;
}

// Meant for the two SQLite engines; an engine other than the WAL one gives the rollback journal.
SqliteJournal JournalOf(Engine engine) {
  return engine == Engine::kSqliteWal ? SqliteJournal::kWal : SqliteJournal::kDelete;
}

// The records of one size in an engine's own files. The DataManager's come
// from the index writer, as IDXBUILD makes them.
void CreateStore(Engine engine, const fs::path& dir, const std::vector<std::string>& records) {
  const std::string path = StorePath(engine, dir).string();
  switch (engine) {
    case Engine::kDataManager:
      CreateJobFiles(path, records);
      return;
    case Engine::kLmdb:
#if SUITE_BENCH_LMDB
      LmdbJobStore::Create(path, records);
#endif
      return;
    case Engine::kSqliteWal:
    case Engine::kSqliteRollback:
      SqliteJobStore::Create(path, records, JournalOf(engine));
      return;
  }
}

// Null for LMDB when it is not built in, so callers test EngineBuilt or the pointer. What a
// constructor throws goes to the caller; MeasureSize catches it engine by engine.
std::unique_ptr<JobStore> OpenStore(Engine engine, const fs::path& dir, const Settings& s) {
  const std::string path = StorePath(engine, dir).string();
  switch (engine) {
    case Engine::kDataManager:
      return std::make_unique<DataManagerJobStore>(path, s.sync);
    case Engine::kLmdb:
#if SUITE_BENCH_LMDB
      return std::make_unique<LmdbJobStore>(path, s.sync);
#else
      return nullptr;
#endif
    case Engine::kSqliteWal:
    case Engine::kSqliteRollback:
      return std::make_unique<SqliteJobStore>(path, JournalOf(engine), s.sync ? SqliteSync::kFull : SqliteSync::kOff,
                                              s.sqlite_cache_kib);
  }
  return nullptr;
}

using Stores = std::array<std::unique_ptr<JobStore>, kEngineCount>;

// The array keeps ownership; the pointer is null where the engine is not open.
JobStore* StoreOf(Stores& stores, Engine engine) { return stores[static_cast<int>(engine)].get(); }

// ---------------------------------------------------------------------------
// The work every engine does, planned once so that all do exactly the same.

struct WriteRound {
  std::vector<std::string> deletes;  // keys of present records
  std::vector<std::string> inserts;  // records with absent keys
  std::vector<std::string> updates;  // new contents of present records
};

// The rounds, and the keys present after the last of them.
std::vector<WriteRound> PlanWrites(const JobRecordSet& set, int rounds, int ops, std::uint64_t seed,
                                   std::vector<std::string>& present_after) {
  // `present` and `absent` follow what the files will hold as the plan is carried out. Both need
  // at least `ops` keys, or the steps below reach past their ends.
  std::mt19937_64 rng(seed);
  std::vector<std::string> present;
  for (const std::string& record : set.records) present.push_back(JobKey(record));
  std::vector<std::string> absent = set.spare_keys;
  std::vector<WriteRound> plan(rounds);
  for (WriteRound& round : plan) {
    std::shuffle(present.begin(), present.end(), rng);
    // After the shuffle the last `ops` keys are a random choice, and cutting them off the end
    // leaves the rest in place.
    std::vector<std::string> deleted(present.end() - ops, present.end());
    present.resize(present.size() - ops);
    round.deletes = deleted;
    for (int i = 0; i < ops; ++i) {
      round.inserts.push_back(MakeJobRecord(absent[i], rng));
      present.push_back(absent[i]);
    }
    // The keys deleted in this round are the ones inserted in the next, so the number of records
    // comes back to its start: 1000 records with 200 operations go down to 800 and up to 1000 in
    // each round.
    absent = deleted;
    std::uniform_int_distribution<std::size_t> pick(0, present.size() - 1);
    // Drawn after the inserts and with repetition, so an update may meet a record inserted in this
    // same round, or the same record twice. The deletes, inserts and updates must therefore be
    // carried out in that order.
    for (int i = 0; i < ops; ++i) round.updates.push_back(MakeJobRecord(present[pick(rng)], rng));
  }
  present_after = present;
  return plan;
}

// Draws with repetition, the same keys for the same seed. `keys` must not be empty: size() - 1
// would wrap round to the largest index.
std::vector<std::string> PickKeys(const std::vector<std::string>& keys, std::size_t count, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(keys[pick(rng)]);
  return out;
}

std::vector<std::string> KeysOf(const std::vector<std::string>& records) {
  std::vector<std::string> keys;
  for (const std::string& record : records) keys.push_back(JobKey(record));
  return keys;
}

// One key a line, as ReadKeys takes them. The stream is closed on return, so a child started
// afterwards finds the whole file.
void WriteKeys(const fs::path& path, const std::vector<std::string>& keys) {
  std::ofstream out(path);
  for (const std::string& key : keys) out << key << "\n";
}

std::vector<std::string> ReadKeys(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);) {
    // Keys have one fixed length, so a line of another length is skipped. If no key is left,
    // ChildUpdates is not ready and the child ends with status 1.
    if (line.size() == static_cast<std::size_t>(kJobKeyLength)) keys.push_back(line);
  }
  return keys;
}

// ---------------------------------------------------------------------------
// Timing every engine, repetitions interleaved so drift hits all alike.

using PerEngine = std::array<std::function<long()>, kEngineCount>;

// Takes one turn of every engine before the next turn of any: with two repetitions the order is 0
// 1 2 3 0 1 2 3. An empty function stands for an engine without this work.
std::array<double, kEngineCount> CompareTimed(int repetitions, const PerEngine& work) {
  std::array<std::vector<double>, kEngineCount> times;
  for (int i = 0; i < repetitions; ++i) {
    for (int e = 0; e < kEngineCount; ++e) {
      // With one repetition the median is simply that run's time per operation; the median over
      // the turns is taken below.
      if (work[e]) times[e].push_back(MedianNanosPerOp(1, work[e]));
    }
  }
  // An engine that had no turn keeps -1, the mark of a figure not measured.
  std::array<double, kEngineCount> medians{-1, -1, -1, -1};
  for (int e = 0; e < kEngineCount; ++e) {
    if (!times[e].empty()) medians[e] = Median(times[e]);
  }
  return medians;
}

void AddRow(Run& run, const std::string& operation, long records, long ops, const std::array<double, kEngineCount>& ns,
            Engine anchor, double target) {
  const double anchor_ns = ns[static_cast<int>(anchor)];
  run.rows.push_back(
      {run.row_prefix + operation, records, ops, ns, EngineName(anchor), anchor_ns, anchor_ns > 0 ? target : 0});
}

bool Wanted(const std::vector<long>& sizes, long size) {
  return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

// Counts the calls of `op` that did not succeed, so that a figure for work
// that failed is reported as such.
long Batch(Run& run, const std::string& what, const std::vector<std::string>& items,
           const std::function<bool(const std::string&)>& op) {
  long failed = 0;
  for (const std::string& item : items)
    if (!op(item)) ++failed;
  if (failed) Problem(run, what + ": " + std::to_string(failed) + " of " + std::to_string(items.size()) + " failed");
  // Failed calls are counted too, since their time is in the measurement as well.
  return static_cast<long>(items.size());
}

// ---------------------------------------------------------------------------

void MeasureReads(Run& run, long size, const std::vector<std::string>& present, Stores& stores) {
  const Settings& s = run.settings;
  // Picked once before the timing, so every engine looks up the same keys in the same order and
  // the picking costs none of them anything.
  const std::vector<std::string> keys = PickKeys(present, static_cast<std::size_t>(s.lookups), 1000 + size);
  std::string record;
  PerEngine lookups, scans, nexts;
  for (int e = 0; e < kEngineCount; ++e) {
    JobStore* store = stores[e].get();
    if (!store) continue;
    const std::string who = EngineName(static_cast<Engine>(e));
    // The function keeps references to `keys` and `record`, which live in this call, so it may run
    // only before MeasureReads returns. The store and the name are copied, because they change
    // with each pass of the loop.
    lookups[e] = [&run, &keys, &record, store, who]() -> long {
      long found = 0;
      for (const std::string& key : keys) found += store->GetEqual(key, record);
      // Keeps the compiler from dropping reads whose result nobody uses.
      benchmark::DoNotOptimize(record);
      // A miss is reported as a problem, but the time of the batch still counts.
      if (found != static_cast<long>(keys.size()))
        Problem(run, who + " get equal missed " + std::to_string(keys.size() - found));
      return static_cast<long>(keys.size());
    };
    scans[e] = [store] { return store->Scan(); };
    nexts[e] = [store] { return store->ScanEachNextAlone(); };
  }
  // Only the contention sizes carry a target. With the default settings the figures at 1000
  // records are shown for comparison alone.
  const bool targeted = Wanted(s.contention_sizes, size);
  AddRow(run, "get equal, key 0, random", size, s.lookups, CompareTimed(s.repetitions, lookups), Engine::kLmdb,
         targeted ? 1.0 : 0);
  AddRow(run, "scan, key 0 (per record)", size, size, CompareTimed(s.repetitions, scans), Engine::kLmdb,
         targeted ? 1.5 : 0);
  AddRow(run, "  each next its own operation", size, size, CompareTimed(s.repetitions, nexts), Engine::kLmdb, 0);
}

void MeasureWrites(Run& run, long size, const std::vector<WriteRound>& plan, Stores& stores) {
  const Settings& s = run.settings;
  // By operation (delete, insert, update), then by engine; each list gets one time per operation
  // for every round.
  std::array<std::array<std::vector<double>, kEngineCount>, 3> times;
  auto time = [&](std::vector<double>& out, const std::function<long()>& batch) {
    out.push_back(MedianNanosPerOp(1, batch));
  };
  // An engine finishes its deletes, inserts and updates of a round before the next engine starts,
  // and all engines finish a round before the next one. The plan holds only in this order, as each
  // step counts on the keys the steps before it left.
  for (const WriteRound& round : plan) {
    for (int e = 0; e < kEngineCount; ++e) {
      JobStore* store = stores[e].get();
      if (!store) continue;
      const std::string who = EngineName(static_cast<Engine>(e));
      time(times[0][e], [&] { return Batch(run, who + " delete", round.deletes, [&](auto& k) { return store->Delete(k); }); });
      time(times[1][e], [&] { return Batch(run, who + " insert", round.inserts, [&](auto& r) { return store->Insert(r); }); });
      time(times[2][e], [&] { return Batch(run, who + " update", round.updates, [&](auto& r) { return store->Update(r); }); });
    }
  }
  const char* names[3] = {"delete by key", "insert", "update by key"};
  for (int i = 0; i < 3; ++i) {
    std::array<double, kEngineCount> ns{-1, -1, -1, -1};
    for (int e = 0; e < kEngineCount; ++e) {
      if (!times[i][e].empty()) ns[e] = Median(times[i][e]);
    }
    // Writes have a target at every size, unlike reads.
    AddRow(run, names[i], size, s.write_ops, ns, Engine::kLmdb, 1.2);
  }
}

// Opening the files and reading one record, as a program's start does: the
// DataManager checks the whole index at open.
void MeasureOpen(Run& run, long size, const std::string& key, const fs::path& dir) {
  const Settings& s = run.settings;
  std::string record;
  PerEngine opens;
  for (int e = 0; e < kEngineCount; ++e) {
    const Engine engine = static_cast<Engine>(e);
    if (!EngineBuilt(engine)) continue;
    opens[e] = [&run, &s, &key, &record, &dir, engine]() -> long {
      for (int i = 0; i < s.opens; ++i) {
        // The store is closed again at the end of each pass, so a figure covers opening, one read
        // and closing. The files are the same each time, and only the first pass may find them
        // unread.
        std::unique_ptr<JobStore> store = OpenStore(engine, dir, s);
        if (!store->GetEqual(key, record)) Problem(run, std::string(EngineName(engine)) + " get equal after open missed");
      }
      return static_cast<long>(s.opens);
    };
  }
  AddRow(run, "open, then one get equal", size, s.opens, CompareTimed(s.repetitions, opens), Engine::kLmdb, 0);
}

// Every engine must hold the same records in the same key order.
void CheckSameContents(Run& run, long size, Stores& stores) {
  // The DataManager's count and digest are what the others are held against; MeasureSize comes
  // here only when its store is open.
  std::uint64_t dm_digest = 0;
  const long dm_count = StoreOf(stores, Engine::kDataManager)->Scan(&dm_digest);
  // Starts at 1 because the DataManager is engine 0, which the contention rows below rely on too.
  for (int e = 1; e < kEngineCount; ++e) {
    if (!stores[e]) continue;
    std::uint64_t digest = 0;
    const long count = stores[e]->Scan(&digest);
    // The digest finds records that differ even when the counts agree, such as an update that one
    // engine lost.
    if (count != dm_count || digest != dm_digest)
      Problem(run, "after the writes at " + std::to_string(size) + " records " + EngineName(static_cast<Engine>(e)) +
                       " differs from the DataManager: " + std::to_string(count) + " records against " +
                       std::to_string(dm_count) + (digest != dm_digest ? ", contents differ" : ""));
  }
}

// ---------------------------------------------------------------------------
// Reads while another process writes every millisecond.

struct Latencies {
  long gets = 0;
  long missed = 0;
  // Stay negative when no call was timed, so the table shows them as not measured.
  double mean_ns = -1, p50_ns = -1, p99_ns = -1;
};

// The monotonic clock does not jump when the time of day is set, so the difference of two readings
// is a true duration. A reading of 2 s and 5 ns gives 2000000005.
std::int64_t NowNs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Get-equal calls one at a time, each timed, for `seconds`; the times go
// into `pool` (nanoseconds each), the misses are counted.
void TimeEachGet(JobStore& store, const std::vector<std::string>& keys, double seconds,
                 std::vector<std::uint32_t>& pool, long& missed) {
  std::string record;
  const std::int64_t end = NowNs() + static_cast<std::int64_t>(seconds * 1e9);
  for (std::size_t i = 0;; ++i) {
    // The reading that starts a call also tests for the end, so the last call may run past
    // `seconds` but no new one begins after it.
    const std::int64_t start = NowNs();
    if (start >= end) break;
    // The keys go round: with 65536 of them, call number 65536, counted from 0, takes the first
    // key again. `keys` must not be empty.
    if (!store.GetEqual(keys[i % keys.size()], record)) ++missed;
    const std::int64_t took = NowNs() - start;
    // 32 bits hold about 4.29 seconds in nanoseconds; a longer call is kept as that largest value
    // and does not wrap round to a small one.
    pool.push_back(static_cast<std::uint32_t>(std::min<std::int64_t>(took, UINT32_MAX)));
  }
  benchmark::DoNotOptimize(record);
}

// Puts the caller's list in another order while it finds the percentiles. An empty list leaves the
// times at -1.
Latencies Summarize(std::vector<std::uint32_t>& ns, long missed) {
  Latencies out;
  out.gets = static_cast<long>(ns.size());
  out.missed = missed;
  if (ns.empty()) return out;
  double total = 0;
  for (std::uint32_t v : ns) total += v;
  out.mean_ns = total / static_cast<double>(ns.size());
  auto at = [&](double q) {
    // The position is rounded down: of 1000 values the p50 is at index 499 (0.50 * 999 = 499.5)
    // and the p99 at index 989. nth_element puts there the value a full sort would, without
    // sorting the rest, and works from whatever order the call before left.
    auto nth = ns.begin() + static_cast<long>(q * static_cast<double>(ns.size() - 1));
    std::nth_element(ns.begin(), nth, ns.end());
    return static_cast<double>(*nth);
  };
  out.p50_ns = at(0.50);
  out.p99_ns = at(0.99);
  return out;
}

// A child's updates: each a present record, chosen at random, with new
// contents.
class ChildUpdates {
 public:
  // Only `sync` is handed on; the rest of the settings, SQLite's page cache among them, have their
  // defaults in the child.
  ChildUpdates(Engine engine, const std::string& dir, const std::string& keys_file, bool sync, std::uint64_t seed)
      : keys_(ReadKeys(keys_file)), rng_(seed) {
    Settings s;
    s.sync = sync;
    store_ = OpenStore(engine, dir, s);
  }
  // Must hold before Next is called, which draws from the keys and uses the store without a test
  // of its own.
  bool ready() const { return store_ && !keys_.empty(); }
  bool Next() {
    std::uniform_int_distribution<std::size_t> pick(0, keys_.size() - 1);
    // The record keeps its key, so the set of present keys does not change and the parent's reads
    // go on finding them.
    return store_->Update(MakeJobRecord(keys_[pick(rng_)], rng_));
  }

 private:
  std::vector<std::string> keys_;
  std::mt19937_64 rng_;
  std::unique_ptr<JobStore> store_;
};

// The other process: updates a random present record every period while
// it is on, until its input ends. It starts off; a byte 'r' on its input
// puts it on, 'p' off. It says "ready" first and "writes N failed F" last.
int RunWriterChild(Engine engine, const std::string& dir, const std::string& keys_file, int period_us, bool sync) {
  ChildUpdates updates(engine, dir, keys_file, sync, 77);
  if (!updates.ready()) return 1;
  // The parent waits for this line, and endl sends it off at once; output to a pipe would
  // otherwise stay in the buffer until the child ends.
  std::cout << "ready" << std::endl;
  long writes = 0, failed = 0;
  bool on = false;
  std::int64_t next = NowNs();
  for (;;) {
    // While on, the time left to the next write, and 0 when it is overdue. While off, a second at
    // a time, though a byte or the end of the input wakes it sooner.
    const std::int64_t wait = on ? std::max<std::int64_t>(0, next - NowNs()) : std::int64_t{1000000000};
    struct timespec timeout {static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
    struct pollfd input {STDIN_FILENO, POLLIN, 0};
    // ppoll takes its timeout in nanoseconds; the whole milliseconds of poll are too coarse for a
    // period of 1000 us.
    if (::ppoll(&input, 1, &timeout, nullptr) > 0) {
      char byte;
      // Reading nothing means that the parent has closed its end, which is how the loop stops.
      if (::read(STDIN_FILENO, &byte, 1) <= 0) break;
      // Going on makes the first write due at once. A second 'r' while on leaves the schedule
      // alone.
      if (byte == 'r' && !on) next = NowNs();
      if (byte == 'r' || byte == 'p') on = byte == 'r';
    }
    // A byte may have cut the wait short, or the writer is off, so the time is tested again before
    // a write.
    if (!on || NowNs() < next) continue;
    if (!updates.Next()) ++failed;
    ++writes;
    // Counts from when the write was due, not from when it ended, so its own duration does not
    // stretch the period. With a period of 1000 us, a write due at 0 and done at 300 has the next
    // at 1000; done at 2500, the next is due at 2500, and the ones missed are not made up in a
    // burst.
    next = std::max<std::int64_t>(next + period_us * std::int64_t{1000}, NowNs());
  }
  std::cout << "writes " << writes << " failed " << failed << std::endl;
  return 0;
}

// A child's arguments: what it does, on which engine, in the directory of
// the size, with the present keys; then its count and the sync mode.
std::vector<std::string> ChildArguments(const char* mode, Engine engine, const fs::path& dir, int count, bool sync) {
  // RunChild reads these back by position, argv[1] to argv[6]. The count is the period in
  // microseconds for the writer and the number of updates for the sync count.
  return {mode, EngineName(engine), dir.string(), (dir / "keys.txt").string(), std::to_string(count),
          sync ? "sync" : "nosync"};
}

// For each engine in turn, a child opens the same files as the store already open here and writes
// while this process reads. `present` must be the keys left after MeasureWrites, as both the reads
// and the child's updates count on finding them.
void MeasureContention(Run& run, long size, const fs::path& dir, const std::vector<std::string>& present,
                       Stores& stores) {
  const Settings& s = run.settings;
  WriteKeys(dir / "keys.txt", present);
  const std::vector<std::string> keys = PickKeys(present, 1u << 16, 3000 + size);
  std::array<Latencies, kEngineCount> alone, busy;
  for (int e = 0; e < kEngineCount; ++e) {
    JobStore* store = stores[e].get();
    if (!store) continue;
    const Engine engine = static_cast<Engine>(e);
    const std::string who = EngineName(engine);
    BenchChild writer;
    std::string line;
    // Waiting for "ready" keeps the child's start and its opening of the store out of the timed
    // reads. When it fails, the destructor of `writer` ends the child.
    if (!writer.Start({}, ChildArguments("--child-writer", engine, dir, s.writer_period_us, s.sync)) ||
        !writer.ReadLine(line, kChildTimeoutSeconds * 1000) || line != "ready") {
      Problem(run, who + " writer did not start");
      continue;
    }
    // Turns of reads with the other process off and on, so that whatever
    // else the machine does weighs on both alike.
    constexpr int kTurns = 6;
    std::vector<std::uint32_t> alone_ns, busy_ns;
    long missed = 0;
    double busy_seconds = 0;
    TimeEachGet(*store, keys, 0.2, alone_ns, missed);  // warm
    // The times of the warming run are thrown away, but its misses stay counted.
    alone_ns.clear();
    for (int turn = 0; turn < kTurns; ++turn) {
      // By default 1.5 s over 6 turns, so 0.25 s off and then 0.25 s on in each.
      TimeEachGet(*store, keys, s.contention_seconds / kTurns, alone_ns, missed);
      writer.Send('r');
      const std::int64_t started = NowNs();
      TimeEachGet(*store, keys, s.contention_seconds / kTurns, busy_ns, missed);
      // The time really spent in the writing turns, from which the note works out the writes a
      // second.
      busy_seconds += static_cast<double>(NowNs() - started) / 1e9;
      writer.Send('p');
    }
    // The end of its input makes the child leave its loop and write its counts, so this comes
    // before the last ReadLine and before Wait.
    writer.CloseInput();
    long writes = -1, failed = -1;
    // Without the line, or with another text in it, `writes` stays -1 and is reported as a failed
    // writer below.
    if (writer.ReadLine(line, kChildTimeoutSeconds * 1000)) std::sscanf(line.c_str(), "writes %ld failed %ld", &writes, &failed);
    if (writer.Wait(kChildTimeoutSeconds) != 0 || writes < 0) Problem(run, who + " writer failed");
    if (failed > 0) Problem(run, who + " writer: " + std::to_string(failed) + " updates failed");
    if (missed > 0) Problem(run, who + " get equal missed while timing one at a time");
    // The misses of both kinds of turn were counted together and reported above, so 0 is passed
    // here.
    alone[e] = Summarize(alone_ns, 0);
    busy[e] = Summarize(busy_ns, 0);
    std::ostringstream note;
    note.precision(0);
    note << std::fixed << "  " << size << " records, " << who << ": " << busy[e].gets << " gets against "
         << writes << " writes of the other process (" << static_cast<double>(writes) / busy_seconds << " a second)";
    run.notes.push_back(note.str());
  }
  // Picks one field out of every engine's latencies. An engine that is not open, or whose writer
  // did not start, gives -1.
  auto figures = [&](const std::array<Latencies, kEngineCount>& of, double Latencies::*field) {
    std::array<double, kEngineCount> ns{-1, -1, -1, -1};
    for (int e = 0; e < kEngineCount; ++e) {
      if (stores[e]) ns[e] = of[e].*field;
    }
    return ns;
  };
  const long gets = busy[0].gets;
  AddRow(run, "get equal alone, one at a time: mean", size, alone[0].gets, figures(alone, &Latencies::mean_ns),
         Engine::kLmdb, 0);
  AddRow(run, "  p50", size, alone[0].gets, figures(alone, &Latencies::p50_ns), Engine::kLmdb, 0);
  AddRow(run, "  p99", size, alone[0].gets, figures(alone, &Latencies::p99_ns), Engine::kLmdb, 0);
  AddRow(run, "get equal, another process writing: mean", size, gets, figures(busy, &Latencies::mean_ns),
         Engine::kSqliteWal, 1.0);
  // Added without AddRow because the anchor is no engine but the DataManager's own p50 with nobody
  // writing: 900 ns alone allows 1800 ns here.
  run.rows.push_back({"  p50", size, gets, figures(busy, &Latencies::p50_ns), "alone p50", alone[0].p50_ns, 2.0});
  AddRow(run, "  p99", size, gets, figures(busy, &Latencies::p99_ns), Engine::kSqliteWal, 1.0);
}

// ---------------------------------------------------------------------------
// Syncs a write, counted by strace in a child that makes only updates.

int RunSyncCountChild(Engine engine, const std::string& dir, const std::string& keys_file, int writes, bool sync) {
  ChildUpdates updates(engine, dir, keys_file, sync, 99);
  if (!updates.ready()) return 1;
  ::access((dir + kSyncCountStart).c_str(), F_OK);
  long failed = 0;
  // Only the updates lie between the two access calls, whose names stand in the trace as marks;
  // opening the store comes before the first and closing it after the second.
  for (int i = 0; i < writes; ++i) failed += !updates.Next();
  ::access((dir + kSyncCountEnd).c_str(), F_OK);
  // One failed update fails the child, so a count over fewer real writes does not get into the
  // table.
  return failed == 0 ? 0 : 1;
}

// The children read the keys.txt that MeasureContention wrote into the same directory, so this has
// to run after it.
void MeasureSyncs(Run& run, long size, const fs::path& dir) {
  const Settings& s = run.settings;
  const bool traced = OnPath("strace");
  for (int e = 0; e < kEngineCount; ++e) {
    const Engine engine = static_cast<Engine>(e);
    if (!EngineBuilt(engine)) continue;
    SyncRow row;
    row.engine = std::string(EngineName(engine)) + " " + std::to_string(size);
    row.writes = s.sync_count_writes;
    // A missing strace is no problem of the run: the row keeps -1 syncs, shows the note and leaves
    // the exit status alone.
    if (!traced) {
      row.note = "strace is not installed";
      run.syncs.push_back(row);
      continue;
    }
    const fs::path log = dir / ("strace-" + std::string(EngineName(engine)) + ".log");
    BenchChild child;
    // The trace goes to a file of its own, apart from the child's output, and -f follows threads
    // and processes the child starts, so their syncs are counted too.
    const bool ran = child.Start({"strace", "-f", "-qq", "-o", log.string(), "-e", kSyncTraceCalls},
                                 ChildArguments("--child-sync-count", engine, dir, s.sync_count_writes, s.sync));
    // Tracing slows the child, hence the longer wait. strace ends with the status of the program
    // it traced, so a failed update shows up here as well.
    if (!ran || child.Wait(kChildTimeoutSeconds * 4) != 0) {
      row.note = "the traced child failed";
      Problem(run, std::string(EngineName(engine)) + " sync count: the traced child failed");
      run.syncs.push_back(row);
      continue;
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const SyncCount count = CountSyncs(text.str());
    // Without the marks nobody can tell the updates' syncs from those of opening and closing, so
    // the count stays at not measured.
    if (count.marked) {
      row.syncs = count.syncs;
      row.sync_writes = count.sync_writes;
    } else {
      row.note = "the trace holds no marks";
    }
    run.syncs.push_back(row);
    // Reached only after a trace that could be read; the log of a failed child stays in the
    // directory for as long as that is kept.
    fs::remove(log);
  }
}

// ---------------------------------------------------------------------------

// The index writer's rebuild of JOB.IDX against SQLite dropping and creating
// its two indexes (rollback journal).
void MeasureRebuild(Run& run, long size, const fs::path& dir, bool with_dm) {
  const Settings& s = run.settings;
  const std::string db = StorePath(Engine::kSqliteRollback, dir).string();
  PerEngine rebuilds;
  // Only two engines have this work; the others' functions stay empty and print n/a. Returning 1
  // makes the time per operation that of a whole rebuild.
  if (with_dm) rebuilds[static_cast<int>(Engine::kDataManager)] = [&] { RebuildJobIndex(dir.string()); return 1L; };
  SqliteJobStore sq(db, SqliteJournal::kDelete, s.sync ? SqliteSync::kFull : SqliteSync::kOff, s.sqlite_cache_kib);
  rebuilds[static_cast<int>(Engine::kSqliteRollback)] = [&] { sq.RebuildIndexes(); return 1L; };
  AddRow(run, "rebuild index (both keys)", size, 1, CompareTimed(s.rebuild_repetitions, rebuilds),
         Engine::kSqliteRollback, 1.0);

  MemoryRow row{"rebuild index (both keys)", size};
  // The peak of a process never goes down, so each rebuild runs in a fresh one. Measured here, it
  // would take in everything the benchmark did before.
  auto peak = [&](std::vector<std::string> args, const char* who) -> long {
    ChildResult child = RunSelfForPeakMemory(args, kChildTimeoutSeconds);
    if (!child.ok) {
      Problem(run, std::string(who) + " rebuild child: " + child.problem);
      return -1;
    }
    return child.peak_kib;
  };
  // Without the DataManager's files its figure stays -1 and the table shows n/a.
  if (with_dm) row.datamanager_kib = peak({"--child-rebuild-datamanager", dir.string()}, "DataManager");
  row.sqlite_kib = peak({"--child-rebuild-sqlite", db}, "SQLite");
  run.memory.push_back(row);
}

// All the work at one size, in a directory of its own. The order matters: opening is timed while
// no store is open, reads come before the writes that delete some of their keys, contention uses
// the keys left after the writes, and the rebuild waits until the stores are closed.
void MeasureSize(Run& run, long size) {
  const Settings& s = run.settings;
  fs::path dir = run.dir / std::to_string(size);
  fs::create_directories(dir);
  std::cerr << "datamanager_bench: " << size << " records ...\n";

  const std::size_t spare = static_cast<std::size_t>(s.write_ops);
  // The spare keys are those no record has yet. The seed depends on the size, so a size gets the
  // same records in every run.
  const JobRecordSet set = MakeJobRecords(static_cast<std::size_t>(size), spare, 42 + size);
  Stores stores;
  bool dm_files = false;
  for (int e = 0; e < kEngineCount; ++e) {
    const Engine engine = static_cast<Engine>(e);
    if (!EngineBuilt(engine)) continue;
    // An engine that cannot be made is reported, and the others are still made and measured.
    try {
      CreateStore(engine, dir, set.records);
      if (engine == Engine::kDataManager) {
        // Set before the check, so an index that was made but fails its check is still rebuilt
        // later.
        dm_files = true;
        if (std::string bad = CheckJobIndex(dir.string(), true); !bad.empty())
          Problem(run, "the rebuilt JOB.IDX fails its check: " + bad);
      }
    } catch (const std::exception& e2) {
      Problem(run, std::string(EngineName(engine)) + " not made at " + std::to_string(size) + " records: " + e2.what());
    }
  }
  // Before the engines stay open: LMDB must not have one environment open
  // twice in a process.
  MeasureOpen(run, size, JobKey(set.records[set.records.size() / 2]), dir);
  for (int e = 0; e < kEngineCount; ++e) {
    const Engine engine = static_cast<Engine>(e);
    if (!EngineBuilt(engine)) continue;
    try {
      stores[e] = OpenStore(engine, dir, s);
    } catch (const std::exception& e2) {
      Problem(run, std::string(EngineName(engine)) + " not measured at " + std::to_string(size) + " records: " + e2.what());
    }
  }
  // Every comparison from here on needs the DataManager; CheckSameContents uses its store without
  // testing for null.
  if (!stores[static_cast<int>(Engine::kDataManager)]) {
    Problem(run, "no DataManager at " + std::to_string(size) + " records");
    return;
  }
  std::vector<std::string> present_after;
  // Made once before any timing and handed to every engine, so that they can be compared record by
  // record afterwards.
  const std::vector<WriteRound> plan = PlanWrites(set, s.write_rounds, s.write_ops, 2000 + size, present_after);

  // The keys come from the records as created, which is right only while no write has been made.
  MeasureReads(run, size, KeysOf(set.records), stores);
  MeasureWrites(run, size, plan, stores);
  CheckSameContents(run, size, stores);
  if (Wanted(s.contention_sizes, size)) {
    MeasureContention(run, size, dir, present_after, stores);
    MeasureSyncs(run, size, dir);
  }
  stores = {};  // the rebuild replaces the index: the files are closed first, as IDXBUILD does
  if (std::string bad = CheckJobIndex(dir.string(), false); !bad.empty())
    Problem(run, "JOB.IDX after the writes at " + std::to_string(size) + " records fails its check: " + bad);
  if (Wanted(s.rebuild_sizes, size)) MeasureRebuild(run, size, dir, dm_files);
}

// A fresh directory under `parent_dir`: by default beside the executable,
// so on the disk of the build tree (a temporary directory may be a memory
// file system, where a sync costs nothing).
fs::path MakeRunDirectory(const std::string& parent_dir) {
  fs::path parent = parent_dir.empty() ? fs::path(OwnExecutable()).parent_path() : fs::path(parent_dir);
  std::string pattern = (parent / "datamanager_bench.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory under " + parent.string());
  return pattern;
}

// Reads and writes on a network share, by the engines that are safe on one
// shared by several hosts: the DataManager and SQLite with its rollback
// journal take byte-range locks of the share; LMDB and SQLite in WAL mode
// keep their locks in memory maps, which other hosts do not see.
void MeasureShare(Run& run) {
  // A call on the share takes a thousand times a local one: fewer of them.
  const Settings local = run.settings;
  Settings& s = run.settings;
  s.lookups = std::min(s.lookups, 1000);
  s.repetitions = std::min(s.repetitions, 3);
  s.write_ops = std::min(s.write_ops, 50);
  s.write_rounds = 1;
  const long size = s.sizes.front();
  const fs::path dir = MakeRunDirectory(s.share_dir);
  std::cerr << "datamanager_bench: " << size << " records on the share " << dir.string() << " ...\n";
  const JobRecordSet set = MakeJobRecords(static_cast<std::size_t>(size), static_cast<std::size_t>(s.write_ops), 42 + size);
  Stores stores;
  for (Engine engine : {Engine::kDataManager, Engine::kSqliteRollback}) {
    try {
      CreateStore(engine, dir, set.records);
      stores[static_cast<int>(engine)] = OpenStore(engine, dir, s);
    } catch (const std::exception& e) {
      Problem(run, std::string(EngineName(engine)) + " not measured on the share: " + e.what());
    }
  }
  std::vector<std::string> present_after;
  const std::vector<WriteRound> plan = PlanWrites(set, s.write_rounds, s.write_ops, 2000 + size, present_after);
  run.row_prefix = "on the share: ";
  MeasureReads(run, size, KeysOf(set.records), stores);
  MeasureWrites(run, size, plan, stores);
  run.row_prefix.clear();
  stores = {};
  if (!s.keep) fs::remove_all(dir);
  run.settings = local;
}

// ---------------------------------------------------------------------------

int RunChild(int argc, char** argv) {
  // main comes here only when argv[1] is present and begins with "--child-".
  const std::string mode = argv[1];
  try {
    if (mode == "--child-rebuild-datamanager" && argc == 3) {
      RebuildJobIndex(argv[2]);
    } else if (mode == "--child-rebuild-sqlite" && argc == 3) {
      SqliteJobStore store(argv[2], SqliteJournal::kDelete, SqliteSync::kFull);
      store.RebuildIndexes();
    } else if (mode == "--child-idle" && argc == 2) {
    } else if (Engine engine; mode == "--child-writer" && argc == 7 && ParseEngine(argv[2], engine)) {
      return RunWriterChild(engine, argv[3], argv[4], std::atoi(argv[5]), std::strcmp(argv[6], "sync") == 0);
    } else if (mode == "--child-sync-count" && argc == 7 && ParseEngine(argv[2], engine)) {
      return RunSyncCountChild(engine, argv[3], argv[4], std::atoi(argv[5]), std::strcmp(argv[6], "sync") == 0);
    } else {
      std::cerr << "datamanager_bench: unknown child mode " << mode << "\n";
      return 2;
    }
    // Reached by the two rebuild modes and by the idle one, which does nothing else and so gives
    // the base figure. The writer and the sync count have returned above.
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
      s.contention_sizes = {10000};
      s.lookups = 2000;
      s.repetitions = 3;
      s.write_ops = 20;
      s.write_rounds = 1;
      s.rebuild_repetitions = 1;
      s.opens = 5;
      s.contention_seconds = 0.3;
      s.sync_count_writes = 100;
    } else if (arg == "--keep") {
      s.keep = true;
    } else if (arg == "--dir" && i + 1 < argc) {
      s.parent_dir = argv[++i];
    } else if (arg == "--share" && i + 1 < argc) {
      s.share_dir = argv[++i];
    } else if (arg == "--sqlite-cache-mib" && i + 1 < argc) {
      int mib = std::atoi(argv[++i]);
      if (mib <= 0 || mib > 4096) return false;
      s.sqlite_cache_kib = mib * 1024;
    } else if (arg == "--sync" && i + 1 < argc) {
      std::string mode = argv[++i];
      if (mode != "full" && mode != "off") return false;
      s.sync = mode == "full";
    } else {
      return false;
    }
  }
  return true;
}

// When the file system cannot be asked, the answer is no and the report prints no warning.
bool InMemoryFileSystem(const fs::path& dir) {
  struct statfs info {};
  if (statfs(dir.c_str(), &info) != 0) return false;
  return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}

// Runs after all measuring, so nothing but progress and problems appears before it. `idle_kib` is
// negative when the idle child failed, and prints as n/a.
void PrintReport(const Run& run, long idle_kib) {
  const Settings& s = run.settings;
  std::cout << "DataManager against LMDB " << LmdbVersion()
            << " and SQLite " << sqlite3_libversion() << ", JOB records of " << kJobRecordLength
            << " bytes, files in " << run.dir.string() << "\n";
  if (InMemoryFileSystem(run.dir))
    std::cout << "WARNING: that directory is in memory (tmpfs): syncs cost nothing, write figures are not disk figures\n";
  std::cout << "sync " << (s.sync ? "on" : "off")
            << ": DataManager Options::sync; LMDB default durable commit" << (s.sync ? "" : " off (MDB_NOSYNC)")
            << "; SQLite-WAL journal_mode=WAL, SQLite-DEL journal_mode=DELETE, both synchronous="
            << (s.sync ? "FULL" : "OFF") << "; each write its own transaction; SQLite page cache "
            << (s.sqlite_cache_kib ? std::to_string(s.sqlite_cache_kib / 1024) + " MiB" : std::string("default"))
            << "\n"
            << "times: median of " << s.repetitions << " repetitions (reads), of " << s.write_rounds << " rounds of "
            << s.write_ops << " operations (writes), of " << s.rebuild_repetitions
            << " rebuilds; time per operation, per record for scans, per rebuild; reads one at a time for "
            << s.contention_seconds << " s each, with and without another process updating a record every "
            << s.writer_period_us << " us\n\n";
  PrintTimeTable(std::cout, run.rows);
  if (!run.notes.empty()) {
    std::cout << "\nthe other process's writes while the reads were timed:\n";
    for (const std::string& note : run.notes) std::cout << note << "\n";
  }
  if (!run.syncs.empty()) {
    std::cout << "\n";
    PrintSyncTable(std::cout, run.syncs);
  }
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
  if (argc >= 2 && std::strncmp(argv[1], "--child-", 8) == 0) return RunChild(argc, argv);

  Run run;
  if (!ParseArguments(argc, argv, run.settings)) {
    std::cerr << "usage: datamanager_bench [--quick] [--dir PARENT] [--share DIR] [--keep] [--sync full|off] "
                 "[--sqlite-cache-mib N]\n";
    return 2;
  }
  try {
    run.dir = MakeRunDirectory(run.settings.parent_dir);
    for (long size : run.settings.sizes) MeasureSize(run, size);
    if (!run.settings.share_dir.empty()) MeasureShare(run);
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
