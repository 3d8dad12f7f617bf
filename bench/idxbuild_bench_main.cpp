// IDXBUILD against SQLite's REINDEX, in one run: a company's data directory
// as the suite makes one, its JOB file holding 65,534 records (the JOB
// record generator of the DataManager benchmark) and every other file
// empty, all of them rebuilt by the real program (StartMode "AUTO", a
// control file listing every file of the dictionary, headless), beside
// SQLite rebuilding both key indexes of a table of the same rows with
// REINDEX (rollback journal, synchronous=FULL, as the DataManager benchmark
// opens it). IDXBUILD's figure is the wall time of the program, process
// start included; SQLite's the REINDEX statement alone in this process.
// Both read from the page cache (each is run once before it is timed);
// the median of several runs. Afterwards every index IDXBUILD wrote must
// open through the DataManager and hold the exact layout of a rebuild.
//
// Memory: the rebuild run in a fresh process of this program at two sizes
// of the JOB file, which reports its own peak resident size (VmHWM).
//
//   idxbuild_bench [--records N] [--repetitions R] [--dir PARENT] [--keep]
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench_timer.h"
#include "bench/job_records.h"
#include "bench/peak_memory.h"
#include "bench/program_run.h"
#include "frame/chain_area.h"
#include "frame/suite_config.h"
#include "platform/datamanager/data_manager.h"
#include "platform/index/index_check.h"
#include "suite/default_dictionary.h"
#include "suite/make_data_directory.h"
#include "utilities/idxbuild/idxbuild.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStation = "BENCH";
constexpr const char* kControlFile = "ALLFILES.CTL";

struct Options {
  long records = 65534;
  int repetitions = 7;
  std::string dir;
  bool keep = false;
};

// The company: every file of the dictionary, JOB holding `records` records,
// and the control file that lists every file but the dictionary itself.
void MakeCompany(const std::string& data, long records) {
  fs::remove_all(data);
  if (const std::string error = suite::MakeDataDirectory(data); !error.empty()) throw std::runtime_error(error);
  const bench::JobRecordSet set = bench::MakeJobRecords(static_cast<std::size_t>(records), 0, 20240613);
  std::ofstream job(data + "/JOB.DAT", std::ios::binary | std::ios::trunc);
  for (const std::string& r : set.records) job.write(r.data(), static_cast<std::streamsize>(r.size()));
  job.close();
  std::ofstream control(data + "/" + kControlFile, std::ios::binary | std::ios::trunc);
  for (const auto& d : suite::DefaultDictionary()) {
    if (d.name != "XQIDX") control << d.name << "\r\n";
  }
}

void MakeDatabase(const std::string& path, long records) {
  fs::remove(path);
  fs::remove(path + "-journal");
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite open");
  const bench::JobRecordSet set = bench::MakeJobRecords(static_cast<std::size_t>(records), 0, 20240613);
  auto exec = [db](const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string text = message ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error(std::string("sqlite: ") + sql + ": " + text);
    }
  };
  exec("PRAGMA journal_mode=DELETE;"
       "CREATE TABLE job(client_job BLOB NOT NULL, executive BLOB NOT NULL, record BLOB NOT NULL);"
       "BEGIN;");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO job(rowid, client_job, executive, record) VALUES(?,?,?,?)", -1, &insert,
                     nullptr);
  for (std::size_t i = 0; i < set.records.size(); ++i) {
    const std::string& r = set.records[i];
    const std::string key = bench::JobKey(r), executive = bench::JobExecutive(r);
    sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1));
    sqlite3_bind_blob(insert, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 3, executive.data(), static_cast<int>(executive.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 4, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  exec("CREATE UNIQUE INDEX job_key0 ON job(client_job);"
       "CREATE INDEX job_key1 ON job(executive);"
       "COMMIT;");
  sqlite3_close(db);
}

// SQLite rebuilding every index of the database.
bool Reindex(const std::string& path) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr) ==
                SQLITE_OK;
  ok = ok && sqlite3_exec(db, "REINDEX;", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

frame::ChainArea ReindexChain(const std::string& data) {
  namespace sc = frame::suite_config;
  frame::ChainArea c;
  c.StartMode = "AUTO";
  c.SuiteConfig = std::string(sc::kLastPosition, ' ');
  sc::SetByteAt(c.SuiteConfig, sc::kNetworkFlag, 0);
  sc::SetCharsAt(c.SuiteConfig, sc::kCompanyCode, "DEM");
  c.DataPath = data + "/";
  c.SortDataFile = kControlFile;
  return c;
}

// Every file of the company opens, its index in the exact layout a rebuild
// writes.
std::vector<std::string> CheckCompany(const std::string& data) {
  std::vector<std::string> problems;
  platform::DataManager dm(platform::DataManager::Options{.data_dir = data});
  for (const auto& d : suite::DefaultDictionary()) {
    platform::DataManagerCall call;
    call.file_name = d.name;
    call.op = platform::kOpOpen;
    dm.Call(call);
    if (call.status != 0) problems.push_back(d.name + " does not open (status " + std::to_string(call.status) + ")");
    call.op = platform::kOpClose;
    dm.Call(call);
    if (d.name == "XQIDX") continue;  // not in the control file: as the DataManager keeps it
    const auto check = platform::index::CheckIndexFile(data + "/" + d.name + ".IDX", {true, true});
    if (!check.ok) problems.push_back(d.name + ".IDX: " + check.error);
  }
  return problems;
}

// The memory child: the whole program in this process, then its own peak.
int MemoryChild(const std::string& dir, bool idle) {
  if (!idle) {
    for (const auto& [k, v] : bench::HeadlessEnv(dir, kStation)) ::setenv(k.c_str(), v.c_str(), 1);
    if (::chdir(dir.c_str()) != 0) return 1;
    utilities::idxbuild::Reindex program;
    if (utilities::idxbuild::RunIdxbuild(program) != 0) return 1;
  }
  bench::ReportOwnPeak();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--memory-child" && i + 2 < argc) return MemoryChild(argv[i + 1], std::string(argv[i + 2]) == "idle");
    if (a == "--records" && i + 1 < argc) o.records = std::atol(argv[++i]);
    else if (a == "--repetitions" && i + 1 < argc) o.repetitions = std::atoi(argv[++i]);
    else if (a == "--dir" && i + 1 < argc) o.dir = argv[++i];
    else if (a == "--keep") o.keep = true;
    else {
      std::cerr << "usage: idxbuild_bench [--records N] [--repetitions R] [--dir PARENT] [--keep]\n";
      return 2;
    }
  }
  if (o.records < 1 || o.records > 65535) {
    std::cerr << "--records: 1 to 65535\n";
    return 2;
  }
  const std::string parent = o.dir.empty() ? bench::OwnDirectory() : o.dir;
  const std::string dir = (fs::path(parent) / ("idxbuild_bench." + std::to_string(getpid()))).string();
  const std::string data = dir + "/data";
  const std::string database = dir + "/job.db";
  fs::create_directories(dir);
  std::ofstream(dir + "/keys.script").close();
  std::ofstream(dir + "/CHAIN", std::ios::binary) << ReindexChain(data).Serialize();
  const std::string idxbuild = bench::OwnDirectory() + "/../bin/idxbuild";
  const auto env = bench::HeadlessEnv(dir, kStation);
  std::vector<std::string> problems;

  MakeCompany(data, o.records);
  MakeDatabase(database, o.records);
  if (!bench::RunProgram({idxbuild}, env, dir).ok) problems.push_back("idxbuild did not end normally");
  if (!Reindex(database)) problems.push_back("REINDEX failed");
  std::vector<double> idxbuild_s, sqlite_s;
  for (int i = 0; i < o.repetitions; ++i) {
    idxbuild_s.push_back(bench::SecondsOf([&] {
      if (!bench::RunProgram({idxbuild}, env, dir).ok) problems.push_back("idxbuild did not end normally");
    }));
    sqlite_s.push_back(bench::SecondsOf([&] {
      if (!Reindex(database)) problems.push_back("REINDEX failed");
    }));
  }
  for (const std::string& p : CheckCompany(data)) problems.push_back(p);

  const double idxbuild_ms = bench::Median(idxbuild_s) * 1e3, sqlite_ms = bench::Median(sqlite_s) * 1e3;
  const std::size_t files = suite::DefaultDictionary().size() - 1;
  std::printf("IDXBUILD (every file of a company, %zu files, JOB of %ld records) and SQLite REINDEX of the same\n"
              "JOB rows (two indexes), median of %d\n\n",
              files, o.records, o.repetitions);
  std::printf("  %-44s %10s\n", "", "wall");
  std::printf("  %-44s %8.1f ms\n", "idxbuild AUTO (the program)", idxbuild_ms);
  std::printf("  %-44s %8.1f ms\n", "SQLite REINDEX (in this process)", sqlite_ms);
  std::printf("  %-44s %8.2f     (target: at most 1.00)\n\n", "idxbuild / REINDEX", idxbuild_ms / sqlite_ms);

  const auto idle = bench::RunSelfForPeakMemory({"--memory-child", dir, "idle"}, 60);
  std::printf("  peak resident size of the rebuild in a fresh process (idle process: %ld KiB)\n", idle.peak_kib);
  for (const long size : {o.records / 8, o.records}) {
    if (size < 1) continue;
    MakeCompany(data, size);
    const auto child = bench::RunSelfForPeakMemory({"--memory-child", dir, "work"}, 120);
    if (!child.ok) problems.push_back("memory child: " + child.problem);
    std::printf("  JOB of %6ld records (%5.1f MiB)  %8ld KiB  (+%ld KiB over idle)\n", size,
                static_cast<double>(size) * bench::kJobRecordLength / (1024.0 * 1024.0), child.peak_kib,
                child.peak_kib - idle.peak_kib);
  }

  if (!o.keep) fs::remove_all(dir);
  for (const auto& p : problems) std::printf("problem: %s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}
