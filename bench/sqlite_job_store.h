// The SQLite side of the comparison: the JOB records in one table, keyed as
// the DataManager keys them. Rows are (client_job BLOB, executive BLOB,
// record BLOB): the whole 292-byte record as a BLOB, beside copies of its two
// keys, as the DataManager's index keeps copies of the keys beside the data
// file. Key 0 is a unique index on client_job (how SQLite itself realises a
// non-integer primary key of a rowid table), key 1 an index on executive; both
// are plain indexes so that the rebuild can drop and create them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// How each write transaction reaches the disk.
enum class SqliteSync { kFull, kOff };

class SqliteJobStore {
 public:
  // Makes a new database at `path` holding `records` (rowid = record number).
  static void Create(const std::string& path, const std::vector<std::string>& records);

  // Opens it in rollback-journal mode (journal_mode=DELETE), each statement
  // its own transaction. cache_kib: the page cache (0 = SQLite's default).
  SqliteJobStore(const std::string& path, SqliteSync sync, int cache_kib = 0);
  ~SqliteJobStore();
  SqliteJobStore(const SqliteJobStore&) = delete;
  SqliteJobStore& operator=(const SqliteJobStore&) = delete;

  bool GetEqual(const std::string& key, std::string& record);
  // Every record in key order through one cursor; returns the count, and
  // folds the records into `digest` when given.
  long ScanByCursor(std::uint64_t* digest = nullptr);
  // Every record in key order, each next its own query (as each next of the
  // DataManager is its own operation); returns the count.
  long ScanByNextQuery();
  bool Insert(const std::string& record);  // false: the key exists
  bool Update(const std::string& record);  // the row with the record's key
  bool Delete(const std::string& key);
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
