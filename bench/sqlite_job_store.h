// The SQLite side of the comparison: the JOB records in one table, keyed as
// the DataManager keys them. Rows are (client_job BLOB, executive BLOB,
// record BLOB): the whole 292-byte record as a BLOB, beside copies of its two
// keys, as the DataManager's index keeps copies of the keys beside the data
// file. Key 0 is a unique index on client_job (how SQLite itself realises a
// non-integer primary key of a rowid table), key 1 an index on executive; both
// are plain indexes so that the rebuild can drop and create them. Either in
// the rollback-journal mode (journal_mode=DELETE) or in WAL mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/job_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// How each write transaction reaches the disk: synchronous=FULL or OFF.
enum class SqliteSync { kFull, kOff };
// The journal: a rollback journal deleted after each transaction, or WAL.
enum class SqliteJournal { kDelete, kWal };

class SqliteJobStore : public JobStore {
 public:
  // Makes a new database at `path` holding `records` (rowid = record number).
  static void Create(const std::string& path, const std::vector<std::string>& records, SqliteJournal journal);

  // Opens it in its journal mode, each statement its own transaction.
  // cache_kib: the page cache (0 = SQLite's default).
  SqliteJobStore(const std::string& path, SqliteJournal journal, SqliteSync sync, int cache_kib = 0);
  ~SqliteJobStore() override;
  SqliteJobStore(const SqliteJobStore&) = delete;
  SqliteJobStore& operator=(const SqliteJobStore&) = delete;

  bool GetEqual(const std::string& key, std::string& record) override;
  // One cursor (SELECT ... ORDER BY client_job) stepped to the end.
  long Scan(std::uint64_t* digest = nullptr) override;
  // Each next its own query (WHERE client_job > ? ORDER BY client_job LIMIT 1).
  long ScanEachNextAlone() override;
  bool Insert(const std::string& record) override;
  bool Update(const std::string& record) override;
  bool Delete(const std::string& key) override;
  // Drops both key indexes and creates them again, in one transaction.
  void RebuildIndexes();

 private:
  sqlite3_stmt* Prepare(const char* sql);
  void Exec(const char* sql);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* scan_ = nullptr;
  sqlite3_stmt* first_ = nullptr;
  sqlite3_stmt* after_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

}  // namespace bench
