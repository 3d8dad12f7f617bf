// The LMDB side of the comparison: the JOB records keyed as the DataManager
// keys them, in one environment (a directory) with two databases: "key0"
// maps client code + job number to the whole 292-byte record, "key1" (sorted
// duplicates) maps the account executive to the key-0 text. Every write is
// one write transaction with LMDB's default durable commit; every read one
// read-only transaction (reset and renewed, as LMDB's readers are meant to
// be used).
#pragma once

#include <lmdb.h>

#include <string>
#include <vector>

#include "bench/job_store.h"

namespace bench {

class LmdbJobStore : public JobStore {
 public:
  // Makes a new environment in the directory `dir` holding `records`.
  static void Create(const std::string& dir, const std::vector<std::string>& records);

  // Opens it; sync false: MDB_NOSYNC (no sync at commit).
  LmdbJobStore(const std::string& dir, bool sync);
  ~LmdbJobStore() override;
  LmdbJobStore(const LmdbJobStore&) = delete;
  LmdbJobStore& operator=(const LmdbJobStore&) = delete;

  bool GetEqual(const std::string& key, std::string& record) override;
  long Scan(std::uint64_t* digest = nullptr) override;
  long ScanEachNextAlone() override;
  bool Insert(const std::string& record) override;
  bool Update(const std::string& record) override;
  bool Delete(const std::string& key) override;

 private:
  MDB_txn* BeginRead();
  void EndRead() { mdb_txn_reset(read_); }
  MDB_txn* BeginWrite();
  bool Commit(MDB_txn* txn);

  MDB_env* env_ = nullptr;
  MDB_dbi key0_ = 0;
  MDB_dbi key1_ = 0;
  MDB_txn* read_ = nullptr;  // kept between reads, reset when idle
};

}  // namespace bench
