#include "bench/sqlite_job_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "bench/job_records.h"

namespace bench {
namespace {

constexpr int kBusyTimeoutMs = 30000;

// Shared by Create and RebuildIndexes, whose DROP statements rely on these index names. The unique
// index is what makes Insert fail on a duplicate client_job.
constexpr const char* kCreateIndexes =
    "CREATE UNIQUE INDEX job_key0 ON job(client_job);"
    "CREATE INDEX job_key1 ON job(executive);";

// Callers may reset or finalize the failed statement first: SQLite keeps the step's error message
// through both.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

void ExecOn(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "?";
    sqlite3_free(message);
    throw std::runtime_error(std::string("sqlite: ") + sql + ": " + text);
  }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may end before the step. Keys must
// be bound as blobs because SQLite never treats a text value as equal to a blob.
void BindBlob(sqlite3_stmt* statement, int index, const std::string& bytes) {
  sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

// Copies the column, since SQLite's pointer lasts only until the next step or reset; call this
// before resetting.
void ColumnTo(sqlite3_stmt* statement, int column, std::string& out) {
  const void* bytes = sqlite3_column_blob(statement, column);
  out.assign(static_cast<const char*>(bytes), sqlite3_column_bytes(statement, column));
}

void BindRow(sqlite3_stmt* statement, const std::string& record) {
  BindBlob(statement, 1, JobKey(record));
  BindBlob(statement, 2, JobExecutive(record));
  BindBlob(statement, 3, record);
}

// Runs a statement that returns no rows; false on a constraint failure.
bool StepDone(sqlite3* db, sqlite3_stmt* statement) {
  // The result is kept while the statement is reset, so it can be reused after a failure too.
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc == SQLITE_DONE) return true;
  if (rc == SQLITE_CONSTRAINT) return false;
  Fail(db, "step");
}

const char* JournalPragma(SqliteJournal journal) {
  return journal == SqliteJournal::kWal ? "PRAGMA journal_mode=WAL;" : "PRAGMA journal_mode=DELETE;";
}

}  // namespace

void SqliteJobStore::Create(const std::string& path, const std::vector<std::string>& records, SqliteJournal journal) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail(db, "open " + path);
  try {
    // The journal mode is set before BEGIN because SQLite cannot switch to or from WAL inside a
    // transaction.
    ExecOn(db, JournalPragma(journal));
    ExecOn(db,
           "CREATE TABLE job(client_job BLOB NOT NULL, executive BLOB NOT NULL, record BLOB NOT NULL);"
           "BEGIN;");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO job(rowid, client_job, executive, record) VALUES(?,?,?,?)",
                           -1, &insert, nullptr) != SQLITE_OK)
      Fail(db, "prepare");
    for (std::size_t i = 0; i < records.size(); ++i) {
      sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1));
      BindBlob(insert, 2, JobKey(records[i]));
      BindBlob(insert, 3, JobExecutive(records[i]));
      BindBlob(insert, 4, records[i]);
      if (sqlite3_step(insert) != SQLITE_DONE) {
        sqlite3_finalize(insert);
        Fail(db, "load");
      }
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Indexing after the load spares each insert the index upkeep. A duplicate client_job
    // therefore surfaces here, as an exception, and not at its insert.
    ExecOn(db, kCreateIndexes);
    ExecOn(db, "COMMIT;");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
}

SqliteJobStore::SqliteJobStore(const std::string& path, SqliteJournal journal, SqliteSync sync, int cache_kib) {
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    std::string message = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    throw std::runtime_error("sqlite: open " + path + ": " + message);
  }
  // Another process's transaction is waited for, as the other engines wait
  // for their locks.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  Exec(JournalPragma(journal));
  Exec(sync == SqliteSync::kFull ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=OFF;");
  if (cache_kib > 0) Exec(("PRAGMA cache_size=-" + std::to_string(cache_kib) + ";").c_str());
  get_ = Prepare("SELECT record FROM job WHERE client_job = ?");
  scan_ = Prepare("SELECT record FROM job ORDER BY client_job");
  first_ = Prepare("SELECT client_job, record FROM job ORDER BY client_job LIMIT 1");
  after_ = Prepare("SELECT client_job, record FROM job WHERE client_job > ? ORDER BY client_job LIMIT 1");
  insert_ = Prepare("INSERT INTO job(client_job, executive, record) VALUES(?,?,?)");
  update_ = Prepare("UPDATE job SET client_job = ?1, executive = ?2, record = ?3 WHERE client_job = ?1");
  delete_ = Prepare("DELETE FROM job WHERE client_job = ?");
}

SqliteJobStore::~SqliteJobStore() {
  // Statements go first, as sqlite3_close refuses to close a connection that still has some.
  for (sqlite3_stmt* statement : {get_, scan_, first_, after_, insert_, update_, delete_})
    sqlite3_finalize(statement);
  sqlite3_close(db_);
}

sqlite3_stmt* SqliteJobStore::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
    Fail(db_, std::string("prepare ") + sql);
  return statement;
}

void SqliteJobStore::Exec(const char* sql) { ExecOn(db_, sql); }

bool SqliteJobStore::GetEqual(const std::string& key, std::string& record) {
  BindBlob(get_, 1, key);
  int rc = sqlite3_step(get_);
  bool found = rc == SQLITE_ROW;
  if (found) ColumnTo(get_, 0, record);
  sqlite3_reset(get_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(db_, "get");
  return found;
}

long SqliteJobStore::Scan(std::uint64_t* digest) {
  long count = 0;
  std::string record;
  int rc;
  while ((rc = sqlite3_step(scan_)) == SQLITE_ROW) {
    ColumnTo(scan_, 0, record);
    if (digest) AddToDigest(*digest, record);
    ++count;
  }
  sqlite3_reset(scan_);
  if (rc != SQLITE_DONE) Fail(db_, "scan");
  return count;
}

// Restarts the search from the last key each time. With keys A and B, first_ yields A, after_
// yields B, and a third query finds nothing, so the count is 2. The strict > cannot skip a record
// because keys are unique.
long SqliteJobStore::ScanEachNextAlone() {
  long count = 0;
  std::string key, record;
  sqlite3_stmt* statement = first_;
  for (;;) {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      ColumnTo(statement, 0, key);
      ColumnTo(statement, 1, record);
      ++count;
    }
    // Must precede the next BindBlob, since SQLite rejects binding to a statement that is still
    // mid-run.
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) Fail(db_, "next");
    statement = after_;
    BindBlob(after_, 1, key);
  }
  return count;
}

bool SqliteJobStore::Insert(const std::string& record) {
  BindRow(insert_, record);
  return StepDone(db_, insert_);
}

bool SqliteJobStore::Update(const std::string& record) {
  BindRow(update_, record);
  if (!StepDone(db_, update_)) return false;
  // An UPDATE matching no row also ends in SQLITE_DONE, so the change count tells a missing key
  // from a replaced record.
  return sqlite3_changes(db_) == 1;
}

bool SqliteJobStore::Delete(const std::string& key) {
  BindBlob(delete_, 1, key);
  if (!StepDone(db_, delete_)) return false;
  return sqlite3_changes(db_) == 1;
}

void SqliteJobStore::RebuildIndexes() {
  Exec("BEGIN;"
       "DROP INDEX job_key0;"
       "DROP INDEX job_key1;");
  Exec(kCreateIndexes);
  Exec("COMMIT;");
}

}  // namespace bench
