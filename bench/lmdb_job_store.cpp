/*
 * Keeps a job record and its executive index entry in step by changing both in one write
 * transaction, aborted whole if either part fails. Reads share the single transaction handle
 * `read_`: BeginRead renews it and EndRead resets it, so one store serves one read at a time.
 * Values LMDB returns point into its map and are copied into strings before the transaction ends.
 * A key already present on insert, or not found, gives false; other LMDB errors are thrown by
 * Check.
 */
#include "bench/lmdb_job_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

#include "bench/job_records.h"

namespace bench {
namespace {

// Room for the largest file of the benchmark many times over; the file on
// the disk grows only as pages are used.
constexpr std::size_t kMapBytes = std::size_t{1} << 30;

void Check(int rc, const char* what) {
  if (rc != MDB_SUCCESS) throw std::runtime_error(std::string("lmdb: ") + what + ": " + mdb_strerror(rc));
}

// Refers to the string's bytes without copying them, so the string has to outlive the LMDB call;
// the cast is there because MDB_val holds a non-const pointer.
MDB_val Val(const std::string& bytes) { return MDB_val{bytes.size(), const_cast<char*>(bytes.data())}; }

std::string Text(const MDB_val& v) { return std::string(static_cast<const char*>(v.mv_data), v.mv_size); }

// The database count has to be set before the open, and a created handle has to be closed even
// when the open fails.
MDB_env* OpenEnvironment(const std::string& dir, unsigned flags) {
  MDB_env* env = nullptr;
  Check(mdb_env_create(&env), "env create");
  try {
    Check(mdb_env_set_mapsize(env, kMapBytes), "map size");
    Check(mdb_env_set_maxdbs(env, 2), "max dbs");
    Check(mdb_env_open(env, dir.c_str(), flags, 0644), "env open");
  } catch (...) {
    mdb_env_close(env);
    throw;
  }
  return env;
}

// Opens (creating) both databases in a write transaction of its own.
void OpenDatabases(MDB_env* env, MDB_dbi& key0, MDB_dbi& key1) {
  MDB_txn* txn = nullptr;
  Check(mdb_txn_begin(env, nullptr, 0, &txn), "txn begin");
  int rc = mdb_dbi_open(txn, "key0", MDB_CREATE, &key0);
  // Sorted duplicates let one executive hold many job keys; without the flag each put would
  // replace the one before.
  if (rc == MDB_SUCCESS) rc = mdb_dbi_open(txn, "key1", MDB_CREATE | MDB_DUPSORT, &key1);
  if (rc != MDB_SUCCESS) {
    mdb_txn_abort(txn);
    Check(rc, "dbi open");
  }
  Check(mdb_txn_commit(txn), "dbi commit");
}

}  // namespace

void LmdbJobStore::Create(const std::string& dir, const std::vector<std::string>& records) {
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) throw std::runtime_error("lmdb: cannot make " + dir);
  MDB_env* env = OpenEnvironment(dir, 0);
  try {
    MDB_dbi key0 = 0, key1 = 0;
    OpenDatabases(env, key0, key1);
    MDB_txn* txn = nullptr;
    Check(mdb_txn_begin(env, nullptr, 0, &txn), "txn begin");
    for (const std::string& record : records) {
      std::string key = JobKey(record), executive = JobExecutive(record);
      MDB_val k = Val(key), r = Val(record), e = Val(executive);
      int rc = mdb_put(txn, key0, &k, &r, MDB_NOOVERWRITE);
      if (rc == MDB_SUCCESS) rc = mdb_put(txn, key1, &e, &k, 0);
      if (rc != MDB_SUCCESS) {
        // The whole load is one transaction, so a repeated job key, refused by MDB_NOOVERWRITE,
        // leaves none of the records behind.
        mdb_txn_abort(txn);
        Check(rc, "load");
      }
    }
    Check(mdb_txn_commit(txn), "load commit");
  } catch (...) {
    mdb_env_close(env);
    throw;
  }
  mdb_env_close(env);
}

LmdbJobStore::LmdbJobStore(const std::string& dir, bool sync) {
  env_ = OpenEnvironment(dir, sync ? 0 : MDB_NOSYNC);
  try {
    OpenDatabases(env_, key0_, key1_);
    Check(mdb_txn_begin(env_, nullptr, MDB_RDONLY, &read_), "read txn");
    // Reset at once, since a reader left active holds its snapshot and keeps LMDB from reusing the
    // pages freed after it.
    mdb_txn_reset(read_);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the environment is closed here.
    mdb_env_close(env_);
    throw;
  }
}

LmdbJobStore::~LmdbJobStore() {
  // A reset transaction still owns its handle; the abort frees it and has to come before the
  // environment is closed.
  if (read_) mdb_txn_abort(read_);
  mdb_env_close(env_);
}

MDB_txn* LmdbJobStore::BeginRead() {
  Check(mdb_txn_renew(read_), "txn renew");
  return read_;
}

MDB_txn* LmdbJobStore::BeginWrite() {
  MDB_txn* txn = nullptr;
  Check(mdb_txn_begin(env_, nullptr, 0, &txn), "txn begin");
  return txn;
}

bool LmdbJobStore::Commit(MDB_txn* txn) {
  // LMDB frees the transaction even when the commit fails, so callers must not abort it
  // afterwards.
  Check(mdb_txn_commit(txn), "commit");
  return true;
}

bool LmdbJobStore::GetEqual(const std::string& key, std::string& record) {
  MDB_txn* txn = BeginRead();
  MDB_val k = Val(key), v{};
  const int rc = mdb_get(txn, key0_, &k, &v);
  if (rc == MDB_SUCCESS) record.assign(static_cast<const char*>(v.mv_data), v.mv_size);
  EndRead();
  // Checked after EndRead, so that the shared handle is reset even when this throws.
  if (rc != MDB_SUCCESS && rc != MDB_NOTFOUND) Check(rc, "get");
  return rc == MDB_SUCCESS;
}

long LmdbJobStore::Scan(std::uint64_t* digest) {
  MDB_txn* txn = BeginRead();
  MDB_cursor* cursor = nullptr;
  Check(mdb_cursor_open(txn, key0_, &cursor), "cursor");
  long count = 0;
  std::string record;
  MDB_val k{}, v{};
  for (int rc = mdb_cursor_get(cursor, &k, &v, MDB_FIRST); rc == MDB_SUCCESS;
       rc = mdb_cursor_get(cursor, &k, &v, MDB_NEXT)) {
    record.assign(static_cast<const char*>(v.mv_data), v.mv_size);
    if (digest) AddToDigest(*digest, record);
    ++count;
  }
  mdb_cursor_close(cursor);
  EndRead();
  return count;
}

long LmdbJobStore::ScanEachNextAlone() {
  long count = 0;
  std::string last, record;
  for (bool first = true;; first = false) {
    MDB_txn* txn = BeginRead();
    MDB_cursor* cursor = nullptr;
    Check(mdb_cursor_open(txn, key0_, &cursor), "cursor");
    MDB_val k = Val(last), v{};
    int rc = first ? mdb_cursor_get(cursor, &k, &v, MDB_FIRST) : mdb_cursor_get(cursor, &k, &v, MDB_SET_RANGE);
    // MDB_SET_RANGE lands on the first key not below `last`. With keys A and C and `last` A it
    // finds A again and steps on to C; had A been deleted in between, it would already stand on C
    // and a step would skip it.
    if (!first && rc == MDB_SUCCESS && Text(k) == last) rc = mdb_cursor_get(cursor, &k, &v, MDB_NEXT);
    if (rc == MDB_SUCCESS) {
      last = Text(k);
      record.assign(static_cast<const char*>(v.mv_data), v.mv_size);
      ++count;
    }
    mdb_cursor_close(cursor);
    EndRead();
    if (rc != MDB_SUCCESS) break;
  }
  return count;
}

bool LmdbJobStore::Insert(const std::string& record) {
  MDB_txn* txn = BeginWrite();
  std::string key = JobKey(record), executive = JobExecutive(record);
  MDB_val k = Val(key), r = Val(record), e = Val(executive);
  int rc = mdb_put(txn, key0_, &k, &r, MDB_NOOVERWRITE);
  if (rc == MDB_SUCCESS) rc = mdb_put(txn, key1_, &e, &k, 0);
  if (rc != MDB_SUCCESS) {
    mdb_txn_abort(txn);
    if (rc == MDB_KEYEXIST) return false;
    Check(rc, "insert");
  }
  return Commit(txn);
}

bool LmdbJobStore::Update(const std::string& record) {
  MDB_txn* txn = BeginWrite();
  std::string key = JobKey(record), executive = JobExecutive(record);
  MDB_val k = Val(key), old{};
  int rc = mdb_get(txn, key0_, &k, &old);
  if (rc == MDB_SUCCESS) {
    // Copied out before the first change, because a write may invalidate the pointer that mdb_get
    // returned.
    const std::string old_executive = JobExecutive(Text(old));
    if (old_executive != executive) {
      MDB_val oe = Val(old_executive), e = Val(executive);
      rc = mdb_del(txn, key1_, &oe, &k);
      if (rc == MDB_SUCCESS) rc = mdb_put(txn, key1_, &e, &k, 0);
    }
  }
  MDB_val r = Val(record);
  if (rc == MDB_SUCCESS) rc = mdb_put(txn, key0_, &k, &r, 0);
  if (rc != MDB_SUCCESS) {
    mdb_txn_abort(txn);
    if (rc == MDB_NOTFOUND) return false;
    Check(rc, "update");
  }
  return Commit(txn);
}

bool LmdbJobStore::Delete(const std::string& key) {
  MDB_txn* txn = BeginWrite();
  MDB_val k = Val(key), old{};
  int rc = mdb_get(txn, key0_, &k, &old);
  if (rc == MDB_SUCCESS) {
    const std::string executive = JobExecutive(Text(old));
    MDB_val e = Val(executive);
    // Naming the job key as data removes this one pair and leaves the executive's other jobs
    // indexed.
    rc = mdb_del(txn, key1_, &e, &k);
    if (rc == MDB_SUCCESS) rc = mdb_del(txn, key0_, &k, nullptr);
  }
  if (rc != MDB_SUCCESS) {
    mdb_txn_abort(txn);
    if (rc == MDB_NOTFOUND) return false;
    Check(rc, "delete");
  }
  return Commit(txn);
}

}  // namespace bench
